/*
 * Turns the text of an expression into a selection predicate, and an error into a picture of where
 * it lies. The text is first cut into tokens, then a recursive descent parser walks them from `or`
 * down through `and` and `not` to single conditions, adding nodes to the predicate as it goes. Its
 * methods pass node numbers upwards, and the first error stops the walk. Tokens are views into the
 * caller's text, which must therefore stay alive until the parse is over; the finished expression
 * holds its own copy.
 */
#include "app/cli/where_expression.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "app/cli/user_fields.h"
#include "console/ui/widgets.h"

namespace kestrum::app::cli {

namespace {

struct Token {
    // End closes the list and has an empty text; its offset is the length of the whole expression.
    enum class Type { Word, Op, Open, Close, End } type = Type::End;
    std::string_view text;
    std::size_t at = 0;
};

bool OperatorChar(char c) { return c == '<' || c == '>' || c == '=' || c == '!'; }
bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Cuts the text into tokens with their offsets, or reports the first operator that cannot be one.
// "age>=10" becomes the word age at 0, the operator >= at 3, the word 10 at 5 and End at 7.
std::variant<std::vector<Token>, ExpressionError> Tokens(std::string_view text) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (Space(c)) {
            ++i;
        } else if (c == '(' || c == ')') {
            tokens.push_back({c == '(' ? Token::Type::Open : Token::Type::Close, text.substr(i, 1), i});
            ++i;
        } else if (OperatorChar(c)) {
            std::size_t end = i + 1;
            if (end < text.size() && text[end] == '=') ++end;
            const std::string_view op = text.substr(i, end - i);
            if (op == "!" ) return ExpressionError{i, 1, "! only comes before = (!=); for the opposite write not"};
            if (op == "=<" || op == "=>") return ExpressionError{i, op.size(), "write <= or >="};
            tokens.push_back({Token::Type::Op, op, i});
            i = end;
        } else {
            // A word runs to the next space, parenthesis or operator character, so last-dob-check,
            // 2025-01-01 and -5 each stay in one piece. Whether it means anything is left to the
            // parser.
            std::size_t end = i;
            while (end < text.size() && !Space(text[end]) && text[end] != '(' && text[end] != ')' &&
                   !OperatorChar(text[end])) {
                ++end;
            }
            tokens.push_back({Token::Type::Word, text.substr(i, end - i), i});
            i = end;
        }
    }
    // The parser relies on this last token: it can look at the current token without checking for
    // the end of the list.
    tokens.push_back({Token::Type::End, {}, text.size()});
    return tokens;
}

using Op = massedit::Predicate::Op;
using Kind = massedit::Predicate::Kind;

std::optional<Op> OpOf(std::string_view t) {
    if (t == "=" || t == "==") return Op::Equal;
    if (t == "!=") return Op::NotEqual;
    if (t == ">") return Op::Greater;
    if (t == "<") return Op::Less;
    if (t == ">=") return Op::GreaterOrEqual;
    if (t == "<=") return Op::LessOrEqual;
    return std::nullopt;
}

// Reads an optional minus and one to ten digits; an empty text, a lone minus or any other
// character gives nothing. Ten digits reach at most 9999999999, which a 64-bit long holds.
std::optional<long> WholeNumber(std::string_view t) {
    std::size_t i = t.size() > 1 && t[0] == '-' ? 1 : 0;
    if (i == t.size() || t.size() - i > 10) return std::nullopt;
    long value = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        value = value * 10 + (t[i] - '0');
    }
    return t[0] == '-' ? -value : value;
}

std::string Quoted(std::string_view t) { return "\"" + std::string(t) + "\""; }

}  // namespace

// Each parsing method returns the number of the predicate node it built, or -1 once error_ is set,
// so a caller has to check error_ before it joins or negates what it got. either() handles `or`,
// both() handles `and`, single() handles `not` and parentheses, and condition() the rest.
class ExpressionParser {
public:
    ExpressionParser(std::string_view text, std::vector<Token> tokens) : tokens_(std::move(tokens)) {
        e_.text_ = std::string(text);
    }

