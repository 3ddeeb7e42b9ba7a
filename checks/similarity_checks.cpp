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

class SimilarityRule : public PairRule {
public:
    SimilarityRule(CheckKind kind, const WorkImage& image, std::string_view label, unsigned threads)
        : likeness_(LikenessOf(kind)), label_(label), threads_(threads == 0 ? CoreCount() : threads) {
        const auto n = static_cast<std::size_t>(image.count());
        textOf_.assign(n, kNoText);
        skipped_.assign(n, false);
        DistinctTexts distinct(n);
        std::array<char, text::kMaxLength> buffer{};
        for (std::size_t u = 0; u < n; ++u) {
            const long user = static_cast<long>(u);
            // The first user is passed over when its copied field's length
            // byte is 0, whatever its text reads as.
            skipped_[u] = image.byteAt(user * image.recordSize() + kNameBytes) == 0;
            const std::string_view form = FormAt(image, ComparedTextOffset(kind, image, user), buffer);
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

    std::vector<Finding> Find(long from, long to, std::size_t limit) override {
        const auto span = static_cast<std::size_t>(std::max(0L, to - from));
        std::vector<std::vector<std::uint32_t>> seconds(span);
        const auto work = [&](unsigned part, unsigned parts) {
            std::vector<std::uint32_t> scratch;
            for (std::size_t p = part; p < span; p += parts) {
                seconds[p] = SecondsOf(from + static_cast<long>(p), limit, scratch);
            }
        };
        RunShared(work, span);
        std::vector<Finding> found;
        for (std::size_t p = 0; p < span && found.size() < limit; ++p) {
            for (const std::uint32_t j : seconds[p]) {
                if (found.size() == limit) break;
                found.push_back({from + static_cast<long>(p), static_cast<long>(j)});
            }
        }
        return found;
    }

    // Counting every similar pair costs as much as finding them all, which
    // would take several times the whole check at 65,535 users.
    std::optional<long> Count(long, long) override { return std::nullopt; }

    text::Text Label(const Finding& f) const override {
        if (likeness_ != Likeness::Phones) return label_;
        return PhoneLabel(TextOf(f.first), TextOf(f.second));
    }

private:
    std::string_view TextOf(long user) const {
        const std::uint32_t t = textOf_[static_cast<std::size_t>(user)];
        return t == kNoText ? std::string_view() : index_->text(t);
    }

    template <typename Work>
    void RunShared(const Work& work, std::size_t span) {
        const unsigned parts = span < 64 ? 1u : threads_;
        RunParts(parts, [&](unsigned part) { work(part, parts); });
    }

    // The second users reported with first user i, in order, at most limit.
    std::vector<std::uint32_t> SecondsOf(long i, std::size_t limit, std::vector<std::uint32_t>& candidates) const {
        std::vector<std::uint32_t> seconds;
        const auto first = static_cast<std::size_t>(i);
        if (skipped_[first] || textOf_[first] == kNoText) return seconds;
        const std::string_view a = index_->text(textOf_[first]);
        const std::size_t n = textOf_.size();
        const int k = likeness_ == Likeness::Handles ? -1 : PartLength(static_cast<int>(a.size()), likeness_);
        if (k == 0) {
            // An empty part is found in anything: every later user with a text.
            for (std::size_t j = first + 1; j < n && seconds.size() < limit; ++j) {
                if (textOf_[j] != kNoText) seconds.push_back(static_cast<std::uint32_t>(j));
            }
            return seconds;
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
            if (!SimilarPair(a, index_->text(t), likeness_)) continue;
            const auto begin = users_.begin() + firstUser_[t];
            const auto end = users_.begin() + firstUser_[t + 1];
            seconds.insert(seconds.end(), std::upper_bound(begin, end, static_cast<std::uint32_t>(i)), end);
        }
        std::sort(seconds.begin(), seconds.end());
        if (seconds.size() > limit) seconds.resize(limit);
        return seconds;
    }

    Likeness likeness_;
    text::Text label_;
    unsigned threads_;
    std::vector<std::uint32_t> textOf_;  // by user; kNoText for an empty text
    std::vector<bool> skipped_;          // by user, as a first user
    std::vector<std::uint32_t> firstUser_;
    std::vector<std::uint32_t> users_;
    std::unique_ptr<TextIndex> index_;
};

}  // namespace

long ComparedTextOffset(CheckKind kind, const WorkImage& image, long user) {
    return user * image.recordSize() + (kind == CheckKind::Names ? 0 : kNameBytes);
}

text::Text PhoneLabel(std::string_view a, std::string_view b) {
    text::Text label(a);
    text::Append(label, "/");
    text::Append(label, b);
    text::Append(label, "  ");
    return text::Make(label);
}

std::unique_ptr<PairRule> MakeSimilarityRule(CheckKind kind, const WorkImage& image, std::string_view label,
                                             unsigned threads) {
    return std::make_unique<SimilarityRule>(kind, image, label, threads);
}

}  // namespace kestrum::checks
