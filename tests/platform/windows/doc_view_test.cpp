/*
 * Runs a single-document application from start-up to exit and checks the order in which its
 * objects and windows come and go. CShellApp registers a template of CTestDoc, CTestFrame and
 * CTestView; these note events in the ShellRun behind g_run and take their orders to fail from it.
 * The view's OnCreate plays the program itself: it measures the frame, then posts the close that
 * ends the message loop. The tests compare the whole journal, so moving a Note call or a base
 * class call changes the result. g_run has to be set before one of these objects is made and stay
 * set until the last is destroyed.
 */
#include "platform/base/exceptions.h"
#include "platform/base/resource_strings.h"
#include "platform/windows/doc_template.h"
#include "platform/windows/document.h"
#include "platform/windows/frame_wnd.h"
#include "platform/windows/message_box.h"
#include "platform/windows/view.h"
#include "platform/windows/win_app.h"
#include "tests/platform/windows/window_test_support.h"

namespace {

// Ties the template to the string that SetUp stores under this same number.
constexpr UINT kDocumentResource = 128;

// What the classes below saw, and how the test wants them to fail.
struct ShellRun {
    // Events in the order they happen, compared as a whole: one extra or missing entry fails the
    // test.
    std::vector<std::string> journal;
    // Read in the view's constructor before its note, so this failure leaves neither "view" nor
    // "~view" in the journal.
    bool viewThrows = false;
    bool viewCreateFails = false;
    bool newDocumentFails = false;
    // The program ends inside the view's creation, as a signal's close does.
    bool closedWhileMade = false;
    // Seen from inside the view's creation, where the program runs.
    bool documentAttached = false;
    // Starts as true, the opposite of what the test expects, so the check holds only if the view's
    // OnCreate really ran and wrote it.
    bool mainWindowDuringCreation = true;
    CString frameName;
    CString frameClass;
    DWORD frameStyle = 0;
    DWORD frameExStyle = 0;
    DWORD viewExStyle = 0;
    CRect viewRect;
};
// The framework makes document, frame and view from their run-time classes without arguments, so
// they reach the test's state through this pointer.
ShellRun* g_run = nullptr;

void Note(const std::string& what) {
    g_run->journal.push_back(what);
}

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)

public:
    CTestDoc() { Note("doc"); }
    ~CTestDoc() override { Note("~doc"); }
    BOOL OnNewDocument() override {
        Note("new");
        // The note comes first, so "new" is in the journal even when the document refuses.
        return g_run->newDocumentFails ? FALSE : CDocument::OnNewDocument();
    }
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

// The shell's frame: a popup without caption, border or menu, named "Maplark".
class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)

public:
    ~CTestFrame() override { Note("~frame"); }
    BOOL PreCreateWindow(CREATESTRUCT& cs) override {
        Note("frame:precreate");
        // The base class goes first; the masks below then also clear whatever styles it has put
        // in.
        if (!CFrameWnd::PreCreateWindow(cs)) {
            return FALSE;
        }
        // WS_CAPTION includes the WS_BORDER bit, so clearing it removes the thin border as well.
        cs.style = (cs.style & ~(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)) | WS_POPUP;
        cs.dwExStyle &= ~(WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE);
        // A literal lives for the whole program, so the pointer stays valid after this method
        // returns.
        cs.lpszName = u"Maplark";
        return TRUE;
    }
    int OnCreate(LPCREATESTRUCT cs) override {
        // Noted before the base call because the view is made inside that call; the other way
        // round "view" would precede "frame:create".
        Note("frame:create");
        return CFrameWnd::OnCreate(cs);
    }
};
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)

// The shell's view: the whole program runs inside its creation and ends by posting a close to the frame.
class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)

