/*
 * Keeps a screen of 25 rows by 80 columns in memory as pairs of character and attribute bytes, and
 * runs drawing, key input and two text-file slots around it. Drawing calls change screen_ at the
 * cursor and then hand the backend a view of it; calls that wait present the screen again first.
 * Keys come through POLLKEY, whose answer is split between the returned character and `extended`.
 * File operations leave their outcome in IOERR, and the next one overwrites it, so a caller must
 * read it before making another file call.
 */
#include "console/console.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/dos_error.h"
#include "host/keys.h"
#include "host/open_file.h"
#include "host/program_end.h"

namespace kestrum::console {

namespace {

constexpr int kLineInputMax = 79;

// Character byte of a cell; its attribute is the byte after. Row 1, column 0 gives (1 * 80 + 0) *
// 2 = 160, with the attribute at 161.
std::size_t CellOffset(int row, int col) {
    return static_cast<std::size_t>(row * kCols + col) * 2;
}

// A stream on a descriptor the host's creation calls gave; errno tells why
// there is none.
std::FILE* StreamOn(int fd, const char* how) {
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, how);
    if (f == nullptr) {
        // close() may set errno itself, and the callers turn errno into IOERR, so the reason
        // fdopen failed is put back afterwards.
        const int why = errno;
        ::close(fd);
        errno = why;
    }
    return f;
}

// Output creates or empties the file, append needs it to exist; neither
// follows a symlink at the name.
std::FILE* OpenTextFile(const std::string& path, TextMode mode) {
    switch (mode) {
        case TextMode::Input: return StreamOn(host::OpenExisting(path, O_RDONLY), "rb");
        case TextMode::Output: return StreamOn(host::OpenNoFollow(path, O_WRONLY | O_CREAT | O_TRUNC, 0666), "wb");
        case TextMode::Append: return StreamOn(host::OpenNoFollow(path, O_WRONLY | O_APPEND, 0), "ab");
    }
    return nullptr;
}

}  // namespace

Console::Console(host::Backend& backend, const host::DosPaths& paths)
    : backend_(backend), paths_(paths), reportArea_(kReportAreaBytes, 0) {
    for (int i = 0; i < kRows * kCols; ++i) {
        screen_[static_cast<std::size_t>(i) * 2] = ' ';
        screen_[static_cast<std::size_t>(i) * 2 + 1] = 7;
    }
}

Console::~Console() {
    for (auto& s : slots_) {
        if (s.file != nullptr) std::fclose(s.file);
    }
}

// ---- drawing --------------------------------------------------------------

void Console::SETCOLOR(int foreground, int background) {
    // Foreground in the low four bits, background in the high four: SETCOLOR(12, 15) gives 12 +
    // 240 = 252. Only later PUTSTR output takes it; cells already drawn keep theirs.
    attr_ = static_cast<std::uint8_t>((foreground & 15) + 16 * (background & 15));
}

void Console::MOVETO(int row, int col) {
    // Positions outside the screen would write outside it; callers pass
    // on-screen positions, so clamping only guards against faults.
    row_ = row < 0 ? 0 : (row >= kRows ? kRows - 1 : row);
    col_ = col < 0 ? 0 : (col >= kCols ? kCols - 1 : col);
    // Nothing is presented here: the new position reaches the display with the next call that
    // presents.
    outOfSight_ = false;
}

void Console::scrollUp() {
    // The new bottom row takes its colour from the first cell of the old one, not from attr_, so
    // scrolling carries on the colour already on the screen.
    const std::uint8_t fill = screen_[CellOffset(24, 0) + 1];
    std::copy(screen_.begin() + kCols * 2, screen_.end(), screen_.begin());
    for (int c = 0; c < kCols; ++c) {
        screen_[CellOffset(24, c)] = ' ';
        screen_[CellOffset(24, c) + 1] = fill;
    }
}

