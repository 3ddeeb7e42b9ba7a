// What a command-line parser of the program or of its tools gives back, and
// the one way all of them tell a user that a command line is wrong.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <variant>

namespace kestrum::host {

struct CommandLineError {
    std::string what;  // what is wrong, without the program's name
};

// The options understood, or what is wrong with the command line.
template <typename Options>
using ParsedCommandLine = std::variant<Options, CommandLineError>;

inline constexpr int kBadCommandLineStatus = 2;

inline CommandLineError NeedsAValue(std::string_view option) {
    return {std::string(option) + " needs a value"};
}

inline CommandLineError UnknownOption(std::string_view argument) {
    return {"unknown option " + std::string(argument)};
}

// "--users wants a number from 0 to 65535, not 70000"
inline CommandLineError WrongValue(std::string_view option, std::string_view wanted, std::string_view given) {
    return {std::string(option) + " wants " + std::string(wanted) + ", not " + std::string(given)};
}

// "PROGRAM: what is wrong", then the usage text (which ends its own last
// line). Gives the exit status for a bad command line.
inline int ReportBadCommandLine(std::ostream& err, std::string_view program, const CommandLineError& error,
                                std::string_view usage) {
    err << program << ": " << error.what << '\n' << usage;
    return kBadCommandLineStatus;
}

}  // namespace kestrum::host