    std::variant<Expression, ExpressionError> parse() {
        // A text of nothing but spaces ends up here too, since spaces make no token.
        if (peek().type == Token::Type::End) return ExpressionError{0, 1, "the expression is empty"};
        const int root = either();
        if (error_) return *error_;
        // A complete expression was read but tokens remain, as in "hidden )" or "hidden deleted".
        if (peek().type == Token::Type::Close) return fail(peek(), "this ) closes no (");
        if (peek().type != Token::Type::End) return fail(peek(), "expected and, or or the end before " + Quoted(peek().text));
        e_.predicate_.setRoot(root);
        // The result is moved out, so a parser object serves for one parse.
        return std::move(e_);
    }

private:
    const Token& peek() const { return tokens_[pos_]; }
    // Returns the current token and steps on, but stays on End, so peek() remains within the list.
    const Token& take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
    bool isWord(const char* word) const { return peek().type == Token::Type::Word && SameName(peek().text, word); }

    ExpressionError fail(const Token& at, std::string what) {
        // The first error wins; later calls return it unchanged. End has no text of its own and is
        // given length 1, enough for one caret.
        if (!error_) error_ = ExpressionError{at.at, at.type == Token::Type::End ? 1 : at.text.size(), std::move(what)};
        return *error_;
    }

    massedit::Predicate& p() { return e_.predicate_; }

    // A chain of `or` (of `and`) is joined to the right, a or (b or c),
    // so that its evaluation walks it in a loop however long it is.
    int either() { return chain(Kind::Or, "or", &ExpressionParser::both); }
    // The operands of `or` are whole `and` chains, which is what makes `and` bind tighter: a or b
    // and c becomes a or (b and c).
    int both() { return chain(Kind::And, "and", &ExpressionParser::single); }

    // Collects the operands in a loop and then joins them from the back. For a or b or c it starts
    // with c, joins b to it, then a to that pair. A single operand is returned as it is, with no
    // join.
    int chain(Kind kind, const char* word, int (ExpressionParser::*operand)()) {
        std::vector<int> operands{(this->*operand)()};
        while (!error_ && isWord(word)) {
            take();
            operands.push_back((this->*operand)());
        }
        if (error_) return -1;
        int right = operands.back();
        for (std::size_t i = operands.size() - 1; i-- > 0;) right = p().join(kind, operands[i], right);
        return right;
    }

    // Each ( and each not parses what it holds one call deeper, and the
    // evaluation follows; the limit keeps both well inside any stack.
    class Deeper {
    public:
        explicit Deeper(int& depth) : depth_(depth) { ++depth_; }
        // Leaving the scope by whichever return gives the level back, so groups side by side don't
        // add up.
        ~Deeper() { --depth_; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;

    private:
        int& depth_;
    };
    bool tooDeep(const Token& t) {
        // depth_ counts the levels already entered: with 100 of them open, the next ( or not is
        // the one refused. The test has to come before the level is counted.
        if (depth_ < kMaxNesting) return false;
        const std::string levels = std::to_string(kMaxNesting) + " levels";
        fail(t, "this " + std::string(t.text) + " nests more than " + levels + " deep: parentheses and not go at most " +
                    levels);
        return true;
    }

    int single() {
        if (error_) return -1;
        const Token& t = peek();
        if (t.type == Token::Type::End) {
            fail(t, "a condition is missing at the end");
            return -1;
        }
        if (isWord("not")) {
            if (tooDeep(t)) return -1;
            const Deeper deeper(depth_);
            take();
            // `not` takes just the next single condition or group, so not a and b reads as (not a)
            // and b.
            const int inner = single();
            return error_ ? -1 : p().negate(inner);
        }
        if (t.type == Token::Type::Open) {
            if (tooDeep(t)) return -1;
            const Deeper deeper(depth_);
            const Token& open = take();
            const int inner = either();
            if (error_) return -1;
            if (peek().type != Token::Type::Close) {
                // If the text ran out, the error points back at the ( left open; otherwise at the
                // token found where ) belonged.
                fail(peek().type == Token::Type::End ? open : peek(),
                     peek().type == Token::Type::End ? "this ( is not closed" : "expected ) before " + Quoted(peek().text));
                return -1;
            }
            take();
            return inner;
        }
        // A stray ) or operator lands here, and so do `and` and `or`, which can't serve as names
        // of conditions.
        if (t.type != Token::Type::Word || isWord("and") || isWord("or")) {
            fail(t, "expected a condition, not " + Quoted(t.text));
            return -1;
        }
        return condition();
    }