public:
    CTestView() {
        if (g_run->viewThrows) {
            // An object whose constructor throws gets no destructor call of its own class, hence
            // no "~view" for this case.
            AfxThrowMemoryException();
        }
        Note("view");
    }
    ~CTestView() override { Note("~view"); }
    BOOL PreCreateWindow(CREATESTRUCT& cs) override {
        const BOOL made = CView::PreCreateWindow(cs);
        cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
        return made;
    }
    int OnCreate(LPCREATESTRUCT cs) override {
        if (CView::OnCreate(cs) == -1) {
            return -1;
        }
        // Noted only once the base class has succeeded, so the entry also stands in the journal of
        // the case that fails just below.
        Note("view:create");
        if (g_run->viewCreateFails) {
            return -1;
        }
        if (g_run->closedWhileMade) {
            // Sent, not posted: the close is handled before this call returns, while the frame's
            // creation is still under way. The method then leaves at once without using the
            // windows again.
            GetParentFrame()->SendMessage(WM_CLOSE);
            return 0;
        }
        ShellRun& run = *g_run;
        CFrameWnd* frame = GetParentFrame();
        run.documentAttached = GetDocument() != nullptr && GetDocument()->GetViews().size() == 1;
        // Expected to be null here, as the main window is set only after the frame and its view
        // have been made.
        run.mainWindowDuringCreation = AfxGetMainWnd() != nullptr;
        frame->GetWindowText(run.frameName);
        run.frameStyle = frame->GetStyle();
        run.frameExStyle = frame->GetExStyle();
        run.viewExStyle = GetExStyle();
        // The start-up places the frame; the view follows it.
        frame->MoveWindow(0, 0, 640, 360);
        // Read after the frame has moved. The frame has no borders and sits at 0,0, so a view that
        // fills it reports 0, 0, 640, 360.
        GetWindowRect(&run.viewRect);
        // Posted so that it waits for the message loop; "new" and "shown" are noted before the
        // teardown begins.
        frame->PostMessage(WM_CLOSE);
        return 0;
    }
};
IMPLEMENT_DYNCREATE(CTestView, CView)

class CShellApp : public CWinApp {
public:
    // Both values are copied during start-up, because the main window is gone when AfxWinMain
    // returns. The pointer may then be compared with null but not followed.
    BOOL shown = FALSE;
    CWnd* mainWindow = nullptr;

    BOOL InitInstance() override {
        SetRegistryKey(u"local application");
        AddDocTemplate(new CSingleDocTemplate(kDocumentResource, RUNTIME_CLASS(CTestDoc),
                                              RUNTIME_CLASS(CTestFrame), RUNTIME_CLASS(CTestView)));
        CCommandLineInfo info;
        ParseCommandLine(info);
        // Returning here skips the "shown" note, which is why no journal of the failure cases
        // contains it.
        if (!ProcessShellCommand(info)) {
            return FALSE;
        }
        mainWindow = m_pMainWnd;
        shown = m_pMainWnd->IsWindowVisible();
        Note("shown");
        return TRUE;
    }
};

class DocViewTest : public WindowLayerTest {
protected:
    ShellRun run;
    std::vector<CString> boxes;

