// The reference of the screen benchmarks: one full-screen SRCCOPY blit between two memory bitmaps, the
// least a frame costs. The target can also be drawn into (Target()).
#pragma once

#include "platform/draw/cdc.h"

class CScreenBlit {
public:
    explicit CScreenBlit(int width = 800, int height = 480) : m_Width(width), m_Height(height) {
        m_Source = CreateCompatibleDC(nullptr);
        m_Target = CreateCompatibleDC(nullptr);
        m_SourceBitmap = CreateCompatibleBitmap(m_Source, width, height);
        m_TargetBitmap = CreateCompatibleBitmap(m_Target, width, height);
        m_OldSource = SelectObject(m_Source, m_SourceBitmap);
        m_OldTarget = SelectObject(m_Target, m_TargetBitmap);
    }
    ~CScreenBlit() {
        SelectObject(m_Source, m_OldSource);
        SelectObject(m_Target, m_OldTarget);
        DeleteObject(m_SourceBitmap);
        DeleteObject(m_TargetBitmap);
        DeleteDC(m_Source);
        DeleteDC(m_Target);
    }
    CScreenBlit(const CScreenBlit&) = delete;
    CScreenBlit& operator=(const CScreenBlit&) = delete;

    void operator()() const { BitBlt(m_Target, 0, 0, m_Width, m_Height, m_Source, 0, 0, SRCCOPY); }
    HDC Target() const { return m_Target; }

private:
    int m_Width;
    int m_Height;
    HDC m_Source = nullptr;
    HDC m_Target = nullptr;
    HBITMAP m_SourceBitmap = nullptr;
    HBITMAP m_TargetBitmap = nullptr;
    HGDIOBJ m_OldSource = nullptr;
    HGDIOBJ m_OldTarget = nullptr;
};