    int condition() {
        const Token& name = take();
        if (SameName(name.text, "all")) return onOrOff(name) ? p().all() : -1;
        if (const auto sw = FindSwitch(name.text)) return onOrOff(name) ? p().switchOn(*sw) : -1;
        if (const auto flag = FindFlag(name.text)) {
            // FindFlag accepts a bare row letter as well, but a condition tests one flag.
            if (flag->bit == console::kAllBits) {
                fail(name, std::string(name.text) + " is a row of flags: name one, " + flag->letter + "1 to " +
                               flag->letter + "8");
                return -1;
            }
            return onOrOff(name) ? p().flag(flag->letter, flag->bit) : -1;
        }
        const massedit::NumericField* field = FindNumber(name.text);
        const bool age = SameName(name.text, "age");
        const bool lastCall = SameName(name.text, "lastcall");
        if (field == nullptr && !age && !lastCall) {
            fail(name, "unknown name " + Quoted(name.text) +
                           " (a field, age, lastcall, a switch, a flag A1-D8, all, and, or, not)");
            return -1;
        }
        // Looked at before it is taken, so that the error points at whatever stands in the
        // operator's place.
        const Token& op = peek();
        const auto parsedOp = op.type == Token::Type::Op ? OpOf(op.text) : std::nullopt;
        if (!parsedOp) {
            fail(op, std::string(name.text) + " wants a comparison: = > < >= <= != and a value");
            return -1;
        }
        take();
        const Token& value = peek();
        if (value.type != Token::Type::Word) {
            fail(value, std::string(name.text) + " " + std::string(op.text) +
                            (lastCall ? " wants a date YYYY-MM-DD" : " wants a number"));
            return -1;
        }
        take();
        if (lastCall) {
            const auto date = ParseIsoDate(value.text);
            if (!date) {
                fail(value, "lastcall wants a date YYYY-MM-DD, not " + Quoted(value.text));
                return -1;
            }
            // Dates are compared as numbers: 2025-01-01 goes in as 20250101.
            return p().lastCall(*parsedOp, DateNumber(*date));
        }
        const auto number = WholeNumber(value.text);
        if (!number) {
            fail(value, std::string(name.text) + " wants a whole number, not " + Quoted(value.text));
            return -1;
        }
        return age ? p().age(*parsedOp, *number) : p().number(*field, *parsedOp, *number);
    }

    // A switch, a flag or `all` is on or off: no comparison follows it.
    bool onOrOff(const Token& name) {
        // An operator is the one thing refused here; any other token is left for the callers to
        // judge.
        if (peek().type != Token::Type::Op) return true;
        fail(peek(), std::string(name.text) + " is on or off: write " + std::string(name.text) + " or not " +
                         std::string(name.text));
        return false;
    }

    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    int depth_ = 0;  // the ( and not around the token being parsed
    Expression e_;
    std::optional<ExpressionError> error_;
};

bool Expression::selects(const std::uint8_t* record, const host::Date& today) const {
    return predicate_.selects(massedit::RecordInMemory(record), today);
}

std::variant<Expression, ExpressionError> ParseExpression(std::string_view text) {
    auto tokens = Tokens(text);
    if (auto* bad = std::get_if<ExpressionError>(&tokens)) return *bad;
    return ExpressionParser(text, std::move(std::get<std::vector<Token>>(tokens))).parse();
}

std::string PointAt(std::string_view text, const ExpressionError& error) {
    // A long expression is shown around the place only, so the carets stay
    // on the same screen line as what they point at.
    constexpr std::size_t kWidth = 72;
    constexpr std::size_t kBefore = 30;
    // An error for something missing may lie at the very end of the text, one past its last
    // character.
    const std::size_t at = std::min(error.at, text.size());
    std::size_t from = 0;
    std::size_t to = text.size();
    if (text.size() > kWidth) {
        // Up to 30 characters are kept before the place. At offset 100 of a very long text the
        // window is 70 to 142.
        from = at > kBefore ? at - kBefore : 0;
        to = std::min(text.size(), from + kWidth);
        // Near the end the window would come out short, so it is moved back to its full width: for
        // 84 characters and an error at 84, from goes from 54 to 12.
        if (to - from < kWidth) from = to > kWidth ? to - kWidth : 0;
    }
    std::string line(text.substr(from, to - from));
    // One character is replaced by one space, so the columns still agree with the offsets.
    for (char& c : line) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    const std::string before = from > 0 ? "..." : "";
    const std::string after = to < text.size() ? "..." : "";
    // The carets stop at the window's edge, and at least one is drawn even when the error lies at
    // the end of the text.
    const std::size_t width = std::max<std::size_t>(1, std::min(error.length, to - at));
    return "  " + before + line + after + "\n  " + std::string(before.size() + at - from, ' ') +
           std::string(width, '^');
}

}  // namespace kestrum::app::cli
