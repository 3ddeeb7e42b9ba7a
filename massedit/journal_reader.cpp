#include "massedit/journal_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/dos_error.h"
#include "host/error_words.h"
#include "massedit/journal_files.h"
#include "massedit/journal_lines.h"

namespace kestrum::massedit {

namespace {

void TakeBegin(const std::string& line, int id, JournalledChange& change) {
    change.id = id;
    change.begun = line.substr(0, 19);
    change.description = Description(line);
    if (change.description.rfind("undo #", 0) == 0) change.undoes = std::atoi(change.description.c_str() + 6);
}

// The journals to read, oldest first, each opened once for the whole of a
// reading: a rotation while it lasts renames a file, not what is read.
class OpenJournals {
public:
    explicit OpenJournals(Kestrum& k) {
        for (const std::string& path : JournalsToRead(k)) {
            if (const int fd = OpenJournal(path, O_RDONLY); fd >= 0) fds_.push_back(fd);
        }
    }
    ~OpenJournals() {
        for (const int fd : fds_) ::close(fd);
    }
    OpenJournals(const OpenJournals&) = delete;
    OpenJournals& operator=(const OpenJournals&) = delete;
    const std::vector<int>& fds() const { return fds_; }

private:
    std::vector<int> fds_;
};

// One journal's changes read forward, a change at a time. Lines that are
// not the journal's own are counted in the change they stand in; a BEGIN
// glued to the end of a line cut short by a kill is still found; lines
// after an END and before the next BEGIN belong to no change.
class ChangesForward {
public:
    ChangesForward(int fd, off_t from) : lines_(fd, from) {}

    // When the next change began; nothing past the last.
    std::optional<std::string_view> nextBegun() {
        if (!findBegin()) return std::nullopt;
        return std::string_view(*begin_).substr(0, 19);
    }

    // The next change, its records told to `record` (when given) as they
    // are read; false past the last.
    bool next(JournalledChange& change, const RecordVisit& record) {
        if (!findBegin()) return false;
        change = JournalledChange{};
        TakeBegin(*begin_, *IdAfter(*begin_, "BEGIN"), change);
        begin_.reset();
        for (auto line = lines_.next(); line; line = lines_.next()) {
            const std::size_t dated = DatedStart(*line);
            if (dated != std::string::npos && dated > 0) {
                ++change.unreadableLines;  // the piece a kill cut short, the next line glued on
                line->erase(0, dated);
            }
            if (dated != std::string::npos) {
                if (IdAfter(*line, "BEGIN")) {
                    begin_ = std::move(line);  // cut short: the next change begins
                    return true;
                }
                if (auto endId = IdAfter(*line, "END")) {
                    if (*endId == change.id) {
                        change.closed = true;
                        change.count = EndCount(*line, *endId);
                        change.leftAlone = LeftAloneOf(*line);
                    }
                    return true;
                }
            }
            if (line->rfind("RECORD ", 0) == 0) {
                ++change.recordLines;
                if (auto r = RecordLine(*line)) {
                    if (record) record(change, *r);
                } else {
                    ++change.unreadableLines;
                }
            } else if (auto sizes = SizeLineOf(*line)) {
                change.sizeBefore = sizes->before;
                change.sizeAfter = sizes->after;
            } else if (auto file = FileLineOf(*line)) {
                change.files.push_back(JournalledChange::FileWritten{file->name, file->size, file->hash, file->kind, file->copy});
            } else if (SkippedLineOf(*line)) {
                ++change.skippedLines;
            } else if (MapLineOf(*line)) {
                // A pack's renumbering, for the sysop reading the journal:
                // its undo puts the files back whole.
            } else if (!line->empty()) {
                ++change.unreadableLines;
            }
        }
        return true;  // cut short at the journal's end
    }

private:
    bool findBegin() {
        while (!begin_) {
            auto line = lines_.next();
            if (!line) return false;
            const std::size_t dated = DatedStart(*line);
            if (dated == std::string::npos) continue;
            line->erase(0, dated);
            if (IdAfter(*line, "BEGIN")) begin_ = std::move(line);
        }
        return true;
    }

