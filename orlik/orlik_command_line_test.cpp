/*
 * Checks the parser and its two text helpers purely on strings, without opening a file or a
 * terminal. The parser returns a variant, so each test first asks for the alternative it expects
 * and stops if the other one came back. Expected messages are compared whole, which means that a
 * change of wording in the parser has to be made here as well. Tables of cases are walked in
 * loops, with a trace or message naming the case that failed.
 */
#include "orlik/orlik_command_line.h"

#include <gtest/gtest.h>

namespace kestrum::orlik {
namespace {

TEST(OrlikCommandLine, TheKeywordInAnyCaseThenItsArgument) {
    struct Case {
        std::vector<std::string> args;
        Keyword keyword;
        std::string argument;
    };
    // The keywords appear in upper, lower and mixed case, while the arguments must come back
    // unchanged. A bare u is enough as a path, since the parser does not look for the file.
    const Case cases[] = {
        {{"USAGE"}, Keyword::Usage, ""},
        {{"usage"}, Keyword::Usage, ""},
        {{"Sys", "C:\\RA\\SYSINFO.BBS!D:\\U\\USERS.BBS"}, Keyword::SystemCalls, "C:\\RA\\SYSINFO.BBS!D:\\U\\USERS.BBS"},
        {{"las", "C:\\RA\\LASTCALL.BBS"}, Keyword::LastCallers, "C:\\RA\\LASTCALL.BBS"},
        {{"TYA", "C:\\RA\\USERS.BBS"}, Keyword::TypeA, "C:\\RA\\USERS.BBS"},
        {{"tyb", "u"}, Keyword::TypeB, "u"},
        {{"tYc", "u"}, Keyword::TypeC, "u"},
        {{"TYD", "u"}, Keyword::TypeD, "u"},
        {{"gam", "u"}, Keyword::Game, "u"},
        // What follows the keyword is its argument, whatever it looks like.
        {{"TYA", "--headless"}, Keyword::TypeA, "--headless"},
    };
    for (const Case& c : cases) {
        // Puts the keyword as it was typed beside any failure, because every case fails on the
        // same lines.
        SCOPED_TRACE(c.args.front());
        const auto parsed = ParseOrlikCommandLine(c.args);
        const auto* cl = std::get_if<OrlikCommandLine>(&parsed);
        // The message is built only when the assertion fails; on a good parse std::get would
        // throw, as the variant then holds no error.
        ASSERT_TRUE(cl) << std::get<host::CommandLineError>(parsed).what;
        EXPECT_EQ(cl->keyword, c.keyword);
        EXPECT_EQ(cl->argument, c.argument);
        // Matters most for the last case: --headless after the keyword must end up as the argument
        // and leave the flag off.
        EXPECT_FALSE(cl->headless);
    }
}

TEST(OrlikCommandLine, KestrumsHeadlessOptionsComeFirst) {
    // Each path has its own letter, so a value stored in the wrong field shows up. TYC at the end
    // also proves that each option used up its own value: had one been left over, it would have
    // been taken for the keyword.
    const auto parsed = ParseOrlikCommandLine({"--headless", "--keys", "k", "--dump", "d", "--dump-raw", "r", "--trace",
                                               "t", "--today", "12-22-2026", "--mono", "TYC", "C:\\RA\\USERS.BBS"});
    const auto* cl = std::get_if<OrlikCommandLine>(&parsed);
    ASSERT_TRUE(cl) << std::get<host::CommandLineError>(parsed).what;
    EXPECT_TRUE(cl->headless);
    EXPECT_TRUE(cl->mono);
    EXPECT_EQ(cl->keysPath, "k");
    EXPECT_EQ(cl->dumpPath, "d");
    EXPECT_EQ(cl->dumpRawPath, "r");
    EXPECT_EQ(cl->tracePath, "t");
    // An assertion rather than an expectation, because the next line dereferences the optional.
    ASSERT_TRUE(cl->today);
    // 22 cannot be a month, so this also fails if day and month are read in the wrong order.
    EXPECT_EQ(cl->today->day, 22);
    EXPECT_EQ(cl->keyword, Keyword::TypeC);
}

TEST(OrlikCommandLine, HelpAndVersionNeedNoKeyword) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const auto parsed = ParseOrlikCommandLine({option});
        const auto* cl = std::get_if<OrlikCommandLine>(&parsed);
        ASSERT_TRUE(cl) << std::get<host::CommandLineError>(parsed).what;
        // Both flags are compared in each round, so an option that set the other flag as well
        // would be caught.
        EXPECT_EQ(cl->help, std::string(option) == "--help");
        EXPECT_EQ(cl->version, std::string(option) == "--version");
    }
}

