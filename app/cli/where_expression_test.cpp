/*
 * Checks how expressions are parsed, evaluated and pointed at when they go wrong. The nesting and
 * chain tests build very long texts and run them on a thread with a small stack, so that recursion
 * growing with the input crashes the test instead of passing unnoticed. The rest cover the
 * grouping of and, or and not, the cut-out shown for a long text, and the equality of parsed
 * predicates with those built from the menus' criteria.
 */
#include "app/cli/where_expression.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <array>
#include <functional>
#include <string>

namespace kestrum::app::cli {
namespace {

std::string Repeat(const std::string& piece, std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += piece;
    return text;
}

// Runs `work` on a thread of its own with a small stack (1 MB), where a
// parse or an evaluation that recursed once per operand would overflow.
void OnSmallStack(const std::function<void()>& work) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 1 << 20), 0);
    pthread_t thread;
    // pthread_create wants a plain function pointer, which a lambda without captures converts to;
    // the work itself travels through the void pointer, with its const cast away and put back
    // inside.
    auto run = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&work)), 0);
    // Waiting here keeps `work`, and whatever the caller's lambda captured by reference, alive
    // until the thread is done.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

const host::Date kToday{2026, 6, 15};

TEST(WhereExpression, NestingDeeperThanTheLimitIsRefusedAtTheTokenThatGoesTooDeep) {
    struct Case {
        std::string what;
        std::string text;
        std::optional<std::size_t> refusedAt;  // nothing: it parses
    };
    const std::size_t limit = kMaxNesting;
    // The offsets follow from the length of each piece. The 101st ( stands at 100, and the 101st
    // "not " at 100 * 4 = 400. Each "(not " is two levels in five characters, so 50 of them use up
    // the limit and the ( of (hidden) at 250 is refused.
    const Case cases[] = {
        {"parentheses at the limit", Repeat("(", limit) + "all" + Repeat(")", limit), std::nullopt},
        {"one ( past it", Repeat("(", limit + 1) + "all" + Repeat(")", limit + 1), limit},
        {"30,000 of them", Repeat("(", 30000) + "all" + Repeat(")", 30000), limit},
        {"not at the limit", Repeat("not ", limit) + "all", std::nullopt},
        {"one not past it", Repeat("not ", limit + 1) + "all", limit * 4},
        {"both together", Repeat("(not ", limit / 2) + "(hidden)" + Repeat(")", limit / 2), limit / 2 * 5},
        {"side by side, each within", Repeat("(", limit) + "all" + Repeat(")", limit) + " and " + Repeat("(", limit) +
                                          "all" + Repeat(")", limit),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnSmallStack([&] {
            const auto parsed = ParseExpression(c.text);
            if (!c.refusedAt) {
                const auto* e = std::get_if<Expression>(&parsed);
                // The message is evaluated only when the assertion fails, which is when the
                // variant holds an error. ASSERT leaves just this lambda, so the remaining cases
                // still run.
                ASSERT_NE(e, nullptr) << std::get<ExpressionError>(parsed).what;
                // The record can be all zeros, because `all` looks at no field of it.
                const std::array<std::uint8_t, userbase::kRecordSize> record{};
                EXPECT_TRUE(e->selects(record.data(), kToday)) << "all, under an even number of not";
                return;
            }
            const auto* error = std::get_if<ExpressionError>(&parsed);
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->at, *c.refusedAt);
            // The token is cut out by the reported offset and length, so a wrong length shows up
            // in the message compared next.
            const std::string token = c.text.substr(error->at, error->length);
            EXPECT_EQ(error->what, "this " + token + " nests more than 100 levels deep: parentheses and not go at most "
                                                     "100 levels");
        });
    }
}

// A chain of and (or) as long as a command line holds is parsed and
// evaluated without a call per operand.
TEST(WhereExpression, LongChainsNeedNoDeeperStack) {
    const std::size_t n = 100000;
    std::array<std::uint8_t, userbase::kRecordSize> record{};
    record[userbase::UserRecord::attributes2] = 0x08;  // hidden
    struct Case {
        std::string text;
        bool selected;
    };
    // With hidden on and deleted off, the outcome hangs on the last operand, so the evaluation has
    // to get through the whole chain. In the last case each group closes before the next one
    // opens, and the nesting stays at one level.
    const Case cases[] = {
        {Repeat("all and ", n) + "hidden", true},
        {Repeat("all and ", n) + "deleted", false},
        {Repeat("deleted or ", n) + "hidden", true},
        {Repeat("deleted or ", n) + "not hidden", false},
        {"hidden and " + Repeat("(deleted or hidden) and ", n) + "not deleted", true},
    };
    for (const Case& c : cases) {
        OnSmallStack([&] {
            const auto parsed = ParseExpression(c.text);
            const auto* e = std::get_if<Expression>(&parsed);
            ASSERT_NE(e, nullptr) << std::get<ExpressionError>(parsed).what;
            // A failure prints the last 30 characters, where the cases differ, and not the several
            // hundred thousand before them.
            EXPECT_EQ(e->selects(record.data(), kToday), c.selected) << c.text.substr(c.text.size() - 30);
        });
    }
}

