/*
 * Looks at the controls now visible in the live canvases and reports texts that do not fit and
 * controls that cover each other. For each canvas it first gathers the controls that can be seen,
 * with their texts measured, then checks each one by itself and each pair of them. A fault names
 * its controls by labels, and the allowances are matched against those labels, so a change in how
 * a label is built also changes which faults are excused. Another check makes sure that each
 * allowance names a test that can show it.
 */
#include "tests/screen_checks/screen_layout_check.h"

#include "platform/base/utf8.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_input.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "skin/skin_toggle.h"
#include "tools/skin/skin_marks.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

std::string Utf8(const CString& text) {
    return ToUtf8(text);
}

// Either kind of slash ends a folder, whichever comes last; a path without one is returned whole.
std::string BaseName(const CString& path) {
    const std::string name = Utf8(path);
    const std::size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The file name of the control's picture at rest; empty for a control without one.
CString PictureOf(CSkinControl* control) {
    if (auto* button = dynamic_cast<CSkinButton*>(control))
        return button->GetImageName();
    // A toggle goes by its off picture even while it is on, so its label, and the allowances that
    // name it, do not depend on its state.
    if (auto* toggle = dynamic_cast<CSkinToggle*>(control))
        return toggle->GetOffImageName();
    if (auto* image = dynamic_cast<CSkinPicture*>(control))
        return image->GetImageName();
    return CString();
}

// A control as a person finds it on the screen: its kind, its picture and its text.
std::string Label(CSkinControl* control) {
    // The order is type, picture, text, place and size, as in "IMAGE at 393,50 400x50". The
    // allowances search for parts of this string, so the order and the spaces matter.
    std::string label = Utf8(control->GetTypeName());
    const CString picture = PictureOf(control);
    if (!picture.IsEmpty())
        label += " " + BaseName(picture);
    if (!control->GetText().IsEmpty())
        label += " \"" + Utf8(control->GetText()) + "\"";
    const RECT* r = control->GetRect();
    label += " at " + std::to_string(r->left) + "," + std::to_string(r->top) + " " +
             std::to_string(r->right - r->left) + "x" + std::to_string(r->bottom - r->top);
    return label;
}

// One text as the control draws it: where its letters lie, and whether they run out of their rectangle.
struct DrawnText {
    CRect ink;
    bool runsOut = false;
};

// Heights may pass the rectangle by the font's leading: what shows of the letters still fits.
constexpr int kHeightSlack = 3;

// Works out where DrawText would put the text without drawing it. A text 60 wide, centred in a
// rectangle 100 wide at 10, gets its left edge at 10 + (100 - 60) / 2 = 30. A text wider than its
// rectangle gets a left edge outside it when centred, so its ink can meet a neighbour.
DrawnText Measure(CDC& dc, CSkinControl* control, const CString& text, const CRect& rect, UINT format) {
    CFont* font = control->SelectFittingFont(&dc, text, rect.Width());
    CFont* old = font != nullptr ? dc.SelectObject(font) : nullptr;
    CRect size = rect;
    // DT_CALCRECT only changes the rectangle it is given, so it works on a copy and rect keeps the
    // space that the text is allowed.
    dc.DrawText(text, &size, format | DT_CALCRECT);
    // The device context serves all controls in turn, so the font must not stay selected in it.
    if (old != nullptr)
        dc.SelectObject(old);
    const int width = size.Width();
    const int height = size.Height();
    int left = rect.left;
    if (format & DT_CENTER)
        left = rect.left + (rect.Width() - width) / 2;
    else if (format & DT_RIGHT)
        left = rect.right - width;
    int top = rect.top;
    // DrawText heeds DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE; other texts start
    // at the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect.top + (rect.Height() - height) / 2;
        else if (format & DT_BOTTOM)
            top = rect.bottom - height;
    }
    DrawnText drawn;
    drawn.ink = CRect(left, top, left + width, top + height);
    // In a rectangle 20 high a text of 23 still fits and one of 24 runs out. The width has no such
    // slack.
    drawn.runsOut = width > rect.Width() || height > rect.Height() + kHeightSlack;
    // The letters themselves, without the leading above and below them.
    drawn.ink.bottom -= std::min(kHeightSlack, std::max(0, drawn.ink.Height() - 1));
    return drawn;
}

