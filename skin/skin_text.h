// A text label ("TEXT") in a rectangle: word-wrapped by default, in the fitting font (skin_control.h), with
// an optional one-pixel outline, always clipped to its own rectangle. A disabled text looks the same.
#pragma once

#include "skin/skin_control.h"

class CSkinText : public CSkinControl {
public:
    // An empty rectangle.
    CSkinText();
    CSkinText(int x, int y, int width, int height);
    ~CSkinText() override;

    void Paint(CDC* dc, RECT clip) override;
    void Draw(CDC* dc) override;

    // The extent of the text in the font that Draw would choose.
    void MeasureText(CSize* size, CDC* dc);
    // Shrinks or grows the rectangle around the text as Draw would lay it out (the margins kept around it).
    // The rectangle is written directly: the control is not marked dirty.
    void FitToText(CDC* dc);

protected:
    void Init() override;
    void ReleaseResources() override;

private:
    // The width the text must fit in: the text rectangle's, less the outline's two pixels.
    int FittingWidth() const;
    // Draws the text clipped to area (within the control's rectangle).
    void DrawClipped(CDC* dc, const RECT& area);
};
