/*
 * Moves the shown list by pages in answer to the page buttons. A handler copies the list's page
 * into m_Pages, lets the paging code step it, writes the result back through SetListPage, then
 * draws and redraws. The copying matters because a derived screen may override GetListPage and
 * SetListPage to keep the page elsewhere.
 */
#include "search/search_paged_dialog.h"

void CSearchPagedDialog::OnNextPage() {
    m_Pages.SetPage(GetListPage());
    // False means the page stays as it is, so nothing is written back or drawn.
    if (ClickPageStep(m_Pages, +1, PagedItems())) {
        SetListPage(m_Pages.GetPage());
        DrawListPage();
        m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    }
}

void CSearchPagedDialog::OnPrevPage() {
    m_Pages.SetPage(GetListPage());
    if (ClickPageStep(m_Pages, -1, PagedItems())) {
        SetListPage(m_Pages.GetPage());
        DrawListPage();
        m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    }
}

// Unlike the single steps, this draws without asking whether the page changed.
void CSearchPagedDialog::OnFirstLastPage() {
    m_Pages.SetPage(GetListPage());
    ClickFirstOrLast(m_Pages, PagedItems());
    SetListPage(m_Pages.GetPage());
    DrawListPage();
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CSearchPagedDialog::OnAutoRepeat(int, int parameter) {
    // A repeat is ignored while there is no canvas or no list to scroll.
    if (m_Canvas == nullptr || !IsListShown())
        return;
    m_Pages.SetPage(GetListPage());
    if (m_Pages.FastScroll(parameter, PagedItems())) {
        SetListPage(m_Pages.GetPage());
        DrawListPage();
        m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    }
}

void CSearchPagedDialog::NextPageClickCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CSearchPagedDialog::OnNextPage);
}

void CSearchPagedDialog::PrevPageClickCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CSearchPagedDialog::OnPrevPage);
}

void CSearchPagedDialog::FirstLastPageCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CSearchPagedDialog::OnFirstLastPage);
}

void CSearchPagedDialog::CreatePagedControls() {
    CreatePageControls(m_Pages, &CSearchPagedDialog::PrevPageClickCallback,
                       &CSearchPagedDialog::NextPageClickCallback,
                       &CSearchPagedDialog::FirstLastPageCallback);
}
