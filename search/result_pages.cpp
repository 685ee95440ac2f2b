/*
 * Keeps the current page of a list and sets the page controls to match. The item count is not
 * stored, so the caller passes the current one each time, and a new list needs SetPage because
 * nothing here resets the page. Changing the page does not touch the controls; UpdateControls has
 * to follow.
 */
#include "search/result_pages.h"

#include "skin/skin_button.h"
#include "skin/skin_text.h"

int CResultPages::PageCount(int items) {
    return items > 0 ? (items + RESULT_ROWS_PER_PAGE - 1) / RESULT_ROWS_PER_PAGE : 0;
}

bool CResultPages::Step(int direction, int items) {
    if (direction > 0 && m_Page < PageCount(items) - 1) {
        ++m_Page;
        return true;
    }
    if (direction < 0 && m_Page > 0) {
        --m_Page;
        return true;
    }
    return false;
}

void CResultPages::FirstOrLast(int items) {
    const int last = PageCount(items) - 1;
    // An empty list gives last = -1 and a single page gives 0; both end on page 0, so the page
    // never becomes negative here.
    m_Page = m_Page == last ? 0 : (last > 0 ? last : 0);
}

bool CResultPages::FastScroll(int direction, int items) {
    const int before = m_Page;
    // Step refuses to pass either end, so surplus rounds do nothing: with 40 items, page index 3
    // moves on to 7 and stays there. The next call then answers false.
    if (direction != 0)
        for (int step = 0; step < RESULT_FAST_SCROLL_PAGES; ++step)
            Step(direction, items);
    return m_Page != before;
}

void CResultPages::SetControls(CSkinText* label, CSkinButton* previous, CSkinButton* next,
                               CSkinButton* firstLast) {
    m_Label = label;
    m_Previous = previous;
    m_Next = next;
    m_FirstLast = firstLast;
}

void CResultPages::ShowControls(bool visible) {
    for (CSkinControl* control :
         {static_cast<CSkinControl*>(m_Label), static_cast<CSkinControl*>(m_Previous),
          static_cast<CSkinControl*>(m_Next), static_cast<CSkinControl*>(m_FirstLast)})
        if (control != nullptr)
            control->SetVisible(visible);
}

void CResultPages::PlaceControls(int x, int labelY) {
    for (CSkinControl* control :
         {static_cast<CSkinControl*>(m_Label), static_cast<CSkinControl*>(m_Previous),
          static_cast<CSkinControl*>(m_Next), static_cast<CSkinControl*>(m_FirstLast)})
        if (control != nullptr)
            control->SetX(x);
    if (m_Label != nullptr)
        m_Label->SetY(labelY);
}

void CResultPages::UpdateControls(int items, bool placeholderOnly) {
    // A single placeholder row still counts as one item and one page; without this flag the label
    // would read "1/1" for a list without hits.
    const bool real = items > 0 && !placeholderOnly;
    const int pages = PageCount(items);
    if (m_Label != nullptr) {
        CString label;
        if (real)
            label.Format(u"%d/%d", m_Page + 1, pages);
        m_Label->SetText(label);
    }
    if (m_Previous != nullptr)
        m_Previous->SetEnabled(m_Page > 0);
    if (m_Next != nullptr)
        m_Next->SetEnabled(real && m_Page < pages - 1);
    if (m_FirstLast != nullptr)
        m_FirstLast->SetEnabled(items > RESULT_ROWS_PER_PAGE);
}
