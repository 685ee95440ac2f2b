#include "platform/windows/document.h"

#include "platform/windows/doc_template.h"
#include "platform/windows/frame_wnd.h"
#include "platform/windows/view.h"
#include "platform/windows/window_api.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::CDocument() = default;

CDocument::~CDocument() {
    // A view whose deletion waits for its own handler to return must not reach back into this document.
    for (CView* view : m_views) {
        view->m_pDocument = nullptr;
    }
    if (m_pDocTemplate) {
        m_pDocTemplate->RemoveDocument(this);
    }
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    const BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE; // closing the frames must not delete the document under this call
    const std::vector<CView*> views = m_views;
    for (CView* view : views) {
        if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) {
            continue; // went with an earlier frame
        }
        const HWND frame = view->GetParentFrame() ? view->GetParentFrame()->m_hWnd : view->m_hWnd;
        if (frame && ::IsWindow(frame)) {
            ::DestroyWindow(frame);
        }
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete) {
        delete this;
    }
}

void CDocument::DeleteContents() {}

void CDocument::SetTitle(LPCTSTR title) {
    m_strTitle = title ? CString(title) : CString();
}

void CDocument::AddView(CView* view) {
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end()) {
        m_views.push_back(view);
        view->m_pDocument = this;
    }
}

void CDocument::RemoveView(CView* view) {
    if (auto found = std::find(m_views.begin(), m_views.end(), view); found != m_views.end()) {
        m_views.erase(found);
        view->m_pDocument = nullptr;
    }
}
