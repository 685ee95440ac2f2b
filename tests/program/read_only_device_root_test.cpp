// A device root that takes no file at all, as one that a first run filled and that was then bind-mounted read
// only as a whole: the built program starts on it and runs its script on what the root holds, writes nothing
// there, and still runs as one copy per root, whether the first run left its lock file or not.
#include "tests/fixtures/picture_folder.h"
#include "tests/fixtures/program_folder.h"
#include "tests/program/child_program.h"
#include "tests/program/program_taps.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using child_program::CChildProgram;
using child_program::Clock;

constexpr auto kHangGuard = 60s;

std::string TapLine(POINT at) {
    return "tap " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n";
}
const std::string kToTheMap = "wait " + std::to_string(program_taps::kSplashMs + 100) + "\n" +
                              TapLine(program_taps::kNoticeOk) + "wait 1000\n";
// Long enough on the virtual clock that only a signal ends the run in time.
const std::string kLongWait = "wait 86400000\n";

// The tree made read only for the program as the host allows: where the test may mount (as root), a
// read-only bind mount in the program's own mount namespace; otherwise every folder and file without write
// permission, which a program run by an ordinary user cannot write (root would ignore the modes: as root
// without the right to mount the test cannot make the case).
class CReadOnlyTree {
public:
    explicit CReadOnlyTree(const fs::path& root) : m_Root(root) {
        if (geteuid() != 0) {
            SetModes(false);
            m_Ready = true;
        } else if (child_program::CanMountReadOnly(root)) {
            m_Mount = root;
            m_Ready = true;
        }
    }
    ~CReadOnlyTree() {
        if (m_Ready && m_Mount.empty()) {
            SetModes(true);
        }
    }
    CReadOnlyTree(const CReadOnlyTree&) = delete;
    CReadOnlyTree& operator=(const CReadOnlyTree&) = delete;

    // False when the tree could not be made read only here.
    bool Ready() const { return m_Ready; }
    // What the program is to see mounted read only; empty when the modes do it.
    const fs::path& Mount() const { return m_Mount; }

private:
    void SetModes(bool writable) const {
        const auto mode = [writable](bool folder) {
            const fs::perms read =
                folder ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_read;
            return writable ? read | fs::perms::owner_write : read;
        };
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_Root)) {
            if (!entry.is_symlink()) {
                fs::permissions(entry.path(), mode(entry.is_directory()));
            }
        }
        fs::permissions(m_Root, mode(true));
    }

    fs::path m_Root;
    fs::path m_Mount;
    bool m_Ready = false;
};

class ReadOnlyDeviceRootTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_Folder = std::make_unique<CProgramFolder>(); }
    static void TearDownTestSuite() { s_Folder.reset(); }
    void SetUp() override {
        fs::remove_all(DeviceRoot());
        fs::create_directories(DeviceRoot());
    }

    static fs::path DeviceRoot() { return s_Folder->Device().Base() / "read_only_root"; }
    // The arguments of a start on the device root with a script of these lines, written beside the root.
    static std::vector<std::string> WithScript(const std::string& name, const std::string& lines) {
        const fs::path script = s_Folder->Device().Base() / name;
        std::ofstream(script) << lines;
        return {"--program-folder", (s_Folder->Device().Base() / "card").string(),
                "--device-root",    DeviceRoot().string(),
                "--script",         script.string()};
    }
    // Every folder and file under the root, with the bytes of each file.
    static std::map<fs::path, std::string> Tree() {
        std::map<fs::path, std::string> tree;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(DeviceRoot())) {
            const fs::path name = fs::relative(entry.path(), DeviceRoot());
            tree[name] = entry.is_regular_file() ? CDeviceFiles::ReadHostFile(entry.path()) : "<folder>";
        }
        return tree;
    }
    // Whether a copy of the program holds the root: its lock file, or the root itself where there is none.
    static bool Held() {
        const fs::path lockFile = DeviceRoot() / ".instance/KT-482.lock";
        const fs::path held = fs::exists(lockFile) ? lockFile : DeviceRoot();
        const int fd = open(held.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
        close(fd);
        return !free;
    }

    static inline std::unique_ptr<CProgramFolder> s_Folder;
};

TEST_F(ReadOnlyDeviceRootTest, AStartOnARootThatTakesNoFileRunsOnWhatItHoldsAsTheOneCopy) {
    CPictureFolder pictures("read_only_root");
    // A first run on the root as it takes files: English is stored, with the settings and points.
    CChildProgram first(
        [] {
            std::vector<std::string> arguments = WithScript("first.txt", kToTheMap);
            arguments.insert(arguments.end(), {"--setting", "LANG=ENGLISH"});
            return arguments;
        }(),
        "");
    ASSERT_TRUE(first.WaitForEnd(kHangGuard));
    ASSERT_EQ(first.Code(), 0) << first.Errors();
    ASSERT_TRUE(fs::exists(DeviceRoot() / "ResidentFlash/KT-482/SYSTEM/TMP/SYSCONFIG.DAT"));

    const struct {
        const char* legend;
        bool lockFileLeft;
    } cases[] = {{"the lock file of the first run on the root", true}, {"no lock file on the root", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        if (!c.lockFileLeft) {
            fs::remove_all(DeviceRoot() / ".instance");
        }
        const std::map<fs::path, std::string> before = Tree();
        const CReadOnlyTree readOnly(DeviceRoot());
        if (!readOnly.Ready()) {
            GTEST_SKIP()
                << "run as root without the right to mount: the device root cannot be made read only";
        }

        // The script runs to the map of the stored language.
        const fs::path shot =
            pictures / (std::string("read_only_root_") + (c.lockFileLeft ? "locked" : "unlocked") + ".png");
        CChildProgram run(WithScript("run.txt", kToTheMap + "shot " + shot.string() + "\n"), "",
                          readOnly.Mount());
        ASSERT_TRUE(run.WaitForEnd(kHangGuard));
        EXPECT_EQ(run.Code(), 0) << run.Errors();
        EXPECT_EQ(run.Errors().find("cannot be used"), std::string::npos) << run.Errors();
        EXPECT_TRUE(fs::exists(shot)) << "the script did not run: " << run.Errors();

        // One copy holds the root; a second start on it is told so and runs nothing.
        CChildProgram holder(WithScript("holder.txt", kToTheMap + kLongWait), "", readOnly.Mount());
        const auto until = Clock::now() + kHangGuard;
        while (!Held() && Clock::now() < until) {
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_TRUE(Held()) << holder.Errors();
        const fs::path secondShot = pictures / "read_only_root_second.png";
        CChildProgram second(WithScript("second.txt", "shot " + secondShot.string() + "\n"), "",
                             readOnly.Mount());
        ASSERT_TRUE(second.WaitForEnd(kHangGuard));
        EXPECT_EQ(second.Code(), 1) << second.Errors();
        EXPECT_NE(second.Errors().find("already runs on the device root"), std::string::npos)
            << second.Errors();
        EXPECT_NE(second.Errors().find("the script was not run"), std::string::npos) << second.Errors();
        EXPECT_FALSE(fs::exists(secondShot));
        holder.Signal(SIGTERM);
        ASSERT_TRUE(holder.WaitForEnd(kHangGuard));
        EXPECT_EQ(holder.Code(), 0) << holder.Errors();
        EXPECT_FALSE(Held());

        EXPECT_TRUE(Tree() == before) << "the read-only root changed";
    }
}

} // namespace
