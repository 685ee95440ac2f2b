#include "skin/skin_image_handle.h"

#include "platform/base/exceptions.h"

namespace {

// D & ~S: clears the destination to black under the source's white pixels and keeps it under black ones.
constexpr DWORD kClearUnderSource = 0x00220326;

} // namespace

CImageObject* SkinImageHandle::Load(CImageCache* cache, const CString& name) {
    if (m_state != State::Unasked || !cache)
        return m_image;
    try {
        m_image = cache->GetImage(name);
    } catch (CUserException& e) {
        // A damaged skin bitmap is drawn as a missing one.
        e.Delete();
        m_image = nullptr;
    }
    m_state = m_image ? State::Held : State::Missing;
    return m_image;
}

void SkinImageHandle::GiveBack(CImageCache* cache) {
    if (m_image && cache)
        cache->ReleaseImage(m_image);
    m_image = nullptr;
}

void SkinImageHandle::Forget(CImageCache* cache) {
    GiveBack(cache);
    m_state = State::Unasked;
}

void SkinImageHandle::Drop(CImageCache* cache) {
    GiveBack(cache);
    m_state = State::Missing;
}

void BlitThroughMask(const std::function<int(DWORD rop)>& image, const std::function<int(DWORD rop)>& mask) {
    if (!image(SRCINVERT))
        return;
    if (!mask(kClearUnderSource)) {
        // A mask that cannot be drawn: undo the first XOR and draw the image opaque, as without a mask.
        image(SRCINVERT);
        image(SRCCOPY);
        return;
    }
    image(SRCINVERT);
}

void DrawSkinImage(CDC* dc, CImageObject* image, CImageObject* mask, int x, int y) {
    if (!image)
        return;
    auto blitImage = [&](DWORD rop) { return image->Draw(dc, x, y, rop); };
    if (!mask) {
        blitImage(SRCCOPY);
        return;
    }
    BlitThroughMask(blitImage, [&](DWORD rop) { return mask->Draw(dc, x, y, rop); });
}

void StretchSkinImage(CDC* dc, CImageObject* image, CImageObject* mask, const RECT& rect) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (!image || width <= 0 || height <= 0)
        return;
    auto blitImage = [&](DWORD rop) {
        return image->StretchDraw(dc, rect.left, rect.top, width, height, rop);
    };
    if (!mask) {
        blitImage(SRCCOPY);
        return;
    }
    BlitThroughMask(
        blitImage, [&](DWORD rop) { return mask->StretchDraw(dc, rect.left, rect.top, width, height, rop); });
}