    void SetUp() override {
        // The pointer follows the fixture's own member, so assigning a fresh ShellRun to run
        // resets the state without setting g_run again.
        g_run = &run;
        SetResourceString(AFX_IDS_APP_TITLE, CString(u"KT-482"));
        // Seven fields parted by newlines, in the order of a document template string. An empty
        // field keeps its newline, or the later ones would shift; here the second, fourth and
        // fifth are empty.
        SetResourceString(kDocumentResource,
                          CString(u"Corvane\n\nCorvane\n\n\nCorvane.Document\nCorvane Document"));
        // Answers at once, so no drawn box waits for input. The lambda holds the fixture's
        // address, so TearDown has to remove it before the fixture goes.
        SetMessageBoxPresenter([this](const MessageBoxRequest& request) {
            boxes.push_back(request.text);
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxPresenter({});
        g_run = nullptr;
    }
};

TEST_F(DocViewTest, TheNewDocumentMakesFrameAndViewAndTheCloseEndsThemAll) {
    // AfxWinMain is given no application, so the object has to exist before the call.
    CShellApp app;
    EXPECT_EQ(AfxWinMain(), 0);
    EXPECT_EQ(AfxGetAppTitle(), CString(u"KT-482"));
    EXPECT_EQ(app.m_pszRegistryKey, CString(u"local application"));
    // Document, frame, view inside the frame's creation, and only then the new document and the main
    // window; the posted close tears the view, the document and the frame down.
    EXPECT_EQ(run.journal,
              (std::vector<std::string>{"doc", "frame:precreate", "frame:create", "view", "view:create",
                                        "new", "shown", "~view", "~doc", "~frame"}));
    EXPECT_TRUE(run.documentAttached);
    EXPECT_FALSE(run.mainWindowDuringCreation);
    EXPECT_TRUE(app.shown);
    EXPECT_NE(app.mainWindow, nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_TRUE(boxes.empty());

    EXPECT_EQ(run.frameName, CString(u"Maplark"));
    // The mask keeps WS_POPUP, so one comparison proves that bit set and the other three styles
    // cleared.
    EXPECT_EQ(run.frameStyle & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_POPUP), WS_POPUP);
    EXPECT_EQ(run.frameExStyle & (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE), 0u);
    EXPECT_EQ(run.viewExStyle & WS_EX_CLIENTEDGE, 0u);
    EXPECT_EQ(run.viewRect, CRect(0, 0, 640, 360));
}

TEST_F(DocViewTest, FailuresAndAnEarlyCloseLeaveNoWindowAndNoDocument) {
    struct Case {
        const char* name;
        // A pointer to member lets each row name the flag that its run switches on.
        bool ShellRun::*failure;
        std::vector<std::string> journal;
        bool message;
    };
    // In these rows the frame goes before the document, whereas the normal close destroys the
    // document first. A box is expected only where the view could not be made.
    const Case cases[] = {
        {"view constructor",
         &ShellRun::viewThrows,
         {"doc", "frame:precreate", "frame:create", "~frame", "~doc"},
         true},
        {"view creation",
         &ShellRun::viewCreateFails,
         {"doc", "frame:precreate", "frame:create", "view", "view:create", "~view", "~frame", "~doc"},
         true},
        {"new document",
         &ShellRun::newDocumentFails,
         {"doc", "frame:precreate", "frame:create", "view", "view:create", "new", "~view", "~frame", "~doc"},
         false},
        {"close while made",
         &ShellRun::closedWhileMade,
         {"doc", "frame:precreate", "frame:create", "view", "view:create", "~view", "~frame", "~doc"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run = ShellRun{};
        run.*c.failure = true;
        boxes.clear();
        CShellApp app;
        // The exit code is 0 for a failed start too, so only the journal and the boxes tell the
        // cases apart.
        EXPECT_EQ(AfxWinMain(), 0);
        EXPECT_EQ(run.journal, c.journal);
        EXPECT_EQ(FindWindow(nullptr, u"Maplark"), nullptr);
        if (c.message) {
            EXPECT_EQ(boxes, std::vector<CString>{CString(u"空のドキュメントの作成に失敗しました。")});
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

TEST_F(DocViewTest, RunTimeClassesMakeObjectsOfTheirKind) {
    const CRuntimeClass* viewClass = RUNTIME_CLASS(CTestView);
    EXPECT_STREQ(viewClass->m_lpszClassName, "CTestView");
    EXPECT_TRUE(viewClass->IsDerivedFrom(RUNTIME_CLASS(CView)));
    EXPECT_TRUE(viewClass->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(viewClass->IsDerivedFrom(RUNTIME_CLASS(CDocument)));
    // The caller owns what CreateObject returns. The document notes its own end, so it has to die
    // before TearDown clears g_run, which the scope of this pointer ensures.
    std::unique_ptr<CObject> document(RUNTIME_CLASS(CTestDoc)->CreateObject());
    EXPECT_TRUE(document->IsKindOf(RUNTIME_CLASS(CDocument)));
    // CView's record answers questions of kinship but makes no object; the result is null, not an
    // exception.
    EXPECT_EQ(RUNTIME_CLASS(CView)->CreateObject(), nullptr);
}

} // namespace
