/*
 * Looks a picture up by exact name in a table built from the skin's members on the first call.
 */
#include "tests/mainmap/skin_picture_letters.h"

#include "tools/skin/skin_table.h"

#include <map>

// Members with a non-empty form are left out; of several sharing a name, emplace keeps the first.
std::optional<SkinPictureLetters> SkinLettersOf(const std::string& fileName, const std::string& prefix) {
    static const std::map<std::string, SkinMember> members = [] {
        std::map<std::string, SkinMember> byName;
        for (SkinMember& member : SkinMembers()) {
            if (member.form.empty())
                byName.emplace(member.name, std::move(member));
        }
        return byName;
    }();
    const auto found = members.find(fileName);
    if (found == members.end())
        return std::nullopt;
    // The caption depends on the prefix, so it is made per call, not stored in the table.
    return SkinPictureLetters{found->second.number,
                              SkinCaption(*found->second.bitmap, found->second.number, prefix)};
}
