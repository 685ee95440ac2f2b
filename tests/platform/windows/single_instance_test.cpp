#include "platform/files/device_paths.h"
#include "platform/windows/single_instance.h"
#include "tests/fixtures/temp_device.h"
#include "tests/platform/windows/window_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The other start: this test program run again with only the helper test below, in the device root that
// the variable names. It takes the guard, says what it found on its standard output and holds on until
// its standard input closes or it is killed.
constexpr const char* kHelperRootVariable = "MAPLARK_INSTANCE_HELPER_ROOT";

TEST(SingleInstanceHelper, TakesTheGuardAndHolds) {
    const char* root = std::getenv(kHelperRootVariable);
    if (!root) {
        GTEST_SKIP() << "the other start of SingleInstanceTest";
    }
    SetDeviceRoot(root);
    const HANDLE guard = CreateInstanceMutex(u"KT-482");
    std::printf("instance: %s\n", !guard                                   ? "failed"
                                  : GetLastError() == ERROR_ALREADY_EXISTS ? "second"
                                                                           : "first");
    std::fflush(stdout);
    char byte;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    CloseHandle(guard);
}

// A started helper, with its standard input and output.
class CHelper {
public:
    explicit CHelper(const std::filesystem::path& root) {
        int input[2], output[2];
        EXPECT_EQ(pipe2(input, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(output, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            environment.emplace_back(*entry);
        }
        environment.push_back(std::string(kHelperRootVariable) + "=" + root.string());
        std::vector<char*> envp;
        for (std::string& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        std::string program = "/proc/self/exe";
        std::string filter = "--gtest_filter=SingleInstanceHelper.TakesTheGuardAndHolds";
        char* argv[] = {program.data(), filter.data(), nullptr};
        EXPECT_EQ(posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        m_input = input[1];
        m_output = fdopen(output[0], "r");
    }
    ~CHelper() {
        if (m_pid > 0) {
            Kill();
        }
        if (m_input >= 0) {
            close(m_input);
        }
        if (m_output) {
            fclose(m_output);
        }
    }

    // What the helper found: "first", "second" or "failed"; empty when it said nothing.
    std::string Found() {
        char line[512];
        while (fgets(line, sizeof line, m_output)) {
            const std::string text(line);
            if (text.rfind("instance: ", 0) == 0) {
                return text.substr(10, text.find('\n') - 10);
            }
        }
        return {};
    }
    // Ends the helper the way a crash does: no code of it runs any more.
    void Kill() {
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    FILE* m_output = nullptr;
};

using SingleInstanceTest = WindowLayerTest;

TEST_F(SingleInstanceTest, ASecondStartFindsTheFirstAndACrashLeavesNoStaleGuard) {
    CTempDevice device;
    CHelper first(device.Root());
    ASSERT_EQ(first.Found(), "first");

    // Another process holds the guard: this start is the second, and the first one answers its call.
    const HANDLE second = CreateInstanceMutex(u"KT-482");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(ActivateRunningInstance(u"KT-482"));
    CloseHandle(second);
    CHelper third(device.Root());
    EXPECT_EQ(third.Found(), "second");

    // The first start crashes: the guard goes with it, and the next start is the first again.
    first.Kill();
    const HANDLE next = CreateInstanceMutex(u"KT-482");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CHelper fourth(device.Root());
    EXPECT_EQ(fourth.Found(), "second");
    CloseHandle(next);
}

TEST_F(SingleInstanceTest, TheCallOfASecondStartRaisesTheMainFrame) {
    CTempDevice device;
    const HANDLE guard = CreateInstanceMutex(u"KT-482");
    ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
    CProbeWnd frame, other;
    ASSERT_TRUE(frame.CreateTop(CRect(0, 0, 800, 480)));
    ASSERT_TRUE(other.CreateTop(CRect(0, 0, 800, 480)));
    ASSERT_EQ(GetForegroundWindow(), other.m_hWnd);

    // The second start's call comes through the socket; the frame rises when the queue is served.
    EXPECT_TRUE(ActivateRunningInstance(u"KT-482"));
    Drain();
    EXPECT_EQ(GetForegroundWindow(), frame.m_hWnd);

    // Once the guard is given up, nobody answers and the name is free again.
    CloseHandle(guard);
    EXPECT_FALSE(ActivateRunningInstance(u"KT-482"));
    const HANDLE again = CreateInstanceMutex(u"KT-482");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(again);
}

TEST_F(SingleInstanceTest, GuardsOfOtherNamesAndDeviceRootsAreApart) {
    CTempDevice device;
    const HANDLE guard = CreateInstanceMutex(u"KT-482");
    ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
    const HANDLE other = CreateInstanceMutex(u"../KT-482");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(device.Root() / ".instance" / "___KT-482.lock"));
    {
        CTempDevice otherDevice;
        const HANDLE elsewhere = CreateInstanceMutex(u"KT-482");
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        CloseHandle(elsewhere);
    }
    CloseHandle(other);
    CloseHandle(guard);
}

} // namespace
