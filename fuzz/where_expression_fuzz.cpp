// --where expressions of any text: ParseExpression either refuses the text
// at a place inside it (which PointAt can show) or gives an expression
// that selects a user or not; `not (text)` selects exactly the others, or
// is refused only for going past the nesting limit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "app/cli/where_expression.h"
#include "fuzz/scratch_files.h"

namespace {

using kestrum::fuzz::Require;
namespace cli = kestrum::app::cli;
namespace userbase = kestrum::userbase;

using Record = std::array<std::uint8_t, userbase::kRecordSize>;

// A few users unlike each other: nothing set, everything set, and one with
// a birth date and last call that are dates and bits here and there.
std::array<Record, 3> Users() {
    std::array<Record, 3> users{};
    users[1].fill(0xFF);
    Record& r = users[2];
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const std::string birth = "07-14-68";
    const std::string lastCall = "03-02-25";
    r[896] = 8;
    for (std::size_t i = 0; i < 8; ++i) r[897 + i] = static_cast<std::uint8_t>(birth[i]);
    r[425] = 8;
    for (std::size_t i = 0; i < 8; ++i) r[426 + i] = static_cast<std::uint8_t>(lastCall[i]);
    return users;
}

void RequireShowable(std::string_view text, const cli::ExpressionError& error) {
    Require(error.at <= text.size(), "an error is at a place in the text or at its end");
    Require(!error.what.empty(), "an error says what is wrong");
    const std::string shown = cli::PointAt(text, error);
    const std::size_t lineEnd = shown.find('\n');
    Require(lineEnd != std::string::npos && shown.find('\n', lineEnd + 1) == std::string::npos,
            "the place is shown as the text's line and the carets' line");
    Require(shown.find('^', lineEnd) != std::string::npos, "the carets' line has a caret");
    Require(shown.size() < 200, "a long text is shown around the place only");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::array<Record, 3> users = Users();
    const kestrum::host::Date today{2026, 6, 15};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = cli::ParseExpression(text);
    if (const auto* error = std::get_if<cli::ExpressionError>(&parsed)) {
        RequireShowable(text, *error);
        return 0;
    }
    const auto& expression = std::get<cli::Expression>(parsed);
    Require(expression.text() == text, "the expression keeps its text");

    const std::string opposite = "not (" + std::string(text) + ")";
    const auto negated = cli::ParseExpression(opposite);
    if (const auto* error = std::get_if<cli::ExpressionError>(&negated)) {
        RequireShowable(opposite, *error);
        Require(error->what.find("levels deep") != std::string::npos,
                "a text that parses parses under not ( ) but for the nesting limit");
        return 0;
    }
    const auto& inverse = std::get<cli::Expression>(negated);
    for (const Record& user : users) {
        const bool selected = expression.selects(user.data(), today);
        Require(expression.selects(user.data(), today) == selected, "a selection is the same each time");
        Require(inverse.selects(user.data(), today) == !selected, "not ( ) selects exactly the others");
    }
    return 0;
}
