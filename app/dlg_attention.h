// The start-up notice: a full-screen notice picture with the product version and an OK button, shown once
// per run before the main map. It waits for OK and ends with SEARCH_END_BACK. A notice whose OK button
// cannot be made or cannot be hit (its bitmap is missing, so it has no size) ends at once as if OK had been
// tapped, so that the start-up never hangs on a notice nobody can close.
#pragma once

#include "skin/skin_dialog.h"

class CNaviEngine;
class CSkinButton;
class CSkinPicture;
class CSkinText;

class CDlgAttention : public CSkinDialog {
public:
    static constexpr UINT IDD = 106;

    // The engine is kept but not used.
    CDlgAttention(CCommonServices* common, CNaviEngine* engine, CWnd* parent);
    ~CDlgAttention() override;

    BOOL OnInitDialog() override;
    // The canvas with the notice picture, the version text, the OK button and the wait icon.
    BOOL SetSkin();
    void OnDestroy() override;

protected:
    // The OK button can take a tap.
    bool CanTapOk() const;

    [[maybe_unused]] CNaviEngine* m_Engine;
    CSkinPicture* m_SkinPicAttention = nullptr;
    CSkinText* m_SkinTextVersion = nullptr;
    CSkinButton* m_SkinBtnOk = nullptr;
};
