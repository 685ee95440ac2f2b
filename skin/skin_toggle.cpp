/*
 * Draws a button that keeps a check state and flips it when a press is released inside. The
 * enabled, pressed and checked flags select one look in CurrentLook, and DrawLook paints it, so a
 * change of state needs no more than a repaint. Every image is a handle paired with a name;
 * forgetting the handle makes the name be looked up again at the next use. Each constructor runs
 * Init and then Create, which stores the names and tries to load the off image for the size.
 */
#include "skin/skin_toggle.h"

namespace {

// Changing the number of columns does not mark the toggle; changing a column marks it dirty and keeps the
// kind of change pending.
constexpr SkinCaptionRules kToggleCaptions{SkinCaptionMark::None, SkinCaptionMark::DirtyOnly, false};

} // namespace

CSkinToggle::CSkinToggle() : CSkinImageControl(kToggleCaptions) {
    CSkinToggle::Init();
    // As long as there is no image cache, SetImages and SetDisabledImage return without storing
    // anything.
    Create(nullptr, 0, 0, CString(), CString(), CString(), CString(), CString(), CString());
}

CSkinToggle::CSkinToggle(int x, int y, const CString& offImage, const CString& offMask,
                         const CString& checkedImage, const CString& checkedMask, const CString& pressedImage,
                         const CString& pressedMask)
    : CSkinImageControl(kToggleCaptions) {
    // Init has to come before Create, because it empties the very names that Create stores.
    CSkinToggle::Init();
    Create(nullptr, x, y, offImage, offMask, checkedImage, checkedMask, pressedImage, pressedMask);
}

CSkinToggle::CSkinToggle(CImageCache* cache, int x, int y, const CString& offImage, const CString& offMask,
                         const CString& checkedImage, const CString& checkedMask, const CString& pressedImage,
                         const CString& pressedMask)
    : CSkinImageControl(kToggleCaptions) {
    CSkinToggle::Init();
    Create(cache, x, y, offImage, offMask, checkedImage, checkedMask, pressedImage, pressedMask);
}

CSkinToggle::CSkinToggle(CImageCache* cache, const CString& offImage, const CString& offMask,
                         const CString& checkedImage, const CString& checkedMask, const CString& pressedImage,
                         const CString& pressedMask)
    : CSkinImageControl(kToggleCaptions) {
    CSkinToggle::Init();
    Create(cache, 0, 0, offImage, offMask, checkedImage, checkedMask, pressedImage, pressedMask);
}

CSkinToggle::CSkinToggle(const CString& offImage, const CString& offMask, const CString& checkedImage,
                         const CString& checkedMask, const CString& pressedImage, const CString& pressedMask)
    : CSkinImageControl(kToggleCaptions) {
    CSkinToggle::Init();
    Create(nullptr, 0, 0, offImage, offMask, checkedImage, checkedMask, pressedImage, pressedMask);
}

CSkinToggle::CSkinToggle(int x, int y) : CSkinImageControl(kToggleCaptions) {
    CSkinToggle::Init();
    Create(nullptr, x, y, CString(), CString(), CString(), CString(), CString(), CString());
}

CSkinToggle::~CSkinToggle() {
    CSkinToggle::ReleaseResources();
}

void CSkinToggle::Init() {
    m_TypeName = u"TOGGLE";
    CSkinControl::Init();
    // Set after the base Init, so that these values stand whatever the base chooses.
    m_MarginLeft = m_MarginRight = 4;
    m_TextColor = 0xFFFFFF;
    // A further image slot has to join the handle lists here, in ReleaseResources, Create and
    // CompactMemory, and its name the lists here and in CompactMemory.
    for (SkinImageHandle* handle : {&m_OffImage, &m_OffMask, &m_CheckedImage, &m_CheckedMask, &m_PressedImage,
                                    &m_PressedMask, &m_DisabledImage})
        ForgetImage(*handle);
    for (CString* name : {&m_OffImageName, &m_OffMaskName, &m_CheckedImageName, &m_CheckedMaskName,
                          &m_PressedImageName, &m_PressedMaskName, &m_DisabledImageName})
        name->Empty();
    m_Checked = false;
    m_CaptionItems.clear();
}

void CSkinToggle::ReleaseResources() {
    ReleaseImages({&m_OffImage, &m_OffMask, &m_CheckedImage, &m_CheckedMask, &m_PressedImage, &m_PressedMask,
                   &m_DisabledImage});
    CSkinControl::ReleaseResources();
}

