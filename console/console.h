// The console layer: the 80 x 25 screen of 4000 bytes, the cursor, the
// current attribute, keys, sound, line input, the two byte areas and the two
// text-file slots. Every screen of the program draws through these verbs; a
// back end (terminal or headless) presents the screen and supplies keys.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/numbers.h"
#include "console/text.h"
#include "host/backend.h"
#include "host/dos_path.h"

namespace kestrum::console {

using text::Text;

constexpr int kRows = host::kRows;
constexpr int kCols = host::kCols;
constexpr int kScreenBytes = host::kScreenBytes;
constexpr std::size_t kReportAreaBytes = 65536;

enum class Area { Screen, Report };
enum class TextMode { Input, Output, Append };

// The codes IOERR takes besides 0 and the system error numbers (2 file not
// found, 3 path not found, 5 access denied, ...).
constexpr std::uint8_t kIoerrOk = 0;
constexpr std::uint8_t kIoerrPathNotFound = 3;
constexpr std::uint8_t kIoerrCloseNotOpen = 95;      // TXCLOSE on a slot with no file
constexpr std::uint8_t kIoerrLineCut = 96;           // 80 characters read with no line end
constexpr std::uint8_t kIoerrNotForWriting = 97;     // TXWRITE on a slot not open for output
constexpr std::uint8_t kIoerrNotForReading = 98;     // TXREADLN on a slot not open for input
constexpr std::uint8_t kIoerrEndOfFile = 99;
constexpr std::uint8_t kIoerrSlotBusy = 254;         // no such slot, or it holds a file already
constexpr std::uint8_t kIoerrWriteFailed = 255;      // not every byte reached the file

class Console {
public:
    Console(host::Backend& backend, const host::DosPaths& paths);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Drawing.
    void SETCOLOR(int foreground, int background);
    void MOVETO(int row, int col);
    void PUTSTR(std::string_view t);
    void NEWLINE();
    void PUTLINE(std::string_view t);
    void CLEARSCR();
    // Output as the DOS command interpreter writes it: characters at the
    // cursor, each cell keeping its attribute, then a line end.
    void TTYLINE(std::string_view t);

    // Keys, sound, line input. POLLKEY gives the key text (empty when no key
    // is waiting) and sets `extended`.
    Text POLLKEY();
    void TONE(int cycles, int delay);
    void BELL();
    Text ASKLINE();
    numbers::Integer ASKINT();

    int VIDEOKIND() const;
    Text TODAY();

    // The saved screen is a temporary file: made afresh, owner-only, never
    // through a symlink at the name (see host::CreateTemporary).
    void SAVESCREEN(const std::string& name);
    void LOADSCREEN(const std::string& name);

    void SETAREA(Area area);
    std::uint8_t PEEKB(std::uint16_t offset) const;
    void POKEB(std::uint16_t offset, int value);

    // Output and append never follow a symlink at the name: IOERR 5.
    void TXOPEN(int slot, TextMode mode, const std::string& name);
    Text TXREADLN(int slot);
    void TXWRITE(int slot, std::string_view t);
    void TXCLOSE(int slot);
    void DELFILE(const std::string& name);

    // State the other layers share.
    int extended = 0;
    std::uint8_t IOERR = 0;

    // The cursor and the screen, for the cell services and the back end.
    int row() const { return row_; }
    int col() const { return col_; }
    std::uint8_t attribute() const { return attr_; }
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool visible);
    // Shows the cursor shape but keeps the cursor out of sight until the next
    // output or move places it (the text position goes to the top left).
    void placeCursorOutOfSight();
    std::uint8_t* screen() { return screen_.data(); }
    const std::uint8_t* screen() const { return screen_.data(); }
    // The screen and the cursor (its shape following Insert) as a back end
    // shows them.
    host::ScreenView view() const;
    // Tells the back end the screen changed (it presents at frame rate).
    void touched();
    // Presents now; used before waits the user should see.
    void presentNow();
    // A busy-counted pause; the step before it is presented.
    void pause(long counts);

    host::Backend& backend() { return backend_; }
    const host::DosPaths& paths() const { return paths_; }
    // The host path of a file name the program uses; empty when its drive
    // has no mapping.
    std::string hostPath(const std::string& name) const;

private:
    struct TextSlot {
        std::FILE* file = nullptr;
        TextMode mode = TextMode::Input;
    };

    void storeAndAdvance(std::uint8_t ch, std::uint8_t attr);
    // As the interpreter and line input write: the cell keeps its attribute.
    void storeKeepingAttribute(std::uint8_t ch);
    void scrollUp();
    TextSlot* slot(int n);

    host::Backend& backend_;
    const host::DosPaths& paths_;
    std::array<std::uint8_t, kScreenBytes> screen_{};
    std::vector<std::uint8_t> reportArea_;
    Area area_ = Area::Screen;
    int row_ = 0;
    int col_ = 0;
    std::uint8_t attr_ = 7;
    bool cursorVisible_ = true;
    bool outOfSight_ = false;
    // Keyboard state, as the PC keeps it: every Insert read turns it over,
    // whichever back end the key came from.
    bool insertOn_ = false;
    std::array<TextSlot, 2> slots_{};
};

}  // namespace kestrum::console
