/*
 * Shows one image, stretched to the control's rectangle through an optional mask, with text or
 * caption columns on top. Construction runs Init and then Create, which sets position, names and
 * cache and tries a first load. Whatever is not loaded then is looked up in Draw, and the image
 * supplies any dimension that is still zero.
 */
#include "skin/skin_picture.h"

namespace {

// Caption changes mark the picture dirty and keep the kind of change pending.
constexpr SkinCaptionRules kPictureCaptions{SkinCaptionMark::DirtyOnly, SkinCaptionMark::DirtyOnly, false};

} // namespace

CSkinPicture::CSkinPicture() : CSkinImageControl(kPictureCaptions) {
    CSkinPicture::Init();
    Create(nullptr, 0, 0, CString(), CString());
}

CSkinPicture::CSkinPicture(int x, int y, const CString& image, const CString& mask)
    : CSkinImageControl(kPictureCaptions) {
    CSkinPicture::Init();
    Create(nullptr, x, y, image, mask);
}

CSkinPicture::CSkinPicture(const CString& image, const CString& mask) : CSkinImageControl(kPictureCaptions) {
    CSkinPicture::Init();
    Create(nullptr, 0, 0, image, mask);
}

CSkinPicture::CSkinPicture(int x, int y) : CSkinImageControl(kPictureCaptions) {
    CSkinPicture::Init();
    Create(nullptr, x, y, CString(), CString());
}

CSkinPicture::CSkinPicture(CImageCache* cache, int x, int y, const CString& image, const CString& mask)
    : CSkinImageControl(kPictureCaptions) {
    CSkinPicture::Init();
    Create(cache, x, y, image, mask);
}

CSkinPicture::CSkinPicture(CImageCache* cache, const CString& image, const CString& mask)
    : CSkinImageControl(kPictureCaptions) {
    CSkinPicture::Init();
    Create(cache, 0, 0, image, mask);
}

CSkinPicture::~CSkinPicture() {
    CSkinPicture::ReleaseResources();
}

void CSkinPicture::Init() {
    m_TypeName = u"PICTURE";
    CSkinControl::Init();
    m_MarginLeft = m_MarginRight = m_MarginTop = m_MarginBottom = 4;
    m_TextColor = 0xFFFFFF;
    ForgetImage(m_Image);
    ForgetImage(m_ImageMask);
    m_ImageName.Empty();
    m_ImageMaskName.Empty();
    m_CaptionItems.clear();
}

void CSkinPicture::ReleaseResources() {
    ReleaseImages({&m_Image, &m_ImageMask});
    CSkinControl::ReleaseResources();
}

// The order matters: releasing clears the old cache and marks both handles missing, so the new
// cache is stored afterwards and the handles are forgotten to make them unasked again. The
// rectangle starts with no size so that the image can supply it.
void CSkinPicture::Create(CImageCache* cache, int x, int y, const CString& image, const CString& mask) {
    ReleaseResources();
    m_ImageCache = cache;
    m_Rect = RECT{x, y, x, y};
    m_ImageName = image;
    m_ImageMaskName = mask;
    ForgetImage(m_Image);
    ForgetImage(m_ImageMask);
    LoadPictureImage(false);
    m_PrevRect = m_Rect;
}

// An unforced load is for a shown picture with an empty rectangle and an image not yet asked for.
// A forced one skips those tests, but LoadImage still returns the known result when the name was
// already looked up.
void CSkinPicture::LoadPictureImage(bool forced) {
    if (!m_ImageCache)
        return;
    if (!forced && (!IsVisible() || !IsRectEmpty(&m_Rect) || m_ImageName.IsEmpty() || !m_Image.IsUnasked()))
        return;
    const CImageObject* image = LoadImage(m_Image, m_ImageName);
    if (!image)
        return;
    // Only a zero dimension is filled in, so a size set by the caller stays: a picture 0 wide and
    // 20 high with a 50 by 30 image becomes 50 by 20, and Draw stretches the image to fit.
    const bool noWidth = GetWidth() == 0;
    const bool noHeight = GetHeight() == 0;
    if (noWidth && noHeight)
        SetRect(GetX(), GetY(), image->GetWidth(), image->GetHeight());
    else if (noWidth)
        SetWidth(image->GetWidth());
    else if (noHeight)
        SetHeight(image->GetHeight());
}

void CSkinPicture::SetImages(const CString& image, const CString& mask) {
    if (!m_ImageCache)
        return;
    if (RenameImage(m_Image, m_ImageName, image)) {
        // Clearing the old size lets LoadPictureImage take both dimensions from the new image. If
        // that image is missing, the picture keeps no size.
        SetWidth(0);
        SetHeight(0);
        LoadPictureImage(true);
    }
    // The mask never affects the size, so its lookup can wait for Draw.
    RenameImage(m_ImageMask, m_ImageMaskName, mask);
}

void CSkinPicture::Draw(CDC* dc) {
    if (!IsVisible())
        return;
    // Covers images given back by CompactMemory. The rectangle usually has its size by then, so
    // reloading does not change it.
    if (m_Image.IsUnasked())
        LoadPictureImage(true);
    if (CImageObject* image = m_Image.Get()) {
        LoadImage(m_ImageMask, m_ImageMaskName);
        StretchSkinImage(dc, image, m_ImageMask.Get(), m_Rect);
    }
    // Text and captions are drawn even when the image is missing.
    DrawTextOrCaptions(dc, SkinOutlineRule::InStateColour);
    m_PrevRect = m_Rect;
}

void CSkinPicture::CompactMemory() {
    CSkinImageControl::CompactMemory();
    CompactImages({&m_Image, &m_ImageMask}, {&m_ImageName, &m_ImageMaskName});
}
