// A picture with an optional transparency mask and a hot spot, drawn so that the hot spot lands on a given
// screen point (vehicle marks, point icons, route markers, map symbols). It remembers where it was last
// drawn and answers hit tests against that place.
//
// Mask convention: the picture is drawn on white where the background is to show through; the mask is
// white where the sprite covers the background and black where the background shows. Drawing ORs the mask
// onto the screen, then ANDs the picture onto it.
#pragma once

#include "common/image_cache.h"
#include "platform/base/cstring.h"
#include "platform/draw/cdc.h"

#include <cstdint>
#include <cstdio>

// Where the hot spot lies: 3 x column + row, column 0 left (x = 0), 1 centre (width / 2), 2 right
// (width - 1); row 0 top (y = 0), 1 middle (height / 2), 2 bottom (height - 1). 9: the hot spot is set.
enum SpriteAnchor : std::int32_t {
    SPRITE_ANCHOR_LEFT_TOP = 0,
    SPRITE_ANCHOR_LEFT_MIDDLE = 1,
    SPRITE_ANCHOR_LEFT_BOTTOM = 2,
    SPRITE_ANCHOR_CENTRE_TOP = 3,
    SPRITE_ANCHOR_CENTRE_MIDDLE = 4,
    SPRITE_ANCHOR_CENTRE_BOTTOM = 5,
    SPRITE_ANCHOR_RIGHT_TOP = 6,
    SPRITE_ANCHOR_RIGHT_MIDDLE = 7,
    SPRITE_ANCHOR_RIGHT_BOTTOM = 8,
    SPRITE_ANCHOR_EXPLICIT = 9,
};

class CSprite {
public:
    // No cache and no pictures; the hot spot is the top-left corner.
    CSprite();
    CSprite(CImageCache* cache, const CString& imageName, const CString& maskName);
    // Pictures stored at known positions of an open file; a negative offset means none.
    CSprite(CImageCache* cache, FILE* file, std::int32_t imageOffset, std::int32_t maskOffset);
    virtual ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    // Gives the pictures held back, then takes the new ones from the cache (none without a cache). An empty
    // name, or one the cache cannot resolve, leaves that picture out.
    void SetSource(CImageCache* cache, const CString& imageName, const CString& maskName);
    void SetSourceAt(CImageCache* cache, FILE* file, std::int32_t imageOffset, std::int32_t maskOffset);
    // Swaps the pictures for others of the same cache (the new ones are taken before the old ones are given
    // back); the names given to SetSource and the hot spot stay.
    void SetImages(const CString& imageName, const CString& maskName);

    // Draws with the hot spot at (x, y); nothing without a picture.
    void Draw(CDC* dc, int x, int y);
    // Draws scaled to width x height, the hot spot scaled with it.
    void StretchDraw(CDC* dc, int x, int y, int width, int height);

    // Only with a picture: the hot spot in picture pixels from its top-left corner.
    void SetHotSpot(int x, int y);
    // The hot spot is computed from the picture's size at its next use.
    void SetAnchor(int mode);
    // Only with a picture (the outputs are left alone without one).
    void GetHotSpot(int& x, int& y);
    int GetWidth() const { return m_image ? m_image->GetWidth() : 0; }
    int GetHeight() const { return m_image ? m_image->GetHeight() : 0; }

    // 1 when (x, y) hits the last drawing: inside its rectangle, and on a non-black mask pixel when the
    // mask has been drawn; else 0.
    int HitTest(int x, int y);
    void ResetDrawnRect() { m_drawnRect = RECT{0, 0, 0, 0}; }

private:
    void Init();
    void Acquire(const CString& imageName, const CString& maskName);
    void AcquireAt(FILE* file, std::int32_t imageOffset, std::int32_t maskOffset);
    void Release();
    void ComputeHotSpot();
    CImageObject* ImageNamed(const CString& name) const;

    CImageCache* m_cache = nullptr;
    CString m_imageName;
    CString m_maskName;
    RECT m_drawnRect{0, 0, 0, 0};
    POINT m_hotSpot{0, 0};
    std::int32_t m_anchorMode = SPRITE_ANCHOR_EXPLICIT;
    std::int32_t m_hitTestOn = 1;
    CImageObject* m_image = nullptr;
    CImageObject* m_mask = nullptr;
};
