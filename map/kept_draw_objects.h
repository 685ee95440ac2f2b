// The pen, brush and font that a layer's drawing replaced on a DC, selected back when the drawing ends
// (also when it ends by an exception). An object that was not replaced (null) is left alone.
#pragma once

#include "platform/draw/cdc.h"
#include "platform/draw/gdi_objects.h"

class CKeptDrawObjects {
public:
    CKeptDrawObjects(CDC* dc, CGdiObject* pen, CGdiObject* brush, CGdiObject* font)
        : m_dc(dc), m_pen(pen), m_brush(brush), m_font(font) {}
    ~CKeptDrawObjects() {
        for (CGdiObject* object : {m_pen, m_brush, m_font}) {
            if (object != nullptr) {
                m_dc->SelectObject(object);
            }
        }
    }
    CKeptDrawObjects(const CKeptDrawObjects&) = delete;
    CKeptDrawObjects& operator=(const CKeptDrawObjects&) = delete;

private:
    CDC* m_dc;
    CGdiObject* m_pen;
    CGdiObject* m_brush;
    CGdiObject* m_font;
};