// The terminal back end's reason says itself that a terminal is needed.
TEST(OrlikCommandLine, NeedingATerminalIsSaidOnce) {
    // The first two reasons carry the phrase after another program's name and lose both; the third
    // lacks it and is appended whole.
    const std::pair<std::string, std::string> reasons[] = {
        {"KESTRUM needs a terminal: standard input and output must both be one",
         "GAM needs a terminal: standard input and output must both be one"},
        {"KESTRUM needs a terminal: its input is not one", "GAM needs a terminal: its input is not one"},
        {"the terminal hung up", "GAM needs a terminal: the terminal hung up"},
    };
    for (const auto& [reason, said] : reasons) EXPECT_EQ(NeedsTerminalWords("GAM", reason), said);
}

TEST(OrlikCommandLine, BadOnesSayWhatIsWrong) {
    // Several rows depend on the order of the checks. --headless --dump lacks a value and a
    // keyword, and the value is reported because options are read first. --keys k USAGE is
    // complete except for --headless. The empty argument of LAS gets the same kind of message as
    // the absent one of TYA. The three SYS rows cover no "!" at all, nothing before it and nothing
    // after it.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "a keyword is needed"},
        {{"--headless"}, "a keyword is needed"},
        {{"PLAY"}, "unknown keyword PLAY"},
        {{"--frobnicate", "USAGE"}, "unknown option --frobnicate"},
        {{"--keys", "k", "USAGE"}, "--keys, --dump, --dump-raw, --trace, --today and --mono need --headless"},
        {{"--headless", "--today", "2026-12-22", "USAGE"}, "--today wants a date MM-DD-YYYY, not 2026-12-22"},
        {{"--headless", "--dump"}, "--dump needs a value"},
        {{"USAGE", "C:\\RA"}, "USAGE takes no argument"},
        {{"TYA"}, "TYA needs its argument USERS"},
        {{"LAS", ""}, "LAS needs its argument LASTCALL"},
        {{"GAM", "a", "b"}, "GAM takes one argument, not 2"},
        {{"SYS", "C:\\RA\\SYSINFO.BBS"}, "SYS wants SYSINFO!USERS, not C:\\RA\\SYSINFO.BBS"},
        {{"SYS", "!C:\\U\\USERS.BBS"}, "SYS wants SYSINFO!USERS, not !C:\\U\\USERS.BBS"},
        {{"SYS", "C:\\RA\\SYSINFO.BBS!"}, "SYS wants SYSINFO!USERS, not C:\\RA\\SYSINFO.BBS!"},
    };
    for (const auto& [args, what] : cases) {
        const auto parsed = ParseOrlikCommandLine(args);
        const auto* error = std::get_if<host::CommandLineError>(&parsed);
        // Prints the expected message if the parse succeeded, which tells which row was accepted
        // by mistake.
        ASSERT_TRUE(error) << what;
        EXPECT_EQ(error->what, what);
    }
}

TEST(SplitSysArgument, AtTheFirstBang) {
    // The first "!" is at index 17, so the second path starts at 18 and keeps its own "!" in the
    // folder name. Splitting at the last one would put D:\A into the first path.
    const auto split = SplitSysArgument("C:\\RA\\SYSINFO.BBS!D:\\A!B\\USERS.BBS");
    ASSERT_TRUE(split);
    EXPECT_EQ(split->sysinfo, "C:\\RA\\SYSINFO.BBS");
    EXPECT_EQ(split->users, "D:\\A!B\\USERS.BBS");
}

}  // namespace
}  // namespace kestrum::orlik
