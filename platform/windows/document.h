// The framework's document: the data object that a document template makes together with its frame and
// view. The views attach themselves when their windows are made and detach when they are deleted.
#pragma once

#include "platform/base/cstring.h"
#include "platform/windows/window.h"

#include <vector>

class CDocTemplate;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)

public:
    CDocument();
    ~CDocument() override;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // A new, empty document: the contents are deleted and the document is unmodified. TRUE.
    virtual BOOL OnNewDocument();
    // Destroys every frame that shows the document (and so its views), deletes the contents and, when
    // m_bAutoDelete is set, the document itself.
    virtual void OnCloseDocument();
    // Empties the document's data; nothing by default.
    virtual void DeleteContents();

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR title);
    BOOL IsModified() const { return m_bModified; }
    void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_views; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // Cleared while a template is still making the document's frame, so that a close then does not
    // delete the document under it.
    BOOL m_bAutoDelete = TRUE;

private:
    friend class CDocTemplate;

    CString m_strTitle;
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_views;
    CDocTemplate* m_pDocTemplate = nullptr;
};
