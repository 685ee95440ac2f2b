/*
 * Builds a document, its frame and its view from run-time classes and ties them together. The
 * template owns the documents in its list, and each one points back to it, so AddDocument and
 * RemoveDocument change both sides together. OpenDocumentFile sets the order: document, frame,
 * title, OnNewDocument, main window, first update. While it makes or discards a frame it clears
 * the document's m_bAutoDelete, so that only one party deletes the document.
 */
#include "platform/windows/doc_template.h"

#include "platform/base/exceptions.h"
#include "platform/base/resource_strings.h"
#include "platform/windows/document.h"
#include "platform/windows/frame_wnd.h"
#include "platform/windows/message_box.h"
#include "platform/windows/view.h"
#include "platform/windows/win_app.h"

#include <algorithm>
#include <memory>

namespace {

// An object of the class, or null when the class makes none, makes one of another kind, or its
// constructor raises a framework exception.
template <class T>
T* CreateOfKind(const CRuntimeClass* runtimeClass) {
    if (!runtimeClass) {
        return nullptr;
    }
    // Holds the object until the cast succeeds, so an object of the wrong kind is deleted on
    // return.
    std::unique_ptr<CObject> object;
    try {
        object.reset(runtimeClass->CreateObject());
    } catch (CException& e) {
        e.Delete();
        return nullptr;
    }
    T* typed = dynamic_cast<T*>(object.get());
    if (typed) {
        object.release();
    }
    return typed;
}

void ReportFailedDocument() {
    CString text;
    LoadResourceString(AFX_IDP_FAILED_TO_CREATE_DOC, text);
    AfxMessageBox(text);
}

} // namespace

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* documentClass,
                           const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(documentClass), m_pFrameClass(frameClass),
      m_pViewClass(viewClass) {}

CDocTemplate::~CDocTemplate() {
    // The loop ends because each document's destructor calls RemoveDocument through
    // m_pDocTemplate, which shrinks the list.
    while (!m_documents.empty()) {
        delete m_documents.back(); // removes itself
    }
}

BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const {
    CString resource;
    LoadResourceString(m_nIDResource, resource);
    // Skips one newline per part before the wanted one. With "App\nDoc\nNew" and docName (1), the
    // first newline is at 3, so start becomes 4; the next is at 7, and Mid(4, 3) gives "Doc". The
    // last part has no newline after it and runs to the end. An empty part answers FALSE just like
    // a missing one.
    int start = 0;
    for (int part = 0; part < index; ++part) {
        const int end = resource.Find(u'\n', start);
        if (end < 0) {
            text.Empty();
            return FALSE;
        }
        start = end + 1;
    }
    const int end = resource.Find(u'\n', start);
    text = end < 0 ? resource.Mid(start) : resource.Mid(start, end - start);
    return text.IsEmpty() ? FALSE : TRUE;
}

CDocument* CDocTemplate::CreateNewDocument() {
    CDocument* document = CreateOfKind<CDocument>(m_pDocClass);
    if (document) {
        AddDocument(document);
    }
    return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other) {
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = document;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    m_frameClosedWhileMade = false;
    CFrameWnd* frame = CreateOfKind<CFrameWnd>(m_pFrameClass);
    if (!frame) {
        return nullptr;
    }
    // A frame whose window was made and destroyed again has deleted itself; one that never got a window
    // (its PreCreateWindow refused) has not.
    const std::shared_ptr<CFrameWnd::Life> life = frame->m_life;
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        // One reference is the local copy, so a count above 1 means the frame still holds its own
        // and still exists. At a count of 1 the frame has deleted itself and must not be touched;
        // only life may be read.
        if (life.use_count() > 1) {
            delete frame;
        }
        m_frameClosedWhileMade = life->closed;
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible) {
    frame->InitialUpdateFrame(document, makeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* document) {
    CString title;
    if (!GetDocString(title, docName)) {
        LoadResourceString(AFX_IDS_UNTITLED, title);
    }
    document->SetTitle(title);
}

void CDocTemplate::AddDocument(CDocument* document) {
    // A document already listed is left alone, since a duplicate entry would outlive the single
    // erase in RemoveDocument.
    if (std::find(m_documents.begin(), m_documents.end(), document) == m_documents.end()) {
        m_documents.push_back(document);
        document->m_pDocTemplate = this;
    }
}

void CDocTemplate::RemoveDocument(CDocument* document) {
    if (auto found = std::find(m_documents.begin(), m_documents.end(), document);
        found != m_documents.end()) {
        m_documents.erase(found);
        document->m_pDocTemplate = nullptr;
    }
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    // Works on a copy, because closing a document can delete it and so change m_documents. The
    // search skips documents that went along with an earlier one; their pointers are compared but
    // not followed.
    const std::vector<CDocument*> documents = m_documents;
    for (CDocument* document : documents) {
        if (std::find(m_documents.begin(), m_documents.end(), document) != m_documents.end()) {
            document->OnCloseDocument();
        }
    }
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR pathName, BOOL makeVisible) {
    if (pathName) {
        ReportFailedDocument();
        return nullptr;
    }
    CDocument* document = GetDocuments().empty() ? nullptr : GetDocuments().front();
    CFrameWnd* frame = nullptr;
    const bool created = document == nullptr;
    if (created) {
        document = CreateNewDocument();
        if (!document) {
            ReportFailedDocument();
            return nullptr;
        }
        // A close that reaches the frame while it is being made must leave the document to this call.
        const BOOL autoDelete = document->m_bAutoDelete;
        document->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(document, nullptr);
        document->m_bAutoDelete = autoDelete;
        if (!frame) {
            if (!FrameClosedWhileMade()) {
                ReportFailedDocument();
            }
            delete document;
            return nullptr;
        }
    } else {
        // A reused document takes the first frame found through its views; frame stays null when
        // no view has one.
        for (CView* view : document->GetViews()) {
            if ((frame = view->GetParentFrame()) != nullptr) {
                break;
            }
        }
    }
    // Set before OnNewDocument, so an override of that can still replace the title.
    SetDefaultTitle(document);
    if (!document->OnNewDocument()) {
        if (created) {
            // Destroying the frame may close the document; with the flag cleared, the delete below
            // is the only one. A reused document is kept, with its frame.
            const BOOL autoDelete = document->m_bAutoDelete;
            document->m_bAutoDelete = FALSE;
            frame->DestroyWindow();
            document->m_bAutoDelete = autoDelete;
            delete document;
        }
        return nullptr;
    }
    CWinApp* app = AfxGetApp();
    // Reached only after OnNewDocument succeeded. This is the pointer AfxNoteWindowDestroyed
    // compares with before it posts the quit message.
    if (created && app && !app->m_pMainWnd) {
        app->m_pMainWnd = frame;
    }
    if (frame) {
        InitialUpdateFrame(frame, document, makeVisible);
    }
    return document;
}
