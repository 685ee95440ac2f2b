#include "platform/windows/window_dc.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_picture.h"
#include "tests/skin/skin_test_support.h"

#include <gtest/gtest.h>

using namespace skin_test;

namespace {

// A control that fills its rectangle with one colour and remembers how it was drawn.
class CProbeControl : public CSkinControl {
public:
    CProbeControl(int x, int y, int width, int height, COLORREF colour) : m_colour(colour) {
        CProbeControl::Init();
        PlaceAt(RECT{x, y, x + width, y + height});
    }
    ~CProbeControl() override { CProbeControl::ReleaseResources(); }

    void Recolour(COLORREF colour) {
        m_colour = colour;
        MarkChange(SKIN_CHANGE_STATE);
    }
    void Draw(CDC* dc) override {
        if (!IsVisible())
            return;
        ++draws;
        dc->FillSolidRect(&m_Rect, m_colour);
        m_PrevRect = m_Rect;
    }
    void Paint(CDC* dc, RECT clip) override {
        clips.push_back(clip);
        CRect part;
        part.IntersectRect(&m_Rect, &clip);
        dc->FillSolidRect(&part, m_colour);
        m_PrevRect = m_Rect;
    }

    int draws = 0;
    std::vector<CRect> clips;

protected:
    void Init() override {
        m_TypeName = u"PROBE";
        CSkinControl::Init();
    }

private:
    COLORREF m_colour;
};

CSkinButton* MakeButton(int x, int y) {
    return new CSkinButton(x, y, SkinName(u"btn.bmp"), SkinName(u"btn_mask.bmp"), SkinName(u"btn_on.bmp"),
                           SkinName(u"btn_mask.bmp"));
}

using CanvasTest = SkinScreenTest;

// Two buttons overlap: the lower one (user value 1) at (100, 100), the upper one (2) at (150, 120).
struct OverlapCase {
    const char* name;
    std::function<void(CSkinButton& top)> arrange;
    POINT tap;
    std::vector<std::string> expected;
};

void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

class OverlappingTaps : public CanvasTest, public testing::WithParamInterface<OverlapCase> {};

} // namespace

