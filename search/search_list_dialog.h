// The frame of the search screens that list what they find five rows a page and take a name or a kana
// row from the user: the address, facility-name and campsite searches. It builds the controls they share
// (the twelve kana index keys, the region rows with their group labels, the result rows, the 50 keys of the
// keyboard and the buttons beside the name entry); the page buttons serve whichever list the screen shows.
#pragma once

#include "engine/address.h"
#include "engine/poi_record.h"
#include "search/kana_index.h"
#include "search/search_paged_dialog.h"

class CSkinInput;
class CSkinToggle;

constexpr int SEARCH_TABLE_KEYS = 50;
// Names longer than this get a narrower fallback font on a result row, fitted to the row.
constexpr int SEARCH_NAME_FIT_LENGTH = 40;

// How the rows of a region list look: masked rows whose text stays white when disabled, with their group
// labels at (groupX, groupY + 71 * row). The travel guide's rows have no mask and grey disabled text, and
// their labels sit higher.
struct RegionRowStyle {
    bool masked = true;
    bool whiteWhenDisabled = true;
    int groupX = 10;
    int groupY = 145;
};

class CSearchListDialog : public CSearchPagedDialog {
public:
    using CSearchPagedDialog::CSearchPagedDialog;

    // The clear button beside the entry: the entry emptied.
    void OnInputClear();
    static void InputClearCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                   CSkinControl* control);

protected:
    // The page buttons and label, handed to m_Pages; the label larger than the nearby search's.
    void CreateListPageControls();
    // Twelve toggles in two columns from (595, 125), the わ key moved up to the place of the empty ninth;
    // the last key's caption in the colour given. Shown.
    void AddIndexKeys(CSkinToggle* keys[KANA_INDEX_KEYS], SkinEventCallback click, COLORREF lastKeyColour);
    // The five rows of a region list with their group labels (which take no taps); the rows start disabled.
    void AddRegionRows(CSkinButton* rows[RESULT_ROWS_PER_PAGE], CSkinButton* groups[RESULT_ROWS_PER_PAGE],
                       SkinEventCallback click, const RegionRowStyle& style = {});
    // Shows a page of a region list from index first on: each row the entry's name (or its second text, the
    // name where an entry has none),
    // enabled, and its group label where the label changes on the page (no labels: none). Rows past the end
    // are empty and disabled.
    void DrawRegionRows(CSkinButton* rows[RESULT_ROWS_PER_PAGE], CSkinButton* groups[RESULT_ROWS_PER_PAGE],
                        const CArray<AddressItem>& items, const CStringArray& labels, int first,
                        bool secondText);
    // The five rows of a result list, with their fallback font; disabled. By default over the width of the
    // screen from y 125, 71 apart; bitmap names the row's pictures (normal, "_dn", "_disable").
    void AddResultRows(CSkinButton* rows[RESULT_ROWS_PER_PAGE], int fallbackHeight, int fallbackWidth,
                       SkinEventCallback click, const CString& bitmap = u"btn_result_list2", int top = 125,
                       int pitch = 71);
    // Shows a page of a facility list: each row the record's name (its reading where readings is set), a
    // long name in a fallback font narrowed to spread over fitWidth; enabled unless the record is a
    // placeholder (negative id). Rows past the end are empty and disabled.
    void DrawPoiRows(CSkinButton* rows[RESULT_ROWS_PER_PAGE], const CArray<PoiRecord>& list, int page,
                     int fitWidth, bool readings);
    // The 50 keys of the keyboard tables, ten columns of five; each types through the keyboard.
    void AddTableKeys(CSkinButton* keys[SEARCH_TABLE_KEYS]);
    // Beside the name entry: the clear button, the search-type toggle (on: the hits that hold the name) and
    // the search button.
    void AddEntryButtons(SkinEventCallback search);
    // Shows or hides the 50 keys, those without a caption in the keyboard mode always hidden, and the
    // buttons beside the entry.
    void ShowTableKeys(bool visible);
    // Forgets the controls of the canvas that goes.
    void ForgetListControls();

    CSkinInput* m_SkinInput = nullptr;
    CSkinButton* m_SkinBtnKey[SEARCH_TABLE_KEYS] = {};
    CSkinButton* m_SkinBtnClear = nullptr;
    CSkinToggle* m_SkinTglSearchType = nullptr;
    CSkinButton* m_SkinBtnSearch = nullptr;
};
