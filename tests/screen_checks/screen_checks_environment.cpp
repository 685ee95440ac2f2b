// Every picture of the screen that a test of this program writes is a screen state a user sees: each is
// checked for overlapping controls and texts that run out of their controls (screen_layout_check.h), and
// gathered into the program's contact sheets, written into $MAPLARK_SAMPLE_DIR when the program ends. An
// allowance whose test ran and passed in this program without the allowance excusing a fault fails the
// program: it no longer names an overlap of the screens. So does an allowance shown by a test that its
// program does not register.
#include "platform/windows/headless_front_end.h"
#include "platform/windows/screen_surface.h"
#include "tests/screen_checks/contact_sheet.h"
#include "tests/screen_checks/screen_layout_check.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

namespace {

// The folder whose tests this program runs: "mainmap" for test_mainmap.
std::string ProgramFolder() {
    std::error_code error;
    std::string program = std::filesystem::read_symlink("/proc/self/exe", error).filename().string();
    if (program.rfind("test_", 0) == 0)
        program.erase(0, 5);
    return program;
}

// The folders of the test programs that check their screens, as the build links them.
std::set<std::string> ScreenCheckPrograms() {
    std::set<std::string> programs;
    std::istringstream list(MAPLARK_SCREEN_CHECK_PROGRAMS);
    for (std::string folder; std::getline(list, folder, ',');)
        programs.insert(folder);
    return programs;
}

// The sheets' name: contact_sheet_<program>, and for a run of some of its tests only (a filter, as the
// ctest shards run) a mark of the filter, so that such runs side by side never write the same file.
std::string SheetPrefix() {
    std::string prefix = "contact_sheet_" + ProgramFolder();
    const std::string filter = testing::GTEST_FLAG(filter);
    if (filter != "*") {
        char mark[16];
        std::snprintf(mark, sizeof mark, "_%08zx", std::hash<std::string>{}(filter)&0xFFFFFFFFu);
        prefix += mark;
    }
    return prefix;
}

class CScreenChecks : public testing::Environment {
public:
    void SetUp() override {
        CHeadlessFrontEnd::SetShotObserver([this](const std::string& path) { OnPicture(path); });
    }

    void TearDown() override {
        CHeadlessFrontEnd::SetShotObserver(nullptr);
        CheckAllowancesShownByRegisteredTests();
        CheckAllowancesUsed();
        const char* folder = std::getenv("MAPLARK_SAMPLE_DIR");
        if (folder == nullptr || m_Sheet.IsEmpty())
            return;
        std::filesystem::create_directories(folder);
        for (const std::filesystem::path& sheet : m_Sheet.Write(folder, SheetPrefix()))
            std::printf("contact sheet: %s\n", sheet.string().c_str());
    }

private:
    void OnPicture(const std::string& path) {
        const std::string name = std::filesystem::path(path).filename().string();
        if (std::getenv("MAPLARK_SAMPLE_DIR") != nullptr)
            m_Sheet.Add(name, GetScreenSurface());
        for (const ScreenLayoutFault& fault : FindScreenLayoutFaults()) {
            const std::vector<const ScreenLayoutAllowance*> allowances = AllowancesOf(fault, name);
            m_Used.insert(allowances.begin(), allowances.end());
            if (!allowances.empty())
                continue;
            ADD_FAILURE() << "screen state " << name << ": " << fault.what << "\n  lower: " << fault.lower
                          << (fault.upper.empty() ? "" : "\n  upper: " + fault.upper);
        }
    }

    // Every test that this program registers, filtered out or not.
    static std::set<std::string> RegisteredTests() {
        std::set<std::string> names;
        const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
        for (int s = 0; s < unit.total_test_suite_count(); ++s) {
            const testing::TestSuite& suite = *unit.GetTestSuite(s);
            for (int t = 0; t < suite.total_test_count(); ++t)
                names.insert(std::string(suite.name()) + "." + suite.GetTestInfo(t)->name());
        }
        return names;
    }

    // An allowance shown by no registered test would never be asked to excuse anything.
    static void CheckAllowancesShownByRegisteredTests() {
        for (const std::string& message : AllowancesShownByNoTest(ScreenLayoutAllowances(), ProgramFolder(),
                                                                  RegisteredTests(), ScreenCheckPrograms()))
            ADD_FAILURE() << message;
    }

    // Each allowance whose test ran here and passed must have excused a fault of that test's pictures.
    void CheckAllowancesUsed() const {
        const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
        for (int s = 0; s < unit.total_test_suite_count(); ++s) {
            const testing::TestSuite& suite = *unit.GetTestSuite(s);
            for (int t = 0; t < suite.total_test_count(); ++t) {
                const testing::TestInfo& test = *suite.GetTestInfo(t);
                if (!test.should_run() || !test.result()->Passed() || test.result()->Skipped())
                    continue;
                const std::string name = std::string(suite.name()) + "." + test.name();
                for (const ScreenLayoutAllowance& allowance : ScreenLayoutAllowances())
                    if (name == allowance.shownBy && ProgramFolder() == allowance.shownIn &&
                        !m_Used.contains(&allowance))
                        ADD_FAILURE()
                            << "the layout allowance of " << allowance.picture << " for \"" << allowance.lower
                            << "\" under \"" << allowance.upper << "\" excused nothing while " << name
                            << " ran: it names no overlap of the screens (" << allowance.reason << ")";
            }
        }
    }

    CContactSheet m_Sheet;
    std::set<const ScreenLayoutAllowance*> m_Used;
};

[[maybe_unused]] testing::Environment* const kScreenChecks =
    testing::AddGlobalTestEnvironment(new CScreenChecks);

} // namespace