TEST_P(OverlappingTaps, ReachTheTopmostControlThatTakesThem) {
    const OverlapCase& c = GetParam();
    screen.build = [&](CSkinTestScreen& s) {
        CSkinPicture* backdrop = s.Add(new CSkinPicture(0, 0, SkinName(u"backdrop.bmp"), CString()));
        backdrop->SetRect(0, 0, 800, 480);
        backdrop->SetTouchEnabled(FALSE);
        s.Canvas().SetBackgroundClickCallback(&CSkinTestScreen::OnBackground, 7);
        CSkinTestScreen::Record(s.Add(MakeButton(100, 100)), 1);
        CSkinButton* top = s.Add(MakeButton(150, 120));
        CSkinTestScreen::Record(top, 2);
        c.arrange(*top);
        s.Canvas().Redraw(SKIN_REDRAW_ALL);
    };
    fe.Tap(c.tap.x, c.tap.y);
    Run();
    EXPECT_EQ(screen.events, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverlappingTaps,
    testing::Values(
        OverlapCase{"BothTakeTaps", [](CSkinButton&) {}, {170, 130}, {"press 2", "release 2", "click 2"}},
        OverlapCase{
            "OnlyTheLowerOneThere", [](CSkinButton&) {}, {120, 110}, {"press 1", "release 1", "click 1"}},
        OverlapCase{"TopNotTouchEnabled",
                    [](CSkinButton& top) { top.SetTouchEnabled(FALSE); },
                    {170, 130},
                    {"press 1", "release 1", "click 1"}},
        OverlapCase{"TopHidden",
                    [](CSkinButton& top) { top.SetVisible(false); },
                    {170, 130},
                    {"press 1", "release 1", "click 1"}},
        // A disabled control still takes the tap, so that the one beneath gets nothing, but never clicks.
        OverlapCase{"TopDisabled",
                    [](CSkinButton& top) { top.SetEnabled(false); },
                    {170, 130},
                    {"press 2", "release 2"}},
        // Where no control answers (the backdrop takes no taps) the release is a background release with
        // the user value 0.
        OverlapCase{"Nothing", [](CSkinButton&) {}, {500, 400}, {"background 0"}}),
    [](const testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

TEST_F(CanvasTest, PressDragOffAndReleaseDoesNotClickButDragBackDoes) {
    screen.build = [](CSkinTestScreen& s) { CSkinTestScreen::Record(s.Add(MakeButton(100, 100)), 1); };
    COLORREF whilePressed = 0, afterOff = 0, afterBack = 0;
    std::vector<std::string> afterOffEvents;
    fe.Press(150, 125);
    fe.Then([&] { whilePressed = At(150, 125); });
    fe.Move(400, 300);
    fe.Release(400, 300);
    fe.Then([&] {
        afterOff = At(150, 125);
        afterOffEvents = screen.events;
        screen.events.clear();
    });
    fe.Press(150, 125);
    fe.Move(400, 300);
    fe.Move(160, 130);
    fe.Release(160, 130);
    fe.Then([&] { afterBack = At(150, 125); });
    Run();
    EXPECT_EQ(whilePressed, kPressed);
    EXPECT_EQ(afterOff, kNormal);
    EXPECT_EQ(afterOffEvents, (std::vector<std::string>{"press 1", "release 1"}));
    EXPECT_EQ(screen.events, (std::vector<std::string>{"press 1", "release 1", "click 1"}));
    EXPECT_EQ(afterBack, kNormal);
}

TEST_F(CanvasTest, BelowTheInputBarrierNoControlHearsATap) {
    screen.build = [](CSkinTestScreen& s) {
        CSkinTestScreen::Record(s.Add(MakeButton(100, 100)), 1);
        CSkinButton* barrier = s.Add(MakeButton(300, 100));
        CSkinTestScreen::Record(barrier, 2);
        CSkinTestScreen::Record(s.Add(MakeButton(500, 100)), 3);
        s.Canvas().SetInputBarrier(barrier);
    };
    fe.Tap(150, 125);
    fe.Tap(350, 125);
    fe.Tap(550, 125);
    Run();
    EXPECT_EQ(screen.events, (std::vector<std::string>{"press 3", "release 3", "click 3"}));
}

TEST_F(CanvasTest, TouchMessagesAreFilteredAsTheCanvasReadsThem) {
    screen.build = [](CSkinTestScreen& s) { CSkinTestScreen::Record(s.Add(MakeButton(0, 0)), 1); };
    fe.Then([&] {
        CSkinCanvas& canvas = screen.Canvas();
        // A second press without a release is ignored, and so is a release without a press.
        canvas.DispatchInput(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        canvas.DispatchInput(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
        canvas.DispatchInput(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        canvas.DispatchInput(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        // The gesture press counts as a press.
        canvas.DispatchInput(0x2CC, 0, MAKELPARAM(30, 30));
        canvas.DispatchInput(WM_LBUTTONUP, 0, MAKELPARAM(30, 30));
        // A point left of and above the window comes as large unsigned values and hits nothing.
        canvas.DispatchInput(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-2, -3));
        canvas.DispatchInput(WM_LBUTTONUP, 0, MAKELPARAM(-2, -3));
        // Other messages do nothing, and nothing is consumed.
        EXPECT_EQ(canvas.DispatchInput(WM_KEYDOWN, VK_RETURN, 0), 0);
    });
    Run();
    EXPECT_EQ(screen.events, (std::vector<std::string>{"press 1", "release 1", "click 1", "press 1",
                                                       "release 1", "click 1"}));
}

TEST_F(CanvasTest, MovesReachTheTopmostControlWithAMoveCallbackWhenInside) {
    CSkinButton* tracked = nullptr;
    screen.build = [&](CSkinTestScreen& s) {
        tracked = s.Add(MakeButton(100, 100));
        tracked->SetMoveCallback(&CSkinTestScreen::OnMove, 1);
        // Above it, a button without a move callback: the walk passes it.
        s.Add(MakeButton(120, 110));
    };
    fe.Move(110, 105);
    fe.Move(600, 400);
    fe.Then([&] {
        // A hidden control with a move callback is still asked: only the point counts.
        tracked->SetVisible(false);
        screen.Canvas().DispatchInput(WM_MOUSEMOVE, 0, MAKELPARAM(130, 120));
        // Below the barrier nothing is asked.
        screen.Canvas().SetInputBarrier(tracked);
        screen.Canvas().DispatchInput(WM_MOUSEMOVE, 0, MAKELPARAM(140, 120));
    });
    Run();
    // The barrier itself has the callback, which is looked at first.
    EXPECT_EQ(screen.events,
              (std::vector<std::string>{"move 1 at 110,105", "move 1 at 130,120", "move 1 at 140,120"}));
}

TEST_F(CanvasTest, AButtonEndsTheScreenWithItsEndCode) {
    screen.build = [](CSkinTestScreen& s) {
        s.Add(MakeButton(0, 0))
            ->SetClickCallback([](CWnd* owner, WPARAM, int, int, int,
                                  CSkinControl*) { CSkinTestScreen::Of(owner).EndDialog(SEARCH_END_BACK); },
                               0);
    };
    fe.Tap(50, 25);
    EXPECT_EQ(screen.DoModal(), SEARCH_END_BACK);
}

TEST_F(CanvasTest, APartialRepaintDrawsAndCopiesOnlyTheChangedArea) {
    CProbeControl* backdrop = nullptr;
    std::vector<CProbeControl*> tiles;
    int drawsAfterFirstRepaint = -1;
    screen.build = [&](CSkinTestScreen& s) {
        backdrop = s.Add(new CProbeControl(0, 0, 800, 480, kBackdrop));
        for (int i = 0; i < 4; ++i)
            tiles.push_back(s.Add(new CProbeControl(100 + 150 * i, 100, 100, 100, kNormal)));
        // The first repaint of a canvas is a full one, whatever is asked.
        s.Canvas().Redraw(SKIN_REDRAW_CHANGED);
        drawsAfterFirstRepaint = tiles[3]->draws;
    };
    COLORREF marker = 0, changed = 0;
    std::vector<CRect> nothingDirty;
    fe.Then([&] {
        // A mark put straight on the window shows whether the repaint copies more than its area.
        CClientDC window(&screen);
        window.SetPixel(700, 400, kWhite);
        tiles[1]->Recolour(kPressed);
        screen.Canvas().Redraw(SKIN_REDRAW_CHANGED);
        marker = At(700, 400);
        changed = At(300, 150);
        // With nothing dirty nothing is drawn or copied.
        screen.Canvas().Redraw(SKIN_REDRAW_CHANGED);
        nothingDirty = backdrop->clips;
    });
    Run();
    EXPECT_EQ(drawsAfterFirstRepaint, 1);
    EXPECT_EQ(marker, kWhite);
    EXPECT_EQ(changed, kPressed);
    // Only the controls that meet the changed tile were painted, clipped to it.
    EXPECT_EQ(nothingDirty, (std::vector<CRect>{CRect(250, 100, 350, 200)}));
    EXPECT_EQ(tiles[1]->clips, (std::vector<CRect>{CRect(250, 100, 350, 200)}));
    for (int i : {0, 2, 3})
        EXPECT_TRUE(tiles[static_cast<std::size_t>(i)]->clips.empty()) << i;
}

// Which area a partial repaint covers for controls changed in different ways: the first dirty control's
// current rectangle, and what the change kind of every dirty control names.
TEST_F(CanvasTest, ChangeKindsNameTheAreaToRepaint) {
    CProbeControl* backdrop = nullptr;
    std::vector<CProbeControl*> tiles;
    screen.build = [&](CSkinTestScreen& s) {
        backdrop = s.Add(new CProbeControl(0, 0, 800, 480, kBackdrop));
        for (int i = 0; i < 3; ++i)
            tiles.push_back(s.Add(new CProbeControl(100 + 200 * i, 100, 100, 100, kNormal)));
    };
    std::vector<std::pair<std::string, CRect>> areas;
    auto repaint = [&](const std::string& what) {
        backdrop->clips.clear();
        screen.Canvas().Redraw(SKIN_REDRAW_CHANGED);
        areas.emplace_back(what, backdrop->clips.empty() ? CRect() : backdrop->clips.back());
    };
    fe.Then([&] {
        // Hidden: where it was painted.
        tiles[0]->SetVisible(false);
        repaint("hidden");
        // A hidden control changed in a way that shows: its rectangle, painted by the controls there.
        tiles[0]->SetTextColor(kBlack);
        repaint("hidden and recoloured");
        // Moved: both places.
        tiles[1]->SetX(350);
        repaint("moved");
        // Moved and then recoloured before the repaint: still both places.
        tiles[2]->SetY(300);
        tiles[2]->SetTextColor(kBlack);
        repaint("moved and recoloured");
        // Two hidden controls whose rectangles moved since they were painted: the first one's current
        // rectangle and both last-painted ones.
        tiles[1]->SetVisible(false);
        tiles[2]->SetVisible(false);
        repaint("hide two");
        tiles[1]->SetX(50);
        tiles[1]->SetDirty(true);
        tiles[2]->SetX(650);
        tiles[2]->SetDirty(true);
        repaint("two hidden, kind 1");
    });
    Run();
    EXPECT_EQ(areas, (std::vector<std::pair<std::string, CRect>>{
                         {"hidden", CRect(100, 100, 200, 200)},
                         {"hidden and recoloured", CRect(100, 100, 200, 200)},
                         {"moved", CRect(300, 100, 450, 200)},
                         {"moved and recoloured", CRect(500, 100, 600, 400)},
                         {"hide two", CRect(350, 100, 600, 400)},
                         {"two hidden, kind 1", CRect(50, 100, 600, 400)},
                     }));
    EXPECT_EQ(tiles[1]->GetChangeKind(), SKIN_CHANGE_VISIBILITY);
}

TEST_F(CanvasTest, OwnerDrawingComesRightAfterTheControlAndOnlyWhenShown) {
    screen.build = [](CSkinTestScreen& s) {
        CSkinButton* button = s.Add(MakeButton(100, 100));
        button->SetOwnerDrawCallback(
            [](CWnd* owner, CDC* dc, RECT rect, int value, CSkinControl*) {
                dc->FillSolidRect(rect.left + 10, rect.top + 10, 5, 5, kWhite);
                CSkinTestScreen::Of(owner).events.push_back("draw " + std::to_string(value));
            },
            4);
        CSkinButton* hidden = s.Add(MakeButton(300, 100));
        hidden->SetOwnerDrawCallback(
            [](CWnd* owner, CDC*, RECT, int value, CSkinControl*) {
                CSkinTestScreen::Of(owner).events.push_back("draw " + std::to_string(value));
            },
            5);
        hidden->SetVisible(false);
    };
    COLORREF mark = 0;
    fe.Then([&] { mark = At(112, 112); });
    Run();
    EXPECT_EQ(mark, kWhite);
    EXPECT_EQ(screen.events, (std::vector<std::string>{"draw 4"}));
}

TEST_F(CanvasTest, TheRegionRepaintFillsWhatNoControlCoversAndRedrawsTheChangedRegions) {
    CSkinButton* lower = nullptr;
    screen.build = [&](CSkinTestScreen& s) {
        s.Canvas().SetBackgroundColor(kBackdrop);
        lower = s.Add(MakeButton(100, 100));
        lower->SetDisabledImage(SkinName(u"btn_off.bmp"));
        s.Add(MakeButton(150, 120));
    };
    COLORREF disabled = 0, uncovered = 0, lowerPart = 0, upperPart = 0, outside = 0;
    fe.Then([&] {
        // The region repaint draws the images as they are loaded: the disabled look is loaded by a repaint.
        lower->SetEnabled(false);
        screen.Canvas().Redraw(SKIN_REDRAW_CHANGED);
        disabled = At(120, 110);
        lower->SetEnabled(true);
        CClientDC window(&screen);
        screen.Canvas().RedrawRegions(&window);
        uncovered = At(120, 160);
        lowerPart = At(120, 110);
        upperPart = At(180, 140);
        outside = At(50, 50);
    });
    Run();
    EXPECT_EQ(disabled, kDisabled);
    // Only the bounding box of the changed regions reaches the window: inside it, what no control covers is
    // white, the lower button shows its look again and the upper one lies over it.
    EXPECT_EQ(uncovered, kWhite);
    EXPECT_EQ(lowerPart, kNormal);
    EXPECT_EQ(upperPart, kNormal);
    EXPECT_EQ(outside, kBackdrop);
}

TEST_F(CanvasTest, RemovedControlsAreGoneAndCompactedOnesDrawAgain) {
    CSkinButton* removed = nullptr;
    CSkinButton* kept = nullptr;
    screen.build = [&](CSkinTestScreen& s) {
        kept = s.Add(MakeButton(100, 100));
        CSkinTestScreen::Record(kept, 1);
        removed = s.Add(MakeButton(120, 110));
        CSkinTestScreen::Record(removed, 2);
        // Removed from within its own press callback: the tap ends without touching it.
        removed->SetPressCallback(
            [](CWnd* owner, WPARAM, int, int, int, CSkinControl* control) {
                CSkinTestScreen::Of(owner).Canvas().RemoveControl(control);
            },
            2);
    };
    COLORREF afterCompact = 0;
    int count = 0;
    fe.Tap(150, 125);
    fe.Tap(150, 125);
    fe.Then([&] {
        count = screen.Canvas().GetControlCount();
        // A control that is not in the list: nothing happens.
        CSkinButton stranger(0, 0);
        screen.Canvas().SetControlClickCallback(&stranger, &CSkinTestScreen::OnClick);
        screen.Canvas().RemoveControl(&stranger);
        EXPECT_EQ(stranger.GetClickCallback(), nullptr);
        // Compacting gives every image back; the next repaint loads them again.
        screen.Canvas().CompactMemory();
        screen.Canvas().Redraw(SKIN_REDRAW_ALL);
        afterCompact = At(150, 125);
    });
    Run();
    EXPECT_EQ(count, 1);
    EXPECT_EQ(screen.events, (std::vector<std::string>{"press 1", "release 1", "click 1"}));
    EXPECT_EQ(afterCompact, kNormal);
}