void Console::storeAndAdvance(std::uint8_t ch, std::uint8_t attr) {
    outOfSight_ = false;
    const std::size_t at = CellOffset(row_, col_);
    screen_[at] = ch;
    screen_[at + 1] = attr;
    // The cursor wraps as soon as column 79 is filled, and filling the last cell of row 24 scrolls
    // at once. Text of exactly 80 characters put from column 0 of row 3 ends on row 4, so the
    // NEWLINE of a PUTLINE then moves to row 5. Presenting is left to the callers.
    if (++col_ == kCols) {
        col_ = 0;
        if (++row_ == kRows) {
            scrollUp();
            row_ = kRows - 1;
        }
    }
}

void Console::storeKeepingAttribute(std::uint8_t ch) {
    // The attribute is read at the cursor before the store moves it on.
    storeAndAdvance(ch, screen_[CellOffset(row_, col_) + 1]);
}

void Console::PUTSTR(std::string_view t) {
    for (char c : t) storeAndAdvance(static_cast<std::uint8_t>(c), attr_);
    touched();
}

void Console::NEWLINE() {
    outOfSight_ = false;
    col_ = 0;
    if (row_ < kRows - 1) {
        ++row_;
    } else {
        scrollUp();
    }
    touched();
}

void Console::PUTLINE(std::string_view t) {
    PUTSTR(t);
    NEWLINE();
}

void Console::TTYLINE(std::string_view t) {
    for (char c : t) storeKeepingAttribute(static_cast<std::uint8_t>(c));
    // The characters above are stored without presenting; NEWLINE shows them together with the
    // move.
    NEWLINE();
}

void Console::CLEARSCR() {
    for (std::size_t i = 0; i < screen_.size(); i += 2) {
        screen_[i] = ' ';
        screen_[i + 1] = 7;
    }
    row_ = 0;
    col_ = 0;
    outOfSight_ = false;
    touched();
}

// The cursor counts as visible but view() reports it hidden until MOVETO, NEWLINE, CLEARSCR or a
// stored character clears outOfSight_. setCursorVisible alone does not bring it back.
void Console::placeCursorOutOfSight() {
    row_ = 0;
    col_ = 0;
    cursorVisible_ = true;
    outOfSight_ = true;
    touched();
}

void Console::setCursorVisible(bool visible) {
    cursorVisible_ = visible;
    touched();
}

host::ScreenView Console::view() const {
    return host::ScreenView{screen_.data(), row_, col_, cursorVisible_ && !outOfSight_, insertOn_};
}

void Console::touched() { backend_.present(view(), false); }

void Console::presentNow() { backend_.present(view(), true); }

void Console::pause(long counts) {
    presentNow();
    backend_.pause(counts);
}

// ---- keys, sound, line input ----------------------------------------------

Text Console::POLLKEY() {
    presentNow();
    // Checked on each poll, so a loop waiting for a key is left by the exception even when no key
    // ever comes.
    if (backend_.terminationRequested()) throw host::ProgramEnd{"signal"};
    auto key = backend_.pollKey();
    if (!key) {
        // Cleared so that a caller does not pair an empty answer with the flag of an earlier key.
        extended = 0;
        backend_.idle();
        return {};
    }
    extended = key->extended ? 1 : 0;
    // Insert flips the state view() reports and is still returned to the caller like other keys.
    if (*key == host::keys::Insert) insertOn_ = !insertOn_;
    return text::Character(key->code);
}

void Console::TONE(int cycles, int delay) {
    if (delay <= 0 || cycles <= 0) return;
    presentNow();
    backend_.tone(cycles, delay);
}

void Console::BELL() { backend_.bell(); }

