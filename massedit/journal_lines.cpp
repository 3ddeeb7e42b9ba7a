/*
 * Turns the text lines of the change journal back into values and reads the journal line by line,
 * from the end or from a given place. The line readers return nothing for a line that does not fit
 * their form, so a caller can try one after another on the same line. BEGIN and END lines carry a
 * 19-character stamp in front, and the functions for them count from there; DatedStart finds where
 * that stamp begins. Both line walkers read with pread at a position of their own, so they do not
 * depend on the descriptor's file offset once constructed, and they leave closing it to the
 * caller.
 */
#include "massedit/journal_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace kestrum::massedit {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// What a string stream skips between words.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Tests the shape only: each d in kShape takes any digit and every other character must be the
// same, so a month of 99 passes.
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

// Two digits make a byte, in either case: "0AfF" gives 10 and 255. An odd length or a character
// that is no hex digit refuses the whole text; empty text gives an empty list.
std::optional<std::vector<std::uint8_t>> FromHex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

std::size_t DatedStart(const std::string& line) {
    // Most lines are RECORD lines, with no number sign: one look for it
    // rather than one at every blank.
    if (line.find('#') == std::string::npos) return std::string::npos;
    // The search starts at 19 because a stamp must fit before the word. A match without a stamp in
    // front is passed over, so text that merely contains the word does not count, while a dated
    // part behind other text is still found.
    for (const char* word : {" BEGIN #", " END #"}) {
        for (std::size_t at = line.find(word, 19); at != std::string::npos; at = line.find(word, at + 1)) {
            if (IsStamp(std::string_view(line).substr(at - 19, 19))) return at - 19;
        }
    }
    return std::string::npos;
}

