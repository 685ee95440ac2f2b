// Fails a test that reached a thread (platform/base/thread_reach.h) when its file is not one of the thread
// build's test files: ThreadSanitizer would never see that test's threads. The thread build's choice
// (cmake/ThreadTestChoice.cmake) goes by the names a file uses; this finds, as the tests run, a way to a
// thread that those names miss. A test suite's set-up and tear-down count for the suite's file.
#include "platform/base/thread_reach.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// The thread build's test files, by their path below the tests' root (written by the build), ended by a
// null so that the list may be empty.
constexpr const char* kThreadBuildFiles[] = {
#include "thread_build_test_files.inc"
    nullptr};

// The compiler names a test's file by the path it was given, absolute or from the build folder; either ends
// in tests/ and the path below the tests' root.
bool InThreadBuild(std::string_view file) {
    return std::any_of(
        std::begin(kThreadBuildFiles), std::end(kThreadBuildFiles) - 1, [file](const char* taken) {
            const std::string below = std::string("tests/") + taken;
            return file.size() >= below.size() && file.substr(file.size() - below.size()) == below &&
                   (file.size() == below.size() || file[file.size() - below.size() - 1] == '/');
        });
}

std::string Advice(std::string_view file) {
    return std::string(file) +
           " reached a thread but the thread build does not compile it: name the call that leads to the "
           "thread in MAPLARK_THREAD_ENTRIES (cmake/ThreadTestChoice.cmake)";
}

class CThreadChoiceCheck : public testing::EmptyTestEventListener {
public:
    void OnTestSuiteStart(const testing::TestSuite&) override {
        m_SuiteStart = ThreadsReachedFromThisThread();
        m_InTests = 0;
    }

    void OnTestStart(const testing::TestInfo&) override { m_TestStart = ThreadsReachedFromThisThread(); }

    // Called before the result printer's, so the failure counts for the test.
    void OnTestEnd(const testing::TestInfo& test) override {
        const std::uint64_t reached = ThreadsReachedFromThisThread() - m_TestStart;
        m_InTests += reached;
        if (reached > 0 && !InThreadBuild(test.file())) {
            ADD_FAILURE_AT(test.file(), test.line()) << Advice(test.file());
        }
    }

    void OnTestSuiteEnd(const testing::TestSuite& suite) override {
        const std::uint64_t outsideTests = ThreadsReachedFromThisThread() - m_SuiteStart - m_InTests;
        if (outsideTests > 0 && suite.total_test_count() > 0) {
            const char* file = suite.GetTestInfo(0)->file();
            if (!InThreadBuild(file)) {
                ADD_FAILURE() << "the set-up of test suite " << suite.name() << ": " << Advice(file);
            }
        }
    }

private:
    std::uint64_t m_SuiteStart = 0;
    std::uint64_t m_TestStart = 0;
    std::uint64_t m_InTests = 0;
};

// Appended after GoogleTest's result printer, which hears of the end of a test after this.
[[maybe_unused]] const bool kThreadChoiceCheck = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new CThreadChoiceCheck);
    return true;
}();

} // namespace
