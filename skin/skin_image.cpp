/*
 * Keeps a picture in an off-screen memory DC and copies it to the screen on repaint. Create and
 * SetRect build the surface, GetDrawDC lays the background into it and hands it to the owner, and
 * Draw or DrawRegion copies it out with the text on top. The bitmap, the memory DC and the DC's
 * former bitmap are shared state: the bitmap has to leave the DC before either is deleted. A new
 * surface has to be drawn again through GetDrawDC before its content means anything.
 */
#include "skin/skin_image.h"

namespace {

// Caption changes repaint the image.
constexpr SkinCaptionRules kImageCaptions{SkinCaptionMark::State, SkinCaptionMark::State, false};

} // namespace

CSkinImage::CSkinImage() : CSkinImageControl(kImageCaptions) {
    CSkinImage::Init();
}

CSkinImage::CSkinImage(CDC* dc, int x, int y, int width, int height) : CSkinImageControl(kImageCaptions) {
    CSkinImage::Init();
    // Right and bottom are exclusive: position 0, 0 with size 1, 1 gives the rectangle 0, 0, 1, 1
    // and a surface of one pixel.
    const RECT rect{x, y, x + width, y + height};
    Create(dc, &rect);
}

CSkinImage::CSkinImage(CDC* dc, const RECT* rect) : CSkinImageControl(kImageCaptions) {
    CSkinImage::Init();
    Create(dc, rect);
}

CSkinImage::~CSkinImage() {
    CSkinImage::ReleaseResources();
}

void CSkinImage::Init() {
    m_TypeName = u"IMAGE";
    CSkinControl::Init();
    m_MarginLeft = m_MarginRight = m_MarginTop = m_MarginBottom = 4;
    m_TextColor = 0xFFFFFF;
    // Dropped without selecting it back, so Init may only run while no bitmap of this image is in
    // the memory DC.
    m_OldBitmap = nullptr;
    ForgetImage(m_BgImage);
    ForgetImage(m_BgMask);
    m_BgImageName.Empty();
    m_BgMaskName.Empty();
    m_CaptionItems.clear();
}

void CSkinImage::ReleaseResources() {
    ReleaseImages({&m_BgImage, &m_BgMask});
    DeleteSurface();
    CSkinControl::ReleaseResources();
}

// ---- Surface

void CSkinImage::DeleteBitmap() {
    // GDI does not delete a bitmap that is still selected into a DC, so the former one goes back
    // in first.
    if (m_OldBitmap) {
        m_MemDC.SelectObject(m_OldBitmap);
        m_OldBitmap = nullptr;
    }
    m_Bitmap.DeleteObject();
}

void CSkinImage::SelectBitmap() {
    if (m_Bitmap.GetSafeHandle())
        m_OldBitmap = m_MemDC.SelectObject(&m_Bitmap);
}

void CSkinImage::DeleteSurface() {
    DeleteBitmap();
    m_MemDC.DeleteDC();
}

void CSkinImage::Create(CDC* dc, const RECT* rect) {
    ReleaseResources();
    m_Rect = *rect;
    DeleteBitmap();
    if (!m_MemDC.GetSafeHdc())
        m_MemDC.CreateCompatibleDC(dc);
    // An empty rectangle gets no bitmap; SelectBitmap then leaves the DC as it is.
    if (GetWidth() > 0 && GetHeight() > 0)
        m_Bitmap.CreateCompatibleBitmap(dc, GetWidth(), GetHeight());
    SelectBitmap();
    m_PrevRect = m_Rect;
    MarkChange(SKIN_CHANGE_STATE);
}

void CSkinImage::SetRect(int x, int y, int width, int height) {
    // The last-painted rectangle stays where the image was drawn, so that the repaint clears it too.
    const RECT before = m_Rect;
    CSkinControl::SetRect(x, y, width, height);
    // The whole rectangle is compared, so a mere move also replaces the bitmap and loses its
    // content.
    if (EqualRect(&before, &m_Rect))
        return;
    DeleteBitmap();
    // An image whose surface was given back makes a new one.
    if (!m_MemDC.GetSafeHdc())
        m_MemDC.CreateCompatibleDC(nullptr);
    if (width > 0 && height > 0)
        m_Bitmap.CreateBitmap(width, height, 1, 32, nullptr);
    SelectBitmap();
}

