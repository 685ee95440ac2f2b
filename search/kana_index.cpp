/*
 * Builds region lists grouped by kana row, then answers from the labels alone which label a screen
 * row shows, where an index key leads and which key to light. LoadRegionList fills items and
 * labels in step, so a caller that inserts or removes an entry must do it in both at the same
 * index. The heads serve twice, as labels when loading and as search texts afterwards, so a head
 * has to be replaced before the list is loaded.
 */
#include "search/kana_index.h"

#include "engine/navi_engine.h"
#include "search/result_pages.h"
#include "skin/skin_toggle.h"

namespace {

constexpr const char16_t* kRows[KANA_INDEX_KEYS] = {u"あいうえお",
                                                    u"かきくけこがぎぐげご",
                                                    u"さしすせそざじずぜぞ",
                                                    u"たちつてとだぢづでど",
                                                    u"なにぬねの",
                                                    u"はひふへほばびぶべぼぱぴぷぺぽ",
                                                    u"まみむめも",
                                                    u"やゆよ",
                                                    u"らりるれろ",
                                                    u"",
                                                    u"わをん",
                                                    u""};
constexpr const char16_t* kHeads[KANA_INDEX_KEYS] = {u"あ", u"か", u"さ", u"た", u"な", u"は",
                                                     u"ま", u"や", u"ら", u"",   u"わ", u""};
// The rows loaded into a region list: あ to わ.
constexpr int kLoadedRows = 11;

} // namespace

CKanaIndex::CKanaIndex() {
    for (int key = 0; key < KANA_INDEX_KEYS; ++key) {
        m_Rows[key] = kRows[key];
        m_Heads[key] = kHeads[key];
    }
}

int CKanaIndex::LoadRegionList(CNaviEngine* engine, int level, int parent, int mode,
                               CArray<AddressItem>& items, CStringArray& labels) const {
    items.RemoveAll();
    labels.RemoveAll();
    for (int key = 0; key < kLoadedRows; ++key) {
        if (m_Rows[key].IsEmpty())
            continue;
        // A fresh array for each row keeps the entries of one row from being labelled with the
        // head of another, whether the engine empties the array it fills or adds to it.
        CArray<AddressItem> row;
        engine->GetAddressList(m_Rows[key], level, parent, mode, row);
        for (INT_PTR i = 0; i < row.GetSize(); ++i) {
            items.Add(row[i]);
            labels.Add(m_Heads[key]);
        }
    }
    return static_cast<int>(items.GetSize());
}

CString CKanaIndex::GroupLabelOnPage(const CStringArray& labels, int page, int row) {
    const int index = RESULT_ROWS_PER_PAGE * page + row;
    if (index < 0 || index >= labels.GetSize())
        return CString();
    // Row 0 has nothing above it, so a group that continues from the page before is labelled
    // again: page 1, row 0 is entry 5 and shows its label even when entry 4 has the same one.
    const CString above = row > 0 ? labels[index - 1] : CString();
    return labels[index] == above ? CString() : labels[index];
}

int CKanaIndex::JumpPage(const CStringArray& labels, int key, const CString& skipLabel) const {
    if (key < 0 || key >= KANA_INDEX_KEYS)
        return -1;
    const std::u16string_view head = static_cast<const char16_t*>(m_Heads[key]);
    // The scan stops at the first label that is high enough, which relies on the labels rising
    // through the list as the standard heads do. With six entries under あ and then some under さ,
    // the か key finds no か, stops at entry 6 and answers page 1.
    for (INT_PTR i = 0; i < labels.GetSize(); ++i) {
        if (!skipLabel.IsEmpty() && labels[i] == skipLabel)
            continue;
        // std::u16string_view compares code units as unsigned numbers, a prefix counting as smaller.
        if (std::u16string_view(static_cast<const char16_t*>(labels[i])) >= head)
            return static_cast<int>(i / RESULT_ROWS_PER_PAGE);
    }
    return -1;
}

int CKanaIndex::FirstRowKey(const CStringArray& labels, const CString& skipLabel) const {
    for (INT_PTR i = 0; i < labels.GetSize(); ++i) {
        if (!skipLabel.IsEmpty() && labels[i] == skipLabel)
            continue;
        for (int key = 0; key < KANA_INDEX_KEYS; ++key)
            if (!m_Heads[key].IsEmpty() && labels[i] == m_Heads[key])
                return key;
        // The first entry not passed over decides alone; later entries are not tried when its
        // label matches no head.
        return -1;
    }
    return -1;
}

// A key of -1, as FirstRowKey may answer, matches no index and so leaves every key off.
void CKanaIndex::CheckIndexKey(CSkinToggle* const keys[KANA_INDEX_KEYS], int key) {
    for (int k = 0; k < KANA_INDEX_KEYS; ++k)
        if (keys[k] != nullptr)
            keys[k]->SetCheck(k == key);
}
