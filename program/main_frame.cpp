#include "program/main_frame.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

namespace {
const CString kFrameWindowName = u"Maplark";
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs)) {
        return FALSE;
    }
    // The frame has no menu (the device's frames get none; a menu handle is only ever null here).
    cs.hMenu = nullptr;
    cs.style = (cs.style & ~(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)) | WS_POPUP;
    cs.dwExStyle &= ~(WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE);
    cs.lpszName = kFrameWindowName;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1) {
        return -1;
    }
    return 0;
}
