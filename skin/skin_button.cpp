/*
 * Implements a push button drawn from a normal, a pressed and a disabled picture, with masks for
 * the first two. The constructors run Init for defaults, then Create, which stores the names and
 * loads the normal image. For painting, CurrentLook picks the picture and mask that fit the
 * enabled and pressed flags. SetImages and SetDisabledImage change the names later, but only once
 * the button has an image cache.
 */
#include "skin/skin_button.h"

namespace {

// Caption changes repaint the button; caption formats never show '&' prefixes.
constexpr SkinCaptionRules kButtonCaptions{SkinCaptionMark::State, SkinCaptionMark::State, true};

} // namespace

CSkinButton::CSkinButton() : CSkinImageControl(kButtonCaptions) {
    // Init comes first because Create begins by releasing the images, and the handles must be in a
    // defined state by then. The qualified name calls this class's Init, not an override.
    CSkinButton::Init();
    Create(nullptr, 0, 0, CString(), CString(), CString(), CString());
}

CSkinButton::CSkinButton(int x, int y, const CString& image, const CString& imageMask,
                         const CString& pressedImage, const CString& pressedMask)
    : CSkinImageControl(kButtonCaptions) {
    CSkinButton::Init();
    Create(nullptr, x, y, image, imageMask, pressedImage, pressedMask);
}

CSkinButton::CSkinButton(CImageCache* cache, int x, int y, const CString& image, const CString& imageMask,
                         const CString& pressedImage, const CString& pressedMask)
    : CSkinImageControl(kButtonCaptions) {
    CSkinButton::Init();
    Create(cache, x, y, image, imageMask, pressedImage, pressedMask);
}

CSkinButton::CSkinButton(CImageCache* cache, const CString& image, const CString& imageMask,
                         const CString& pressedImage, const CString& pressedMask)
    : CSkinImageControl(kButtonCaptions) {
    CSkinButton::Init();
    Create(cache, 0, 0, image, imageMask, pressedImage, pressedMask);
}

CSkinButton::CSkinButton(const CString& image, const CString& imageMask, const CString& pressedImage,
                         const CString& pressedMask)
    : CSkinImageControl(kButtonCaptions) {
    CSkinButton::Init();
    Create(nullptr, 0, 0, image, imageMask, pressedImage, pressedMask);
}

CSkinButton::CSkinButton(int x, int y) : CSkinImageControl(kButtonCaptions) {
    CSkinButton::Init();
    Create(nullptr, x, y, CString(), CString(), CString(), CString());
}

CSkinButton::~CSkinButton() {
    CSkinButton::ReleaseResources();
}

void CSkinButton::Init() {
    m_TypeName = u"BUTTON";
    // The base defaults come first, so that the button's own format, margins and colour below are
    // the ones that remain.
    CSkinControl::Init();
    m_TextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    m_MarginLeft = m_MarginRight = 4;
    m_TextColor = 0xFFFFFF;
    for (SkinImageHandle* handle :
         {&m_Image, &m_ImageMask, &m_PressedImage, &m_PressedMask, &m_DisabledImage})
        ForgetImage(*handle);
    for (CString* name :
         {&m_ImageName, &m_ImageMaskName, &m_PressedImageName, &m_PressedMaskName, &m_DisabledImageName})
        name->Empty();
    m_CaptionItems.clear();
}

// Releases the button's own five images before the base class gives up its resources.
void CSkinButton::ReleaseResources() {
    ReleaseImages({&m_Image, &m_ImageMask, &m_PressedImage, &m_PressedMask, &m_DisabledImage});
    CSkinControl::ReleaseResources();
}

