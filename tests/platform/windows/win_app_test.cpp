#include "platform/windows/message_box.h"
#include "platform/windows/win_app.h"
#include "tests/platform/windows/window_test_support.h"

namespace {

// An application whose start-up makes a main window, as the single-document start-up does, and whose
// InitInstance can be made to fail.
class CTestApp : public CWinApp {
public:
    explicit CTestApp(bool succeed) : CWinApp(u"KT-482"), m_succeed(succeed) {}

    CProbeWnd frame;
    std::vector<std::string> steps;

    BOOL InitInstance() override {
        steps.push_back("init");
        frame.CreateEx(0, nullptr, u"Maplark", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 480), nullptr);
        m_pMainWnd = &frame;
        if (!m_succeed) {
            return FALSE;
        }
        // The program has run; what is left is the close it posted to its frame.
        frame.PostMessage(WM_CLOSE);
        return TRUE;
    }
    int ExitInstance() override {
        steps.push_back("exit");
        return CWinApp::ExitInstance() + 10;
    }

private:
    bool m_succeed;
};

using WinAppTest = WindowLayerTest;

TEST_F(WinAppTest, RunEndsWhenTheMainWindowIsDestroyed) {
    CTestApp app(true);
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxGetThread(), &app);
    EXPECT_EQ(AfxGetAppTitle(), CString(u"KT-482"));
    EXPECT_EQ(AfxWinMain(), 10);
    EXPECT_EQ(app.steps, (std::vector<std::string>{"init", "exit"}));
    EXPECT_EQ(app.frame.m_hWnd, nullptr);
    EXPECT_EQ(app.frame.Count(WM_CLOSE), 1);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(WinAppTest, AFailedInitInstanceDestroysTheMainWindowAndExits) {
    CTestApp app(false);
    EXPECT_EQ(AfxWinMain(), 10);
    EXPECT_EQ(app.steps, (std::vector<std::string>{"init", "exit"}));
    EXPECT_EQ(app.frame.m_hWnd, nullptr);
    EXPECT_EQ(app.frame.Count(WM_CLOSE), 0);
}

} // namespace