Text Console::ASKLINE() {
    // The prompt keeps the attribute of the cell it lands on.
    storeKeepingAttribute('?');
    backend_.discardTypeahead();
    // The sysop sees where the typing goes; the cursor is as it was after.
    const bool cursorWasVisible = cursorVisible_;
    setCursorVisible(true);
    Text line;
    for (;;) {
        const Text typed = POLLKEY();
        // POLLKEY does not block; an empty answer means no key yet.
        if (typed.empty()) continue;
        const host::Key key{static_cast<std::uint8_t>(text::Code(typed)), extended != 0};
        // Arrows, function keys and control keys type nothing.
        if (key.extended) continue;
        if (key == host::keys::Enter) break;
        if (key == host::keys::Backspace) {
            // With nothing typed there is nothing to take back, so the prompt and its question
            // mark cannot be erased.
            if (line.empty()) continue;
            line.pop_back();
            // Undoes the wrap in storeAndAdvance: from column 0 the last typed character is in
            // column 79 of the row above. Only the character is blanked; the cell's attribute
            // stays.
            if (col_ > 0) {
                --col_;
            } else if (row_ > 0) {
                --row_;
                col_ = kCols - 1;
            }
            screen_[CellOffset(row_, col_)] = ' ';
            touched();
            continue;
        }
        // At 79 characters further typing is dropped, while Enter and Backspace, handled above,
        // still work.
        if (key.code < 32 || static_cast<int>(line.size()) >= kLineInputMax) continue;
        line.push_back(static_cast<char>(key.code));
        storeKeepingAttribute(key.code);
        touched();
    }
    NEWLINE();
    setCursorVisible(cursorWasVisible);
    return line;
}

numbers::Integer Console::ASKINT() {
    for (;;) {
        Text entry = ASKLINE();
        // A refused entry stays on the screen, and the next ASKLINE puts a fresh question mark at
        // the start of the following row.
        if (numbers::IsValidInteger(entry)) return numbers::STRNUM(entry);
    }
}

int Console::VIDEOKIND() const { return backend_.videoKind(); }

Text Console::TODAY() {
    const host::Date d = backend_.today();
    char date[16];
    // Month first, padded with zeros: 7 March 2024 gives 03-07-2024. The remainders bound each
    // number's width so the text fits the buffer.
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", d.month % 100, d.day % 100, d.year % 10000);
    return date;
}

// ---- screen save and restore ------------------------------------------------

std::string Console::hostPath(const std::string& name) const {
    // An empty result means the name has no host path; callers then set kIoerrPathNotFound
    // themselves, as no system call has set errno.
    return paths_.map(name).hostPath;
}

void Console::SAVESCREEN(const std::string& name) {
    const std::string path = hostPath(name);
    // A temporary like the environment listing, under the same name.
    std::FILE* f = path.empty() ? nullptr : StreamOn(host::CreateTemporary(path), "wb");
    if (f == nullptr) {
        IOERR = path.empty() ? kIoerrPathNotFound : static_cast<std::uint8_t>(host::DosErrorFromErrno(errno));
        return;
    }
    const bool complete = std::fwrite(screen_.data(), 1, screen_.size(), f) == screen_.size();
    // Closed whether or not the write was complete, and its result counts: buffered bytes may
    // reach the disk only here.
    const bool closed = std::fclose(f) == 0;
    IOERR = (complete && closed) ? kIoerrOk : kIoerrWriteFailed;
}

void Console::LOADSCREEN(const std::string& name) {
    const std::string path = hostPath(name);
    std::FILE* f = path.empty() ? nullptr : StreamOn(host::OpenExisting(path, O_RDONLY), "rb");
    if (f == nullptr) {
        IOERR = path.empty() ? kIoerrPathNotFound : static_cast<std::uint8_t>(host::DosErrorFromErrno(errno));
        return;
    }
    // A saved screen cut short is not half put on the screen.
    std::array<std::uint8_t, kScreenBytes> saved{};
    const bool whole = std::fread(saved.data(), 1, saved.size(), f) == saved.size();
    std::fclose(f);
    if (!whole) {
        IOERR = kIoerrEndOfFile;
        return;
    }
    IOERR = kIoerrOk;
    // Reached only with a full image, so each failure above leaves the screen as it was. The
    // cursor position is not part of the image.
    screen_ = saved;
    touched();
}

// ---- byte areas -------------------------------------------------------------

void Console::SETAREA(Area area) { area_ = area; }

std::uint8_t Console::PEEKB(std::uint16_t offset) const {
    if (area_ == Area::Report) return reportArea_[offset];
    // On the screen, even offsets are characters and odd ones attributes; past its end 0 is read.
    return offset < screen_.size() ? screen_[offset] : 0;
}