void CSkinButton::Create(CImageCache* cache, int x, int y, const CString& image, const CString& imageMask,
                         const CString& pressedImage, const CString& pressedMask) {
    // Has to precede the assignment of the cache: the old images are released while the old cache
    // is still set.
    ReleaseResources();
    m_ImageCache = cache;
    SetX(x);
    SetY(y);
    m_ImageName = image;
    m_ImageMaskName = imageMask;
    m_PressedImageName = pressedImage;
    m_PressedMaskName = pressedMask;
    // New names: every image is asked for afresh.
    for (SkinImageHandle* handle :
         {&m_Image, &m_ImageMask, &m_PressedImage, &m_PressedMask, &m_DisabledImage})
        ForgetImage(*handle);
    LoadNormalImage();
    // Taken after the position and normal image are set, so that the previous and current
    // rectangles start out equal.
    m_PrevRect = m_Rect;
}

void CSkinButton::LoadNormalImage() {
    LoadSizingImage(m_Image, m_ImageName);
}

// Without a cache the call does nothing, and the names stay as they were too.
void CSkinButton::SetImages(const CString& image, const CString& imageMask, const CString& pressedImage,
                            const CString& pressedMask) {
    if (!m_ImageCache)
        return;
    bool changed = ReplaceSizingImage(m_Image, m_ImageName, image);
    // The call stands to the left of || so that it runs even when changed is already true; the
    // other way round, the remaining images would not be renamed.
    changed = RenameImage(m_ImageMask, m_ImageMaskName, imageMask) || changed;
    changed = RenameImage(m_PressedImage, m_PressedImageName, pressedImage) || changed;
    changed = RenameImage(m_PressedMask, m_PressedMaskName, pressedMask) || changed;
    if (changed)
        MarkChange(SKIN_CHANGE_STATE);
}

// An empty name is ignored, so this cannot remove a disabled picture. Set the cache first, or the
// name is lost.
void CSkinButton::SetDisabledImage(const CString& name) {
    if (!m_ImageCache || name.IsEmpty())
        return;
    // Also after a name that was not found: the new name is looked up at the next use.
    ForgetImage(m_DisabledImage);
    m_DisabledImageName = name;
}

// Disabled wins over pressed, so a button disabled while held shows its disabled picture. That
// picture has no mask of its own and shares the normal one. The look holds pointers to members and
// must not outlive the button.
SkinLook CSkinButton::CurrentLook() {
    if (!m_Enabled)
        return {&m_DisabledImage, &m_DisabledImageName, &m_ImageMask, &m_ImageMaskName, SkinLookSizing::None};
    if (m_Pressed)
        return {&m_PressedImage, &m_PressedImageName, &m_PressedMask, &m_PressedMaskName,
                SkinLookSizing::None};
    return {&m_Image, &m_ImageName, &m_ImageMask, &m_ImageMaskName, SkinLookSizing::Always};
}

void CSkinButton::Draw(CDC* dc) {
    if (IsVisible())
        DrawLook(dc, CurrentLook());
}

// The region is ignored and the whole button painted. A 100 by 60 picture on a 120 by 60 button is
// stretched to m_Rect; one of equal size is drawn unscaled at the top left corner.
void CSkinButton::DrawRegion(CDC* dc, CRgn*) {
    const SkinLook look = CurrentLook();
    CImageObject* image = look.image->Get();
    if (image && (image->GetWidth() != GetWidth() || image->GetHeight() != GetHeight()))
        StretchSkinImage(dc, image, look.mask->Get(), m_Rect);
    else
        DrawSkinImage(dc, image, look.mask->Get(), m_Rect.left, m_Rect.top);
    DrawTextOrCaptions(dc, SkinOutlineRule::Never);
    // Remembers where the button was last painted.
    m_PrevRect = m_Rect;
}

void CSkinButton::CompactMemory() {
    CSkinImageControl::CompactMemory();
    // The two lists run in parallel, a handle and its name at the same position; keep that order
    // when adding an image.
    CompactImages(
        {&m_Image, &m_ImageMask, &m_PressedImage, &m_PressedMask, &m_DisabledImage},
        {&m_ImageName, &m_ImageMaskName, &m_PressedImageName, &m_PressedMaskName, &m_DisabledImageName});
}