// "... BEGIN #3 description" or "... END #3 ..." after the date and time.
std::optional<int> IdAfter(const std::string& line, const std::string& word) {
    // The marker's first occurrence must stand right after the stamp, so a line with anything
    // before its stamp has to be cut at DatedStart first.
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

// For a line that IdAfter has accepted; there must be a number sign at or after position 19.
// "2026-12-22 08:25:30 BEGIN #3 rebuild" has " #" at 25, the next blank follows the 3, and
// "rebuild" is returned. A line that ends with the number gives an empty text.
std::string Description(const std::string& line) {
    const std::size_t hash = line.find(" #", 19);
    const std::size_t space = line.find(' ', hash + 2);
    return space == std::string::npos ? std::string() : line.substr(space + 1);
}

// Read by hand rather than through a string stream: a listing of every
// write reads millions of these lines, and a stream's set-up cost more than
// the rest of the line's reading.
std::optional<JournalledRecord> RecordLine(const std::string& line) {
    // The words are taken strictly in order, each call of word() moving on past one; at the end of
    // the line it gives an empty word, which fails the next test. So a line cut off before its NEW
    // bytes is refused.
    const std::string_view text(line);
    std::size_t at = 0;
    const auto word = [&] {
        while (at < text.size() && IsBlank(text[at])) ++at;
        const std::size_t start = at;
        while (at < text.size() && !IsBlank(text[at])) ++at;
        return text.substr(start, at - start);
    };
    const auto number = [](std::string_view digits) -> std::optional<long> {
        long n = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // The word must be digits to its end: "12x" and "-1" are both refused, so record and
        // offset are never negative.
        if (digits.empty() || digits.front() == '-' || error != std::errc() || end != digits.data() + digits.size()) {
            return std::nullopt;
        }
        return n;
    };
    if (word() != "RECORD") return std::nullopt;
    const auto record = number(word());
    if (!record || word() != "OFFSET") return std::nullopt;
    const auto offset = number(word());
    if (!offset || word() != "OLD") return std::nullopt;
    auto oldBytes = FromHex(word());
    if (!oldBytes || word() != "NEW") return std::nullopt;
    auto newBytes = FromHex(word());
    // Old and new bytes cover the same stretch of the record, so their lengths must agree.
    if (!newBytes || oldBytes->size() != newBytes->size()) return std::nullopt;
    JournalledRecord r;
    r.record = *record;
    r.offset = *offset;
    r.oldBytes = std::move(*oldBytes);
    r.newBytes = std::move(*newBytes);
    // No field before the name can contain this marker, so the first match is the right one. The
    // name runs to the end of the line, blanks included; a line without a name is still accepted.
    const std::size_t name = line.find(" NAME ");
    if (name != std::string::npos) r.name = line.substr(name + 6);
    return r;
}

// "SIZE OLD 100 NEW 200" gives before 100 and after 200. Text after the second number refuses the
// line.
std::optional<SizeLine> SizeLineOf(const std::string& line) {
    constexpr std::string_view kOld = "SIZE OLD ";
    constexpr std::string_view kNew = " NEW ";
    if (line.rfind(kOld, 0) != 0) return std::nullopt;
    const char* end = line.data() + line.size();
    SizeLine s;
    auto got = std::from_chars(line.data() + kOld.size(), end, s.before);
    if (got.ec != std::errc() || std::string_view(got.ptr, static_cast<std::size_t>(end - got.ptr)).rfind(kNew, 0) != 0) {
        return std::nullopt;
    }
    got = std::from_chars(got.ptr + kNew.size(), end, s.after);
    if (got.ec != std::errc() || got.ptr != end || s.before < 0 || s.after < 0) return std::nullopt;
    return s;
}

// Read from the right, because the name may hold blanks and even words such as SIZE, while the
// copy's name may hold none and the hash has a fixed width.
std::optional<FileLine> FileLineOf(const std::string& line) {
    constexpr std::string_view kFile = "FILE ";
    if (line.rfind(kFile, 0) != 0 || line.size() > 2200) return std::nullopt;
    // The hash is 16 hex digits after its kind's word.
    constexpr std::size_t kHashWords = 6 + 16;
    const std::size_t copyAt = line.rfind(" COPY ");
    // Checked before the subtraction below, which is unsigned and would wrap round.
    if (copyAt == std::string::npos || copyAt < kHashWords) return std::nullopt;
    const std::size_t hashAt = copyAt - kHashWords;
    const std::string_view kind = std::string_view(line).substr(hashAt, 6);
    if (kind != " HASH " && kind != " XXH3 ") return std::nullopt;
    const std::size_t sizeAt = line.rfind(" SIZE ", hashAt);
    // In a line such as "FILE SIZE 5 ..." the blank after FILE already begins the match, at 4; the
    // name's length would then wrap below zero.
    if (sizeAt == std::string::npos || sizeAt < kFile.size()) return std::nullopt;
    FileLine f;
    f.kind = kind == " HASH " ? HashKind::Fnv1a : HashKind::Xxh3;
    f.name = line.substr(kFile.size(), sizeAt - kFile.size());
    f.copy = line.substr(copyAt + 6);
    const char* const hashEnd = line.data() + copyAt;
    const auto size = std::from_chars(line.data() + sizeAt + 6, line.data() + hashAt, f.size);
    const auto hash = std::from_chars(line.data() + hashAt + 6, hashEnd, f.hash, 16);
    // Both numbers must end exactly where the next word begins, so a hash with fewer than 16 hex
    // digits in its place is refused.
    if (f.name.empty() || f.copy.empty() || f.copy.find(' ') != std::string::npos || size.ec != std::errc() ||
        size.ptr != line.data() + hashAt || f.size < 0 || hash.ec != std::errc() || hash.ptr != hashEnd) {
        return std::nullopt;
    }
    return f;
}

// "MAP OLD 5-9 NEW 2" gives first 5, last 9 and to 2. sscanf does not count %n in its result,
// hence 3; the position it stores must be the line's end, which refuses trailing text.
std::optional<MapLine> MapLineOf(const std::string& line) {
    MapLine m;
    int used = 0;
    if (line.rfind("MAP OLD ", 0) != 0 || line.size() > 64 ||
        std::sscanf(line.c_str(), "MAP OLD %ld-%ld NEW %ld%n", &m.first, &m.last, &m.to, &used) != 3 ||
        static_cast<std::size_t>(used) != line.size() || m.first < 0 || m.last < m.first || m.to < 0) {
        return std::nullopt;
    }
    return m;
}

std::optional<SkippedLine> SkippedLineOf(const std::string& line) {
    if (line.rfind("SKIPPED ", 0) != 0 || line.size() > 200) return std::nullopt;
    SkippedLine skipped;
    int used = 0;
    const char* rest = nullptr;
    // The result counts the two numbers only; used above 0 is what shows that the text up to NAME
    // matched as well.
    if (std::sscanf(line.c_str(), "SKIPPED %ld ON LINE %d NAME %n", &skipped.record, &skipped.line, &used) == 2 &&
        used > 0 && skipped.line >= 1 && skipped.line <= 255) {
        rest = line.c_str() + used;
    } else if (std::sscanf(line.c_str(), "SKIPPED %ld LOCKED NAME %n", &skipped.record, &used) == 1 && used > 0) {
        skipped.line = 0;
        rest = line.c_str() + used;
    }
    if (rest == nullptr || skipped.record < 0) return std::nullopt;
    skipped.name = rest;
    return skipped;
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

// For an END line already known to carry this id: it steps over " #" and as many digits as the id
// has. In "... END #12 40 ..." that leaves " 40", and atol skips the blank.
long EndCount(const std::string& line, int id) {
    return std::atol(line.c_str() + line.find(" #", 19) + 2 + std::to_string(id).size());
}

// Takes the number between the last comma before the words and the words themselves: ", 3 left
// alone (BEGIN at " gives 3. A missing or malformed count gives 0, the same as none left alone.
long LeftAloneOf(const std::string& endLine) {
    const std::size_t words = endLine.rfind(" left alone (BEGIN at ");
    if (words == std::string::npos) return 0;
    const std::size_t comma = endLine.rfind(", ", words);
    if (comma == std::string::npos) return 0;
    long n = 0;
    const auto got = std::from_chars(endLine.data() + comma + 2, endLine.data() + words, n);
    return got.ec == std::errc() && got.ptr == endLine.data() + words && n > 0 ? n : 0;
}

// Returns a descriptor the caller must close, or -1 with errno set. A symbolic link as the last
// part of the path is refused, and O_NONBLOCK keeps a named pipe from holding up the open until
// fstat can turn it away. The mode 0600 matters only when the flags create the file.
int OpenJournal(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Set after the close, which could overwrite errno.
        errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        return -1;
    }
    return fd;
}

LinesFromTheEnd::LinesFromTheEnd(int fd) : fd_(fd), pos_(::lseek(fd, 0, SEEK_END)) {}

// Gives the last line first. With "a\nb\n" held, the final newline is dropped, "b" is returned and
// "a\n" stays; the next call drops that newline and returns "a". A last line without a newline is
// given like any other.
std::optional<std::string> LinesFromTheEnd::next() {
    if (held_.empty() && !fill()) return std::nullopt;
    if (held_.back() == '\n') held_.pop_back();  // the end of the line to give
    for (;;) {
        const std::size_t newline = held_.rfind('\n');
        // With no newline held, the line may begin in an earlier block, so more is fetched; when
        // nothing more comes, what is held is the line.
        if (newline != std::string::npos || !fill()) {
            const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
            std::string line = held_.substr(start);
            held_.resize(start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
    }
}

// The next line given is the one that ends at this offset, so it should be a line's start. Held
// text belongs to the old place and has to go.
void LinesFromTheEnd::jumpTo(off_t offset) {
    held_.clear();
    pos_ = offset;
    block_ = kFirstBlock;
}

// Puts the block before the held text in front of it. Blocks double up to 65536 bytes, so a short
// look at the end stays cheap; with 100000 bytes left and a full-size block, it reads from 34464
// on, then the rest.
bool LinesFromTheEnd::fill() {
    if (pos_ <= 0) return false;
    const off_t n = std::min(block_, pos_);
    block_ = std::min<off_t>(block_ * 2, 1 << 16);
    pos_ -= n;
    std::string block(static_cast<std::size_t>(n), '\0');
    if (::pread(fd_, block.data(), block.size(), pos_) != static_cast<ssize_t>(n)) {
        // Position 0 makes later calls stop as well, until jumpTo sets another.
        pos_ = 0;
        return false;
    }
    held_.insert(0, block);
    return true;
}

LinesFrom::LinesFrom(int fd, off_t from, std::size_t block) : fd_(fd), pos_(from), block_(block) {}

// Lines already given stay in held_ before start_ and are erased only by fill(), so giving a line
// does not move the rest of the text.
std::optional<std::string> LinesFrom::next() {
    for (;;) {
        const std::size_t newline = held_.find('\n', start_);
        if (newline != std::string::npos || !fill()) {
            // Both the end of the file and a failed read come here; text left without a newline is
            // still given as a last line.
            if (start_ == held_.size()) return std::nullopt;
            const std::size_t end = newline == std::string::npos ? held_.size() : newline;
            std::string line = held_.substr(start_, end - start_);
            start_ = newline == std::string::npos ? held_.size() : newline + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
    }
}

bool LinesFrom::fill() {
    held_.erase(0, start_);
    start_ = 0;
    const std::size_t kept = held_.size();
    // Room for a full block is made first and cut back to what was read; an error counts as 0
    // bytes.
    held_.resize(kept + block_);
    const ssize_t n = ::pread(fd_, held_.data() + kept, block_, pos_);
    held_.resize(kept + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n <= 0) return false;
    pos_ += n;
    // A line longer than a block is read on in larger ones.
    block_ = std::min(block_ * 2, kBlock);
    return true;
}

// Searches from the end, so the newest BEGIN or END line with a usable number decides and the rest
// of the file is not read. 0 means no such line was found.
int LastChangeId(int fd) {
    LinesFromTheEnd lines(fd);
    for (auto line = lines.next(); line; line = lines.next()) {
        const std::size_t dated = DatedStart(*line);
        if (dated == std::string::npos) continue;
        // Cut at the stamp because IdAfter expects it at position 0.
        const std::string tail = line->substr(dated);
        if (auto id = IdAfter(tail, "BEGIN")) return *id;
        if (auto id = IdAfter(tail, "END")) return *id;
    }
    return 0;
}

}  // namespace kestrum::massedit