// The texts a control draws: its text, or its caption columns side by side.
std::vector<DrawnText> Texts(CDC& dc, CSkinControl* control) {
    std::vector<DrawnText> texts;
    const CRect rect = control->GetTextRect();
    auto* image = dynamic_cast<CSkinImageControl*>(control);
    // A control with caption columns is measured by these alone, and its own text is passed over.
    // An empty column gives no text but still moves the next one along: with widths 50 and 80 the
    // second column spans 50 to 130 from the left edge.
    if (image != nullptr && image->GetCaptionCount() > 0) {
        CRect column = rect;
        for (int i = 0; i < image->GetCaptionCount(); ++i) {
            const SkinCaptionItem* item = image->GetCaptionItem(i);
            column.right = column.left + item->width;
            if (!item->text.IsEmpty())
                texts.push_back(Measure(dc, control, item->text, column, item->format));
            column.left += item->width;
        }
    } else if (!control->GetText().IsEmpty()) {
        texts.push_back(Measure(dc, control, control->GetText(), rect, control->GetTextFormat()));
    }
    return texts;
}

// Where on the screen the control's picture, as the skin draws it, carries a check box: a picture laid
// inside another passes for a badge on it, but not over the box that the user ticks.
std::optional<CRect> CheckBoxOf(CSkinControl* control, const CRect& rect) {
    const CString picture = PictureOf(control);
    if (picture.IsEmpty())
        return std::nullopt;
    const std::optional<SkinMarkBox> box = SkinCheckBoxOfFile(BaseName(picture), control->IsEnabled());
    if (!box)
        return std::nullopt;
    // Rounds outwards so that a pixel the box only partly covers still counts: x 4.3 and width
    // 10.2 give the columns from 4 up to 15.
    return CRect(rect.left + static_cast<int>(std::floor(box->x)),
                 rect.top + static_cast<int>(std::floor(box->y)),
                 rect.left + static_cast<int>(std::ceil(box->x + box->w)),
                 rect.top + static_cast<int>(std::ceil(box->y + box->h)));
}

// One control with all that the pair checks need, measured once when it is gathered. The control
// still belongs to its canvas, so the pointer is good only during the check.
struct Shown {
    CSkinControl* control;
    CRect rect;
    bool seeThrough; // draws nothing but its text
    std::vector<DrawnText> texts;
    std::optional<CRect> checkBox;
};

// Rectangles that only touch do not meet: one that ends at 10 and one that starts at 10 share no
// pixel.
bool Meets(const CRect& a, const CRect& b) {
    CRect common;
    return common.IntersectRect(&a, &b) != FALSE;
}

// Shared edges count as inside, so two equal rectangles are each inside the other.
bool Inside(const CRect& inner, const CRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The canvas's list is read from the bottom up: a control with a higher index lies over those
// before it. Canvases without a visible window are skipped, and controls of different canvases are
// never compared.
void CheckCanvas(CSkinCanvas* canvas, CDC& dc, std::vector<ScreenLayoutFault>& faults) {
    CWnd* owner = canvas->GetOwner();
    if (owner == nullptr || owner->m_hWnd == nullptr || !owner->IsWindowVisible())
        return;
    CRect client;
    owner->GetClientRect(&client);
    // With a pop-up up, the screen beneath it (the barrier and all below) is covered on purpose.
    int first = 0;
    if (CSkinControl* barrier = canvas->GetInputBarrier())
        for (int i = 0; i < canvas->GetControlCount(); ++i)
            if (canvas->GetControl(i) == barrier)
                first = i + 1;
    std::vector<Shown> shown;
    for (int i = first; i < canvas->GetControlCount(); ++i) {
        CSkinControl* control = canvas->GetControl(i);
        CRect rect = *control->GetRect();
        if (!control->IsVisible() || rect.IsRectEmpty() || !Meets(rect, client))
            continue;
        // Texts and the entry line draw their letters only, over what lies beneath them.
        const bool seeThrough =
            dynamic_cast<CSkinText*>(control) != nullptr || dynamic_cast<CSkinInput*>(control) != nullptr;
        // A picture over the whole screen (a view laid over the screen) covers all beneath it on purpose.
        if (!seeThrough && Inside(client, rect))
            shown.clear();
        // Comes after the clearing above, so a control that covers the whole screen is itself
        // kept, as the lowest one, and is compared with what lies over it.
        shown.push_back(Shown{control, rect, seeThrough, Texts(dc, control), CheckBoxOf(control, rect)});
    }
    for (const Shown& item : shown)
        for (const DrawnText& text : item.texts) {
            if (text.runsOut)
                faults.push_back({Label(item.control), "", "its text runs out of it"});
            if (item.checkBox && Meets(text.ink, *item.checkBox))
                faults.push_back({Label(item.control), "", "its text runs over its check box"});
        }
    for (std::size_t low = 0; low < shown.size(); ++low) {
        const Shown& lower = shown[low];
        for (std::size_t up = low + 1; up < shown.size(); ++up) {
            const Shown& upper = shown[up];
            if (!Meets(lower.rect, upper.rect))
                continue;
            // Holds at most one finding for a pair, so that one overlap is reported once. Covered
            // text goes before a covered check box, and that before a plain overlap.
            std::optional<std::string> what;
            if (upper.seeThrough) {
                // A bare text covers nothing but where its letters fall on other letters.
                for (const DrawnText& a : lower.texts)
                    for (const DrawnText& b : upper.texts)
                        if (Meets(a.ink, b.ink))
                            what = "texts drawn over each other";
            } else {
                for (const DrawnText& text : lower.texts)
                    if (Meets(text.ink, upper.rect))
                        what = "the upper one covers the text of the lower one";
                if (!what && lower.checkBox && Meets(*lower.checkBox, upper.rect))
                    what = "the upper one lies over the check box of the lower one";
                // A control wholly inside the one beneath passes, as a badge on a picture does. On
                // a lower control at 0,0 of 100 x 50, one at 10,10 of 20 x 20 is fine, while the
                // same one at 90,40 reaches 110 and overlaps. A lower control that draws only text
                // can be covered where it has no letters.
                if (!what && !lower.seeThrough && !Inside(upper.rect, lower.rect))
                    what = Inside(lower.rect, upper.rect) ? "the upper one hides the lower one"
                                                          : "the two overlap";
            }
            if (what)
                faults.push_back({Label(lower.control), Label(upper.control), *what});
        }
    }
}

// Only a star at the end is special, and it stands for any rest, even an empty one.
// "search_failed*" takes each name that starts with search_failed, and "*" alone compares zero
// letters and takes every name.
bool Matches(const std::string& name, const std::string& pattern) {
    if (!pattern.empty() && pattern.back() == '*')
        return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return name == pattern;
}

} // namespace

