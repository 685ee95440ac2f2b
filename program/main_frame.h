// The program's frame: a popup window without caption, system menu, sizing border or menu, named
// "Maplark", whose client is the view that runs the program.
#pragma once

#include "platform/windows/frame_wnd.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame() = default;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Makes the view, and with it runs the program (the view's window-creation handler). -1 when that fails.
    int OnCreate(LPCREATESTRUCT cs) override;
};