TEST(WhereExpression, OperandsOfAChainAreTakenInOrder) {
    // Joined to the right, a chain still reads as the same conditions.
    std::array<std::uint8_t, userbase::kRecordSize> record{};
    record[userbase::UserRecord::attributes1] = 0x01;  // deleted
    // With deleted on and hidden off, the first case is (false) or true, which selects. In the
    // last, the groups are both true and hidden makes the whole false; read without its
    // parentheses it would be true, through deleted and deleted.
    const std::pair<const char*, bool> cases[] = {
        {"deleted and hidden or deleted", true},
        {"hidden or deleted and not deleted", false},
        {"not deleted or hidden or deleted and all", true},
        {"(hidden or deleted) and (deleted or hidden) and hidden", false},
    };
    for (const auto& [text, selected] : cases) {
        const auto parsed = ParseExpression(text);
        const auto* e = std::get_if<Expression>(&parsed);
        ASSERT_NE(e, nullptr) << text;
        EXPECT_EQ(e->selects(record.data(), kToday), selected) << text;
    }
}

TEST(WhereExpression, ALongTextIsPointedAtAroundThePlace) {
    struct Case {
        std::string text;
        ExpressionError error;
        std::string shown;
    };
    const std::string deep = Repeat("(", 30000) + "all" + Repeat(")", 30000);
    // In the third case the window starts at 100 - 30 = 70, so the caret follows three dots and 30
    // characters. In the fourth the 80 carets are cut to the 72 shown. In the last the window
    // moves back to offset 12, leaving 68 x and " and", with the caret just past them.
    const Case cases[] = {
        {"hidden or )", {10, 1, ""}, "  hidden or )\n            ^"},
        {"hidden and", {10, 1, ""}, "  hidden and\n            ^"},
        {deep, {100, 1, ""}, "  ..." + Repeat("(", 72) + "...\n  " + std::string(33, ' ') + "^"},
        {Repeat("x", 80), {0, 80, ""}, "  " + Repeat("x", 72) + "...\n  " + Repeat("^", 72)},
        {Repeat("x", 80) + " and", {84, 1, ""}, "  ..." + Repeat("x", 68) + " and\n  " + std::string(3 + 72, ' ') + "^"},
    };
    for (const Case& c : cases) EXPECT_EQ(PointAt(c.text, c.error), c.shown) << c.text.substr(0, 20);
}

// The security menu's criteria and the --where text for them build one
// predicate: Equal To Security 10 is security=10, Less Than Age 30 is age<30.
TEST(WhereExpression, IsThePredicateTheMenusCriteriaBuild) {
    using massedit::Comparison;
    using massedit::Source;
    const std::pair<massedit::Criterion, const char*> cases[] = {
        {{Source::Security, Comparison::Equal}, "security=10"},  {{Source::Security, Comparison::Greater}, "security>10"},
        {{Source::Security, Comparison::Less}, "security < 10"}, {{Source::Age, Comparison::Equal}, "age=10"},
        {{Source::Age, Comparison::Greater}, "AGE>10"},          {{Source::Age, Comparison::Less}, "age<10"},
    };
    for (const auto& [criterion, text] : cases) {
        const auto parsed = ParseExpression(text);
        const auto* e = std::get_if<Expression>(&parsed);
        ASSERT_NE(e, nullptr) << text;
        EXPECT_EQ(e->predicate(), massedit::PredicateOf(criterion, 10)) << text;
        // A different value must give a different predicate, or the equality above would prove
        // little; the check after the loop does the same for a different field.
        EXPECT_NE(e->predicate(), massedit::PredicateOf(criterion, 11)) << text;
    }
    const auto other = ParseExpression("credits=10");
    EXPECT_NE(std::get<Expression>(other).predicate(),
              massedit::PredicateOf({Source::Security, Comparison::Equal}, 10));
}

}  // namespace
}  // namespace kestrum::app::cli
