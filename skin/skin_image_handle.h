// Skin images as the controls hold them, and how a control draws an image through its mask.
//
// Images are loaded when first drawn, so that building a screen with many hidden controls loads nothing. A
// handle is in one of three states: not asked for yet (the next use looks the name up), not found (the name
// is not asked for again until it changes), or held with one reference in the image cache.
//
// Masks are white where the image shows and black where the background shows through. A masked image leaves
// the background untouched wherever its mask is black, whatever colour the image has there.
#pragma once

#include "common/image_cache.h"
#include "platform/base/cstring.h"
#include "platform/draw/cdc.h"

#include <functional>

class SkinImageHandle {
public:
    SkinImageHandle() = default;
    ~SkinImageHandle() = default;
    SkinImageHandle(const SkinImageHandle&) = delete;
    SkinImageHandle& operator=(const SkinImageHandle&) = delete;

    bool IsUnasked() const { return m_state == State::Unasked; }
    bool IsMissing() const { return m_state == State::Missing; }
    // The held image; null when it is not held.
    CImageObject* Get() const { return m_image; }

    // Looks the name up when it has not been asked for (without a cache nothing is looked up and the handle
    // stays unasked); answers the held image or null. A damaged image counts as not found.
    CImageObject* Load(CImageCache* cache, const CString& name);
    // Gives a held image back to the cache; the handle becomes unasked, to be looked up at its next use.
    void Forget(CImageCache* cache);
    // Gives a held image back; the handle becomes "not found".
    void Drop(CImageCache* cache);

private:
    enum class State { Unasked, Missing, Held };
    void GiveBack(CImageCache* cache);

    State m_state = State::Unasked;
    CImageObject* m_image = nullptr;
};

// Draws through a mask in three blits of the same place: the image XORed onto the background, the mask
// clearing what it covers to black, and the image XORed again. Where the mask is white the image remains;
// where it is black the two XORs cancel and the background remains. image and mask each blit their picture
// with the raster operation they are given and answer non-zero when they drew. Nothing is drawn when the
// image cannot be; when the mask cannot be, the image is drawn opaque.
void BlitThroughMask(const std::function<int(DWORD rop)>& image, const std::function<int(DWORD rop)>& mask);

// An image at its natural size with its top-left corner at (x, y), through its mask when there is one, else
// opaque.
void DrawSkinImage(CDC* dc, CImageObject* image, CImageObject* mask, int x, int y);
// An image stretched into rect, through its mask (stretched the same way) when there is one, else opaque.
void StretchSkinImage(CDC* dc, CImageObject* image, CImageObject* mask, const RECT& rect);
