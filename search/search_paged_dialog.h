// A search screen with one result list on show at a time, five rows a page, moved by the page buttons: one
// page on or back (nothing more when a held button has already scrolled), the first page from the last one
// and else the last page, ten pages a step while held. The screen says which list is shown.
#pragma once

#include "search/result_pages.h"
#include "search/search_dialog.h"

class CSearchPagedDialog : public CSearchDialog {
public:
    using CSearchDialog::CSearchDialog;

    virtual void OnNextPage();
    virtual void OnPrevPage();
    void OnFirstLastPage();
    void OnAutoRepeat(int phase, int parameter) override;

    static void NextPageClickCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                      CSkinControl* control);
    static void PrevPageClickCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                      CSkinControl* control);
    static void FirstLastPageCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                      CSkinControl* control);

protected:
    // The list the page buttons move: whether one is shown, its length for the pages, its page, and its
    // drawing at the page.
    virtual bool IsListShown() const = 0;
    virtual int PagedItems() const = 0;
    virtual int GetListPage() const { return m_Pages.GetPage(); }
    virtual void SetListPage(int page) { m_Pages.SetPage(page); }
    virtual void DrawListPage() = 0;

    // The page buttons and label at their usual places, handed to m_Pages, their clicks to the handlers
    // above.
    void CreatePagedControls();

    CResultPages m_Pages;
};
