/*
 * Collects the headless flags of a command line and turns them into HeadlessOptions and dump
 * files, with HeadlessFlags carrying the state between the steps. TakeHeadlessFlag handles one
 * argument at a time. HeadlessOnlyError belongs after the last of them, since --headless may
 * follow the flags that need it. LoadHeadlessOptions then reads the key script and settles the
 * day, and WriteDumps saves a screen.
 */
#include "host/headless_flags.h"

#include <fstream>

#include "host/clock.h"
#include "host/key_script.h"
#include "host/screen_text.h"

namespace kestrum::host {

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

}  // namespace

// Gives true when the argument was taken, false when it is not one of these flags, or an error. A
// value moves `i` onto itself: for "--keys k.txt" `i` goes from 0 to 1, and the caller still has
// to step past it.
std::variant<bool, CommandLineError> TakeHeadlessFlag(const std::vector<std::string>& args, std::size_t& i,
                                                      HeadlessFlags& flags) {
    const std::string& a = args[i];
    const bool takesValue = a == "--keys" || a == "--dump" || a == "--dump-raw" || a == "--trace" || a == "--today";
    // Keeps each args[++i] below in range. The next argument is taken as the value even when it
    // starts with dashes.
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
        const auto date = ParseDate(d);
        if (!date) return WrongValue(a, "a date MM-DD-YYYY", d);
        flags.today = date;
    } else {
        return false;
    }
    return true;
}

std::optional<CommandLineError> HeadlessOnlyError(const HeadlessFlags& flags) {
    // An empty path counts as a flag not given.
    const bool headlessOnly = !flags.keysPath.empty() || !flags.dumpPath.empty() || !flags.dumpRawPath.empty() ||
                              !flags.tracePath.empty() || flags.today.has_value() || flags.mono;
    if (headlessOnly && !flags.headless) {
        return CommandLineError{"--keys, --dump, --dump-raw, --trace, --today and --mono need --headless"};
    }
    return std::nullopt;
}

std::optional<std::string> LoadHeadlessOptions(const HeadlessFlags& flags, const std::vector<std::string>& environment,
                                               HeadlessOptions& options) {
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
            // The parser sees only the script's text, so the path is added to its message here.
            return flags.keysPath + ": " + e.what();
        }
    }
    // Runs without --today too, so a malformed KESTRUM_TODAY is then reported as an error.
    auto today = FixedToday(flags.today, environment);
    if (const auto* bad = std::get_if<std::string>(&today)) return *bad;
    options.tracePath = flags.tracePath;
    options.today = std::get<std::optional<Date>>(today);
    options.monochrome = flags.mono;
    return std::nullopt;
}

void WriteDumps(const HeadlessFlags& flags, const ScreenView& screen) {
    if (!flags.dumpPath.empty()) WriteFile(flags.dumpPath, DumpScreenText(screen));
    if (!flags.dumpRawPath.empty()) {
        // The length is passed explicitly, so zero bytes among the cells do not cut the dump
        // short.
        WriteFile(flags.dumpRawPath, std::string(reinterpret_cast<const char*>(screen.cells), kScreenBytes));
    }
}

}  // namespace kestrum::host
