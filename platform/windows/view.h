// The framework's view: the child window that fills a frame and shows a document. A view lives on the heap
// for as long as its window (PostNcDestroy deletes it); the frame makes it through its run-time class.
#pragma once

#include "platform/windows/window.h"

class CDocument;
class CFrameWnd;

// The style the frame gives the view it makes.
constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE | WS_BORDER;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)

public:
    CView();
    // Detaches the view from its document.
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // The nearest frame window above the view; null when there is none.
    CFrameWnd* GetParentFrame() const;

    // A border becomes the sunken edge (WS_EX_CLIENTEDGE).
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Attaches the view to the document of the creation context (the creation parameters) and makes it
    // its frame's pane. -1 when the window's own creation fails.
    int OnCreate(LPCREATESTRUCT cs) override;
    // Paints through OnDraw.
    void OnPaint() override;

    virtual void OnDraw(CDC* dc);
    // Called once the frame and the document are complete: OnUpdate by default.
    virtual void OnInitialUpdate();
    // The document changed: the whole view is invalidated by default.
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);

protected:
    void PostNcDestroy() override;
    CString DefaultClassName() const override;

    CDocument* m_pDocument = nullptr;

private:
    friend class CDocument;
};
