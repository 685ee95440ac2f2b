// Every picture of the screen that a test of this program writes is a screen state a user sees: each is
// checked for overlapping controls and texts that run out of their controls (screen_layout_check.h), and
// gathered into the program's contact sheets, written into $MAPLARK_SAMPLE_DIR when the program ends.
#include "platform/windows/headless_front_end.h"
#include "platform/windows/screen_surface.h"
#include "tests/screen_checks/contact_sheet.h"
#include "tests/screen_checks/screen_layout_check.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// The sheets' name: contact_sheet_<program>, and for a run of some of its tests only (a filter, as the
// ctest shards run) a mark of the filter, so that such runs side by side never write the same file.
std::string SheetPrefix() {
    std::error_code error;
    std::string program = std::filesystem::read_symlink("/proc/self/exe", error).filename().string();
    if (program.rfind("test_", 0) == 0)
        program.erase(0, 5);
    std::string prefix = "contact_sheet_" + program;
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
            if (IsAllowed(fault, name))
                continue;
            ADD_FAILURE() << "screen state " << name << ": " << fault.what << "\n  lower: " << fault.lower
                          << (fault.upper.empty() ? "" : "\n  upper: " + fault.upper);
        }
    }

    CContactSheet m_Sheet;
};

[[maybe_unused]] testing::Environment* const kScreenChecks =
    testing::AddGlobalTestEnvironment(new CScreenChecks);

} // namespace
