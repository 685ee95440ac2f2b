// The detail and photo screens of the travel-guide search: the chosen hit's description, scrolled a step
// at a time with the page buttons, and its photo from the photo archive of its category.
#include "common/common_services.h"
#include "engine/navi_engine.h"
#include "platform/windows/window_dc.h"
#include "search/dlg_guidebook.h"
#include "search/guidebook_detail_text.h"
#include "skin/skin_button.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"

#include <algorithm>

bool CDlgGuidebook::ChosenHasPhoto() const {
    return m_ChosenResult >= 0 && m_ChosenResult < m_ResultList.GetSize() &&
           !m_ResultList[m_ChosenResult].photo.IsEmpty();
}

void CDlgGuidebook::OnDetail(int row) {
    PlayClickSound();
    m_ChosenResult = m_ResultPages.ItemOf(row);
    ShowDetail();
    ShowScreen(TRAVEL_SCREEN_DETAIL);
    m_DetailOffset = 0;
    ScrollDetail(0);
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgGuidebook::ShowDetail() {
    const TravelResult& hit = m_ResultList[m_ChosenResult];
    TravelDetail detail = EmptyGuidebookDetail(hit.category);
    CString text;
    if (!std::holds_alternative<std::monostate>(detail)) {
        // A record the engine cannot read keeps its start values: only the category heading shows.
        m_Engine->GetTravelDetail(static_cast<std::int8_t>(hit.category), hit.detailOffset, detail);
        text = GuidebookDetailText(detail);
        m_SkinTextCaption->SetText(GuidebookPhotoCaption(detail));
    }
    m_SkinTextReading->SetText(hit.reading);
    m_SkinTextName->SetText(hit.name);

    // The height the whole text needs at the view's width, then the view's own size again.
    m_SkinTextDetail->SetMargins(0, 0, 0, 0);
    m_SkinTextDetail->SetText(text);
    {
        CClientDC dc(this);
        m_SkinTextDetail->FitToText(&dc);
    }
    m_DetailTextHeight = m_SkinTextDetail->GetHeight();
    m_SkinTextDetail->SetWidth(TRAVEL_DETAIL_VIEW_WIDTH);
    m_SkinTextDetail->SetHeight(TRAVEL_DETAIL_VIEW_HEIGHT);
}

void CDlgGuidebook::ScrollDetail(int delta) {
    const int limit = m_DetailTextHeight - TRAVEL_DETAIL_VIEW_HEIGHT;
    if (delta <= 0) {
        if (m_DetailOffset > 0)
            m_DetailOffset = std::max(m_DetailOffset + delta, 0);
    } else if (m_DetailOffset < limit) {
        m_DetailOffset = std::min(m_DetailOffset + delta, limit);
    }
    // The text is drawn shifted up by the offset and clipped to the view.
    m_SkinTextDetail->SetMargins(0, 0, -m_DetailOffset, 0);
    m_Pages.GetPrevious()->SetEnabled(m_DetailOffset > 0);
    m_Pages.GetNext()->SetEnabled(m_DetailOffset < limit);
}

void CDlgGuidebook::OnViewPhoto() {
    PlayClickSound();
    ShowPhoto();
    ShowScreen(TRAVEL_SCREEN_PHOTO);
}

void CDlgGuidebook::ShowPhoto() {
    const TravelResult& hit = m_ResultList[m_ChosenResult];
    const CString folder = m_Common->ExpandPath(u"GUIDEBOOK\\", CString()) + TravelPhotoFolder(hit.category);
    const CString path = m_Common->ExpandPath(folder + hit.photo, CString());
    // Asked for anew, so that the picture takes the image's own size again.
    m_SkinPicPhoto->SetImages(CString(), CString());
    m_SkinPicPhoto->SetImages(path, CString());
    // Below the head with the back button; a photo the archive lacks has no size and shows nothing.
    const int areaTop = m_SkinBtnBack->GetY() + m_SkinBtnBack->GetHeight();
    const GuidebookPhotoPlace place =
        PlaceGuidebookPhoto(m_SkinPicPhoto->GetWidth(), m_SkinPicPhoto->GetHeight(), areaTop);
    m_SkinPicPhoto->SetRect(place.x, place.y, place.width, place.height);
}

void CDlgGuidebook::OnViewMap() {
    PlayClickSound();
    const TravelResult& hit = m_ResultList[m_ChosenResult];
    ChoosePoint(hit.position, hit.name, hit.reading);
}
