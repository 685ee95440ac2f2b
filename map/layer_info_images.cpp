// The style sheet's pictures: fill patterns and symbols, read from the open sheet file through the sheet's
// own image cache when first used. A picture that cannot be read leaves its getter answering null; the
// next request tries again.
#include "common/navi_common.h"
#include "map/layer_info.h"

CBitmap* CLayerInfo::PatternBitmap(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_Bitmaps.size()) {
        return nullptr;
    }
    BitmapRecord& record = m_Bitmaps[static_cast<std::size_t>(index)];
    if (!record.image) {
        try {
            record.image = m_ImageCache.GetImageAt(m_pFile, static_cast<std::int32_t>(record.offset));
        } catch (CException& e) {
            e.Delete();
            return nullptr;
        }
    }
    return record.image ? record.image->GetBitmap() : nullptr;
}

CSprite* CLayerInfo::SymbolObject(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_Symbols.size()) {
        return nullptr;
    }
    SymbolRecord& record = m_Symbols[static_cast<std::size_t>(index)];
    if (!record.sprite) {
        try {
            auto sprite =
                std::make_unique<CSprite>(&m_ImageCache, m_pFile, record.imageOffset, record.maskOffset);
            sprite->SetHotSpot(record.hotX, record.hotY);
            record.sprite = std::move(sprite);
        } catch (CException& e) {
            e.Delete();
            return nullptr;
        }
    }
    return record.sprite.get();
}

CSprite* CLayerInfo::GetSymbol(int pos, int item) {
    const StyleItem* found = CurrentItem(pos, item);
    return found ? SymbolObject(found->symbol) : nullptr;
}

CSprite* CLayerInfo::GetSymbolAt(int row, int column, int pos, int item) {
    const StyleItem* found = ItemOf(RecordAt(row, column), pos, item);
    return found ? SymbolObject(found->symbol) : nullptr;
}

void CLayerInfo::ReleaseImageMemory() {
    if (m_pCommon) {
        m_pCommon->m_ImageCache.FreeMemory();
    }
    m_ImageCache.FreeMemory();
}

void CLayerInfo::ReleaseImages() {
    // Sprites give their pictures back to the cache as they go.
    for (SymbolRecord& symbol : m_Symbols) {
        symbol.sprite.reset();
    }
    for (BitmapRecord& bitmap : m_Bitmaps) {
        m_ImageCache.ReleaseImage(bitmap.image);
        bitmap.image = nullptr;
    }
}
