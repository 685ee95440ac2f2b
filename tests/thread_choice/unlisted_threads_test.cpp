// Tests of a file that the thread build does not compile, each reaching a thread by another of the calls
// that count themselves (platform/base/thread_reach.h). The thread choice's check must fail every one of
// them but the first, and the suite whose set-up starts a thread; check_unlisted_threads.cmake runs this
// program and reads its report.
#include "platform/audio/audio_output.h"
#include "platform/audio/wave_out.h"
#include "platform/base/kernel_object.h"
#include "platform/base/threads.h"
#include "platform/windows/close_signals.h"
#include "platform/windows/single_instance.h"
#include "platform/windows/storage_card_watch.h"
#include "tests/fixtures/pseudo_terminal.h"
#include "tests/fixtures/temp_device.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

UINT Nothing(LPVOID) {
    return 0;
}

void RunAThread() {
    CWinThread* thread = AfxBeginThread(&Nothing, nullptr, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    WaitForSingleObject(thread->m_hThread, INFINITE);
    delete thread;
}

TEST(UnlistedThreadTest, ReachingNoThreadPasses) {}

TEST(UnlistedThreadTest, AfxBeginThread) {
    RunAThread();
}

TEST(UnlistedThreadTest, AudioEngine) {
    DWORD volume = 0;
    waveOutGetVolume(nullptr, &volume);
}

TEST(UnlistedThreadTest, NullSinkClock) {
    SetAudioBackend(std::make_shared<CNullAudioSink>());
    SetAudioBackend(nullptr);
}

TEST(UnlistedThreadTest, SdlAudioOutput) {
    // Whether a device opens or not, the call is what reaches SDL's audio thread.
    CSdlAudioOutput::Open();
}

TEST(UnlistedThreadTest, CloseSignals) {
    ASSERT_TRUE(InstallCloseSignals());
    UninstallCloseSignals();
}

TEST(UnlistedThreadTest, InstanceGuard) {
    CTempDevice device;
    const HANDLE guard = CreateInstanceMutex(u"unlisted");
    ASSERT_NE(guard, nullptr);
    CloseHandle(guard);
}

TEST(UnlistedThreadTest, ActivateRunningInstance) {
    CTempDevice device;
    EXPECT_FALSE(ActivateRunningInstance(u"unlisted"));
}

TEST(UnlistedThreadTest, StorageCardWatch) {
    CTempDevice device;
    ASSERT_TRUE(InstallStorageCardWatch(60000));
    UninstallStorageCardWatch();
}

TEST(UnlistedThreadTest, PseudoTerminalTalker) {
    CPseudoTerminal terminal;
    terminal.Talk("x", 9600, 1);
    terminal.WaitTalked();
}

class UnlistedSuiteSetUpTest : public testing::Test {
protected:
    static void SetUpTestSuite() { RunAThread(); }
};

TEST_F(UnlistedSuiteSetUpTest, ReachesNoThreadItself) {}

} // namespace
