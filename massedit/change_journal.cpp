#include "massedit/change_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "lib/clock_stamp.h"

namespace kestrum::massedit {

namespace {

std::string JournalPath(Kestrum& k) { return k.con.hostPath(kJournalFile); }

std::string Now(Kestrum& k) { return lib::ClockStamp(k, "%04d-%02d-%02d %02d:%02d:%02d"); }

std::optional<std::vector<std::uint8_t>> FromHex(const std::string& text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = text.substr(i, 2);
        const long value = std::strtol(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

// "... BEGIN #3 description" or "... END #3 ..." after the date and time.
std::optional<int> IdAfter(const std::string& line, const std::string& word) {
    const std::string marker = " " + word + " #";
    const std::size_t at = line.find(marker);
    if (at != 19) return std::nullopt;  // the stamp is 19 characters
    char* end = nullptr;
    const long id = std::strtol(line.c_str() + at + marker.size(), &end, 10);
    if (end == line.c_str() + at + marker.size() || id <= 0) return std::nullopt;
    return static_cast<int>(id);
}

std::string Description(const std::string& line) {
    const std::size_t hash = line.find(" #", 19);
    const std::size_t space = line.find(' ', hash + 2);
    return space == std::string::npos ? std::string() : line.substr(space + 1);
}

std::optional<JournalledRecord> RecordLine(const std::string& line) {
    std::istringstream in(line);
    std::string word, offsetWord, oldWord, oldHex, newWord, newHex;
    JournalledRecord r;
    if (!(in >> word >> r.record >> offsetWord >> r.offset >> oldWord >> oldHex >> newWord >> newHex)) return std::nullopt;
    if (word != "RECORD" || offsetWord != "OFFSET" || oldWord != "OLD" || newWord != "NEW") return std::nullopt;
    auto oldBytes = FromHex(oldHex);
    auto newBytes = FromHex(newHex);
    if (!oldBytes || !newBytes || oldBytes->size() != newBytes->size() || r.record < 0 || r.offset < 0) {
        return std::nullopt;
    }
    r.oldBytes = std::move(*oldBytes);
    r.newBytes = std::move(*newBytes);
    return r;
}

// One more than the number of the last change begun. Numbers only grow
// down the journal, so the last dated line (a BEGIN or an END) has it; the
// journal is read from its end, a block at a time, as it holds a line per
// record ever written.
int NextChangeId(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    constexpr off_t kBlock = 1 << 16;
    off_t pos = ::lseek(fd, 0, SEEK_END);
    std::string carried;  // the start of a line whose beginning lies before the block
    int last = 0;
    while (pos > 0 && last == 0) {
        const off_t n = std::min(kBlock, pos);
        pos -= n;
        std::string text(static_cast<std::size_t>(n), '\0');
        if (::pread(fd, text.data(), text.size(), pos) != static_cast<ssize_t>(n)) break;
        text += carried;
        // Whole lines from the last to the first; the piece before the
        // first line end waits for the block before, unless there is none.
        std::size_t end = text.size();
        for (;;) {
            const std::size_t newline = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
            const bool whole = newline != std::string::npos || pos == 0;
            if (!whole) break;
            const std::size_t begin = newline == std::string::npos ? 0 : newline + 1;
            const std::string line = text.substr(begin, end - begin);
            if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
                if (auto id = IdAfter(line, "BEGIN")) last = *id;
                if (auto id = IdAfter(line, "END")) last = *id;
                if (last != 0) break;
            }
            if (newline == std::string::npos) {
                end = 0;
                break;
            }
            end = newline;
        }
        carried = text.substr(0, end);
    }
    ::close(fd);
    return last + 1;
}

}  // namespace

std::optional<ChangeJournal> ChangeJournal::Begin(Kestrum& k, std::string_view description) {
    const int id = NextChangeId(JournalPath(k));
    // Appended, never through a link planted at the name; readable by the
    // sysop alone, as it names users.
    const int fd = ::open(JournalPath(k).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    std::FILE* file = ::fdopen(fd, "a");
    if (file == nullptr) {
        ::close(fd);
        return std::nullopt;
    }
    // A change of every user tells a few megabytes: in large writes.
    std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
    const std::string line = Now(k) + " BEGIN #" + std::to_string(id) + " " + std::string(description) + "\r\n";
    if (std::fputs(line.c_str(), file) < 0 || std::fflush(file) != 0 || ::fsync(fd) != 0) {
        std::fclose(file);
        return std::nullopt;
    }
    return ChangeJournal(k, file, id);
}

ChangeJournal::ChangeJournal(ChangeJournal&& other) noexcept
    : k_(other.k_), file_(std::exchange(other.file_, nullptr)), id_(other.id_), failed_(other.failed_) {}

// A journal left without its END (the run ended in the middle) keeps what
// it was told so far.
ChangeJournal::~ChangeJournal() {
    if (file_ != nullptr) std::fclose(file_);
}

// Put together in place: a change of every user writes one a record.
void ChangeJournal::record(long record, std::string_view name, long offset, const std::uint8_t* oldBytes,
                           const std::uint8_t* newBytes, int size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char line[256];
    char* at = line;
    auto put = [&](std::string_view text) {
        const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(line + sizeof line - at));
        std::memcpy(at, text.data(), n);
        at += n;
    };
    auto number = [&](long value) { at = std::to_chars(at, line + sizeof line, value).ptr; };
    auto hex = [&](const std::uint8_t* bytes) {
        for (int i = 0; i < size; ++i) {
            *at++ = kDigits[bytes[i] >> 4];
            *at++ = kDigits[bytes[i] & 15];
        }
    };
    size = std::clamp(size, 0, 16);
    put("RECORD ");
    number(record);
    put(" OFFSET ");
    number(offset);
    put(" OLD ");
    hex(oldBytes);
    put(" NEW ");
    hex(newBytes);
    put(" NAME ");
    put(name.substr(0, 80));
    put("\r\n");
    if (std::fwrite(line, 1, static_cast<std::size_t>(at - line), file_) != static_cast<std::size_t>(at - line)) {
        failed_ = true;
    }
}

bool ChangeJournal::end(long count) {
    const std::string line = Now(*k_) + " END #" + std::to_string(id_) + " " + std::to_string(count) +
                             (count == 1 ? " record changed" : " records changed") + "\r\n";
    if (std::fputs(line.c_str(), file_) < 0) failed_ = true;
    if (std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0) failed_ = true;
    std::fclose(file_);
    file_ = nullptr;
    return !failed_;
}

std::vector<JournalledChange> ReadJournal(Kestrum& k, int recordsOf) {
    std::vector<JournalledChange> changes;
    std::ifstream in(JournalPath(k), std::ios::binary);
    JournalledChange* open = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (auto id = IdAfter(line, "BEGIN")) {
            JournalledChange c;
            c.id = *id;
            c.begun = line.substr(0, 19);
            c.description = Description(line);
            if (c.description.rfind("undo #", 0) == 0) c.undoes = std::atoi(c.description.c_str() + 6);
            changes.push_back(std::move(c));
            open = &changes.back();
        } else if (auto endId = IdAfter(line, "END")) {
            if (open != nullptr && open->id == *endId) {
                open->closed = true;
                open->count = std::atol(line.c_str() + line.find(" #", 19) + 2 + std::to_string(*endId).size());
            }
            open = nullptr;
        } else if (open != nullptr && (recordsOf == kAllRecords || recordsOf == open->id)) {
            if (auto r = RecordLine(line)) open->records.push_back(std::move(*r));
        }
    }
    return changes;
}

std::optional<JournalledChange> LastUndoableChange(Kestrum& k) {
    const std::vector<JournalledChange> changes = ReadJournal(k, kNoRecords);
    std::vector<int> undone;
    for (const auto& c : changes) {
        if (c.undoes && c.closed) undone.push_back(*c.undoes);
    }
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        if (!it->closed || it->undoes) continue;
        if (std::find(undone.begin(), undone.end(), it->id) != undone.end()) continue;
        if (it->description.rfind(kRestoreDescription, 0) == 0) return std::nullopt;
        // Only this change's records are read, in a second pass.
        for (JournalledChange& c : ReadJournal(k, it->id)) {
            if (c.id == it->id) return std::move(c);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace kestrum::massedit
