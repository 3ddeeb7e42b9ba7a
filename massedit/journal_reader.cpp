#include "massedit/change_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/dos_error.h"
#include "host/error_words.h"
#include "massedit/journal_files.h"
#include "massedit/journal_lines.h"

namespace kestrum::massedit {

namespace {

// The changes of one journal file, appended to `changes`.
void ReadJournalFile(const std::string& path, int recordsOf, std::vector<JournalledChange>& changes) {
    const int fd = OpenJournal(path, O_RDONLY);
    if (fd < 0) return;
    std::FILE* in = ::fdopen(fd, "rb");
    if (in == nullptr) {
        ::close(fd);
        return;
    }
    JournalledChange* open = nullptr;
    char* buffer = nullptr;
    std::size_t capacity = 0;
    for (ssize_t n; (n = ::getline(&buffer, &capacity, in)) >= 0;) {
        std::string line(buffer, static_cast<std::size_t>(n));
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t dated = DatedStart(line);
        if (dated != std::string::npos && dated > 0) {
            // The piece of a line a kill cut short, with the next line glued on.
            if (open != nullptr) ++open->unreadableLines;
            line.erase(0, dated);
        }
        if (auto id = dated == std::string::npos ? std::nullopt : IdAfter(line, "BEGIN")) {
            JournalledChange c;
            c.id = *id;
            c.begun = line.substr(0, 19);
            c.description = Description(line);
            if (c.description.rfind("undo #", 0) == 0) c.undoes = std::atoi(c.description.c_str() + 6);
            changes.push_back(std::move(c));
            open = &changes.back();
        } else if (auto endId = dated == std::string::npos ? std::nullopt : IdAfter(line, "END")) {
            if (open != nullptr && open->id == *endId) {
                open->closed = true;
                open->count = EndCount(line, *endId);
            }
            open = nullptr;
        } else if (open != nullptr && line.rfind("RECORD ", 0) == 0) {
            ++open->recordLines;
            if (recordsOf == kAllRecords || recordsOf == open->id) {
                if (auto r = RecordLine(line)) {
                    open->records.push_back(std::move(*r));
                } else {
                    ++open->unreadableLines;
                }
            }
        } else if (open != nullptr && !line.empty()) {
            ++open->unreadableLines;
        }
    }
    std::free(buffer);
    std::fclose(in);
}

// The line that starts at `offset`, without its CR LF.
std::string LineAt(int fd, long long offset) {
    char text[512];
    const ssize_t n = ::pread(fd, text, sizeof text, static_cast<off_t>(offset));
    if (n <= 0) return "";
    std::string line(text, static_cast<std::size_t>(n));
    line.erase(std::min(line.find('\n'), line.size()));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void TakeBegin(const std::string& line, int id, JournalledChange& change) {
    change.id = id;
    change.begun = line.substr(0, 19);
    change.description = Description(line);
    if (change.description.rfind("undo #", 0) == 0) change.undoes = std::atoi(change.description.c_str() + 6);
}

// The changes of one journal file without their records, appended to
// `changes` in file order. Read from the end: an END line that names its
// BEGIN is followed there at once, past the records between, so listing
// the changes costs what the changes are, not every record ever written.
void ListChangesFromTheEnd(const std::string& path, std::vector<JournalledChange>& changes) {
    const int fd = OpenJournal(path, O_RDONLY);
    if (fd < 0) return;
    LinesFromTheEnd lines(fd);
    std::vector<JournalledChange> newestFirst;
    JournalledChange walked;
    int endOf = 0;
    for (auto line = lines.next(); line; line = lines.next()) {
        std::size_t dated = DatedStart(*line);
        if (dated != std::string::npos && dated > 0) {
            ++walked.unreadableLines;
            line->erase(0, dated);
            dated = 0;
        }
        if (auto id = dated == 0 ? IdAfter(*line, "BEGIN") : std::nullopt) {
            TakeBegin(*line, *id, walked);
            walked.closed = endOf == *id;
            newestFirst.push_back(std::move(walked));
            walked = JournalledChange{};
            endOf = 0;
        } else if (auto endId = dated == 0 ? IdAfter(*line, "END") : std::nullopt) {
            walked = JournalledChange{};
            endOf = *endId;
            walked.count = EndCount(*line, *endId);
            const auto begun = BegunAtOf(*line);
            if (!begun) continue;
            const std::string begin = LineAt(fd, begun->offset);
            if (DatedStart(begin) != 0 || IdAfter(begin, "BEGIN") != endId) continue;
            TakeBegin(begin, *endId, walked);
            walked.closed = true;
            walked.recordLines = begun->lines;
            newestFirst.push_back(std::move(walked));
            walked = JournalledChange{};
            endOf = 0;
            lines.jumpTo(static_cast<off_t>(begun->offset));
        } else if (line->rfind("RECORD ", 0) == 0) {
            ++walked.recordLines;
            if (!RecordLine(*line)) ++walked.unreadableLines;
        } else if (!line->empty()) {
            ++walked.unreadableLines;
        }
    }
    ::close(fd);
    changes.insert(changes.end(), std::make_move_iterator(newestFirst.rbegin()),
                   std::make_move_iterator(newestFirst.rend()));
}

}  // namespace

std::vector<JournalledChange> ReadJournal(Kestrum& k, int recordsOf) {
    std::vector<JournalledChange> changes;
    const std::vector<std::string> journals = JournalsToRead(k);
    for (const std::string& path : journals) {
        if (recordsOf == kNoRecords) {
            ListChangesFromTheEnd(path, changes);
        } else {
            ReadJournalFile(path, recordsOf, changes);
        }
    }
    // Journals of other places (an earlier version's working folder) are
    // merged by time.
    if (journals.size() > 1) {
        std::stable_sort(changes.begin(), changes.end(),
                         [](const JournalledChange& a, const JournalledChange& b) { return a.begun < b.begun; });
    }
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

// Walked from the journals' end, newest first, so an undo's cost is that of
// the changes after the one it offers, not the journal's length: the
// records of the change being walked are held until its BEGIN says whether
// it is the one.
std::optional<JournalledChange> LastUndoableChange(Kestrum& k) {
    std::vector<int> undone;
    const std::vector<std::string> journals = JournalsToRead(k);
    for (auto path = journals.rbegin(); path != journals.rend(); ++path) {
        const int fd = OpenJournal(*path, O_RDONLY);
        if (fd < 0) continue;
        LinesFromTheEnd lines(fd);
        JournalledChange walked;
        int endOf = 0;  // the number of the END seen last, of the change being walked; 0 for none
        std::optional<JournalledChange> offered;
        bool stop = false;
        for (auto line = lines.next(); line && !stop; line = lines.next()) {
            std::size_t dated = DatedStart(*line);
            if (dated != std::string::npos && dated > 0) {
                ++walked.unreadableLines;  // the piece a kill cut short belongs to the change before
                line->erase(0, dated);
                dated = 0;
            }
            if (auto id = dated == 0 ? IdAfter(*line, "BEGIN") : std::nullopt) {
                walked.id = *id;
                walked.begun = line->substr(0, 19);
                walked.description = Description(*line);
                walked.closed = endOf == *id;
                if (walked.description.rfind("undo #", 0) == 0) {
                    walked.undoes = std::atoi(walked.description.c_str() + 6);
                    if (walked.closed) undone.push_back(*walked.undoes);
                } else if (std::find(undone.begin(), undone.end(), *id) == undone.end()) {
                    // A restore wrote the whole file over the changes before it:
                    // nothing before it is offered. A change cut short is offered
                    // as it is, never passed over for an older one.
                    if (walked.description.rfind(kRestoreDescription, 0) != 0) {
                        std::reverse(walked.records.begin(), walked.records.end());
                        offered = std::move(walked);
                    }
                    stop = true;
                }
                walked = JournalledChange{};
                endOf = 0;
            } else if (auto endId = dated == 0 ? IdAfter(*line, "END") : std::nullopt) {
                walked = JournalledChange{};  // lines after an END belong to no change
                endOf = *endId;
                walked.count = EndCount(*line, *endId);
            } else if (line->rfind("RECORD ", 0) == 0) {
                ++walked.recordLines;
                if (auto r = RecordLine(*line)) {
                    walked.records.push_back(std::move(*r));
                } else {
                    ++walked.unreadableLines;
                }
            } else if (!line->empty()) {
                ++walked.unreadableLines;
            }
        }
        ::close(fd);
        if (stop) return offered;
    }
    return std::nullopt;
}

}  // namespace kestrum::massedit
