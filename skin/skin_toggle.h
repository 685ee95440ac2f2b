// A toggle ("TOGGLE"): a button with a check state of its own look that flips on every click. Settings rows,
// sound switches and route-choice buttons are toggles. The state has already flipped when the click callback
// runs. Looks, the first that matches: disabled (drawn with the off mask), pressed (which hides the check
// state while the finger is down), checked, off.
//
// Like a button it has no size of its own: when first shown it takes the size of its off image.
#pragma once

#include "skin/skin_image_control.h"

class CSkinToggle : public CSkinImageControl {
public:
    CSkinToggle();
    CSkinToggle(int x, int y, const CString& offImage, const CString& offMask, const CString& checkedImage,
                const CString& checkedMask, const CString& pressedImage, const CString& pressedMask);
    CSkinToggle(CImageCache* cache, int x, int y, const CString& offImage, const CString& offMask,
                const CString& checkedImage, const CString& checkedMask, const CString& pressedImage,
                const CString& pressedMask);
    CSkinToggle(CImageCache* cache, const CString& offImage, const CString& offMask,
                const CString& checkedImage, const CString& checkedMask, const CString& pressedImage,
                const CString& pressedMask);
    CSkinToggle(const CString& offImage, const CString& offMask, const CString& checkedImage,
                const CString& checkedMask, const CString& pressedImage, const CString& pressedMask);
    CSkinToggle(int x, int y);
    ~CSkinToggle() override;

    // Gives everything back and starts again at (x, y), with an empty rectangle, and the six images.
    void Create(CImageCache* cache, int x, int y, const CString& offImage, const CString& offMask,
                const CString& checkedImage, const CString& checkedMask, const CString& pressedImage,
                const CString& pressedMask);
    // Nothing without an image cache. A new off image is loaded at once and the toggle takes its size; the
    // other changed images are loaded at their next use. Only the resize marks the toggle dirty.
    void SetImages(const CString& offImage, const CString& offMask, const CString& checkedImage,
                   const CString& checkedMask, const CString& pressedImage, const CString& pressedMask);
    // Nothing without an image cache or when the name is the current one.
    void SetDisabledImage(const CString& name);
    bool GetCheck() const { return m_Checked; }
    // Answers the new state; the toggle is repainted only when the state changes.
    bool SetCheck(bool checked);
    CString GetOffImageName() const { return m_OffImageName; }
    CString GetCheckedImageName() const { return m_CheckedImageName; }
    CString GetPressedImageName() const { return m_PressedImageName; }

    // A new text marks the toggle dirty and keeps the kind of change pending.
    void SetText(const CString& text) override;
    // A release inside a visible, enabled toggle clicks; a pressed toggle flips its check state here.
    bool OnLButtonUp(POINT point) override;
    void Draw(CDC* dc) override;
    void CompactMemory() override;

protected:
    void Init() override;
    void ReleaseResources() override;
    // Loads the off image when the toggle is shown and has not asked for it, and takes its size.
    void LoadOffImage();
    void LoadFirstLook() override { LoadOffImage(); }

    SkinImageHandle m_OffImage;
    SkinImageHandle m_OffMask;
    SkinImageHandle m_CheckedImage;
    SkinImageHandle m_CheckedMask;
    SkinImageHandle m_PressedImage;
    SkinImageHandle m_PressedMask;
    SkinImageHandle m_DisabledImage;
    CString m_OffImageName;
    CString m_OffMaskName;
    CString m_CheckedImageName;
    CString m_CheckedMaskName;
    CString m_PressedImageName;
    CString m_PressedMaskName;
    CString m_DisabledImageName;
    bool m_Checked = false;

private:
    // The look of the current state: disabled, else pressed, else checked, else off.
    SkinLook CurrentLook();
};
