/*
 * Builds a frame window around one pane view and takes it down again on close. LoadFrame hands the
 * creation context to CreateEx; OnCreate finds it in the creation parameters while the window is
 * being made, and OnCreateClient makes the view from it. The pane is kept as a window handle,
 * which is looked up or tested again when it is read. PostNcDestroy deletes the object, so a frame
 * must come from new.
 */
#include "platform/windows/frame_wnd.h"

#include "platform/base/resource_strings.h"
#include "platform/windows/doc_template.h"
#include "platform/windows/document.h"
#include "platform/windows/view.h"
#include "platform/windows/win_app.h"
#include "platform/windows/window_api.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) {
        cs.lpszClass = u"AfxFrameOrView";
    }
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD defaultStyle, CWnd* parent, CCreateContext* context) {
    CString resource;
    LoadResourceString(resourceId, resource);
    // The title is the text before the first newline: "Map\nSheet" gives Find 3 and the title
    // "Map". Without a newline Find answers -1 and the whole string is used.
    const int end = resource.Find(u'\n');
    const CString title = end < 0 ? resource : resource.Left(end);
    const CRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // Nothing of this object is touched afterwards: a frame whose creation failed has deleted itself.
    return CreateEx(0, nullptr, title, defaultStyle, screen, parent, resourceId, context);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) {
        return -1;
    }
    auto* context = cs ? static_cast<CCreateContext*>(cs->lpCreateParams) : nullptr;
    if (!OnCreateClient(cs, context)) {
        return -1;
    }
    RecalcLayout();
    return 0;
}

// A frame without a context or a view class is valid and stays empty; only a view that was asked
// for and cannot be made fails the creation.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    if (context && context->m_pNewViewClass) {
        return CreateView(context) ? TRUE : FALSE;
    }
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
    CObject* object = context->m_pNewViewClass->CreateObject(); // a constructor's exception leaves here
    auto* view = dynamic_cast<CWnd*>(object);
    if (!view) {
        // No window was made for the object, so it has to be freed here; deleting null is
        // harmless.
        delete object;
        return nullptr;
    }
    CRect client;
    GetClientRect(&client);
    // A view whose window is made and destroyed again has deleted itself.
    if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, client, this, id, context)) {
        return nullptr;
    }
    return view;
}

CView* CFrameWnd::GetActiveView() const {
    return dynamic_cast<CView*>(CWnd::FromHandle(m_hWndPane));
}

void CFrameWnd::SetActiveView(CView* view) {
    m_hWndPane = view ? view->m_hWnd : nullptr;
}

CDocument* CFrameWnd::GetActiveDocument() const {
    const CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL makeVisible) {
    if (CView* view = GetActiveView()) {
        view->OnInitialUpdate();
    }
    if (makeVisible) {
        ActivateFrame();
    }
}

void CFrameWnd::ActivateFrame(int showCommand) {
    ShowWindow(showCommand == -1 ? SW_SHOW : showCommand);
    SetForegroundWindow();
}

void CFrameWnd::OnClose() {
    // Set before anything is destroyed: this object may be gone by the end of the close, while the
    // shared Life can still be read.
    m_life->closed = true;
    CDocument* document = GetActiveDocument();
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // Closing the documents destroys this frame with them; what is left is destroyed below.
        app->CloseAllDocuments(FALSE);
        if (m_hWnd && ::IsWindow(m_hWnd)) {
            DestroyWindow();
        }
        return;
    }
    if (document && document->m_bAutoDelete) {
        bool otherFrame = false;
        for (CView* view : document->GetViews()) {
            // One view in another frame is enough to keep the document open, and then only this
            // window goes.
            otherFrame = otherFrame || view->GetParentFrame() != this;
        }
        if (!otherFrame) {
            document->OnCloseDocument();
            return;
        }
    }
    DestroyWindow();
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

void CFrameWnd::RecalcLayout() {
    // Does nothing until a pane is set; IsWindow covers a handle whose window has been destroyed
    // since.
    if (m_hWndPane && ::IsWindow(m_hWndPane)) {
        CRect client;
        GetClientRect(&client);
        ::MoveWindow(m_hWndPane, 0, 0, client.Width(), client.Height(), TRUE);
    }
}

void CFrameWnd::PostNcDestroy() {
    delete this;
}

CString CFrameWnd::DefaultClassName() const {
    return CString(u"AfxFrameOrView");
}
