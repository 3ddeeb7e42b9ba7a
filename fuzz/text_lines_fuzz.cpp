// A text file of any content read to its end twice: by FGETSTR of the file
// services and by TXREADLN of the console. Each gives the lines its rules
// make of the bytes, and each keeps saying "no more" once it has.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/scratch_files.h"
#include "tests/testkit/testkit.h"

namespace {

using kestrum::fuzz::Require;

constexpr std::uint8_t kCR = 13;
constexpr std::uint8_t kLF = 10;
constexpr std::uint8_t kControlZ = 26;

struct Line {
    std::string text;
    int code;
    // A last line of a whole buffer or more may end in a Control-Z that the
    // reader cannot tell from an ordinary byte; this is the text with it.
    std::string alsoAccepted;
};

// Zero bytes dropped, at most 80 kept: a text value made of the bytes.
std::string TextOf(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        if (c != '\0' && out.size() < 80) out.push_back(c);
    }
    return out;
}

// FGETSTR: CR ends a line and takes one LF after it along; a last line
// without CR drops one trailing Control-Z; nothing left is code 255.
std::vector<Line> FgetstrLines(std::string_view file) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t cr = file.find(static_cast<char>(kCR), pos);
        if (cr == std::string_view::npos) break;
        const std::string text = TextOf(file.substr(pos, cr - pos));
        lines.push_back({text, 0, text});
        pos = cr + 1;
        if (pos < file.size() && static_cast<std::uint8_t>(file[pos]) == kLF) ++pos;
    }
    std::string_view rest = file.substr(pos);
    const std::string withControlZ = TextOf(rest);
    const bool wholeBuffer = rest.size() >= 4096;
    if (!rest.empty() && static_cast<std::uint8_t>(rest.back()) == kControlZ) rest.remove_suffix(1);
    if (!rest.empty()) lines.push_back({TextOf(rest), 0, wholeBuffer ? withControlZ : TextOf(rest)});
    lines.push_back({"", 255, ""});
    return lines;
}

// TXREADLN: CR or a zero byte ends a line, LF is skipped, every byte taken
// counts and an ordinary one taken at a count of 80 ends the line (96);
// the end of the file ends it with 99.
std::vector<Line> TxreadlnLines(std::string_view file) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    for (;;) {
        std::string text;
        int taken = 0;
        int code = 99;
        while (pos < file.size()) {
            const auto b = static_cast<std::uint8_t>(file[pos++]);
            ++taken;
            if (b == kCR || b == 0) {
                code = 0;
                break;
            }
            if (b == kLF) continue;
            text.push_back(static_cast<char>(b));
            if (taken >= 80) {
                code = 96;
                break;
            }
        }
        lines.push_back({text, code, text});
        if (code == 99) return lines;
    }
}

void ReadWithFgetstr(kestrum::Kestrum& k, const std::string& path, const std::vector<Line>& want) {
    kestrum::lib::Handle h = 0;
    kestrum::lib::FileError err = 0;
    k.files.FOPEN(path, 0, h, err);
    Require(err == 0, "FOPEN opens the file");
    for (const Line& line : want) {
        std::string got;
        k.files.FGETSTR(h, got, err);
        Require(err == line.code, "FGETSTR gives each line's code");
        Require(got == line.text || got == line.alsoAccepted, "FGETSTR gives each line's text");
    }
    std::string got;
    k.files.FGETSTR(h, got, err);
    Require(err == 255 && got.empty(), "FGETSTR keeps giving 255 at the end");
    k.files.FCLOSE(h, err);
    Require(err == 0, "FCLOSE closes the file");
}

void ReadWithTxreadln(kestrum::Kestrum& k, const std::string& path, const std::vector<Line>& want) {
    k.con.TXOPEN(1, kestrum::console::TextMode::Input, path);
    Require(k.con.IOERR == 0, "TXOPEN opens the file");
    for (const Line& line : want) {
        const std::string got = k.con.TXREADLN(1);
        Require(k.con.IOERR == line.code, "TXREADLN gives each line's code");
        Require(got == line.text, "TXREADLN gives each line's text");
    }
    const std::string got = k.con.TXREADLN(1);
    Require(k.con.IOERR == 99 && got.empty(), "TXREADLN keeps giving 99 at the end");
    k.con.TXCLOSE(1);
    Require(k.con.IOERR == 0, "TXCLOSE closes the file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = kestrum::fuzz::ScratchFolder() + "/LINES.TXT";
    kestrum::fuzz::RewriteFile(path, data, size);
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    kestrum::testkit::HeadlessContext ctx;
    ReadWithFgetstr(ctx.k, path, FgetstrLines(file));
    ReadWithTxreadln(ctx.k, path, TxreadlnLines(file));
    return 0;
}
