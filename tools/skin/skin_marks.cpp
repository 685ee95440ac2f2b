#include "tools/skin/skin_marks.h"

#include "tools/skin/skin_table.h"

#include <algorithm>
#include <string_view>

std::optional<SkinMarkBox> SkinCheckBox(const SkinBitmap& bitmap, const std::string& form) {
    const std::string_view key = bitmap.symbol;
    if (bitmap.look != SkinLook::Toggle || (key != "check" && key != "checkright" && key != "radio") ||
        form == "_disable")
        return std::nullopt;
    const double width = bitmap.width;
    const double height = bitmap.height;
    // The screens write a row's text from a left margin on. A box at the left sits in that margin; where
    // the row keeps its margin for something else (the registered points' flag at 5 to 45) or has none to
    // speak of (the destination history), the box sits at the right end.
    const double side = key == "radio" ? 16.0 : std::min(height * 0.5, 30.0);
    const double left = key == "radio" ? 8.0 : key == "checkright" ? width - 12.0 - side : 10.0;
    return SkinMarkBox{left, (height - side) / 2, side, side};
}

std::optional<SkinMarkBox> SkinCheckBoxOfFile(const std::string& fileName, bool enabled) {
    static const std::vector<SkinMember> members = SkinMembers();
    const auto found = std::find_if(members.begin(), members.end(),
                                    [&](const SkinMember& member) { return member.name == fileName; });
    if (found == members.end())
        return std::nullopt;
    return SkinCheckBox(*found->bitmap, enabled ? found->form : std::string("_disable"));
}
