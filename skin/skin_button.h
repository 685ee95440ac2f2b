// A bitmap button ("BUTTON"): a normal, a pressed and a disabled look, each an image with an optional mask
// (the disabled image is drawn with the normal mask), and an optional text or row of caption columns on top.
// Keyboard keys, list rows, menu buttons and the pop-up's buttons are buttons.
//
// A button has no size of its own: when it is first shown it takes the size of its normal image (an empty
// rectangle at its position when that image is missing, so that it cannot be hit). Images are loaded when
// first drawn.
#pragma once

#include "skin/skin_image_control.h"

class CSkinButton : public CSkinImageControl {
public:
    CSkinButton();
    CSkinButton(int x, int y, const CString& image, const CString& imageMask, const CString& pressedImage,
                const CString& pressedMask);
    CSkinButton(CImageCache* cache, int x, int y, const CString& image, const CString& imageMask,
                const CString& pressedImage, const CString& pressedMask);
    CSkinButton(CImageCache* cache, const CString& image, const CString& imageMask,
                const CString& pressedImage, const CString& pressedMask);
    CSkinButton(const CString& image, const CString& imageMask, const CString& pressedImage,
                const CString& pressedMask);
    CSkinButton(int x, int y);
    ~CSkinButton() override;

    // Gives everything back and starts again at (x, y) with the four images.
    void Create(CImageCache* cache, int x, int y, const CString& image, const CString& imageMask,
                const CString& pressedImage, const CString& pressedMask);
    // Nothing without an image cache. A new normal image is loaded at once (shown or not) and the button
    // takes its size; the other changed images are loaded at their next use.
    void SetImages(const CString& image, const CString& imageMask, const CString& pressedImage,
                   const CString& pressedMask);
    // Nothing without an image cache or for an empty name; the image is loaded at its next use.
    void SetDisabledImage(const CString& name);
    CString GetImageName() const { return m_ImageName; }
    CString GetImageMaskName() const { return m_ImageMaskName; }
    CString GetPressedImageName() const { return m_PressedImageName; }
    CString GetPressedMaskName() const { return m_PressedMaskName; }

    // Draws the look of the state (disabled, else pressed, else normal) at the top-left corner, then the
    // text.
    void Draw(CDC* dc) override;
    // The same with the images already loaded, each stretched to the rectangle when its size differs, and the
    // text never outlined.
    void DrawRegion(CDC* dc, CRgn* region) override;
    void CompactMemory() override;

protected:
    void Init() override;
    void ReleaseResources() override;
    // Loads the normal image when the button is shown and has not asked for it, and takes its size.
    void LoadNormalImage();
    void LoadFirstLook() override { LoadNormalImage(); }

    SkinImageHandle m_Image;
    SkinImageHandle m_ImageMask;
    SkinImageHandle m_PressedImage;
    SkinImageHandle m_PressedMask;
    SkinImageHandle m_DisabledImage;
    CString m_ImageName;
    CString m_ImageMaskName;
    CString m_PressedImageName;
    CString m_PressedMaskName;
    CString m_DisabledImageName;

private:
    // The look of the current state: disabled, else pressed, else normal. Only the normal image decides the
    // size.
    SkinLook CurrentLook();
};
