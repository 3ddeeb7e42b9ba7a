/*
 * Checks the bar through a string stream, counting its redraws and reading its text, and checks
 * the cases where nothing may be shown.
 */
#include "app/cli/progress_bar.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kestrum::app::cli {
namespace {

// The inner block matters: its end runs the destructor, which wipes the line, and the text is read
// after that.
TEST(ProgressBar, DrawsEachPerCentOnceInPlaceAndWipesItsLine) {
    std::ostringstream out;
    {
        ProgressBar bar(out, true, "Reading", 400);
        for (long done = 1; done <= 400; ++done) bar.step(done);
        EXPECT_EQ(out.str().find("\r"), 0u);
    }
    const std::string text = out.str();
    std::size_t redraws = 0;
    for (std::size_t at = text.find("\rReading ["); at != std::string::npos; at = text.find("\rReading [", at + 1)) {
        ++redraws;
    }
    // With a total of 400, steps 1 to 3 give 0 per cent, and each further per cent takes four
    // steps up to 100. So 400 calls make 101 redraws.
    EXPECT_EQ(redraws, 101u) << "once for each per cent from 0 to 100";
    // Half of the 40 places are filled at 50 per cent.
    EXPECT_NE(text.find("\rReading [" + std::string(20, '#') + std::string(20, '.') + "] 50%"), std::string::npos);
    EXPECT_NE(text.find("\rReading [" + std::string(40, '#') + "] 100%"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 1), "\r") << "the line is wiped at the end";
}

TEST(ProgressBar, ShowsNothingWhenNotShownOrEmpty) {
    // The first pair is hidden by the flag, the second by its total of zero. In the second the
    // step loop does not run at all, so the case rests on the constructor and finish.
    for (const auto& [shown, total] : {std::pair{false, 1000L}, std::pair{true, 0L}}) {
        std::ostringstream out;
        ProgressBar bar(out, shown, "Reading", total);
        for (long done = 1; done <= total; ++done) bar.step(done);
        bar.finish();
        EXPECT_EQ(out.str(), "");
    }
}

TEST(ProgressBar, OnlyLargeUserBasesAndNeverQuiet) {
    // The tests' standard error is never a terminal: no bar whatever the size.
    EXPECT_FALSE(ShowsProgress(false, kLargeUserBase * 10));
    EXPECT_FALSE(ShowsProgress(true, kLargeUserBase * 10));
    EXPECT_FALSE(ShowsProgress(false, 1));
}

}  // namespace
}  // namespace kestrum::app::cli
