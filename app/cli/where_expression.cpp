#include "app/cli/where_expression.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "app/cli/user_fields.h"
#include "console/ui/widgets.h"

namespace kestrum::app::cli {

namespace {

struct Token {
    enum class Type { Word, Op, Open, Close, End } type = Type::End;
    std::string_view text;
    std::size_t at = 0;
};

bool OperatorChar(char c) { return c == '<' || c == '>' || c == '=' || c == '!'; }
bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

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
            std::size_t end = i;
            while (end < text.size() && !Space(text[end]) && text[end] != '(' && text[end] != ')' &&
                   !OperatorChar(text[end])) {
                ++end;
            }
            tokens.push_back({Token::Type::Word, text.substr(i, end - i), i});
            i = end;
        }
    }
    tokens.push_back({Token::Type::End, {}, text.size()});
    return tokens;
}

std::optional<Expression::Op> OpOf(std::string_view t) {
    using Op = Expression::Op;
    if (t == "=" || t == "==") return Op::Equal;
    if (t == "!=") return Op::NotEqual;
    if (t == ">") return Op::Greater;
    if (t == "<") return Op::Less;
    if (t == ">=") return Op::GreaterOrEqual;
    if (t == "<=") return Op::LessOrEqual;
    return std::nullopt;
}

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

bool Compare(long a, Expression::Op op, long b) {
    using Op = Expression::Op;
    switch (op) {
        case Op::Equal: return a == b;
        case Op::NotEqual: return a != b;
        case Op::Greater: return a > b;
        case Op::Less: return a < b;
        case Op::GreaterOrEqual: return a >= b;
        case Op::LessOrEqual: return a <= b;
    }
    return false;
}

std::string Quoted(std::string_view t) { return "\"" + std::string(t) + "\""; }

}  // namespace

class ExpressionParser {
public:
    ExpressionParser(std::string_view text, std::vector<Token> tokens) : tokens_(std::move(tokens)) {
        e_.text_ = std::string(text);
    }

    std::variant<Expression, ExpressionError> parse() {
        if (peek().type == Token::Type::End) return ExpressionError{0, 1, "the expression is empty"};
        const int root = either();
        if (error_) return *error_;
        if (peek().type == Token::Type::Close) return fail(peek(), "this ) closes no (");
        if (peek().type != Token::Type::End) return fail(peek(), "expected and, or or the end before " + Quoted(peek().text));
        e_.root_ = root;
        return std::move(e_);
    }

private:
    using Kind = Expression::Kind;

    const Token& peek() const { return tokens_[pos_]; }
    const Token& take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
    bool isWord(const char* word) const { return peek().type == Token::Type::Word && SameName(peek().text, word); }

    ExpressionError fail(const Token& at, std::string what) {
        if (!error_) error_ = ExpressionError{at.at, at.type == Token::Type::End ? 1 : at.text.size(), std::move(what)};
        return *error_;
    }

    int add(Expression::Node node) {
        e_.nodes_.push_back(node);
        return static_cast<int>(e_.nodes_.size() - 1);
    }
    int join(Kind kind, int left, int right) {
        Expression::Node n;
        n.kind = kind;
        n.left = left;
        n.right = right;
        return add(n);
    }

    // A chain of `or` (of `and`) is joined to the right, a or (b or c),
    // so that its evaluation walks it in a loop however long it is.
    int either() { return chain(Kind::Or, "or", &ExpressionParser::both); }
    int both() { return chain(Kind::And, "and", &ExpressionParser::single); }

    int chain(Kind kind, const char* word, int (ExpressionParser::*operand)()) {
        std::vector<int> operands{(this->*operand)()};
        while (!error_ && isWord(word)) {
            take();
            operands.push_back((this->*operand)());
        }
        if (error_) return -1;
        int right = operands.back();
        for (std::size_t i = operands.size() - 1; i-- > 0;) right = join(kind, operands[i], right);
        return right;
    }

    // Each ( and each not parses what it holds one call deeper, and the
    // evaluation follows; the limit keeps both well inside any stack.
    class Deeper {
    public:
        explicit Deeper(int& depth) : depth_(depth) { ++depth_; }
        ~Deeper() { --depth_; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;

    private:
        int& depth_;
    };
    bool tooDeep(const Token& t) {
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
            return join(Kind::Not, single(), -1);
        }
        if (t.type == Token::Type::Open) {
            if (tooDeep(t)) return -1;
            const Deeper deeper(depth_);
            const Token& open = take();
            const int inner = either();
            if (error_) return -1;
            if (peek().type != Token::Type::Close) {
                fail(peek().type == Token::Type::End ? open : peek(),
                     peek().type == Token::Type::End ? "this ( is not closed" : "expected ) before " + Quoted(peek().text));
                return -1;
            }
            take();
            return inner;
        }
        if (t.type != Token::Type::Word || isWord("and") || isWord("or")) {
            fail(t, "expected a condition, not " + Quoted(t.text));
            return -1;
        }
        return condition();
    }

