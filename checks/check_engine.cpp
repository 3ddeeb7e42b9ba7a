#include "checks/check_engine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <vector>

#include "checks/garbage_check.h"
#include "checks/pair_rule.h"
#include "checks/record_block.h"
#include "checks/report.h"
#include "checks/report_date.h"
#include "checks/user_rule.h"
#include "host/program_end.h"
#include "lib/fatal.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"

namespace kestrum::checks {

namespace {

// First users are looked at in stretches of this many: a rule finds the
// findings of a stretch together, which lets it share them out over cores.
constexpr long kStretch = 1024;

// A text of a user record as the name display reads it: zero bytes add
// nothing, the first 80 characters are kept.
text::Text TextOf(const std::uint8_t* record, int offset) {
    text::Text t;
    for (int i = 1; i <= record[offset]; ++i) text::AppendChar(t, record[offset + i]);
    return t;
}

std::string_view ShownInto(const std::uint8_t* record, int offset, ShownText& shown) {
    shown.size = 0;
    for (int i = 1; i <= record[offset] && shown.size < shown.chars.size(); ++i) {
        if (record[offset + i] != 0) shown.chars[shown.size++] = static_cast<char>(record[offset + i]);
    }
    while (shown.size < 24) shown.chars[shown.size++] = ' ';
    return shown.view();
}

// A name read from the work image or from a record when asked for.
class ImageName final : public ShownName {
public:
    ImageName(const WorkImage& image, long offset, ShownText& shown) : image_(image), offset_(offset), shown_(shown) {}
    std::string_view text() const override { return image_.shownInto(offset_, shown_); }

private:
    const WorkImage& image_;
    long offset_;
    ShownText& shown_;
};

class RecordName final : public ShownName {
public:
    RecordName(const std::uint8_t* record, ShownText& shown) : record_(record), shown_(shown) {}
    std::string_view text() const override { return ShownInto(record_, userbase::UserRecord::name, shown_); }

private:
    const std::uint8_t* record_;
    ShownText& shown_;
};

text::Text Padded(text::Text name) {
    if (name.size() < 24) name.append(24 - name.size(), ' ');
    return name;
}

// One run of a check: the report as it fills, the outcome as it grows.
class Pass {
public:
    Pass(Kestrum& k, const CheckDefinition& check, CheckSink& sink, const CheckOptions& options)
        : k_(k), check_(check), sink_(sink), options_(options) {}

    CheckOutcome RunPairs() {
        if (!StartReportFile()) return outcome_;
        k_.silentNames = true;
        std::optional<FileTrouble> trouble;
        const WorkImage image = options_.images->ImageFor(k_, check_, trouble);
        if (trouble) {
            // No pair of an incomplete work file may be taken for the whole.
            k_.silentNames = false;
            return Abandon(*trouble);
        }
        const std::unique_ptr<PairRule> rule = check_.makeRule(check_, image);
        const long n = image.count();
        sink_.Begin(std::max(0L, n - 1));
        ShownText shown;
        long next = 0;  // the first user not yet stepped to
        const auto step = [&](long user, bool findingsFollow) {
            SafePoint();
            sink_.Step(user, ImageName(image, image.nameAt(user), shown), findingsFollow);
        };
        const auto stepTo = [&](long user) {
            for (; next < user; ++next) step(next, false);
        };
        const auto take = [&](const Finding& f) {
            if (f.first >= next) {
                stepTo(f.first);
                step(f.first, true);
                next = f.first + 1;
            }
            CheckFinding found;
            found.first = UserOf(image, f.first);
            found.second = UserOf(image, f.second);
            found.label = rule->Label(f);
            Take(found, Padded(found.first.name), Padded(found.second->name));
        };
        // Whether the rule counts at all, asked of an empty stretch: a full
        // report says what it left out only when its rule could count it.
        const bool ruleCounts = rule->Count(0, 0).has_value();
        const auto countRest = [&](long from, long to, long alreadyFound) {
            if (!outcome_.counted) return;
            if (const std::optional<long> count = rule->Count(from, to)) {
                outcome_.findings += *count - alreadyFound;
            } else {
                outcome_.counted = false;
            }
        };
        for (long from = 0; from < n - 1; from += kStretch) {
            const long to = std::min(from + kStretch, n - 1);
            if (options_.everyFinding) {
                rule->Find(from, to, kEveryFinding, take);
            } else if (!Full()) {
                const auto room = static_cast<std::size_t>(kReportCapacity - outcome_.listed);
                const long before = outcome_.findings;
                rule->Find(from, to, room, take);
                // The report filled in this stretch: what it did not hand on is counted.
                const long handed = outcome_.findings - before;
                if (handed == static_cast<long>(room)) countRest(from, to, handed);
            } else {
                countRest(from, to, 0);
            }
            stepTo(to);
        }
        sink_.End();
        outcome_.completed = true;
        k_.silentNames = false;
        return FinishReportFile(ruleCounts);
    }

