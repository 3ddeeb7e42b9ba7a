/*
 * Builds selection predicates and decides them against the bytes of a user's record. Each builder
 * call appends one node to a flat vector and returns its index; joins name their operands by
 * index, and the newest node is the root unless setRoot picks another. Deciding starts at the root
 * and fetches through RecordBytes just what the conditions it reaches need, so one predicate
 * serves any kind of reader. Ages and last calls are worked out from the record's MM-DD-YY
 * characters and the caller's current date.
 */
#include "massedit/criterion.h"

#include <array>
#include <cstring>

#include "massedit/age_rule.h"

namespace kestrum::massedit {

namespace {

struct TitledCriterion {
    Criterion criterion;
    std::string_view title;
};

// Each title is padded to 14 characters, so one drawn in another's place covers it whole.
constexpr std::array<TitledCriterion, 6> kTitles{{
    {{Source::Security, Comparison::Equal}, "   EQUAL TO   "},
    {{Source::Security, Comparison::Greater}, " GREATER THAN "},
    {{Source::Security, Comparison::Less}, "  LESS  THAN  "},
    {{Source::Age, Comparison::Equal}, " EQUAL TO AGE "},
    {{Source::Age, Comparison::Greater}, " GREATER THAN "},
    {{Source::Age, Comparison::Less}, "  LESS  THAN  "},
}};

using Op = Predicate::Op;
using Kind = Predicate::Kind;

bool Compare(long a, Op op, long b) {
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

Op OpOf(Comparison c) {
    switch (c) {
        case Comparison::Equal: return Op::Equal;
        case Comparison::Greater: return Op::Greater;
        case Comparison::Less: return Op::Less;
    }
    return Op::Equal;
}

// Reads exactly two bytes and gives 0 to 99: "07" is 7, while blanks or " 7" give nothing.
std::optional<int> TwoDigits(const std::uint8_t* at) {
    if (at[0] < '0' || at[0] > '9' || at[1] < '0' || at[1] > '9') return std::nullopt;
    return (at[0] - '0') * 10 + (at[1] - '0');
}

// Century years count only when 400 divides them: 2000 is a leap year, 1900 is not.
bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The field table's security level, which the menus select by.
const userbase::NumberField& SecurityField() {
    // A constexpr pointer can only point at static storage, so the reference returned, and the
    // address that Predicate::number keeps of it, stay valid for the whole run.
    static constexpr const userbase::EditableField* security =
        userbase::EditableNamed(userbase::EditKind::Number, "security");
    // Stops the build if the table's entry and the record layout disagree on where the level lies.
    static_assert(security->number.offset == userbase::UserRecord::security);
    return security->number;
}

std::uint8_t ByteOf(const RecordBytes& user, int offset) {
    std::uint8_t byte = 0;
    user.read(offset, &byte, 1);
    return byte;
}

}  // namespace

std::string_view CriterionTitle(const Criterion& c) {
    for (const auto& m : kTitles) {
        if (m.criterion.source == c.source && m.criterion.comparison == c.comparison) return m.title;
    }
    return {};
}

bool Selects(const Criterion& c, std::optional<long> userValue, long entered) {
    return userValue && Compare(*userValue, OpOf(c.comparison), entered);
}

// The offset and count must stay within the record, and the record must outlive this object, which
// holds only a pointer to it.
void RecordInMemory::read(int offset, std::uint8_t* into, int count) const {
    std::memcpy(into, record_ + offset, static_cast<std::size_t>(count));
}

// ---- building ----------------------------------------------------------------------

int Predicate::add(const Node& node) {
    // Nodes refer to each other by index because growing the vector can move them. The first index
    // is 0, which leaves -1 free for "no node". Equality compares the nodes in building order, so
    // two predicates that mean the same can still differ.
    nodes_.push_back(node);
    root_ = static_cast<int>(nodes_.size() - 1);
    return root_;
}

int Predicate::all() { return add(Node{}); }

int Predicate::number(const userbase::NumberField& field, Op op, long value) {
    Node n;
    n.kind = Kind::Number;
    // Only the address is kept, so the field must outlive the predicate; comparing two predicates
    // compares this address, not the field's contents.
    n.field = &field;
    n.op = op;
    n.value = value;
    return add(n);
}

int Predicate::age(Op op, long value) {
    Node n;
    n.kind = Kind::Age;
    n.op = op;
    n.value = value;
    return add(n);
}

int Predicate::lastCall(Op op, long dateNumber) {
    Node n;
    n.kind = Kind::LastCall;
    n.op = op;
    n.value = dateNumber;
    return add(n);
}

int Predicate::switchOn(const userbase::AttributeSwitch& sw) {
    Node n;
    n.kind = Kind::Switch;
    n.sw = sw;
    return add(n);
}

int Predicate::flag(char letter, int bit) {
    Node n;
    n.kind = Kind::Flag;
    n.letter = letter;
    n.bit = bit;
    return add(n);
}

// The left operand is decided by recursion and the right one by the loop in holds, so a long chain
// should grow on the right: a or (b or c).
int Predicate::join(Kind andOr, int left, int right) {
    Node n;
    n.kind = andOr;
    n.left = left;
    n.right = right;
    return add(n);
}

int Predicate::negate(int inner) {
    Node n;
    n.kind = Kind::Not;
    n.left = inner;
    return add(n);
}

Predicate PredicateOf(const Criterion& c, long value) {
    Predicate p;
    if (c.source == Source::Security) {
        // The returned index can be dropped, since a lone node is already the root.
        p.number(SecurityField(), OpOf(c.comparison), value);
    } else {
        p.age(OpOf(c.comparison), value);
    }
    return p;
}

// ---- deciding ----------------------------------------------------------------------

bool Predicate::selects(const RecordBytes& user, const host::Date& today) const {
    return root_ < 0 || holds(root_, user, today);
}

bool Predicate::holds(int index, const RecordBytes& user, const host::Date& today) const {
    // Along a chain of or (and): the first operand that holds (fails)
    // decides; else the chain's last operand does. A chain is walked in a
    // loop, however long, and only not and ( ) nest.
    const Node* node = &nodes_[static_cast<std::size_t>(index)];
    while (node->kind == Kind::Or || node->kind == Kind::And) {
        // The kind is read afresh at each node, so a chain may mix joins: in a or (b and c), once
        // a fails, the answer is that of (b and c).
        if (holds(node->left, user, today) == (node->kind == Kind::Or)) return node->kind == Kind::Or;
        node = &nodes_[static_cast<std::size_t>(node->right)];
    }
    const Node& n = *node;
    switch (n.kind) {
        case Kind::All: return true;
        case Kind::Or:
        case Kind::And: break;  // followed above
        case Kind::Not: return !holds(n.left, user, today);
        case Kind::Switch: return (ByteOf(user, n.sw.offset) & n.sw.mask) != 0;
        case Kind::Flag:
            // Letters count from 'A' as index 0 and bits from 0, and both must lie within their
            // tables.
            return (ByteOf(user, userbase::kFlagOffsets[static_cast<std::size_t>(n.letter - 'A')]) &
                    userbase::kBitMasks[static_cast<std::size_t>(n.bit)]) != 0;
        case Kind::Number: {
            // The buffer holds four bytes, so a numeric field may be no wider than that.
            std::uint8_t bytes[4] = {};
            user.read(n.field->offset, bytes, n.field->bytes);
            return Compare(userbase::ValueAt(bytes, n.field->bytes, n.field->isSigned), n.op, n.value);
        }
        case Kind::Age: {
            // A missing age fails even NotEqual, but a Not above turns that failure into a match.
            // So not (age > 0) takes users without an age, while age <= 0 leaves them out.
            const auto age = AgeOf(user, today);
            return age && Compare(*age, n.op, n.value);
        }
        case Kind::LastCall: {
            const auto date = LastCallOf(user, today);
            return date && Compare(DateNumber(*date), n.op, n.value);
        }
    }
    return false;
}

std::optional<long> AgeOf(const RecordBytes& user, const host::Date& today) {
    // MM-DD-YY: the year's characters first, then the month's.
    std::uint8_t year[2];
    std::uint8_t month[2];
    // The day is not read: the age rests on month and year alone.
    user.read(userbase::UserRecord::birthDate + 6, year, 2);
    user.read(userbase::UserRecord::birthDate, month, 2);
    auto chars = [](const std::uint8_t* two) { return std::string_view(reinterpret_cast<const char*>(two), 2); };
    return AgeOn(chars(month), chars(year), today);
}

std::optional<host::Date> LastCallOf(const RecordBytes& user, const host::Date& today) {
    return DateIn(user, userbase::UserRecord::lastDate, today);
}

std::optional<host::Date> DateIn(const RecordBytes& user, int characters, const host::Date& today) {
    std::uint8_t date[8];
    user.read(characters, date, 8);
    const auto month = TwoDigits(date);
    const auto day = TwoDigits(date + 3);
    const auto year = TwoDigits(date + 6);
    // The month's range must be settled before DaysIn uses it as an index. The day's upper limit
    // waits for the full year, since February 29 depends on it.
    if (!month || !day || !year || *month < 1 || *month > 12 || *day < 1) return std::nullopt;
    const host::Date d{*month, *day, FullYear(*year, today)};
    if (*day > DaysIn(*month, d.year)) return std::nullopt;
    return d;
}

// Month and day each fit in two decimal places, so number order is date order: 1996, 2, 29 gives
// 19960000 + 200 + 29 = 19960229.
long DateNumber(const host::Date& date) { return date.year * 10000L + date.month * 100L + date.day; }

int DaysIn(int month, int year) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && LeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

}  // namespace kestrum::massedit