    int condition() {
        const Token& name = take();
        Expression::Node n;
        if (SameName(name.text, "all")) return noComparison(name, Kind::All, n);
        if (const auto sw = FindSwitch(name.text)) {
            n.sw = *sw;
            return noComparison(name, Kind::Switch, n);
        }
        if (const auto flag = FindFlag(name.text)) {
            if (flag->bit == console::kAllBits) {
                fail(name, std::string(name.text) + " is a row of flags: name one, " + flag->letter + "1 to " +
                               flag->letter + "8");
                return -1;
            }
            n.letter = flag->letter;
            n.bit = flag->bit;
            return noComparison(name, Kind::Flag, n);
        }
        if (const massedit::NumericField* field = FindNumber(name.text)) {
            n.kind = Kind::Number;
            n.field = field;
        } else if (SameName(name.text, "age")) {
            n.kind = Kind::Age;
        } else if (SameName(name.text, "lastcall")) {
            n.kind = Kind::LastCall;
        } else {
            fail(name, "unknown name " + Quoted(name.text) +
                           " (a field, age, lastcall, a switch, a flag A1-D8, all, and, or, not)");
            return -1;
        }
        const Token& op = peek();
        const auto parsedOp = op.type == Token::Type::Op ? OpOf(op.text) : std::nullopt;
        if (!parsedOp) {
            fail(op, std::string(name.text) + " wants a comparison: = > < >= <= != and a value");
            return -1;
        }
        take();
        n.op = *parsedOp;
        const Token& value = peek();
        if (value.type != Token::Type::Word) {
            fail(value, std::string(name.text) + " " + std::string(op.text) +
                            (n.kind == Kind::LastCall ? " wants a date YYYY-MM-DD" : " wants a number"));
            return -1;
        }
        take();
        if (n.kind == Kind::LastCall) {
            const auto date = ParseIsoDate(value.text);
            if (!date) {
                fail(value, "lastcall wants a date YYYY-MM-DD, not " + Quoted(value.text));
                return -1;
            }
            n.value = DateNumber(*date);
        } else {
            const auto number = WholeNumber(value.text);
            if (!number) {
                fail(value, std::string(name.text) + " wants a whole number, not " + Quoted(value.text));
                return -1;
            }
            n.value = *number;
        }
        return add(n);
    }

    int noComparison(const Token& name, Kind kind, Expression::Node n) {
        if (peek().type == Token::Type::Op) {
            fail(peek(), std::string(name.text) + " is on or off: write " + std::string(name.text) + " or not " +
                             std::string(name.text));
            return -1;
        }
        n.kind = kind;
        return add(n);
    }

    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    int depth_ = 0;  // the ( and not around the token being parsed
    Expression e_;
    std::optional<ExpressionError> error_;
};

bool Expression::selects(const std::uint8_t* record, const host::Date& today) const {
    return holds(root_, record, today);
}

bool Expression::holds(int index, const std::uint8_t* record, const host::Date& today) const {
    // Along a chain of or (and): the first operand that holds (fails)
    // decides; else the chain's last operand does.
    const Node* node = &nodes_[static_cast<std::size_t>(index)];
    while (node->kind == Kind::Or || node->kind == Kind::And) {
        if (holds(node->left, record, today) == (node->kind == Kind::Or)) return node->kind == Kind::Or;
        node = &nodes_[static_cast<std::size_t>(node->right)];
    }
    const Node& n = *node;
    switch (n.kind) {
        case Kind::All: return true;
        case Kind::Or:
        case Kind::And: break;  // followed above
        case Kind::Not: return !holds(n.left, record, today);
        case Kind::Switch: return SwitchIn(record, n.sw);
        case Kind::Flag: return FlagIn(record, n.letter, n.bit);
        case Kind::Number: return Compare(NumberIn(record, *n.field), n.op, n.value);
        case Kind::Age: {
            const auto age = AgeIn(record, today);
            return age && Compare(*age, n.op, n.value);
        }
        case Kind::LastCall: {
            const auto date = LastCallIn(record, today);
            return date && Compare(DateNumber(*date), n.op, n.value);
        }
    }
    return false;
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
    const std::size_t at = std::min(error.at, text.size());
    std::size_t from = 0;
    std::size_t to = text.size();
    if (text.size() > kWidth) {
        from = at > kBefore ? at - kBefore : 0;
        to = std::min(text.size(), from + kWidth);
        if (to - from < kWidth) from = to > kWidth ? to - kWidth : 0;
    }
    std::string line(text.substr(from, to - from));
    for (char& c : line) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    const std::string before = from > 0 ? "..." : "";
    const std::string after = to < text.size() ? "..." : "";
    const std::size_t width = std::max<std::size_t>(1, std::min(error.length, to - at));
    return "  " + before + line + after + "\n  " + std::string(before.size() + at - from, ' ') +
           std::string(width, '^');
}

}  // namespace kestrum::app::cli