std::vector<ScreenLayoutFault> FindScreenLayoutFaults() {
    std::vector<ScreenLayoutFault> faults;
    CDC dc;
    // Without a device context no text can be measured, so no canvas is looked at and the answer
    // is empty.
    if (!dc.CreateCompatibleDC(nullptr))
        return faults;
    for (CSkinCanvas* canvas : CSkinCanvas::LiveCanvases())
        CheckCanvas(canvas, dc, faults);
    return faults;
}

// Answers every row that fits, not just the first, because the caller marks all of them as used; a
// row left out here could later be reported as excusing nothing. The pointers lead into the list
// of ScreenLayoutAllowances.
std::vector<const ScreenLayoutAllowance*> AllowancesOf(const ScreenLayoutFault& fault,
                                                       const std::string& pictureName) {
    std::vector<const ScreenLayoutAllowance*> found;
    for (const ScreenLayoutAllowance& allowance : ScreenLayoutAllowances()) {
        if (!Matches(pictureName, allowance.picture))
            continue;
        const bool lowerNamed = fault.lower.find(allowance.lower) != std::string::npos;
        const std::string upper = allowance.upper;
        // An empty string is found in any other, which is what an open lower control relies on.
        // The upper one needs its own case, or a row for a single control's text would excuse
        // overlaps as well.
        const bool upperNamed =
            upper.empty() ? fault.upper.empty() : fault.upper.find(upper) != std::string::npos;
        if (lowerNamed && upperNamed)
            found.push_back(&allowance);
    }
    return found;
}

bool IsAllowed(const ScreenLayoutFault& fault, const std::string& pictureName) {
    return !AllowancesOf(fault, pictureName).empty();
}

// A program knows only its own tests, so the test's name is checked just for rows that belong to
// it. In test_mainmap a row of "app" passes once "app" is among the programs that check screens,
// and its test name is left to test_app. The folder is checked in every program.
std::vector<std::string> AllowancesShownByNoTest(const std::vector<ScreenLayoutAllowance>& allowances,
                                                 const std::string& program,
                                                 const std::set<std::string>& registeredTests,
                                                 const std::set<std::string>& screenCheckPrograms) {
    std::vector<std::string> messages;
    for (const ScreenLayoutAllowance& allowance : allowances) {
        const std::string shownIn = allowance.shownIn;
        const std::string shownBy = allowance.shownBy;
        std::string fault;
        if (!screenCheckPrograms.contains(shownIn))
            fault = "test_" + shownIn + " is no test program that checks the screens";
        else if (shownIn == program && !registeredTests.contains(shownBy))
            fault = "test_" + shownIn + " has no test of that name";
        if (fault.empty())
            continue;
        messages.push_back("the layout allowance of " + std::string(allowance.picture) + " for \"" +
                           allowance.lower + "\" under \"" + allowance.upper + "\" is shown by \"" + shownBy +
                           "\" in test_" + shownIn + ", but " + fault + " (" + allowance.reason + ")");
    }
    return messages;
}
