#include "platform/base/processes.h"
#include "tests/fixtures/ended_process.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(ProcessesTest, RunningProcessesAreThoseThatExistWhoeverTheyBelongTo) {
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
    EXPECT_TRUE(IsProcessRunning(GetCurrentProcessId()));
    // The process that started this one, and the host's first process, which may be another user's.
    EXPECT_TRUE(IsProcessRunning(static_cast<DWORD>(getppid())));
    EXPECT_TRUE(IsProcessRunning(1));
    EXPECT_FALSE(IsProcessRunning(EndedProcessId()));
    // Ids that would name process groups to the host.
    EXPECT_FALSE(IsProcessRunning(0));
    EXPECT_FALSE(IsProcessRunning(0xFFFFFFFFu));

    // A child that has ended exists until it is collected.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    siginfo_t ended{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT), 0);
    EXPECT_TRUE(IsProcessRunning(static_cast<DWORD>(child)));
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(IsProcessRunning(static_cast<DWORD>(child)));
}
