// The framework's frame window: the top-level window of a document, which makes its view inside its own
// creation.
#pragma once

#include "platform/windows/window.h"

#include <memory>

class CDocTemplate;
class CDocument;
class CFrameWnd;
class CView;

// Style bit of the framework's frames: the document's name belongs in the title. Kept in the style; the
// window name is what PreCreateWindow leaves.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

// What a frame's creation needs to make its view; handed over as the creation parameters.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)

public:
    CFrameWnd();
    ~CFrameWnd() override;

    // The framework's frame class and the sunken client edge; the caller's style stays.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Makes the frame as a template does: titled with the first part of the template's document string,
    // the default style, the whole screen, with the context as creation parameters. When it fails the
    // frame may already be deleted (its window was made and destroyed).
    virtual BOOL LoadFrame(UINT resourceId, DWORD defaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);
    // Makes the client: the view of the creation context. -1 when that fails.
    int OnCreate(LPCREATESTRUCT cs) override;
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
    // Makes a view of the context's class as the frame's pane; null when the view cannot be made.
    CWnd* CreateView(CCreateContext* context, UINT id = 0);

    // The pane view, while its window lives.
    CView* GetActiveView() const;
    void SetActiveView(CView* view);
    CDocument* GetActiveDocument() const;

    // The document is complete: its views get OnInitialUpdate, and the frame is shown when asked.
    virtual void InitialUpdateFrame(CDocument* document, BOOL makeVisible);
    // Shows the frame (showCommand -1: SW_SHOW) and brings it to the top.
    virtual void ActivateFrame(int showCommand = -1);

    // The main window closes every document, which destroys the frame; the last frame of a document
    // closes its document; any other frame is destroyed.
    void OnClose() override;
    // The pane fills the frame.
    void OnSize(UINT type, int cx, int cy) override;
    void RecalcLayout();

protected:
    void PostNcDestroy() override;
    CString DefaultClassName() const override;

private:
    friend class CView;
    friend class CDocTemplate;

    HWND m_hWndPane = nullptr;
    // Shared with whoever makes the frame: it outlives a frame that deleted itself, and tells whether a
    // close request ended the frame rather than a failure of its own.
    struct Life {
        bool closed = false;
    };
    std::shared_ptr<Life> m_life = std::make_shared<Life>();
};
