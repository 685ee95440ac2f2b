/*
 * Grows a row of blocks by itself while a thread timer runs. Start obtains the timer and enters
 * the bar in a shared list; TimerProc finds the bar there by timer id, and OnTick advances m_Step,
 * the number of blocks that Draw paints. Create and the destructor reach Stop through
 * ReleaseResources, so a running bar needs a new Start after Create.
 */
#include "skin/skin_progress_bar.h"

#include "platform/windows/timers.h"

#include <algorithm>
#include <vector>

CSkinProgressBar* g_AnimatedProgressBar = nullptr;

namespace {

// The bars whose timers run; a timer steps the bar it was started for, and a bar leaves the list when it
// stops, so that no timer reaches a bar that has gone.
std::vector<CSkinProgressBar*>& RunningBars() {
    // Allocated once and never deleted, so a bar destroyed during static destruction can still
    // take itself off the list.
    static std::vector<CSkinProgressBar*>& bars = *new std::vector<CSkinProgressBar*>;
    return bars;
}

} // namespace

CSkinProgressBar::CSkinProgressBar() {
    CSkinProgressBar::Init();
    Create(nullptr, RECT{0, 0, 0, 0}, m_BlockWidth, m_Period);
}

CSkinProgressBar::CSkinProgressBar(CDC* dc, int x, int y, int width, int height, int blockWidth,
                                   int periodMs) {
    CSkinProgressBar::Init();
    Create(dc, RECT{x, y, x + width, y + height}, blockWidth, periodMs);
}

CSkinProgressBar::CSkinProgressBar(CDC* dc, const RECT& rect, int blockWidth, int periodMs) {
    CSkinProgressBar::Init();
    Create(dc, rect, blockWidth, periodMs);
}

CSkinProgressBar::~CSkinProgressBar() {
    CSkinProgressBar::ReleaseResources();
}

void CSkinProgressBar::Init() {
    m_TypeName = u"PROGRESS_BAR";
    CSkinControl::Init();
    m_BlockColor = 0;
    m_InnerColor = 0xFFFFFF;
    m_BarBackColor = 0;
    m_InnerRect = RECT{0, 0, 0, 0};
    m_BlockWidth = 10;
    m_BlockGap = 0;
    m_Step = 0;
    m_Period = 2000;
    m_Margin = 2;
    m_TimerId = 0;
    m_Running = 0;
}

void CSkinProgressBar::ReleaseResources() {
    if (m_Running)
        Stop();
    CSkinControl::ReleaseResources();
}

void CSkinProgressBar::InsetInnerRect() {
    m_InnerRect = m_Rect;
    // Negative amounts shrink the rectangle: a bar from (50, 50) to (250, 70) with margin 2 gets
    // an inner rectangle from (52, 52) to (248, 68).
    InflateRect(&m_InnerRect, -m_Margin, -m_Margin);
}

void CSkinProgressBar::Create(CDC* /*dc*/, const RECT& rect, int blockWidth, int periodMs) {
    ReleaseResources();
    m_Rect = rect;
    InsetInnerRect();
    m_BlockWidth = blockWidth;
    m_Period = periodMs;
    m_PrevRect = m_Rect;
    MarkChange(SKIN_CHANGE_STATE);
}

void CSkinProgressBar::SetRect(int x, int y, int width, int height) {
    CSkinControl::SetRect(x, y, width, height);
    InsetInnerRect();
    MarkChange(SKIN_CHANGE_GEOMETRY);
}

BOOL CSkinProgressBar::SetInnerRect(const RECT& rect) {
    if (rect.left <= m_Rect.left || rect.top <= m_Rect.top || rect.right >= m_Rect.right ||
        rect.bottom >= m_Rect.bottom)
        return FALSE;
    m_InnerRect = rect;
    return TRUE;
}

// ---- Animation

BOOL CSkinProgressBar::Start() {
    // Reset before the checks, so a refused Start also leaves the bar with no block and no timer.
    m_Step = 0;
    if (m_Running)
        Stop();
    if (m_Period <= 0 || m_BlockWidth <= 0)
        return FALSE;
    // With no window, the id that counts is the one returned, not the 1 passed in; TimerProc tells
    // the bars apart by it.
    m_TimerId = SetTimer(nullptr, 1, static_cast<UINT>(m_Period), &TimerProc);
    if (m_TimerId == 0)
        return FALSE;
    m_Running = 1;
    RunningBars().push_back(this);
    g_AnimatedProgressBar = this;
    return TRUE;
}

BOOL CSkinProgressBar::Stop() {
    // Harmless on a bar that is not running: there is no timer to kill and nothing to erase.
    // m_Step stays, so the blocks reached remain drawn.
    m_Running = 0;
    if (m_TimerId != 0)
        KillTimer(nullptr, m_TimerId);
    m_TimerId = 0;
    std::erase(RunningBars(), this);
    if (g_AnimatedProgressBar == this)
        g_AnimatedProgressBar = nullptr;
    return TRUE;
}

BOOL CSkinProgressBar::OnTick() {
    ++m_Step;
    // Width 200, margin 2, blocks of 10 without gap: 19 blocks take 190 of 196 and stay, the 20th
    // would take 200, so the row goes back to none.
    if ((m_BlockWidth + m_BlockGap) * m_Step > GetWidth() - 2 * m_Margin)
        m_Step = 0;
    MarkChange(SKIN_CHANGE_GEOMETRY);
    return TRUE;
}

void CSkinProgressBar::TimerProc(HWND, UINT, UINT_PTR timerId, DWORD) {
    for (CSkinProgressBar* bar : RunningBars()) {
        if (bar->m_TimerId == timerId) {
            bar->OnTick();
            return;
        }
    }
}

// ---- Drawing

void CSkinProgressBar::Draw(CDC* dc) {
    if (!IsVisible())
        return;
    CSkinDCState state(dc);
    dc->FillSolidRect(&m_Rect, m_BarBackColor);
    {
        CPen pen(PS_SOLID, 1, m_InnerColor);
        CBrush brush(m_InnerColor);
        dc->SelectObject(&pen);
        dc->SelectObject(&brush);
        dc->Rectangle(&m_InnerRect);
        // GDI cannot delete an object that is still selected, so stock objects replace the pen and
        // brush before the scope destroys them.
        dc->SelectStockObject(BLACK_PEN);
        dc->SelectStockObject(WHITE_BRUSH);
    }
    CPen pen(PS_SOLID, 1, m_BlockColor);
    CBrush brush(m_BlockColor);
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    const int top = m_InnerRect.top + m_Margin;
    const int bottom = m_InnerRect.bottom - m_Margin;
    for (int i = 0; i < m_Step; ++i) {
        // With the inner rectangle starting at 52, margin 2 and blocks of 10 without gap, the
        // blocks start at 54, 64 and 74.
        const int left = m_InnerRect.left + m_Margin + i * (m_BlockWidth + m_BlockGap);
        dc->Rectangle(left, top, left + m_BlockWidth, bottom);
    }
    dc->SelectStockObject(BLACK_PEN);
    dc->SelectStockObject(WHITE_BRUSH);
    m_PrevRect = m_Rect;
}

void CSkinProgressBar::Paint(CDC* dc, RECT clip) {
    DrawClippedTo(dc, clip);
}
