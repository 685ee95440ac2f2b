// An image surface ("IMAGE"): the control owns a memory DC and a bitmap of its size. Its owner draws into
// the surface through GetDrawDC whenever the content changes (status panels, crossing views, the pop-up's
// background), and the canvas only copies the surface when it repaints. An optional background image is
// stretched over the surface each time the owner asks for the DC, so that the owner starts from it.
//
// Every resize makes a new surface, whose content is undefined until the owner draws again. A tap on a
// visible image is always taken, whatever its touch flag; an image never looks pressed.
#pragma once

#include "skin/skin_image_control.h"

class CSkinImage : public CSkinImageControl {
public:
    // No surface.
    CSkinImage();
    // A surface compatible with dc at the rectangle.
    CSkinImage(CDC* dc, int x, int y, int width, int height);
    CSkinImage(CDC* dc, const RECT* rect);
    ~CSkinImage() override;

    // Gives everything back and makes a surface compatible with dc of the rectangle's size.
    void Create(CDC* dc, const RECT* rect);
    // The surface to draw into, in control coordinates, reset to the background image when there is one
    // (which also gives an image without a size its size). Marks the control dirty: the owner then asks the
    // canvas to repaint.
    CDC* GetDrawDC();
    // Nothing without an image cache. A new background is loaded at once and the control takes its size (an
    // empty rectangle when it is missing); a new mask is loaded at its next use.
    void SetBackgroundImages(const CString& image, const CString& mask);
    // Gives everything back, the surface included, and keeps the names for the next showing.
    void SetBackgroundNames(const CString& image, const CString& mask);

    // Makes a new surface of the new size.
    void SetRect(int x, int y, int width, int height) override;
    // A new text is a state change (the surface does not move).
    void SetText(const CString& text) override;
    bool OnLButtonDown(POINT point) override;
    // Copies the surface to the rectangle, then the text (never outlined) or the caption columns.
    void Draw(CDC* dc) override;
    // Copies the part of the surface inside the region's bounding box, through the background mask when
    // there is a background with a mask.
    void DrawRegion(CDC* dc, CRgn* region) override;
    void CompactMemory() override;

protected:
    void Init() override;
    void ReleaseResources() override;
    // Loads the background when the control is shown and has not asked for it, and takes its size (an empty
    // rectangle when it is missing), whatever size it had.
    void LoadBackgroundImage();
    void LoadFirstLook() override { LoadBackgroundImage(); }

    CDC m_MemDC;
    CBitmap m_Bitmap;
    CBitmap* m_OldBitmap = nullptr;
    SkinImageHandle m_BgImage;
    SkinImageHandle m_BgMask;
    CString m_BgImageName;
    CString m_BgMaskName;

private:
    // Takes the bitmap out of the memory DC and deletes it (the DC stays).
    void DeleteBitmap();
    // Selects m_Bitmap, just made, into the memory DC.
    void SelectBitmap();
    void DeleteSurface();
};