void CSkinToggle::Create(CImageCache* cache, int x, int y, const CString& offImage, const CString& offMask,
                         const CString& checkedImage, const CString& checkedMask, const CString& pressedImage,
                         const CString& pressedMask) {
    // Runs while m_ImageCache is still the previous cache, the one the old handles were loaded
    // through.
    ReleaseResources();
    m_ImageCache = cache;
    // Empty until the off image gives the toggle its size.
    m_Rect = RECT{x, y, x, y};
    m_OffImageName = offImage;
    m_OffMaskName = offMask;
    m_CheckedImageName = checkedImage;
    m_CheckedMaskName = checkedMask;
    m_PressedImageName = pressedImage;
    m_PressedMaskName = pressedMask;
    // The disabled image is forgotten too, although Create takes no name for it; that name comes
    // from SetDisabledImage alone.
    for (SkinImageHandle* handle : {&m_OffImage, &m_OffMask, &m_CheckedImage, &m_CheckedMask, &m_PressedImage,
                                    &m_PressedMask, &m_DisabledImage})
        ForgetImage(*handle);
    LoadOffImage();
    // Taken after LoadOffImage, so that the previous rectangle starts out equal to the one the
    // image may just have set.
    m_PrevRect = m_Rect;
}

void CSkinToggle::LoadOffImage() {
    LoadSizingImage(m_OffImage, m_OffImageName);
}

void CSkinToggle::SetImages(const CString& offImage, const CString& offMask, const CString& checkedImage,
                            const CString& checkedMask, const CString& pressedImage,
                            const CString& pressedMask) {
    if (!m_ImageCache)
        return;
    // Only the off image goes through ReplaceSizingImage, since the toggle's size follows it. The
    // disabled image is not touched here.
    ReplaceSizingImage(m_OffImage, m_OffImageName, offImage);
    RenameImage(m_OffMask, m_OffMaskName, offMask);
    RenameImage(m_CheckedImage, m_CheckedImageName, checkedImage);
    RenameImage(m_CheckedMask, m_CheckedMaskName, checkedMask);
    RenameImage(m_PressedImage, m_PressedImageName, pressedImage);
    RenameImage(m_PressedMask, m_PressedMaskName, pressedMask);
}

void CSkinToggle::SetDisabledImage(const CString& name) {
    // The same name returns early, so an image already loaded for it keeps its handle.
    if (!m_ImageCache || name == m_DisabledImageName)
        return;
    // Also after a name that was not found: the new name is looked up at the next use.
    ForgetImage(m_DisabledImage);
    m_DisabledImageName = name;
}

bool CSkinToggle::SetCheck(bool checked) {
    if (checked != m_Checked) {
        m_Checked = checked;
        MarkChange(SKIN_CHANGE_STATE);
    }
    return m_Checked;
}

void CSkinToggle::SetText(const CString& text) {
    if (text == m_Text)
        return;
    m_Text = text;
    m_Dirty = true;
}

// The answer and the flip are separate. A release inside answers true even when the toggle was not
// pressed, but only a pressed toggle changes its check state. A release outside answers false and
// leaves m_Pressed and m_Checked as they are.
bool CSkinToggle::OnLButtonUp(POINT point) {
    if (!IsVisible() || !m_Enabled || !HitTest(point))
        return false;
    if (m_Pressed) {
        m_Pressed = false;
        MarkChange(SKIN_CHANGE_STATE);
        // Flipped before the return, so a caller that gets true already reads the new state: an
        // unchecked toggle pressed and released answers true with GetCheck() true.
        m_Checked = !m_Checked;
    }
    return true;
}

// The look points at the toggle's own handles and names rather than holding copies, so it must not
// outlive the toggle. The order of the tests is the priority: a checked toggle that is pressed
// shows the pressed image, and a disabled one shows neither of the two.
SkinLook CSkinToggle::CurrentLook() {
    // Whichever look is drawn first decides the size; a missing off image leaves the toggle empty.
    if (!m_Enabled)
        return {&m_DisabledImage, &m_DisabledImageName, &m_OffMask, &m_OffMaskName,
                SkinLookSizing::WhenFound};
    if (m_Pressed)
        return {&m_PressedImage, &m_PressedImageName, &m_PressedMask, &m_PressedMaskName,
                SkinLookSizing::WhenFound};
    if (m_Checked)
        return {&m_CheckedImage, &m_CheckedImageName, &m_CheckedMask, &m_CheckedMaskName,
                SkinLookSizing::WhenFound};
    return {&m_OffImage, &m_OffImageName, &m_OffMask, &m_OffMaskName, SkinLookSizing::Always};
}

void CSkinToggle::Draw(CDC* dc) {
    if (IsVisible())
        DrawLook(dc, CurrentLook());
}

void CSkinToggle::CompactMemory() {
    CSkinImageControl::CompactMemory();
    // Handles and names are matched by position, so both lists must keep the same order.
    CompactImages({&m_OffImage, &m_OffMask, &m_CheckedImage, &m_CheckedMask, &m_PressedImage, &m_PressedMask,
                   &m_DisabledImage},
                  {&m_OffImageName, &m_OffMaskName, &m_CheckedImageName, &m_CheckedMaskName,
                   &m_PressedImageName, &m_PressedMaskName, &m_DisabledImageName});
}
