/*
 * Ties a view's window to its document and its frame. Creation adds the view to the document named
 * in the creation context and makes it the frame's pane, painting goes through OnDraw, and the end
 * of the window deletes the object, whose destructor leaves the document.
 */
#include "platform/windows/view.h"

#include "platform/draw/cdc.h"
#include "platform/windows/document.h"
#include "platform/windows/frame_wnd.h"
#include "platform/windows/window_dc.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

CView::CView() = default;

CView::~CView() {
    if (m_pDocument) {
        m_pDocument->RemoveView(this);
    }
}

CFrameWnd* CView::GetParentFrame() const {
    for (CWnd* parent = GetParent(); parent; parent = parent->GetParent()) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) {
            return frame;
        }
    }
    return nullptr;
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    if (cs.style & WS_BORDER) {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        cs.style &= ~WS_BORDER;
    }
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) {
        return -1;
    }
    // The cast is unchecked: whoever creates a view passes a CCreateContext or null as the
    // creation parameters.
    const auto* context = cs ? static_cast<const CCreateContext*>(cs->lpCreateParams) : nullptr;
    if (context && context->m_pCurrentDoc) {
        context->m_pCurrentDoc->AddView(this);
    }
    // The frame lays its pane out from now on, also while the rest of this creation runs.
    if (CFrameWnd* frame = GetParentFrame(); frame && !frame->GetActiveView()) {
        // A frame that already has an active view keeps its pane.
        frame->m_hWndPane = m_hWnd;
    }
    return 0;
}

void CView::OnPaint() {
    PAINTSTRUCT paint;
    CDC* dc = BeginPaint(&paint);
    OnDraw(dc);
    EndPaint(&paint);
}

void CView::OnDraw(CDC*) {}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*) {
    Invalidate(TRUE);
}

void CView::PostNcDestroy() {
    // No member may be touched after this, by this call or its callers.
    delete this;
}

CString CView::DefaultClassName() const {
    return CString(u"AfxFrameOrView");
}
