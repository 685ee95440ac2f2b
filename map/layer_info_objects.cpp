// The style sheet's GDI objects: made when first asked for and kept in the table entry they belong to, so
// that every item using an entry shares its object.
#include "map/layer_info.h"

namespace {

// The GDI pen style of a sheet pen style, or -1 for a pen that draws nothing.
int GdiPenStyle(int style) {
    // Dashes and ticks get a solid GDI pen; only the two plain dash styles get PS_DASH. A style
    // not listed here yields -1, which PenObject turns into a null pen.
    switch (style) {
    case STYLE_PEN_SOLID:
    case STYLE_PEN_DASHES:
    case STYLE_PEN_TICKS:
        return PS_SOLID;
    case STYLE_PEN_DASH:
    case STYLE_PEN_DASH_ALT:
        return PS_DASH;
    default:
        return -1;
    }
}

} // namespace

CPen* CLayerInfo::PenObject(int index) {
    PenRecord* record = PenAt(index);
    if (!record) {
        return nullptr;
    }
    if (!record->pen) {
        const int style = GdiPenStyle(record->style);
        // Nothing is stored for such a style, so the entry stays empty and a later request ends
        // here again.
        if (style < 0) {
            return nullptr;
        }
        record->pen = std::make_unique<CPen>(style, record->width, record->colour);
    }
    return record->pen.get();
}

CPen* CLayerInfo::GetPen(int pos, int item) {
    const StyleItem* found = CurrentItem(pos, item);
    return found ? PenObject(found->pen) : nullptr;
}

CPen* CLayerInfo::GetSecondPen(int pos, int item) {
    const StyleItem* found = CurrentItem(pos, item);
    return found ? PenObject(found->secondPen) : nullptr;
}

// GetFillBrush also ends here, so a brush already kept in the entry comes back as it is, pattern
// or solid; the colour only serves to fill an empty entry.
CBrush* CLayerInfo::SolidBrushObject(int index) {
    BrushRecord* record = BrushAt(index);
    if (!record) {
        return nullptr;
    }
    if (!record->brush) {
        record->brush = std::make_unique<CBrush>(record->colour);
    }
    return record->brush.get();
}

CBrush* CLayerInfo::GetFillBrush(int pos, int item) {
    const StyleItem* found = CurrentItem(pos, item);
    if (!found) {
        return nullptr;
    }
    BrushRecord* record = BrushAt(found->brush);
    if (!record) {
        return nullptr;
    }
    // An entry with no picture (bitmap below 0) takes a plain brush of its colour; one that
    // already has its brush skips the picture look-up.
    if (record->brush || record->bitmap < 0) {
        return SolidBrushObject(found->brush);
    }
    CBitmap* pattern = PatternBitmap(record->bitmap);
    if (!pattern) {
        return nullptr; // tried again at the next call
    }
    // The brush is built aside and moved into the entry only on success. Stored earlier, a failed
    // one would be handed out by the test above at later calls.
    auto brush = std::make_unique<CBrush>();
    if (!brush->CreatePatternBrush(pattern)) {
        return nullptr;
    }
    record->brush = std::move(brush);
    return record->brush.get();
}

CBrush* CLayerInfo::GetSecondBrush(int pos, int item) {
    const StyleItem* found = CurrentItem(pos, item);
    return found ? SolidBrushObject(found->secondBrush) : nullptr;
}

std::unique_ptr<CFont> CLayerInfo::MakeFont(int size, int flags, const CString& face) {
    auto font = std::make_unique<CFont>();
    // GDI reads a positive height as cell height and a negative one as character height, so the
    // sign of the size matters.
    font->CreateFont(size, 0, 0, 0, (flags & STYLE_FONT_BOLD) ? FW_BOLD : FW_NORMAL,
                     (flags & STYLE_FONT_ITALIC) ? TRUE : FALSE,
                     (flags & STYLE_FONT_UNDERLINE) ? TRUE : FALSE, FALSE, SHIFTJIS_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     face);
    return font;
}

CFont* CLayerInfo::GetFont(int pos, int item) {
    const StyleItem* found = CurrentItem(pos, item);
    if (!found) {
        return nullptr;
    }
    FontRecord* record = FontAt(found->font);
    if (!record) {
        return nullptr;
    }
    // The record owns the font and SetFontSize destroys it, so a pointer obtained here must not be
    // held across that call.
    if (!record->font) {
        record->font = MakeFont(record->size, record->flags, record->face);
    }
    return record->font.get();
}
