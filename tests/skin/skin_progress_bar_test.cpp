// The busy indicator: its steps, its drawing and its animation by a thread timer.
#include "skin/skin_progress_bar.h"
#include "tests/skin/skin_test_support.h"

#include <gtest/gtest.h>

using namespace skin_test;

namespace {

constexpr COLORREF kBlocks = RGB(200, 0, 0);

// The blocks the bar shows on the screen, counted along its middle row.
int BlocksOnScreen(const CHeadlessFrontEnd& fe, const CSkinProgressBar& bar) {
    const RECT* inner = bar.GetInnerRect();
    const int y = (inner->top + inner->bottom) / 2;
    int blocks = 0;
    bool inBlock = false;
    for (int x = inner->left; x < inner->right; ++x) {
        const bool block = fe.ScreenPixel(x, y) == kBlocks;
        blocks += block && !inBlock;
        inBlock = block;
    }
    return blocks;
}

CSkinProgressBar* AddBar(CSkinTestScreen& s, int y) {
    CSkinProgressBar* bar = s.Add(new CSkinProgressBar(nullptr, 50, y, 200, 20, 10, 1000));
    bar->SetBlockGap(3);
    bar->SetMargin(3);
    bar->SetBlockColor(kBlocks);
    return bar;
}

using ProgressBarTest = SkinScreenTest;

} // namespace

TEST(ProgressBar, StepsUntilTheRowIsFullThenStartsAgain) {
    struct Case {
        int width, blockWidth, gap, margin;
        std::vector<int> steps; // after each tick
    };
    const Case cases[] = {
        // The screens' bar: 14 blocks fit, the 15th tick empties the row.
        {200, 10, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 1}},
        // Exactly full: (10 + 0) x 19 = 200 - 2 x 5.
        {200, 10, 0, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0}},
        // Not one block fits.
        {20, 10, 5, 3, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        CSkinProgressBar bar(nullptr, 0, 0, c.width, 20, c.blockWidth, 2000);
        bar.SetBlockGap(c.gap);
        bar.SetMargin(c.margin);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            bar.SetDirty(false);
            EXPECT_TRUE(bar.OnTick());
            EXPECT_EQ(bar.GetStep(), c.steps[i]) << c.width << " tick " << i + 1;
            EXPECT_TRUE(bar.IsDirty());
            EXPECT_EQ(bar.GetChangeKind(), SKIN_CHANGE_GEOMETRY);
        }
    }
}

TEST(ProgressBar, RefusesToRunWithoutPeriodOrBlocksAndKeepsItsInnerRectInside) {
    CHeadlessFrontEnd fe;
    CSkinProgressBar bar(nullptr, 10, 10, 100, 20, 0, 1000);
    EXPECT_FALSE(bar.Start());
    EXPECT_FALSE(bar.IsRunning());
    bar.SetBlockWidth(10);
    bar.SetPeriod(0);
    EXPECT_FALSE(bar.Start());
    EXPECT_FALSE(bar.IsRunning());
    EXPECT_EQ(g_AnimatedProgressBar, nullptr);

    EXPECT_EQ(CRect(*bar.GetInnerRect()), CRect(12, 12, 108, 28));
    EXPECT_FALSE(bar.SetInnerRect(CRect(10, 12, 108, 28)));
    EXPECT_FALSE(bar.SetInnerRect(CRect(12, 12, 110, 28)));
    EXPECT_EQ(CRect(*bar.GetInnerRect()), CRect(12, 12, 108, 28));
    EXPECT_TRUE(bar.SetInnerRect(CRect(11, 11, 109, 29)));
    EXPECT_EQ(CRect(*bar.GetInnerRect()), CRect(11, 11, 109, 29));
    // A resize takes the margin in force.
    bar.SetMargin(4);
    bar.SetRect(0, 0, 50, 30);
    EXPECT_EQ(CRect(*bar.GetInnerRect()), CRect(4, 4, 46, 26));
}