CDC* CSkinImage::GetDrawDC() {
    // Only an image with an empty rectangle takes the background's size here; one that has a size
    // keeps it and the background is stretched to fit.
    if (m_BgImage.IsUnasked() && LoadImage(m_BgImage, m_BgImageName) && IsRectEmpty(&m_Rect))
        SizeToImage(m_BgImage.Get());
    if (CImageObject* background = m_BgImage.Get(); background && GetWidth() > 0 && GetHeight() > 0)
        background->StretchDraw(&m_MemDC, 0, 0, GetWidth(), GetHeight(), SRCCOPY);
    MarkChange(SKIN_CHANGE_STATE);
    return &m_MemDC;
}

// ---- Background

void CSkinImage::LoadBackgroundImage() {
    LoadSizingImage(m_BgImage, m_BgImageName);
}

void CSkinImage::SetBackgroundImages(const CString& image, const CString& mask) {
    // Without a cache the old names stay as well, so the call has to be repeated once there is
    // one.
    if (!m_ImageCache)
        return;
    ReplaceSizingImage(m_BgImage, m_BgImageName, image);
    RenameImage(m_BgMask, m_BgMaskName, mask);
}

void CSkinImage::SetBackgroundNames(const CString& image, const CString& mask) {
    ReleaseResources();
    m_BgImageName = image;
    m_BgMaskName = mask;
    ForgetImage(m_BgImage);
    ForgetImage(m_BgMask);
    LoadBackgroundImage();
    m_PrevRect = m_Rect;
}

void CSkinImage::SetText(const CString& text) {
    if (text == m_Text)
        return;
    m_Text = text;
    MarkChange(SKIN_CHANGE_STATE);
}

// ---- Touch and drawing

bool CSkinImage::OnLButtonDown(POINT point) {
    if (!IsVisible() || !HitTest(point))
        return false;
    // A disabled image still takes the tap but is not marked as pressed.
    if (m_Enabled)
        m_Pressed = true;
    return true;
}

void CSkinImage::Draw(CDC* dc) {
    if (!IsVisible())
        return;
    if (m_MemDC.GetSafeHdc())
        dc->BitBlt(m_Rect.left, m_Rect.top, GetWidth(), GetHeight(), &m_MemDC, 0, 0, SRCCOPY);
    DrawTextOrCaptions(dc, SkinOutlineRule::Never);
    m_PrevRect = m_Rect;
}

void CSkinImage::DrawRegion(CDC* dc, CRgn* region) {
    CRect box;
    region->GetRgnBox(&box);
    box.IntersectRect(&box, &m_Rect);
    if (m_MemDC.GetSafeHdc() && !box.IsRectEmpty()) {
        // The box's offset within the image: with the image's left edge at 100 and the box's at
        // 130, copying starts at column 30 of the surface. The mask uses the same offset, so both
        // stay aligned.
        const int sourceX = box.left - m_Rect.left;
        const int sourceY = box.top - m_Rect.top;
        auto blitSurface = [&](DWORD rop) {
            return dc->BitBlt(box.left, box.top, box.Width(), box.Height(), &m_MemDC, sourceX, sourceY, rop);
        };
        CImageObject* mask = m_BgImage.Get() ? m_BgMask.Load(m_ImageCache, m_BgMaskName) : nullptr;
        if (mask) {
            BlitThroughMask(blitSurface, [&](DWORD rop) {
                return mask->DrawPart(dc, box.left, box.top, box.Width(), box.Height(), sourceX, sourceY,
                                      rop);
            });
        } else {
            blitSurface(SRCCOPY);
        }
    }
    // Outside the surface check, so the text is drawn even without a surface.
    DrawTextOrCaptions(dc, SkinOutlineRule::Never);
    m_PrevRect = m_Rect;
}

void CSkinImage::CompactMemory() {
    CSkinImageControl::CompactMemory();
    CompactImages({&m_BgImage, &m_BgMask}, {&m_BgImageName, &m_BgMaskName});
}
