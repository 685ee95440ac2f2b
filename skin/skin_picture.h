// A picture ("PICTURE"): a bitmap with an optional mask, stretched to its rectangle, with an optional text or
// caption columns on top. Backgrounds, frames, icons, the battery icon and the wait icon are pictures.
//
// A picture takes the size of its image when it is first shown with an empty rectangle: a width or height
// set before stays, the other side comes from the image. A picture whose image is missing draws only its
// text.
#pragma once

#include "skin/skin_image_control.h"

class CSkinPicture : public CSkinImageControl {
public:
    CSkinPicture();
    CSkinPicture(int x, int y, const CString& image, const CString& mask);
    // At (0, 0).
    CSkinPicture(const CString& image, const CString& mask);
    CSkinPicture(int x, int y);
    CSkinPicture(CImageCache* cache, int x, int y, const CString& image, const CString& mask);
    CSkinPicture(CImageCache* cache, const CString& image, const CString& mask);
    ~CSkinPicture() override;

    // Gives everything back and starts again at (x, y) with an empty rectangle and the two images.
    void Create(CImageCache* cache, int x, int y, const CString& image, const CString& mask);
    // Nothing without an image cache. A new image is loaded at once and the picture takes its size, even
    // when it had a size of its own; a new mask is loaded when next drawn.
    void SetImages(const CString& image, const CString& mask);
    CString GetImageName() const { return m_ImageName; }
    CString GetImageMaskName() const { return m_ImageMaskName; }

    void Draw(CDC* dc) override;
    void CompactMemory() override;

protected:
    void Init() override;
    void ReleaseResources() override;
    // Loads the image and sizes the picture by it. Unless forced, only for a shown picture with an empty
    // rectangle whose image has not been asked for.
    void LoadPictureImage(bool forced);
    void LoadFirstLook() override { LoadPictureImage(false); }

    SkinImageHandle m_Image;
    SkinImageHandle m_ImageMask;
    CString m_ImageName;
    CString m_ImageMaskName;
};