    LinesFrom lines_;
    std::optional<std::string> begin_;  // the next change's BEGIN line, from its stamp on
};

// Every line of every journal, each journal's changes in its order, the
// journals interleaved by when each change began (the older journal's
// first at the same second).
void EveryLine(const OpenJournals& journals, const ChangeVisit& change, const RecordVisit& record) {
    std::vector<ChangesForward> readers;
    for (const int fd : journals.fds()) readers.emplace_back(fd, 0);
    for (;;) {
        ChangesForward* first = nullptr;
        std::string_view firstBegun;
        for (ChangesForward& reader : readers) {
            const auto begun = reader.nextBegun();
            if (begun && (first == nullptr || *begun < firstBegun)) {
                first = &reader;
                firstBegun = *begun;
            }
        }
        if (first == nullptr) return;
        JournalledChange c;
        first->next(c, record);
        if (change) change(c);
    }
}

// The line that starts at `offset`, without its CR LF.
std::string LineAt(int fd, long long offset) {
    return LinesFrom(fd, static_cast<off_t>(offset), 512).next().value_or("");
}

// Read from each journal's end: an END line that names its BEGIN is
// followed there at once, past the records between, so walking the changes
// costs what the changes are, not every record ever written. An END that
// names none (an earlier version's) or a wrong place, and a change cut
// short, are walked a line at a time.
void WalkFromTheEnd(const OpenJournals& journals, const std::function<bool(const ChangeFromTheEnd&)>& visit) {
    for (std::size_t j = journals.fds().size(); j-- > 0;) {
        const int fd = journals.fds()[j];
        LinesFromTheEnd lines(fd);
        ChangeFromTheEnd found;
        found.journal = j;
        found.fd = fd;
        JournalledChange& walked = found.change;  // the lines of the change being walked, counted
        int endOf = 0;  // the number of the END seen last, of the change being walked; 0 for none
        for (auto line = lines.next(); line; line = lines.next()) {
            long long at = lines.lineStart();
            std::size_t dated = DatedStart(*line);
            long piece = 0;  // the piece of a line a kill cut short, before the line glued on
            if (dated != std::string::npos && dated > 0) {
                piece = 1;
                line->erase(0, dated);
                at += static_cast<long long>(dated);
                dated = 0;
            }
            if (auto id = dated == 0 ? IdAfter(*line, "BEGIN") : std::nullopt) {
                TakeBegin(*line, *id, walked);
                walked.closed = endOf == *id;
                if (!walked.closed) walked.count = 0;
                found.begunAt = at;
                if (!visit(found)) return;
                walked = JournalledChange{};
                walked.unreadableLines = piece;  // the piece belongs to the change before
                endOf = 0;
            } else if (auto endId = dated == 0 ? IdAfter(*line, "END") : std::nullopt) {
                walked = JournalledChange{};  // lines after an END belong to no change
                walked.unreadableLines = piece;
                endOf = *endId;
                walked.count = EndCount(*line, *endId);
                walked.leftAlone = LeftAloneOf(*line);
                const auto begun = BegunAtOf(*line);
                // A BEGIN stands before its END: a jump forward would walk
                // this END again.
                if (!begun || begun->offset >= at) continue;
                const std::string begin = LineAt(fd, begun->offset);
                if (DatedStart(begin) != 0 || IdAfter(begin, "BEGIN") != endId) continue;
                TakeBegin(begin, *endId, walked);
                walked.closed = true;
                walked.recordLines = begun->lines;
                found.begunAt = begun->offset;
                if (!visit(found)) return;
                walked = JournalledChange{};
                endOf = 0;
                lines.jumpTo(static_cast<off_t>(begun->offset));
            } else if (line->rfind("RECORD ", 0) == 0) {
                ++walked.recordLines;
                if (!RecordLine(*line)) ++walked.unreadableLines;
            } else if (SizeLineOf(*line) || FileLineOf(*line) || MapLineOf(*line) || SkippedLineOf(*line)) {
                // A restore's length, a file written whole or a pack's
                // renumbering: no RECORD line, and not unreadable.
            } else if (!line->empty()) {
                walked.unreadableLines += piece + 1;
            }
        }
    }
}

// The changes found from the ends, put in the journals' order. What is kept
// of each until its turn is a few numbers; its BEGIN line is read again
// then, for its description.
void FromTheEnds(const OpenJournals& journals, const ChangeVisit& change) {
    struct Found {
        std::array<char, 19> begun;
        long long begunAt;
        int id;
        bool closed;
        long count;
        long leftAlone;
        long recordLines;
        long unreadableLines;
    };
    std::vector<std::vector<Found>> byJournal(journals.fds().size());
    WalkFromTheEnd(journals, [&](const ChangeFromTheEnd& f) {
        const JournalledChange& c = f.change;
        Found kept{{}, f.begunAt, c.id, c.closed, c.count, c.leftAlone, c.recordLines, c.unreadableLines};
        std::copy_n(c.begun.begin(), std::min(c.begun.size(), kept.begun.size()), kept.begun.begin());
        byJournal[f.journal].push_back(kept);
        return true;
    });
    for (auto& found : byJournal) std::reverse(found.begin(), found.end());
    std::vector<std::size_t> taken(byJournal.size(), 0);
    for (;;) {
        std::size_t first = byJournal.size();
        for (std::size_t j = 0; j < byJournal.size(); ++j) {
            if (taken[j] == byJournal[j].size()) continue;
            if (first == byJournal.size() || byJournal[j][taken[j]].begun < byJournal[first][taken[first]].begun) first = j;
        }
        if (first == byJournal.size()) return;
        const Found& f = byJournal[first][taken[first]++];
        JournalledChange c;
        const std::string begin = LineAt(journals.fds()[first], f.begunAt);
        if (DatedStart(begin) == 0 && IdAfter(begin, "BEGIN") == f.id) {
            TakeBegin(begin, f.id, c);
        } else {
            c.id = f.id;
            c.begun.assign(f.begun.begin(), f.begun.end());
        }
        c.closed = f.closed;
        c.count = f.count;
        c.leftAlone = f.leftAlone;
        c.recordLines = f.recordLines;
        c.unreadableLines = f.unreadableLines;
        if (change) change(c);
    }
}

}  // namespace

void ForEachJournalled(Kestrum& k, const ChangeVisit& change, const RecordVisit& record) {
    const OpenJournals journals(k);
    if (record) {
        EveryLine(journals, change, record);
    } else {
        FromTheEnds(journals, change);
    }
}

void ForEachChangeFromTheEnd(Kestrum& k, const std::function<bool(const ChangeFromTheEnd&)>& visit) {
    const OpenJournals journals(k);
    WalkFromTheEnd(journals, visit);
}

JournalledChange WithRecords(const ChangeFromTheEnd& found) {
    ChangesForward reader(found.fd, static_cast<off_t>(found.begunAt));
    JournalledChange change;
    std::vector<JournalledRecord> records;
    if (!reader.next(change, [&](const JournalledChange&, const JournalledRecord& r) { records.push_back(r); })) {
        return found.change;
    }
    change.records = std::move(records);
    return change;
}

std::vector<JournalledChange> ReadJournal(Kestrum& k, int recordsOf) {
    std::vector<JournalledChange> changes;
    std::vector<JournalledRecord> records;  // the kept ones of the change being read
    RecordVisit keep;
    if (recordsOf != kNoRecords) {
        keep = [&](const JournalledChange& c, const JournalledRecord& r) {
            if (recordsOf == kAllRecords || recordsOf == c.id) records.push_back(r);
        };
    }
    ForEachJournalled(
        k,
        [&](const JournalledChange& c) {
            changes.push_back(c);
            changes.back().records = std::move(records);
            records.clear();
        },
        keep);
    return changes;
}

namespace {

std::optional<std::string> ProblemOf(const std::string& path) {
    const int fd = OpenJournal(path, O_RDONLY);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        if (errno == ENODEV) return std::string(kJournalFile) + " is not a regular file";
        if (errno == EISDIR) return std::string(kJournalFile) + " is a folder, not a file";
        return std::string(kJournalFile) + " cannot be read: " + host::DosFailureInWords(host::DosErrorFromErrno(errno), errno);
    }
    // The journal starts with a change (after a line end a kill may have
    // left): anything else is not a journal of this program's.
    char head[64] = {};
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    if (n <= 0) return std::nullopt;
    std::string first(head, static_cast<std::size_t>(n));
    first.erase(0, first.find_first_not_of("\r\n"));
    const std::size_t end = first.find_first_of("\r\n");
    if (first.empty() || DatedStart(first.substr(0, end)) != 0 || !IdAfter(first.substr(0, end), "BEGIN")) {
        return std::string(kJournalFile) + " is not a change journal of KESTRUM's (it does not begin with a change)";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> JournalProblem(Kestrum& k) {
    std::vector<std::string> journals = JournalsToRead(k);
    // The one new changes go to, also when it is not a file at all.
    if (std::find(journals.begin(), journals.end(), JournalHostPath(k)) == journals.end()) {
        journals.push_back(JournalHostPath(k));
    }
    for (const std::string& path : journals) {
        if (auto problem = ProblemOf(path)) return problem;
    }
    return std::nullopt;
}

// Walked from the journals' end, newest first, jumping from END to BEGIN:
// an undo costs what the changes after the one it offers are, not their
// records, and then the records of that one.
std::optional<JournalledChange> LastUndoableChange(Kestrum& k) {
    std::vector<int> undone;
    std::optional<JournalledChange> offered;
    ForEachChangeFromTheEnd(k, [&](const ChangeFromTheEnd& found) {
        const JournalledChange& c = found.change;
        if (c.undoes) {
            // One that left records alone (a caller on line) has not put
            // the change back whole: it is offered again.
            if (c.closed && c.leftAlone == 0) undone.push_back(*c.undoes);
            return true;
        }
        if (std::find(undone.begin(), undone.end(), c.id) != undone.end()) return true;
        // A restore wrote the whole file over the changes before it: nothing
        // before it is offered, and it is itself only when the journal holds
        // what it changed (an earlier version kept none of it). A change cut
        // short is offered as it is, never passed over for an older one.
        JournalledChange whole = WithRecords(found);
        if (c.description.rfind(kRestoreDescription, 0) != 0 || whole.sizeBefore) offered = std::move(whole);
        return false;
    });
    return offered;
}

}  // namespace kestrum::massedit
