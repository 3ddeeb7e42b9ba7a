// Test support: a folder of the test's own under the temporary directory,
// named after the test, gone before it starts and after it ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace kestrum::demo::testing {

class FolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() / (std::string("kestrum_demo_") + info->test_suite_name() +
                                                          "_" + info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path root_;  // not yet made
};

}  // namespace kestrum::demo::testing
