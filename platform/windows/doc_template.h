// Document templates: the classes of a document, its frame and its view, and the resource whose text
// names them. The single-document template keeps at most one document and makes it on the new-document
// command (CWinApp::OnFileNew).
//
// The text of the template's resource holds seven parts separated by "\n": window title, document name,
// new-file name, filter name, filter extension, registry file type and file type name.
#pragma once

#include "platform/base/cstring.h"
#include "platform/windows/window.h"

#include <vector>

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };

    CDocTemplate(UINT resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);
    // Deletes the documents that are left.
    ~CDocTemplate() override;
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    // FALSE with `text` empty when the resource has no such part.
    virtual BOOL GetDocString(CString& text, DocStringIndex index) const;

    // A new document of the template's class, entered in the template; null when it cannot be made.
    virtual CDocument* CreateNewDocument();
    // A new frame for the document, made with its view; null when the frame or the view cannot be made.
    // When the frame was closed while it was being made (the program ended inside its creation), that is
    // no failure to report: FrameClosedWhileMade tells.
    virtual CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);
    bool FrameClosedWhileMade() const { return m_frameClosedWhileMade; }
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible = TRUE);
    // pathName null: a new document. Documents are never read from files here: a path fails. Null when
    // nothing was opened; the framework's message has then been shown.
    virtual CDocument* OpenDocumentFile(LPCTSTR pathName, BOOL makeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* document);

    virtual void AddDocument(CDocument* document);
    virtual void RemoveDocument(CDocument* document);
    const std::vector<CDocument*>& GetDocuments() const { return m_documents; }
    // Closes every document of the template.
    virtual void CloseAllDocuments(BOOL endSession);

protected:
    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;

private:
    std::vector<CDocument*> m_documents;
    bool m_frameClosedWhileMade = false;
};

class CSingleDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;

    // A second new document reuses the one there is, with its frame and view.
    CDocument* OpenDocumentFile(LPCTSTR pathName, BOOL makeVisible = TRUE) override;
};