    CheckOutcome RunEachUser() {
        k_.silentNames = true;
        if (!StartReportFile()) {
            k_.silentNames = false;
            return outcome_;
        }
        userbase::UserFile file = userbase::OpenUserFile(k_, 0);
        // A source that has marked the users this check must read saves
        // reading the others; else every record is read, a block at a time.
        const std::optional<UserMarks> marks = options_.images->MarksFor(k_, check_);
        const long n = marks ? marks->names.count() : userbase::UserCount(k_, file);
        rule_ = check_.makeUserRule(k_, check_, n);
        sink_.Begin(n);
        rule_->FileFindings([&](const FileFinding& f) {
            SafePoint();
            CheckFinding found;
            found.first = {kNoRecord, text::Text(), f.words.value};
            found.field = f.field;
            found.label = f.words.label;
            Take(found, Padded(f.file), "");
        });
        std::array<std::uint8_t, userbase::kRecordSize> alone{};
        ShownText shown;
        if (marks) {
            for (long u = 0; u < n; ++u) {
                const std::uint8_t m = marks->users->marks[static_cast<std::size_t>(u)];
                // A record is needed for a name only it shows, or for findings handed on.
                const bool needed = (m & MarkedUsers::kNameRunsOn) != 0 || (m != 0 && (options_.everyFinding || !Full()));
                if (needed) {
                    const std::uint8_t* held = marks->users->Held(u);
                    ExamineUser(u, held ? held : ReadOne(file, u, alone), shown);
                    continue;
                }
                SafePoint();
                sink_.Step(u, ImageName(marks->names, marks->names.nameAt(u), shown), false);
                outcome_.findings += std::popcount(m);
            }
        } else {
            // A block that does not come whole is read a byte at a time, each
            // byte what its read gave.
            RecordBlock block;
            for (long first = 0; first < n; first += kBlockUsers) {
                const long last = std::min(first + kBlockUsers, n);
                const bool whole = block.Read(k_, file.handle, first, last - first);
                for (long u = first; u < last; ++u) {
                    ExamineUser(u, whole ? block.Record(u) : ReadAlone(file, u, alone), shown);
                }
            }
        }
        sink_.End();
        outcome_.completed = true;
        k_.silentNames = false;
        userbase::CloseUserFileUnchecked(k_, file);
        return FinishReportFile(true);
    }

private:
    bool Full() const { return outcome_.listed >= kReportCapacity; }

    // A termination signal ends the pass between two users; the sink first
    // shows where it got to.
    void SafePoint() {
        try {
            k_.safePoint();
        } catch (const host::ProgramEnd&) {
            sink_.End();
            throw;
        }
    }

    CheckedUser UserOf(const WorkImage& image, long user) const {
        return {user, image.textAt(image.nameAt(user)), check_.valueOf(image, user)};
    }

    // One finding: listed while the report has room, then handed on.
    void Take(CheckFinding& found, std::string_view firstShown, std::string_view secondShown) {
        found.listed = !Full();
        if (found.listed) {
            found.line = ReportLine(firstShown, found.label, secondShown);
            if (report_) AddReportLine(k_, *report_, found.line);
            ++outcome_.listed;
        }
        ++outcome_.findings;
        sink_.Found(found);
    }

