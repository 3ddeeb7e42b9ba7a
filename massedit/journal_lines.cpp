#include "massedit/journal_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace kestrum::massedit {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool IsStamp(std::string_view s) {
    // "2026-12-22 08:25:30"
    static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
    if (s.size() != kShape.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (kShape[i] == 'd' ? (s[i] < '0' || s[i] > '9') : s[i] != kShape[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> FromHex(const std::string& text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

std::size_t DatedStart(const std::string& line) {
    for (const char* word : {" BEGIN #", " END #"}) {
        for (std::size_t at = line.find(word, 19); at != std::string::npos; at = line.find(word, at + 1)) {
            if (IsStamp(std::string_view(line).substr(at - 19, 19))) return at - 19;
        }
    }
    return std::string::npos;
}

// "... BEGIN #3 description" or "... END #3 ..." after the date and time.
std::optional<int> IdAfter(const std::string& line, const std::string& word) {
    const std::string marker = " " + word + " #";
    const std::size_t at = line.find(marker);
    if (at != 19) return std::nullopt;  // the stamp is 19 characters
    char* end = nullptr;
    const long id = std::strtol(line.c_str() + at + marker.size(), &end, 10);
    // A number no journal reaches is not one of its lines; it would also
    // overflow the next one.
    if (end == line.c_str() + at + marker.size() || id <= 0 || id > 999999999) return std::nullopt;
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
    const std::size_t name = line.find(" NAME ");
    if (name != std::string::npos) r.name = line.substr(name + 6);
    return r;
}

std::optional<BegunAt> BegunAtOf(const std::string& line) {
    const std::size_t at = line.rfind(" (BEGIN at ");
    if (at == std::string::npos) return std::nullopt;
    const char* p = line.c_str() + at + 11;
    char* end = nullptr;
    BegunAt b;
    b.offset = std::strtoll(p, &end, 10);
    if (end == p || b.offset < 0 || *end != ',' || end[1] != ' ') return std::nullopt;
    p = end + 2;
    b.lines = std::strtol(p, &end, 10);
    if (end == p || b.lines < 0 || (std::string_view(end) != " line)" && std::string_view(end) != " lines)")) {
        return std::nullopt;
    }
    return b;
}

long EndCount(const std::string& line, int id) {
    return std::atol(line.c_str() + line.find(" #", 19) + 2 + std::to_string(id).size());
}

int OpenJournal(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        return -1;
    }
    return fd;
}

LinesFromTheEnd::LinesFromTheEnd(int fd) : fd_(fd), pos_(::lseek(fd, 0, SEEK_END)) {}

std::optional<std::string> LinesFromTheEnd::next() {
    if (held_.empty() && !fill()) return std::nullopt;
    if (held_.back() == '\n') held_.pop_back();  // the end of the line to give
    for (;;) {
        const std::size_t newline = held_.rfind('\n');
        if (newline != std::string::npos || !fill()) {
            const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
            std::string line = held_.substr(start);
            held_.resize(start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
    }
}

void LinesFromTheEnd::jumpTo(off_t offset) {
    held_.clear();
    pos_ = offset;
}

bool LinesFromTheEnd::fill() {
    if (pos_ <= 0) return false;
    constexpr off_t kBlock = 1 << 16;
    const off_t n = std::min(kBlock, pos_);
    pos_ -= n;
    std::string block(static_cast<std::size_t>(n), '\0');
    if (::pread(fd_, block.data(), block.size(), pos_) != static_cast<ssize_t>(n)) {
        pos_ = 0;
        return false;
    }
    held_.insert(0, block);
    return true;
}

int LastChangeId(int fd) {
    LinesFromTheEnd lines(fd);
    for (auto line = lines.next(); line; line = lines.next()) {
        const std::size_t dated = DatedStart(*line);
        if (dated == std::string::npos) continue;
        const std::string tail = line->substr(dated);
        if (auto id = IdAfter(tail, "BEGIN")) return *id;
        if (auto id = IdAfter(tail, "END")) return *id;
    }
    return 0;
}

}  // namespace kestrum::massedit
