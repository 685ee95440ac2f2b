// A busy indicator ("PROGRESS_BAR") that needs no progress value: a row of small blocks inside a framed bar
// grows by one block per period and starts again from none when the row is full. A thread timer of the
// user-interface thread steps it; the step shows at the canvas's next repaint.
//
// The bar is the control's rectangle in the back colour (black), with an inner rectangle (inset by the
// margin) in the inner colour, and the blocks inset by the margin again inside it. The inner rectangle
// follows the margin only when the bar is created or resized; the blocks follow it at once. The bar draws
// straight into the canvas's buffer: it keeps no surface of its own, so the DC its constructors take is
// not needed.
#pragma once

#include "skin/skin_control.h"

class CSkinProgressBar : public CSkinControl {
public:
    // No rectangle and no surface.
    CSkinProgressBar();
    // A bar at the rectangle, for example (dc, 50, 50, 200, 20, 10, 1000).
    CSkinProgressBar(CDC* dc, int x, int y, int width, int height, int blockWidth, int periodMs);
    CSkinProgressBar(CDC* dc, const RECT& rect, int blockWidth, int periodMs);
    ~CSkinProgressBar() override;

    // Gives everything back (a running bar stops) and starts again at the rectangle.
    void Create(CDC* dc, const RECT& rect, int blockWidth, int periodMs);

    // Starts the animation from no block; FALSE, and nothing runs, when the period or the block width is
    // not positive or no timer can be had. Starting a running bar starts it again.
    BOOL Start();
    BOOL Stop();
    BOOL IsRunning() const { return m_Running; }
    // One step: one block more, or none when the row would pass the inner width. Marks the bar dirty.
    BOOL OnTick();
    int GetStep() const { return m_Step; }

    // Each stores its value without marking the bar dirty. The period takes effect at the next Start.
    void SetBlockWidth(int width) { m_BlockWidth = width; }
    void SetBlockGap(int gap) { m_BlockGap = gap; }
    void SetPeriod(int periodMs) { m_Period = periodMs; }
    void SetMargin(int margin) { m_Margin = margin; }
    void SetBlockColor(COLORREF colour) { m_BlockColor = colour; }
    void SetInnerColor(COLORREF colour) { m_InnerColor = colour; }
    // Accepted only strictly inside the bar (left and top greater, right and bottom smaller).
    BOOL SetInnerRect(const RECT& rect);
    const RECT* GetInnerRect() const { return &m_InnerRect; }

    // A new rectangle takes a new inner rectangle from the current margin.
    void SetRect(int x, int y, int width, int height) override;
    void Paint(CDC* dc, RECT clip) override;
    void Draw(CDC* dc) override;

protected:
    void Init() override;
    void ReleaseResources() override;

private:
    static void TimerProc(HWND hwnd, UINT message, UINT_PTR timerId, DWORD tick);
    void InsetInnerRect();

    COLORREF m_BlockColor = 0;
    COLORREF m_InnerColor = 0xFFFFFF;
    COLORREF m_BarBackColor = 0;
    RECT m_InnerRect{0, 0, 0, 0};
    int m_BlockWidth = 10;
    int m_BlockGap = 0;
    int m_Step = 0;
    int m_Period = 2000;
    int m_Margin = 2;
    UINT_PTR m_TimerId = 0;
    BOOL m_Running = 0;
};

// The bar started last, while it runs; null once it has stopped or gone. Every running bar is stepped by
// its own timer, so bars that run at once do not disturb each other.
extern CSkinProgressBar* g_AnimatedProgressBar;
