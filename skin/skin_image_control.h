// What the four image controls (toggle, button, picture and image surface) share beyond the control base:
// caption columns, the text they draw on top of their image, and drawing clipped to a rectangle.
//
// Caption columns: SetCaptionCount(n) replaces the columns by n empty ones, each of the control's width / n
// pixels, format DT_VCENTER and colour white; n = 0 leaves none, so that the control draws its text again.
// The item setters change column i when 0 <= i < count and the value differs; an index outside is ignored.
// How a change marks the control dirty differs a little between the classes (SkinCaptionRules).
#pragma once

#include "skin/skin_control.h"
#include "skin/skin_image_handle.h"

#include <initializer_list>
#include <vector>

enum class SkinCaptionMark {
    None,      // not marked dirty
    DirtyOnly, // dirty, the change kind kept
    State,     // dirty with a state change, and the region rebuilt
};

struct SkinCaptionRules {
    SkinCaptionMark afterCount;
    SkinCaptionMark afterItem;
    bool formatAddsNoPrefix;
};

// Which colours the text takes (caption columns are never outlined and take their own colour while enabled,
// the disabled text colour while disabled).
enum class SkinOutlineRule {
    // Outlined when an outline colour is set, then always in the text colour; without an outline in the text
    // colour while enabled and the disabled text colour while disabled.
    InTextColour,
    // Outlined when an outline colour is set; the text colour while enabled, the disabled one while disabled.
    InStateColour,
    // Never outlined; the text colour while enabled, the disabled one while disabled.
    Never,
};

// How the first load of a look's image sizes the control.
enum class SkinLookSizing {
    None,      // not at all
    WhenFound, // to the image when it is found
    Always,    // to the image, or to an empty rectangle at the position when it is missing
};

// One look of a button or toggle: an image with its mask, drawn at the control's top-left corner.
struct SkinLook {
    SkinImageHandle* image;
    const CString* imageName;
    SkinImageHandle* mask;
    const CString* maskName;
    SkinLookSizing sizing;
};

class CSkinImageControl : public CSkinControl {
public:
    void SetCaptionCount(int count);
    void SetCaptionText(int index, const CString& text);
    void SetCaptionWidth(int index, int width);
    void SetCaptionFormat(int index, UINT format);
    void SetCaptionColor(int index, COLORREF colour);
    int GetCaptionCount() const { return static_cast<int>(m_CaptionItems.size()); }
    const SkinCaptionItem* GetCaptionItem(int index) const;

    // Both load the image that gives the control its size when the control is shown and has not asked for
    // it yet (LoadFirstLook).
    void SetImageCache(CImageCache* cache) override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override { return CSkinControl::IsVisible(); }
    // Draws the control clipped to the part of its rectangle inside clip.
    void Paint(CDC* dc, RECT clip) override;
    void CompactMemory() override;

protected:
    explicit CSkinImageControl(SkinCaptionRules rules) : m_CaptionRules(rules) {}

    // The text, or the caption columns when there are any, in the text rectangle.
    void DrawTextOrCaptions(CDC* dc, SkinOutlineRule rule);
    // Loads the image that gives the control its size, when the control is shown, has an image cache and
    // has not asked for the image yet.
    virtual void LoadFirstLook() = 0;
    // For LoadFirstLook: loads the image under those conditions and takes its size (an empty rectangle at
    // the position when it is missing).
    void LoadSizingImage(SkinImageHandle& handle, const CString& name);
    // A changed name of the image that sizes the control: the old image goes back, the new one is loaded at
    // once and the control takes its size. Answers whether the name changed.
    bool ReplaceSizingImage(SkinImageHandle& handle, CString& name, const CString& wanted);
    // A changed name of any other image: the old image goes back and the new one is loaded at its next use.
    // Answers whether the name changed.
    bool RenameImage(SkinImageHandle& handle, CString& name, const CString& wanted);
    // Takes the image of a handle not yet asked for (nothing without a cache).
    CImageObject* LoadImage(SkinImageHandle& handle, const CString& name) {
        return handle.Load(m_ImageCache, name);
    }
    // Gives an image back, to be looked up again at its next use.
    void ForgetImage(SkinImageHandle& handle) { handle.Forget(m_ImageCache); }
    // Loads what a look needs before it is drawn: its image when not yet asked for (sizing the control as the
    // look says) and its mask when the image exists.
    void LoadLook(const SkinLook& look);
    // Draws a look at the control's top-left corner after loading what it needs, then the text (outlined in
    // the text colour), and records the rectangle as the last-painted one.
    void DrawLook(CDC* dc, const SkinLook& look);
    // Resizes the control with SetRect to the image's size at its position; to an empty rectangle there
    // without an image.
    void SizeToImage(const CImageObject* image);
    // Compaction: the held images go back to the cache, to be loaded again when next drawn (a "not found"
    // stays), and the names move to fresh blocks.
    void CompactImages(std::initializer_list<SkinImageHandle*> handles,
                       std::initializer_list<CString*> names);
    // Release: with an image cache, every image goes back and counts as not found, and the cache is
    // forgotten; the caption columns are deleted.
    void ReleaseImages(std::initializer_list<SkinImageHandle*> handles);

    std::vector<SkinCaptionItem> m_CaptionItems;

private:
    void MarkCaption(SkinCaptionMark mark);
    template <class T>
    void SetCaptionField(int index, T SkinCaptionItem::*field, T value);

    const SkinCaptionRules m_CaptionRules;
};
