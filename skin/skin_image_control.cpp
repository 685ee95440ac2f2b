/*
 * Keeps caption columns, draws text or columns over an image, and manages when images are looked
 * up and when they size the control. Caption setters ignore calls that change nothing and
 * otherwise mark the control through the rules given at construction. Drawing a look first loads
 * what it lacks, which may resize the control, then blits the image and puts the text on top.
 * Lookups depend on the handle's state and on m_ImageCache, so a handle must be unasked and a
 * cache present before a name is looked up.
 */
#include "skin/skin_image_control.h"

void CSkinImageControl::MarkCaption(SkinCaptionMark mark) {
    switch (mark) {
    case SkinCaptionMark::None:
        break;
    case SkinCaptionMark::DirtyOnly:
        m_Dirty = true;
        break;
    case SkinCaptionMark::State:
        MarkChange(SKIN_CHANGE_STATE);
        break;
    }
}

// An equal count returns early, so the present texts, widths and colours survive. The division
// sits inside the loop, so a count of 0 never divides. It rounds down: a width of 100 with 3
// columns gives 33 each and leaves 1 pixel at the right.
void CSkinImageControl::SetCaptionCount(int count) {
    if (count < 0 || count == GetCaptionCount())
        return;
    m_CaptionItems.clear();
    for (int i = 0; i < count; ++i)
        m_CaptionItems.push_back(SkinCaptionItem{CString(), GetWidth() / count, DT_VCENTER, 0xFFFFFF});
    MarkCaption(m_CaptionRules.afterCount);
}

// The pointer leads into the vector, so it is valid only until SetCaptionCount rebuilds the
// columns or ReleaseImages clears them.
const SkinCaptionItem* CSkinImageControl::GetCaptionItem(int index) const {
    return index >= 0 && index < GetCaptionCount() ? &m_CaptionItems[static_cast<std::size_t>(index)]
                                                   : nullptr;
}

template <class T>
void CSkinImageControl::SetCaptionField(int index, T SkinCaptionItem::*field, T value) {
    if (index < 0 || index >= GetCaptionCount())
        return;
    T& current = m_CaptionItems[static_cast<std::size_t>(index)].*field;
    if (current == value)
        return;
    current = value;
    MarkCaption(m_CaptionRules.afterItem);
}

void CSkinImageControl::SetCaptionText(int index, const CString& text) {
    SetCaptionField(index, &SkinCaptionItem::text, text);
}

void CSkinImageControl::SetCaptionWidth(int index, int width) {
    SetCaptionField(index, &SkinCaptionItem::width, width);
}

// The flag is added before the comparison in SetCaptionField, so setting the same format again
// still matches the stored value and marks nothing.
void CSkinImageControl::SetCaptionFormat(int index, UINT format) {
    SetCaptionField(index, &SkinCaptionItem::format,
                    m_CaptionRules.formatAddsNoPrefix ? format | DT_NOPREFIX : format);
}

void CSkinImageControl::SetCaptionColor(int index, COLORREF colour) {
    SetCaptionField(index, &SkinCaptionItem::colour, colour);
}

void CSkinImageControl::DrawTextOrCaptions(CDC* dc, SkinOutlineRule rule) {
    if (m_Text.IsEmpty() && m_CaptionItems.empty())
        return;
    const CRect textRect = TextRect();
    if (m_CaptionItems.empty()) {
        const COLORREF stateColour = m_Enabled ? m_TextColor : m_DisabledTextColor;
        const bool outlined = rule != SkinOutlineRule::Never && m_OutlineColor != SKIN_NO_COLOUR;
        // Only InTextColour with an outline set ignores the disabled state.
        const COLORREF colour = outlined && rule == SkinOutlineRule::InTextColour ? m_TextColor : stateColour;
        DrawFittedText(dc, m_Text, textRect, m_TextFormat, textRect.Width(), colour,
                       outlined ? m_OutlineColor : SKIN_NO_COLOUR);
        return;
    }
    CRect column = textRect;
    for (const SkinCaptionItem& item : m_CaptionItems) {
        if (!item.text.IsEmpty()) {
            column.right = column.left + item.width;
            DrawFittedText(dc, item.text, column, item.format, item.width,
                           m_Enabled ? item.colour : m_DisabledTextColor, SKIN_NO_COLOUR);
        }
        // An empty column is not drawn but still takes its width, so later columns keep their
        // place: from left 10 with widths 30 and 20, the second spans 40 to 60 even when the first
        // is empty.
        column.left += item.width;
    }
}

