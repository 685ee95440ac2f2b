#include "engine/navi_engine.h"

int CNaviEngine::FillRectWithBrush(CDC* dc, const RECT* rect, CBrush* brush) {
    // Without a DC or a brush there is nothing to fill with: FillRect refuses, as it does a null handle.
    return ::FillRect(dc ? dc->GetSafeHdc() : nullptr, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr);
}