    // One user of a check of each user by itself, from its whole record.
    void ExamineUser(long u, const std::uint8_t* record, ShownText& shown) {
        const RecordBytes bytes(record, userbase::kRecordSize);
        const unsigned fields = rule_->Examine(u, bytes);
        const bool findingsFollow = fields != 0 && (options_.everyFinding || !Full());
        SafePoint();
        sink_.Step(u, RecordName(record, shown), findingsFollow);
        for (std::size_t f = 0; f < check_.fields.size(); ++f) {
            if ((fields & (1u << f)) == 0) continue;
            // Past the report's limit a finding is only counted, unless asked for.
            if (!findingsFollow || (Full() && !options_.everyFinding)) {
                ++outcome_.findings;
                continue;
            }
            FindingWords words = rule_->Describe(u, bytes, static_cast<int>(f));
            CheckFinding found;
            found.first = {u, TextOf(record, userbase::UserRecord::name), std::move(words.value)};
            found.field = static_cast<int>(f);
            found.label = std::move(words.label);
            Take(found, Padded(found.first.name), "");
        }
    }

    // One record by itself: one read, or a byte at a time when that read
    // does not give it whole.
    const std::uint8_t* ReadOne(const userbase::UserFile& file, long user,
                                std::array<std::uint8_t, userbase::kRecordSize>& record) {
        lib::FileError err = 0;
        k_.files.FSEEK(file.handle, static_cast<std::int32_t>(userbase::RecordOffset(user, 0)), 0, err);
        if (err == 0) {
            std::int32_t got = 0;
            k_.files.FREAD(file.handle, record.data(), static_cast<std::int32_t>(record.size()), got, err);
            if (err == 0 && got == static_cast<std::int32_t>(record.size())) return record.data();
        }
        return ReadAlone(file, user, record);
    }

    const std::uint8_t* ReadAlone(const userbase::UserFile& file, long user,
                                  std::array<std::uint8_t, userbase::kRecordSize>& record) {
        lib::FileError err = 0;
        k_.files.FSEEK(file.handle, static_cast<std::int32_t>(userbase::RecordOffset(user, 0)), 0, err);
        lib::Check(k_, err);
        for (std::uint8_t& byte : record) {
            std::int16_t value = 0;
            lib::FileError ignored = 0;
            k_.files.FGETCHR(file.handle, value, ignored);
            byte = static_cast<std::uint8_t>(value);
        }
        return record.data();
    }

    bool StartReportFile() {
        if (!options_.writeReport) return true;
        text::Text title(check_.title);
        text::Append(title, ReportDate(k_));
        report_ = StartReport(k_, title, std::string(check_.reportFile));
        if (!report_->trouble) return true;
        Abandon(*report_->trouble);
        return false;
    }

    // A check with no complete result leaves no file that could pass for
    // one: its work file and its report go (a header alone would read as
    // "nothing found").
    CheckOutcome Abandon(const FileTrouble& trouble) {
        options_.images->Finished(k_);
        if (report_) k_.con.DELFILE(report_->fileName);
        outcome_.trouble = trouble;
        return outcome_;
    }

    CheckOutcome FinishReportFile(bool reportCounts) {
        // The work file goes first, as the end of a check always had it.
        options_.images->Finished(k_);
        if (!report_) return outcome_;
        const std::string limitLine = LimitLine(static_cast<int>(outcome_.listed), outcome_.leftOut(), reportCounts);
        if (const std::optional<FileTrouble> trouble = FinishReport(k_, *report_, limitLine)) return Abandon(*trouble);
        outcome_.reportWritten = true;
        outcome_.limitLine = limitLine;
        return outcome_;
    }

    Kestrum& k_;
    const CheckDefinition& check_;
    CheckSink& sink_;
    const CheckOptions& options_;
    std::optional<Report> report_;
    CheckOutcome outcome_;
    // A check of each user by itself: its rule, made once the users are counted.
    std::unique_ptr<UserRule> rule_;
};

}  // namespace

std::string CheckOutcome::whyNoReport() const {
    if (reportWritten) return "";
    if (trouble) return TroubleMessage(*trouble);
    return "no report was asked for";
}

CheckOutcome RunCheck(Kestrum& k, const CheckDefinition& check, CheckSink& sink, const CheckOptions& options) {
    Pass pass(k, check, sink, options);
    return check.pairs() ? pass.RunPairs() : pass.RunEachUser();
}

}  // namespace kestrum::checks