void CSkinImageControl::Paint(CDC* dc, RECT clip) {
    DrawClippedTo(dc, clip);
}

void CSkinImageControl::CompactMemory() {
    CSkinControl::CompactMemory();
    for (SkinCaptionItem& item : m_CaptionItems)
        Rebuild(item.text);
}

void CSkinImageControl::CompactImages(std::initializer_list<SkinImageHandle*> handles,
                                      std::initializer_list<CString*> names) {
    for (SkinImageHandle* handle : handles) {
        // A missing image has nothing to give back, and forgetting it would cause another lookup
        // of a name already known to fail.
        if (handle->Get())
            handle->Forget(m_ImageCache);
    }
    for (CString* name : names)
        Rebuild(*name);
}

void CSkinImageControl::ReleaseImages(std::initializer_list<SkinImageHandle*> handles) {
    // Drop leaves the handles marked missing, so they are not looked up again until ForgetImage
    // makes them unasked. The cache is cleared last because Drop hands the images back through it.
    if (m_ImageCache) {
        for (SkinImageHandle* handle : handles)
            handle->Drop(m_ImageCache);
        m_ImageCache = nullptr;
    }
    m_CaptionItems.clear();
}

void CSkinImageControl::SizeToImage(const CImageObject* image) {
    SetRect(GetX(), GetY(), image ? image->GetWidth() : 0, image ? image->GetHeight() : 0);
}

void CSkinImageControl::LoadLook(const SkinLook& look) {
    // Sizing happens only together with a lookup. Without a cache the handle stays unasked and the
    // size is left alone until a later call.
    if (look.image->IsUnasked() && m_ImageCache) {
        const bool found = LoadImage(*look.image, *look.imageName) != nullptr;
        if (look.sizing == SkinLookSizing::Always || (found && look.sizing == SkinLookSizing::WhenFound))
            SizeToImage(look.image->Get());
    }
    if (look.image->Get())
        LoadImage(*look.mask, *look.maskName);
}

void CSkinImageControl::SetImageCache(CImageCache* cache) {
    CSkinControl::SetImageCache(cache);
    LoadFirstLook();
}

void CSkinImageControl::SetVisible(bool visible) {
    if (visible == m_Visible)
        return;
    CSkinControl::SetVisible(visible);
    // Follows the base call because LoadSizingImage tests IsVisible.
    LoadFirstLook();
}

void CSkinImageControl::LoadSizingImage(SkinImageHandle& handle, const CString& name) {
    if (!IsVisible() || name.IsEmpty() || !handle.IsUnasked() || !m_ImageCache)
        return;
    SizeToImage(LoadImage(handle, name));
}

bool CSkinImageControl::ReplaceSizingImage(SkinImageHandle& handle, CString& name, const CString& wanted) {
    if (!RenameImage(handle, name, wanted))
        return false;
    SizeToImage(LoadImage(handle, name));
    return true;
}

bool CSkinImageControl::RenameImage(SkinImageHandle& handle, CString& name, const CString& wanted) {
    if (wanted == name)
        return false;
    // Forgetting also resets a handle marked missing, so the new name gets its own lookup.
    ForgetImage(handle);
    name = wanted;
    return true;
}

void CSkinImageControl::DrawLook(CDC* dc, const SkinLook& look) {
    LoadLook(look);
    DrawSkinImage(dc, look.image->Get(), look.mask->Get(), m_Rect.left, m_Rect.top);
    DrawTextOrCaptions(dc, SkinOutlineRule::InTextColour);
    // Recorded after LoadLook, which may have changed m_Rect.
    m_PrevRect = m_Rect;
}