void Console::POKEB(std::uint16_t offset, int value) {
    // Only the low eight bits are kept: 300 is stored as 44.
    const auto byte = static_cast<std::uint8_t>(value & 0xFF);
    if (area_ == Area::Report) {
        reportArea_[offset] = byte;
        return;
    }
    if (offset < screen_.size()) {
        screen_[offset] = byte;
        touched();
    }
}

// ---- text-file slots ----------------------------------------------------------

Console::TextSlot* Console::slot(int n) {
    // Slots are numbered from 1. TXOPEN reports any other number with the same code as a slot in
    // use.
    if (n < 1 || n > 2) return nullptr;
    return &slots_[static_cast<std::size_t>(n - 1)];
}

void Console::TXOPEN(int n, TextMode mode, const std::string& name) {
    TextSlot* s = slot(n);
    if (s == nullptr) {
        IOERR = kIoerrSlotBusy;
        return;
    }
    // An open slot is never closed implicitly; the caller must TXCLOSE it before using it again.
    if (s->file != nullptr) {
        IOERR = kIoerrSlotBusy;
        return;
    }
    const std::string path = hostPath(name);
    if (path.empty()) {
        IOERR = kIoerrPathNotFound;
        return;
    }
    std::FILE* f = OpenTextFile(path, mode);
    if (f == nullptr) {
        IOERR = static_cast<std::uint8_t>(host::DosErrorFromErrno(errno));
        return;
    }
    s->file = f;
    s->mode = mode;
    IOERR = kIoerrOk;
}

// Reads up to a carriage return or a zero byte and skips line feeds, so the one after a carriage
// return is dropped by the next call. Text before the end of the file comes back together with
// kIoerrEndOfFile, so a caller must look at the line as well as at IOERR.
Text Console::TXREADLN(int n) {
    TextSlot* s = slot(n);
    if (s == nullptr || s->file == nullptr || s->mode != TextMode::Input) {
        IOERR = kIoerrNotForReading;
        return {};
    }
    Text line;
    int taken = 0;
    for (;;) {
        const int b = std::fgetc(s->file);
        if (b == EOF) {
            IOERR = kIoerrEndOfFile;
            return line;
        }
        // Counts bytes read, skipped line feeds included: a line that begins with the previous
        // line's feed is cut after 79 characters, not 80.
        ++taken;
        if (b == 13 || b == 0) break;
        if (b == 10) continue;
        line.push_back(static_cast<char>(b));
        // The rest stays in the file for the next call. A first line of exactly 80 characters is
        // reported as cut, and the next call meets its carriage return and gives an empty line.
        if (taken >= 80) {
            IOERR = kIoerrLineCut;
            return line;
        }
    }
    IOERR = kIoerrOk;
    return line;
}

void Console::TXWRITE(int n, std::string_view t) {
    TextSlot* s = slot(n);
    if (s == nullptr || s->file == nullptr || s->mode == TextMode::Input) {
        IOERR = kIoerrNotForWriting;
        return;
    }
    // Flushed at once, so a full disk is reported by the write that failed.
    const bool written = std::fwrite(t.data(), 1, t.size(), s->file) == t.size();
    IOERR = written && std::fflush(s->file) == 0 ? kIoerrOk : kIoerrWriteFailed;
}

void Console::TXCLOSE(int n) {
    TextSlot* s = slot(n);
    if (s == nullptr || s->file == nullptr) {
        // Closing an empty slot also overwrites IOERR, so the result of a TXOPEN must be read
        // before the TXCLOSE that follows it.
        IOERR = kIoerrCloseNotOpen;
        return;
    }
    const int rc = std::fclose(s->file);
    // The slot is freed even when closing fails, since the stream may not be used after fclose.
    s->file = nullptr;
    IOERR = rc == 0 ? kIoerrOk : kIoerrWriteFailed;
}

void Console::DELFILE(const std::string& name) {
    const std::string path = hostPath(name);
    if (path.empty()) {
        IOERR = kIoerrPathNotFound;
        return;
    }
    IOERR = ::unlink(path.c_str()) == 0 ? kIoerrOk : static_cast<std::uint8_t>(host::DosErrorFromErrno(errno));
}

}  // namespace kestrum::console
