// Which users a change takes. The security menu's criteria (whose value is
// compared, the security level or the age from the birth date, and how)
// and the command line's --where expressions build the same Predicate:
// `Equal To Security 10` is security=10.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/backend.h"
#include "userbase/field_table.h"

namespace kestrum::massedit {

enum class Source { Security, Age };
enum class Comparison { Equal, Greater, Less };

// What the operator chose in the security menu: chosen once before a mass
// change and kept for its scan.
struct Criterion {
    Source source = Source::Security;
    Comparison comparison = Comparison::Equal;
};

// The title shown on the value entry screen, e.g. " GREATER THAN ".
std::string_view CriterionTitle(const Criterion& c);

// Whether a user with this value is selected against the entered value.
// A user without a value (an age from a date that is not one) never is.
bool Selects(const Criterion& c, std::optional<long> userValue, long entered);

// Where a predicate reads the bytes of the user it decides on: a record in
// memory, or the user file itself, a field at a time.
class RecordBytes {
public:
    // `count` bytes (1-8) at `offset` of the record.
    virtual void read(int offset, std::uint8_t* into, int count) const = 0;

protected:
    ~RecordBytes() = default;
};

// A record's 1016 bytes in memory.
class RecordInMemory final : public RecordBytes {
public:
    explicit RecordInMemory(const std::uint8_t* record) : record_(record) {}
    void read(int offset, std::uint8_t* into, int count) const override;

private:
    const std::uint8_t* record_;
};

// Conditions on a user (a numeric field, the age or the last call compared
// with a value, a switch or a flag that is on, or everyone) joined with
// and, or and not. A user without a value (an age from a birth date that is
// not a date, a last call that is not one) fails every comparison of it.
class Predicate {
public:
    enum class Kind { All, Or, And, Not, Switch, Flag, Number, Age, LastCall };
    enum class Op { Equal, NotEqual, Greater, Less, GreaterOrEqual, LessOrEqual };
    struct Node {
        Kind kind = Kind::All;
        int left = -1;
        int right = -1;
        userbase::AttributeSwitch sw{};
        char letter = 'A';
        int bit = 0;
        const userbase::NumberField* field = nullptr;
        Op op = Op::Equal;
        long value = 0;  // a number, or a date as DateNumber gives it
        bool operator==(const Node&) const = default;
    };

    // Built of nothing, a predicate selects everyone. Conditions and joins
    // each give their node for the joins above them; the last one built is
    // the whole predicate until another is built (or setRoot says).
    int all();
    int number(const userbase::NumberField& field, Op op, long value);
    int age(Op op, long value);
    int lastCall(Op op, long dateNumber);
    int switchOn(const userbase::AttributeSwitch& sw);
    int flag(char letter, int bit);
    int join(Kind andOr, int left, int right);
    int negate(int inner);
    void setRoot(int node) { root_ = node; }
    // The whole predicate's node; -1 for one built of nothing (everyone).
    int root() const { return root_; }

    // Whether the user is selected on `today`. Only the bytes its
    // conditions look at are read, in the order they come.
    bool selects(const RecordBytes& user, const host::Date& today) const;

    bool operator==(const Predicate&) const = default;

private:
    int add(const Node& node);
    bool holds(int node, const RecordBytes& user, const host::Date& today) const;
    std::vector<Node> nodes_;
    int root_ = -1;
};

// The security menu's criterion with the value typed for it.
Predicate PredicateOf(const Criterion& c, long value);

// The age by the menus' rule from the birth date's characters (MM-DD-YY);
// nothing when they are not a date.
std::optional<long> AgeOf(const RecordBytes& user, const host::Date& today);
// The last call's date from its characters (MM-DD-YY), the century brought
// in as for ages; nothing when they are not a date that exists.
std::optional<host::Date> LastCallOf(const RecordBytes& user, const host::Date& today);
// The same of the date whose eight characters start at `characters`.
std::optional<host::Date> DateIn(const RecordBytes& user, int characters, const host::Date& today);

// 20250101 for 2025-01-01: dates compared as numbers.
long DateNumber(const host::Date& date);
// Days in a month of a year (1-12).
int DaysIn(int month, int year);

}  // namespace kestrum::massedit
