// The text field of the on-screen keyboard: committed and pending text, and where its caret is drawn.
#include "skin/skin_input.h"
#include "tests/skin/skin_test_support.h"

#include <gtest/gtest.h>
#include <optional>

using namespace skin_test;

namespace {

constexpr COLORREF kInk = RGB(255, 255, 0);

// One row of the table below. The rows share one field, so each starts from the text the row
// before left behind, and moving or dropping a row changes what the later ones should expect.
struct InputStep {
    const char* legend;
    std::function<void(CSkinInput&)> act;
    const char16_t* shown;   // GetInputText
    const char16_t* pending; // GetPendingText
    // Whether the step should leave the field dirty; a step that alters nothing must not.
    bool changes;
};

// The horizontal extent of the ink on the lowest row that has any (the caret's row) in the field.
struct Span {
    int left = 0;
    // One past the last ink column, so right - left is the length in pixels.
    int right = 0;
};

// Searches from the bottom row up and stops at the first row with ink, so it finds the caret only
// while no glyph reaches lower. Ink in columns 110 to 121 gives {110, 122}; a field without ink
// gives nullopt.
std::optional<Span> CaretSpan(const CHeadlessFrontEnd& fe, const RECT& field) {
    for (int y = field.bottom - 1; y >= field.top; --y) {
        // Starts inside out, {500, 100} for a field from 100 to 500: the first ink pixel then sets
        // both ends, and a row without ink fails the left < right check.
        Span span{field.right, field.left};
        for (int x = field.left; x < field.right; ++x) {
            if (fe.ScreenPixel(x, y) == kInk) {
                span.left = std::min(span.left, x);
                span.right = std::max(span.right, x + 1);
            }
        }
        if (span.left < span.right)
            return span;
    }
    return std::nullopt;
}

using InputTest = SkinScreenTest;

} // namespace

TEST(Input, KeepsCommittedAndPendingText) {
    CSkinInput input(0, 0, 200, 40);
    EXPECT_EQ(input.GetTypeName(), CString(u"INPUT"));
    EXPECT_EQ(input.GetTextFormat(), static_cast<UINT>(DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX));
    EXPECT_EQ(CRect(*input.GetPrevRect()), CRect(0, 0, 0, 0));
    const InputStep steps[] = {
        {"commit text", [](CSkinInput& i) { i.SetText(u"AB"); }, u"AB", u"", true},
        {"the same text", [](CSkinInput& i) { i.SetText(u"AB"); }, u"AB", u"", false},
        {"a pending character", [](CSkinInput& i) { i.SetPendingText(u"C"); }, u"ABC", u"C", true},
        {"the same pending character", [](CSkinInput& i) { i.SetPendingText(u"C"); }, u"ABC", u"C", false},
        {"committed", [](CSkinInput& i) { i.CommitPending(); }, u"ABC", u"", true},
        {"nothing to commit", [](CSkinInput& i) { i.CommitPending(); }, u"ABC", u"", false},
        {"another pending", [](CSkinInput& i) { i.SetPendingText(u"か"); }, u"ABCか", u"か", true},
        {"backspace drops the pending character", [](CSkinInput& i) { i.Backspace(); }, u"ABC", u"", true},
        {"backspace removes the last character", [](CSkinInput& i) { i.Backspace(); }, u"AB", u"", true},
        {"pending again", [](CSkinInput& i) { i.SetPendingText(u"D"); }, u"ABD", u"D", true},
        {"the same text drops the pending character", [](CSkinInput& i) { i.SetText(u"AB"); }, u"AB", u"",
         true},
        {"emptied", [](CSkinInput& i) { i.SetText(u""); }, u"", u"", true},
        {"backspace on an empty field", [](CSkinInput& i) { i.Backspace(); }, u"", u"", false},
    };
    for (const InputStep& step : steps) {
        // Clears the mark of the step before; otherwise one change would make every later step
        // look like a change.
        input.SetDirty(false);
        step.act(input);
        EXPECT_EQ(input.GetInputText(), CString(step.shown)) << step.legend;
        EXPECT_EQ(input.GetPendingText(), CString(step.pending)) << step.legend;
        EXPECT_EQ(input.IsDirty(), step.changes) << step.legend;
        if (step.changes) {
            EXPECT_EQ(input.GetChangeKind(), SKIN_CHANGE_VISIBILITY) << step.legend;
        }
    }
}

TEST_F(InputTest, TheCaretFollowsTheTextOrLiesUnderThePendingCharacter) {
    const CRect field(100, 100, 500, 140);
    CSkinInput* input = nullptr;
    screen.build = [&](CSkinTestScreen& s) {
        input = s.Add(new CSkinInput(field.left, field.top, field.Width(), field.Height()));
        input->SetFont(kGothic, 24, 0, 400, 0, 3); // without antialiasing: the ink is one colour
        input->SetTextColor(kInk);
        input->SetText(u"AB");
    };
    struct Seen {
        std::optional<Span> caret;
        int before = 0; // where the text before the caret ends
        int after = 0;  // where the character over the caret ends
    };
    std::vector<Seen> seen;
    // Runs inside a scripted step, after the text is set. It redraws first, so that the pixels
    // read belong to that text, then measures the same strings for comparison.
    auto look = [&](const CString& pending) {
        screen.Canvas().Redraw(SKIN_REDRAW_CHANGED);
        Seen s;
        s.caret = CaretSpan(fe, field);
        CDC* dc = screen.Canvas().GetDrawDC();
        // The same font values as the field's, or the measured widths would not match the drawn
        // ones. The font goes back to the cache only after the old one is selected into the DC
        // again.
        CFont* font = artwork.fonts.GetFont(kGothic, 24, 0, 400, 0, 3);
        CFont* old = dc->SelectObject(font);
        s.before = field.left + dc->GetTextExtent(CString(u"AB")).cx;
        // With nothing pending, an underscore stands for the caret at the end of the text.
        s.after = field.left + dc->GetTextExtent(u"AB" + (pending.IsEmpty() ? CString(u"_") : pending)).cx;
        dc->SelectObject(old);
        artwork.fonts.ReleaseFont(font);
        seen.push_back(s);
    };
    // The steps only run inside Run(), in this order, so seen holds no pending character, then C,
    // then あ.
    fe.Then([&] { look(CString()); });
    fe.Then([&] {
        input->SetPendingText(u"C");
        look(u"C");
    });
    fe.Then([&] {
        input->SetPendingText(u"あ");
        look(u"あ");
    });
    Run();
    // Fatal, because the last check indexes seen[1] and seen[2].
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& s : seen) {
        ASSERT_TRUE(s.caret.has_value());
        // One pixel of slack at either end. With before at 124 and after at 136, the caret must
        // lie within 123 to 137 and be longer than 6.
        EXPECT_GE(s.caret->left, s.before - 1);
        EXPECT_LE(s.caret->right, s.after + 1);
        EXPECT_GT(s.caret->right - s.caret->left, (s.after - s.before) / 2);
    }
    // Under the full-width character the caret is a full-width low line: about twice as long.
    EXPECT_GT(seen[2].caret->right - seen[2].caret->left,
              3 * (seen[1].caret->right - seen[1].caret->left) / 2);
}
