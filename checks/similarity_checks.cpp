#include "checks/similarity_checks.h"

#include <algorithm>
#include <array>

#include "checks/parallel_parts.h"
#include "checks/text_index.h"

namespace kestrum::checks {

namespace {

constexpr std::uint32_t kNoText = 0xFFFFFFFFu;

// The comparison form of the text at `offset` (see ComparisonForm), made in
// `buffer` without building the text values it is made of.
std::string_view FormAt(const WorkImage& image, long offset, std::array<char, text::kMaxLength>& buffer) {
    const int length = image.byteAt(offset);
    const std::uint8_t* text = image.bytesAt(offset + 1, length);
    std::size_t size = 0;
    for (int i = 0; i < length && size < buffer.size(); ++i) {
        const std::uint8_t c = text != nullptr ? text[i] : image.byteAt(offset + 1 + i);
        if (c == 0) continue;
        buffer[size++] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    while (size > 0 && buffer[size - 1] == ' ') --size;
    return {buffer.data(), size};
}

// The distinct texts in the order they first occur, each found again by
// open addressing on its hash.
class DistinctTexts {
public:
    explicit DistinctTexts(std::size_t most) {
        std::size_t capacity = 16;
        while (capacity < 2 * most) capacity *= 2;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        texts_.reserve(most);
    }

    // The id of the text, given it when it is new.
    std::uint32_t IdOf(std::string_view t) {
        const std::uint64_t h = HashOf(t);
        const auto check = static_cast<std::uint32_t>(h >> 32);
        std::size_t slot = (h >> 24) & mask_;
        for (; slots_[slot].id != kNoText; slot = (slot + 1) & mask_) {
            if (slots_[slot].hash == check && texts_[slots_[slot].id] == t) return slots_[slot].id;
        }
        slots_[slot] = Slot{check, static_cast<std::uint32_t>(texts_.size())};
        texts_.emplace_back(t);
        return slots_[slot].id;
    }

    const std::vector<text::Text>& texts() const { return texts_; }
    std::size_t size() const { return texts_.size(); }

private:
    // The product's high bits mix every character: the slot and the check
    // are taken from them.
    static std::uint64_t HashOf(std::string_view t) {
        std::uint64_t h = 0xCBF29CE484222325ull;
        for (const char c : t) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
        return h * 0x9E3779B97F4A7C15ull;
    }

    // Part of the hash beside the id: most probes compare no text.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t id = kNoText;
    };
    std::vector<text::Text> texts_;
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

// The texts a first user's text is alike with, found together for a
// stretch of first users; everyone: every later user with a text.
struct Matches {
    bool everyone = false;
    std::vector<std::uint32_t> texts;
};

class SimilarityRule : public PairRule {
public:
    SimilarityRule(const CheckDefinition& check, const WorkImage& image, unsigned threads)
        : likeness_(check.likeness), label_(check.fields.front().entryLabel),
          threads_(threads == 0 ? CoreCount() : threads) {
        const auto n = static_cast<std::size_t>(image.count());
        textOf_.assign(n, kNoText);
        skipped_.assign(n, false);
        DistinctTexts distinct(n);
        std::array<char, text::kMaxLength> buffer{};
        for (std::size_t u = 0; u < n; ++u) {
            const long user = static_cast<long>(u);
            // The first user is passed over when its copied field's length
            // byte is 0, whatever its text reads as.
            skipped_[u] = image.byteAt(image.fieldAt(user)) == 0;
            const std::string_view form = FormAt(image, ComparedTextOffset(check, image, user), buffer);
            if (!form.empty()) textOf_[u] = distinct.IdOf(form);
        }
        // The users of each text, in file order.
        firstUser_.assign(distinct.size() + 1, 0);
        for (const std::uint32_t t : textOf_) {
            if (t != kNoText) ++firstUser_[t + 1];
        }
        for (std::size_t t = 0; t < distinct.size(); ++t) firstUser_[t + 1] += firstUser_[t];
        users_.resize(firstUser_.back());
        std::vector<std::uint32_t> fill(firstUser_.begin(), firstUser_.end() - 1);
        for (std::size_t u = 0; u < n; ++u) {
            if (textOf_[u] != kNoText) users_[fill[textOf_[u]]++] = static_cast<std::uint32_t>(u);
        }
        index_ = std::make_unique<TextIndex>(distinct.texts(), threads);
    }

    void Find(long from, long to, std::size_t limit, const TakeFinding& take) override {
        std::size_t left = limit;
        // With a limit each first user's matches serve at most that many
        // findings, and the stretch is found at once. With none, the first
        // users are taken a few at a time, fewer while their matches are
        // many, so that the matches held stay within kHeldMatches.
        const bool unlimited = limit == kEveryFinding;
        for (long at = from; at < to && left > 0;) {
            const long end = unlimited ? std::min(to, at + batch_) : to;
            const auto span = static_cast<std::size_t>(end - at);
            matches_.resize(std::max(matches_.size(), span));
            RunShared(span, [&](unsigned part, unsigned parts) {
                std::vector<std::uint32_t> scratch;
                for (std::size_t p = part; p < span; p += parts) MatchesOf(at + static_cast<long>(p), matches_[p], scratch);
            });
            std::size_t held = 0;
            for (std::size_t p = 0; p < span; ++p) {
                held += matches_[p].texts.size();
                if (left > 0) Emit(at + static_cast<long>(p), matches_[p], left, take);
            }
            if (unlimited) {
                if (held > kHeldMatches && batch_ > 1) batch_ /= 2;
                if (held < kHeldMatches / 4 && batch_ < kStretchUsers) batch_ *= 2;
            }
            at = end;
        }
    }

    // Counting every similar pair costs as much as finding them all, which
    // would take several times the whole check at 65,535 users.
    std::optional<long> Count(long, long) override { return std::nullopt; }

    text::Text Label(const Finding& f) const override {
        if (likeness_ != Likeness::Phones) return label_;
        return PhoneLabel(TextOf(f.first), TextOf(f.second));
    }

private:
    static constexpr std::size_t kHeldMatches = std::size_t{1} << 20;
    static constexpr long kStretchUsers = 1024;

    std::string_view TextOf(long user) const {
        const std::uint32_t t = textOf_[static_cast<std::size_t>(user)];
        return t == kNoText ? std::string_view() : index_->text(t);
    }

    // work(part, parts) for every part; one part for a short span, whose
    // threads would cost more than they save.
    template <typename Work>
    void RunShared(std::size_t span, const Work& work) {
        const unsigned parts = span < 64 ? 1u : threads_;
        RunParts(parts, [&](unsigned part) { work(part, parts); });
    }

    // The texts whose users are reported with first user i (those after it).
    void MatchesOf(long i, Matches& m, std::vector<std::uint32_t>& candidates) const {
        m.everyone = false;
        m.texts.clear();
        const auto first = static_cast<std::size_t>(i);
        if (skipped_[first] || textOf_[first] == kNoText) return;
        const std::string_view a = index_->text(textOf_[first]);
        const int k = likeness_ == Likeness::Handles ? -1 : PartLength(static_cast<int>(a.size()), likeness_);
        if (k == 0) {
            // An empty part is found in anything: every later user with a text.
            m.everyone = true;
            return;
        }
        candidates.clear();
        index_->AddContainedIn(a, candidates);
        index_->AddContaining(a, candidates);
        if (k > 0) {
            const auto part = static_cast<std::size_t>(k);
            for (std::size_t p = 0; p + part <= a.size(); ++p) {
                index_->AddStartingWith(a.substr(p, part), candidates);
                index_->AddEndingWith(a.substr(p, part), candidates);
            }
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        for (const std::uint32_t t : candidates) {
            if (SimilarPair(a, index_->text(t), likeness_)) m.texts.push_back(t);
        }
    }

    // The users of text t after user i.
    std::pair<const std::uint32_t*, const std::uint32_t*> UsersAfter(std::uint32_t t, long i) const {
        const std::uint32_t* begin = users_.data() + firstUser_[t];
        const std::uint32_t* end = users_.data() + firstUser_[t + 1];
        return {std::upper_bound(begin, end, static_cast<std::uint32_t>(i)), end};
    }

    // Hands on first user i's findings in order: the users of its matched
    // texts merged (each user has one text, so none comes twice).
    void Emit(long i, const Matches& m, std::size_t& left, const TakeFinding& take) {
        if (m.everyone) {
            for (std::size_t j = static_cast<std::size_t>(i) + 1; j < textOf_.size() && left > 0; ++j) {
                if (textOf_[j] == kNoText) continue;
                take({i, static_cast<long>(j)});
                --left;
            }
            return;
        }
        heads_.clear();
        for (const std::uint32_t t : m.texts) {
            const auto [begin, end] = UsersAfter(t, i);
            if (begin != end) heads_.push_back({begin, end});
        }
        const auto later = [](const Head& a, const Head& b) { return *a.next > *b.next; };
        std::make_heap(heads_.begin(), heads_.end(), later);
        while (!heads_.empty() && left > 0) {
            std::pop_heap(heads_.begin(), heads_.end(), later);
            Head& h = heads_.back();
            take({i, static_cast<long>(*h.next)});
            --left;
            if (++h.next == h.end) {
                heads_.pop_back();
            } else {
                std::push_heap(heads_.begin(), heads_.end(), later);
            }
        }
    }

    struct Head {
        const std::uint32_t* next;
        const std::uint32_t* end;
    };

    Likeness likeness_;
    text::Text label_;
    unsigned threads_;
    std::vector<std::uint32_t> textOf_;  // by user; kNoText for an empty text
    std::vector<bool> skipped_;          // by user, as a first user
    std::vector<std::uint32_t> firstUser_;
    std::vector<std::uint32_t> users_;
    std::unique_ptr<TextIndex> index_;
    std::vector<Matches> matches_;
    std::vector<Head> heads_;
    long batch_ = 64;
};

}  // namespace

long ComparedTextOffset(const CheckDefinition& check, const WorkImage& image, long user) {
    return check.comparesName ? image.nameAt(user) : image.fieldAt(user);
}

text::Text PhoneLabel(std::string_view a, std::string_view b) {
    text::Text label(a);
    text::Append(label, "/");
    text::Append(label, b);
    text::Append(label, "  ");
    return text::Make(label);
}

std::unique_ptr<PairRule> MakeSimilarityRuleOn(const CheckDefinition& check, const WorkImage& image,
                                               unsigned threads) {
    return std::make_unique<SimilarityRule>(check, image, threads);
}

std::unique_ptr<PairRule> MakeSimilarityRule(const CheckDefinition& check, const WorkImage& image) {
    return MakeSimilarityRuleOn(check, image, 0);
}

}  // namespace kestrum::checks
