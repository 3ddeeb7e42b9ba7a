/*
 * Turns command line arguments into a headless run's settings and writes its screen dumps.
 * Arguments are first gathered into HeadlessFlags one at a time, then checked as a whole, since
 * --headless may come after the flags that need it. Only the loading step opens the key script and
 * fills the back end's options; the dumps take the finished screen.
 */
#include "host/headless_flags.h"

#include <fstream>

#include "host/key_script.h"
#include "host/screen_text.h"

namespace kestrum::host {

namespace {

bool ParseDate(const std::string& s, Date& d) {
    // MM-DD-YYYY
    if (s.size() != 10 || s[2] != '-' || s[5] != '-') return false;
    // Checking every digit position first means stoi below cannot throw or accept a sign or a
    // space.
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u}) {
        if (s[i] < '0' || s[i] > '9') return false;
    }
    d.month = std::stoi(s.substr(0, 2));
    d.day = std::stoi(s.substr(3, 2));
    d.year = std::stoi(s.substr(6, 4));
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

}  // namespace

// Gives true when the flag was taken, false when the argument is not one of these, or an error.
// For a flag with a value, i is left on the value, so the caller's own step moves past both.
std::variant<bool, CommandLineError> TakeHeadlessFlag(const std::vector<std::string>& args, std::size_t& i,
                                                      HeadlessFlags& flags) {
    const std::string& a = args[i];
    const bool takesValue = a == "--keys" || a == "--dump" || a == "--dump-raw" || a == "--trace" || a == "--today";
    // Checked once here, so each ++i below stays inside args.
    if (takesValue && i + 1 >= args.size()) return NeedsAValue(a);
    if (a == "--headless") {
        flags.headless = true;
    } else if (a == "--mono") {
        flags.mono = true;
    } else if (a == "--keys") {
        flags.keysPath = args[++i];
    } else if (a == "--dump") {
        flags.dumpPath = args[++i];
    } else if (a == "--dump-raw") {
        flags.dumpRawPath = args[++i];
    } else if (a == "--trace") {
        flags.tracePath = args[++i];
    } else if (a == "--today") {
        const std::string& d = args[++i];
        Date date;
        if (!ParseDate(d, date)) return WrongValue(a, "a date MM-DD-YYYY", d);
        flags.today = date;
    } else {
        return false;
    }
    return true;
}

std::optional<CommandLineError> HeadlessOnlyError(const HeadlessFlags& flags) {
    const bool headlessOnly = !flags.keysPath.empty() || !flags.dumpPath.empty() || !flags.dumpRawPath.empty() ||
                              !flags.tracePath.empty() || flags.today.has_value() || flags.mono;
    if (headlessOnly && !flags.headless) {
        return CommandLineError{"--keys, --dump, --dump-raw, --trace, --today and --mono need --headless"};
    }
    return std::nullopt;
}

// Returns the error text, or nothing on success. The options are assigned only after the script
// has been read and parsed, so a failure leaves them unchanged.
std::optional<std::string> LoadHeadlessOptions(const HeadlessFlags& flags, HeadlessOptions& options) {
    if (!flags.keysPath.empty()) {
        std::string script;
        try {
            script = ReadKeyScriptFile(flags.keysPath);
        } catch (const KeyScriptError& e) {
            return std::string(e.what());
        }
        try {
            options.keys = ParseKeyScript(script);
        } catch (const KeyScriptError& e) {
            // The path is put in front here, while a read error above is passed on as it stands.
            return flags.keysPath + ": " + e.what();
        }
    }
    options.tracePath = flags.tracePath;
    options.today = flags.today;
    options.monochrome = flags.mono;
    return std::nullopt;
}

void WriteDumps(const HeadlessFlags& flags, const ScreenView& screen) {
    if (!flags.dumpPath.empty()) WriteFile(flags.dumpPath, DumpScreenText(screen));
    if (!flags.dumpRawPath.empty()) {
        // The explicit length keeps zero bytes in the cells, where a plain C string would stop at
        // the first one.
        WriteFile(flags.dumpRawPath, std::string(reinterpret_cast<const char*>(screen.cells), kScreenBytes));
    }
}

}  // namespace kestrum::host
