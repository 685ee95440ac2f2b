#include "common/sprite.h"

#include <cstdint>
#include <utility>

namespace {

// One reference to a cached picture, given back when it ends unless it has been kept: when taking the
// second picture of a sprite throws, the first goes back to the cache.
class CHeldImage {
public:
    CHeldImage(CImageCache* cache, CImageObject* image) : m_cache(cache), m_image(image) {}
    CHeldImage(const CHeldImage&) = delete;
    CHeldImage& operator=(const CHeldImage&) = delete;
    ~CHeldImage() { m_cache->ReleaseImage(m_image); }

    CImageObject* Keep() { return std::exchange(m_image, nullptr); }

private:
    CImageCache* m_cache;
    CImageObject* m_image;
};

} // namespace

CSprite::CSprite() {
    Init();
}

CSprite::CSprite(CImageCache* cache, const CString& imageName, const CString& maskName) {
    Init();
    SetSource(cache, imageName, maskName);
}

CSprite::CSprite(CImageCache* cache, FILE* file, std::int32_t imageOffset, std::int32_t maskOffset) {
    Init();
    SetSourceAt(cache, file, imageOffset, maskOffset);
}

CSprite::~CSprite() {
    Release();
}

void CSprite::Init() {
    m_cache = nullptr;
    m_drawnRect = RECT{0, 0, 0, 0};
    m_hotSpot = POINT{0, 0};
    m_anchorMode = SPRITE_ANCHOR_EXPLICIT;
    m_hitTestOn = 1;
    m_image = nullptr;
    m_mask = nullptr;
}

CImageObject* CSprite::ImageNamed(const CString& name) const {
    return name.IsEmpty() ? nullptr : m_cache->GetImage(name);
}

// Both pictures or neither: the members change only once both are taken.
void CSprite::Acquire(const CString& imageName, const CString& maskName) {
    CHeldImage image(m_cache, ImageNamed(imageName));
    m_mask = ImageNamed(maskName);
    m_image = image.Keep();
}

void CSprite::AcquireAt(FILE* file, std::int32_t imageOffset, std::int32_t maskOffset) {
    CHeldImage image(m_cache, imageOffset >= 0 ? m_cache->GetImageAt(file, imageOffset) : nullptr);
    m_mask = maskOffset >= 0 ? m_cache->GetImageAt(file, maskOffset) : nullptr;
    m_image = image.Keep();
}

void CSprite::Release() {
    if (!m_cache)
        return;
    m_cache->ReleaseImage(m_image);
    m_cache->ReleaseImage(m_mask);
    m_image = nullptr;
    m_mask = nullptr;
    m_cache = nullptr;
}

void CSprite::SetSource(CImageCache* cache, const CString& imageName, const CString& maskName) {
    Release();
    m_cache = cache;
    m_imageName = imageName;
    m_maskName = maskName;
    if (m_cache)
        Acquire(imageName, maskName);
}

void CSprite::SetSourceAt(CImageCache* cache, FILE* file, std::int32_t imageOffset, std::int32_t maskOffset) {
    Release();
    m_cache = cache;
    if (m_cache)
        AcquireAt(file, imageOffset, maskOffset);
}

void CSprite::SetImages(const CString& imageName, const CString& maskName) {
    if (!m_cache)
        return;
    // The new pictures first, so that a picture in both sets is not unloaded and loaded again.
    CImageObject* const oldImage = m_image;
    CImageObject* const oldMask = m_mask;
    Acquire(imageName, maskName);
    m_cache->ReleaseImage(oldImage);
    m_cache->ReleaseImage(oldMask);
}

void CSprite::ComputeHotSpot() {
    if (!m_image) {
        m_hotSpot = POINT{0, 0};
        return;
    }
    if (m_anchorMode >= SPRITE_ANCHOR_LEFT_TOP && m_anchorMode <= SPRITE_ANCHOR_RIGHT_BOTTOM) {
        const int width = m_image->GetWidth();
        const int height = m_image->GetHeight();
        const int column = m_anchorMode / 3;
        const int row = m_anchorMode % 3;
        m_hotSpot.x = column == 0 ? 0 : column == 1 ? width / 2 : width - 1;
        m_hotSpot.y = row == 0 ? 0 : row == 1 ? height / 2 : height - 1;
    }
    m_anchorMode = SPRITE_ANCHOR_EXPLICIT;
}

void CSprite::Draw(CDC* dc, int x, int y) {
    if (!m_image)
        return;
    if (m_anchorMode != SPRITE_ANCHOR_EXPLICIT)
        ComputeHotSpot();
    if (!RectInRange(std::int64_t{x} - m_hotSpot.x, std::int64_t{y} - m_hotSpot.y, m_image->GetWidth(),
                     m_image->GetHeight(), &m_drawnRect)) {
        ResetDrawnRect();
        return;
    }
    const int left = m_drawnRect.left;
    const int top = m_drawnRect.top;
    if (m_mask) {
        m_mask->Draw(dc, left, top, SRCPAINT);
        m_image->Draw(dc, left, top, SRCAND);
    } else {
        m_image->Draw(dc, left, top, SRCCOPY);
    }
}

void CSprite::StretchDraw(CDC* dc, int x, int y, int width, int height) {
    if (!m_image)
        return;
    if (m_anchorMode != SPRITE_ANCHOR_EXPLICIT)
        ComputeHotSpot();
    // The hot spot scaled with the picture; at most the hot spot times the size, which 64 bits hold.
    const auto hotX =
        static_cast<std::int64_t>(static_cast<double>(m_hotSpot.x) * width / m_image->GetWidth());
    const auto hotY =
        static_cast<std::int64_t>(static_cast<double>(m_hotSpot.y) * height / m_image->GetHeight());
    if (!RectInRange(x - hotX, y - hotY, width, height, &m_drawnRect)) {
        ResetDrawnRect();
        return;
    }
    const int left = m_drawnRect.left;
    const int top = m_drawnRect.top;
    if (m_mask) {
        m_mask->StretchDraw(dc, left, top, width, height, SRCPAINT);
        m_image->StretchDraw(dc, left, top, width, height, SRCAND);
    } else {
        m_image->StretchDraw(dc, left, top, width, height, SRCCOPY);
    }
}

void CSprite::SetHotSpot(int x, int y) {
    if (!m_image)
        return;
    m_hotSpot = POINT{x, y};
    m_anchorMode = SPRITE_ANCHOR_EXPLICIT;
}

void CSprite::SetAnchor(int mode) {
    m_anchorMode = mode;
}

void CSprite::GetHotSpot(int& x, int& y) {
    if (!m_image)
        return;
    if (m_anchorMode != SPRITE_ANCHOR_EXPLICIT)
        ComputeHotSpot();
    x = m_hotSpot.x;
    y = m_hotSpot.y;
}

int CSprite::HitTest(int x, int y) {
    if (!m_image || !m_hitTestOn)
        return 0;
    // Only the last drawing of this sprite can be hit, even when its mask was drawn by another sprite.
    if (x < m_drawnRect.left || x >= m_drawnRect.right || y < m_drawnRect.top || y >= m_drawnRect.bottom)
        return 0;
    // Once the mask has been drawn its own pixels decide (read in one step that a release cannot split).
    COLORREF maskPixel = 0;
    if (!m_mask || !m_mask->GetDrawnPixel(x - m_drawnRect.left, y - m_drawnRect.top, maskPixel))
        return 1;
    return maskPixel != 0 && maskPixel != CLR_INVALID ? 1 : 0;
}
