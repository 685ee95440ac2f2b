// The paging of a result list: five rows a page, a page label "p/n" and the previous-page, next-page and
// first / last buttons, with the fast scroll of a held page button (ten pages a step, stopping at either
// end). The list itself and the drawing of its rows belong to the screen; this keeps the page and decides
// what the page controls show.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

class CSkinButton;
class CSkinText;

constexpr int RESULT_ROWS_PER_PAGE = 5;
// Pages moved by one step of a held page button.
constexpr int RESULT_FAST_SCROLL_PAGES = 10;

class CResultPages {
public:
    // (n + 4) / 5; 0 for an empty list.
    static int PageCount(int items);

    int GetPage() const { return m_Page; }
    void SetPage(int page) { m_Page = page; }
    // The list index that a row of the page shows.
    int ItemOf(int row) const { return RESULT_ROWS_PER_PAGE * m_Page + row; }

    // One page on (+1) or back (-1) when there is one; TRUE when the page changed.
    bool Step(int direction, int items);
    // The first page from the last one, else the last page.
    void FirstOrLast(int items);
    // The held button's step: ten single steps in the direction; 0 moves nothing. TRUE when the page
    // changed.
    bool FastScroll(int direction, int items);

    // The page controls the screen made (any may be null).
    void SetControls(CSkinText* label, CSkinButton* previous, CSkinButton* next, CSkinButton* firstLast);
    CSkinText* GetLabel() const { return m_Label; }
    CSkinButton* GetPrevious() const { return m_Previous; }
    CSkinButton* GetNext() const { return m_Next; }
    CSkinButton* GetFirstLast() const { return m_FirstLast; }
    void ShowControls(bool visible);
    // Moves the buttons and the label to the column at x, the label to labelY.
    void PlaceControls(int x, int labelY);
    // The label "p/n" (empty when the list shows no real items: empty, or only a placeholder row) and the
    // buttons: previous while not on the first page, next while not on the last of a list of real items,
    // first / last when the list holds more than one page's rows.
    void UpdateControls(int items, bool placeholderOnly);

private:
    int m_Page = 0;
    CSkinText* m_Label = nullptr;
    CSkinButton* m_Previous = nullptr;
    CSkinButton* m_Next = nullptr;
    CSkinButton* m_FirstLast = nullptr;
};