TEST_F(ProgressBarTest, DrawsFrameInnerRectangleAndBlocks) {
    CSkinProgressBar* bar = nullptr;
    screen.build = [&](CSkinTestScreen& s) {
        bar = AddBar(s, 50);
        bar->SetInnerColor(kWhite);
        bar->OnTick();
        bar->OnTick();
    };
    std::vector<COLORREF> row;
    CRect inner;
    fe.Then([&] {
        inner = *bar->GetInnerRect();
        EXPECT_EQ(inner, CRect(52, 52, 248, 68)); // inset by the margin of creation (2)
        // The margin set afterwards moves the blocks only: 3 pixels inside the inner rectangle.
        for (int x = 48; x < 80; ++x)
            row.push_back(At(x, 60));
        EXPECT_EQ(At(60, 54), kWhite);  // above the blocks
        EXPECT_EQ(At(60, 55), kBlocks); // their top edge
        EXPECT_EQ(At(60, 64), kBlocks); // their bottom edge
        EXPECT_EQ(At(60, 65), kWhite);  // below them
        EXPECT_EQ(At(150, 51), kBlack); // the frame between the bar's edge and the inner rectangle
    });
    Run();
    std::vector<COLORREF> expected;
    for (int x = 48; x < 80; ++x) {
        if (x < 50)
            expected.push_back(kWhite); // the canvas's own background
        else if (x < 52)
            expected.push_back(kBlack);
        else if ((x >= 55 && x < 65) || (x >= 68 && x < 78))
            expected.push_back(kBlocks);
        else
            expected.push_back(kWhite);
    }
    EXPECT_EQ(row, expected);
}

TEST_F(ProgressBarTest, AnimatesOnItsTimerUntilStopped) {
    CSkinProgressBar* bar = nullptr;
    screen.build = [&](CSkinTestScreen& s) { bar = AddBar(s, 50); };
    std::vector<int> shown;
    auto look = [&] {
        screen.Canvas().Redraw(SKIN_REDRAW_CHANGED);
        shown.push_back(BlocksOnScreen(fe, *bar));
    };
    fe.Then([&] { EXPECT_TRUE(bar->Start()); });
    fe.Wait(3500);
    fe.Then(look);
    fe.Then([&] {
        EXPECT_EQ(g_AnimatedProgressBar, bar);
        EXPECT_TRUE(bar->Stop());
        EXPECT_FALSE(bar->IsRunning());
        EXPECT_EQ(g_AnimatedProgressBar, nullptr);
    });
    fe.Wait(3000);
    fe.Then(look);
    // Started again from no block.
    fe.Then([&] { bar->Start(); });
    fe.Wait(1200);
    fe.Then(look);
    Run();
    EXPECT_EQ(shown, (std::vector<int>{3, 3, 1}));
}

TEST_F(ProgressBarTest, TwoBarsStepThemselvesAndABarThatGoesIsForgotten) {
    CSkinProgressBar* first = nullptr;
    CSkinProgressBar* second = nullptr;
    screen.build = [&](CSkinTestScreen& s) {
        first = AddBar(s, 50);
        second = AddBar(s, 100);
        second->SetPeriod(500);
    };
    fe.Then([&] {
        first->Start();
        second->Start();
        EXPECT_EQ(g_AnimatedProgressBar, second);
    });
    fe.Wait(2100);
    fe.Then([&] {
        EXPECT_EQ(first->GetStep(), 2);
        EXPECT_EQ(second->GetStep(), 4);
        // The running bar goes with its screen's list; its timer must not reach it afterwards.
        screen.Canvas().RemoveControl(second);
        EXPECT_EQ(g_AnimatedProgressBar, nullptr);
    });
    fe.Wait(2000);
    fe.Then([&] { EXPECT_EQ(first->GetStep(), 4); });
    Run();
}
