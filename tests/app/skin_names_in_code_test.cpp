// Every bitmap and voice prompt that the screens' code names is in the archives the build writes. The
// sources of the screen folders are scanned for string literals naming a ".bmp" or ".wav" file, so that
// screens added later are checked too. A name may be asked for as it stands or behind the language prefix
// (the code puts "J_" or "E_" in front at run time); a printf number in a name ("img_flag_%02d.bmp") must
// match at least one member. Literals that are only a name's tail ("_mask.bmp", "%02d.bmp") are pieces of
// names built at run time and are checked with the whole names in the tables.
#include "common/pack_file.h"
#include "tests/app/skin_data_support.h"
#include "tools/voice/voice_table.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

struct NamedFile {
    std::string name;  // the file name the literal ends in, lower case
    std::string where; // source file and line, for the failure message
};

const char* const kScreenFolders[] = {"app", "mainmap", "guidance", "search", "points", "skin", "program"};

// The string literals of a source line (their text between the quotes, escapes kept as written).
std::vector<std::string> Literals(const std::string& line) {
    std::vector<std::string> literals;
    for (std::size_t at = 0; at < line.size(); ++at) {
        // A character literal ('"' or '\"' among them); an apostrophe of a comment is no literal.
        if (line[at] == '\'' && at + 2 < line.size() && line[at + 2] == '\'') {
            at += 2;
            continue;
        }
        if (line[at] == '\'' && at + 3 < line.size() && line[at + 1] == '\\' && line[at + 3] == '\'') {
            at += 3;
            continue;
        }
        if (line[at] != '"')
            continue;
        std::string text;
        for (++at; at < line.size() && line[at] != '"'; ++at) {
            if (line[at] == '\\' && at + 1 < line.size())
                text += line[at++];
            text += line[at];
        }
        literals.push_back(text);
    }
    return literals;
}

// The ".bmp" and ".wav" names in the string literals of the screen folders' sources.
std::vector<NamedFile> NamesInCode(const std::string& extension) {
    std::vector<NamedFile> found;
    for (const char* folder : kScreenFolders) {
        const std::filesystem::path root = SourceRoot() / folder;
        if (!std::filesystem::exists(root))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h")
                continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                for (std::string text : Literals(line)) {
                    text = Lower(text);
                    if (text.size() <= extension.size() ||
                        text.compare(text.size() - extension.size(), extension.size(), extension) != 0)
                        continue;
                    const std::size_t slash = text.find_last_of("\\/");
                    if (slash != std::string::npos)
                        text = text.substr(slash + 1);
                    found.push_back({text, entry.path().lexically_relative(SourceRoot()).string() + ":" +
                                               std::to_string(number)});
                }
            }
        }
    }
    return found;
}

// A whole name: it starts with a letter and is not a tail of one.
bool IsWholeName(const std::string& name) {
    return !name.empty() && std::isalpha(static_cast<unsigned char>(name[0]));
}

// Whether text matches a name whose printf numbers ("%02d", "%d") stand for digit runs of their width.
bool MatchesName(const std::string& name, const std::string& text) {
    std::size_t t = 0;
    for (std::size_t n = 0; n < name.size(); ++n) {
        if (name[n] != '%') {
            if (t >= text.size() || text[t++] != name[n])
                return false;
            continue;
        }
        std::size_t width = 0;
        for (++n; n < name.size() && std::isdigit(static_cast<unsigned char>(name[n])); ++n)
            width = width * 10 + static_cast<std::size_t>(name[n] - '0');
        if (n >= name.size() || name[n] != 'd')
            return false;
        std::size_t digits = 0;
        while (t + digits < text.size() && std::isdigit(static_cast<unsigned char>(text[t + digits])))
            ++digits;
        if (digits == 0 || (width != 0 && digits != width))
            return false;
        t += digits;
    }
    return t == text.size();
}

bool Held(const std::set<std::string>& members, const std::string& name) {
    if (name.find('%') == std::string::npos)
        return members.count(name) || (members.count("j_" + name) && members.count("e_" + name));
    for (const std::string& member : members) {
        const bool prefixed = member.size() > 2 && (member[0] == 'j' || member[0] == 'e') && member[1] == '_';
        if (MatchesName(name, member) || (prefixed && MatchesName(name, member.substr(2))))
            return true;
    }
    return false;
}

class NamesInCodeTest : public ::testing::Test {
protected:
    CTempDevice m_Device;
};

} // namespace

TEST_F(NamesInCodeTest, EveryBitmapTheScreensNameIsInTheSkinArchive) {
    CopySampleFile(m_Device, "SYSTEM/BITMAP/QXIMG.DAT", kSkinArchive);
    const std::set<std::string> members = ArchiveNames(CPackFile(kSkinArchive));
    const std::vector<NamedFile> names = NamesInCode(".bmp");
    ASSERT_FALSE(names.empty());
    for (const NamedFile& named : names) {
        if (IsWholeName(named.name)) {
            EXPECT_TRUE(Held(members, named.name)) << named.name << " named at " << named.where;
        }
    }
}

TEST_F(NamesInCodeTest, EveryPromptTheScreensPlayIsInTheVoiceArchive) {
    CopySampleFile(m_Device, "SYSTEM/VOICE/JP/QXVOICE.DAT", kVoiceArchivePath);
    const std::set<std::string> members = ArchiveNames(CPackFile(kVoiceArchivePath));
    std::set<std::string> table;
    for (const VoicePrompt& prompt : VoicePrompts())
        table.insert(Lower(prompt.name));
    for (const NamedFile& named : NamesInCode(".wav")) {
        if (named.name == "click.wav" || !IsWholeName(named.name))
            continue;
        EXPECT_TRUE(members.count("j_" + named.name)) << named.name << " played at " << named.where;
        EXPECT_TRUE(table.count(named.name)) << named.name << " is not in the voice table";
    }
}

// The patterns themselves: a name with a printf number matches its members with or without the prefix.
TEST(NamePatternTest, PrintfNumbersMatchDigitRuns) {
    const std::set<std::string> members = {"img_flag_07.bmp", "j_btn_genre_03.bmp", "e_btn_genre_03.bmp",
                                           "img_vol_040.bmp", "j_btn_end.bmp",      "e_btn_end.bmp",
                                           "btn_solo.bmp",    "j_only_japanese.bmp"};
    EXPECT_TRUE(Held(members, "img_flag_%02d.bmp"));
    EXPECT_TRUE(Held(members, "btn_genre_%02d.bmp"));
    EXPECT_TRUE(Held(members, "img_vol_%03d.bmp"));
    EXPECT_FALSE(Held(members, "img_vol_%02d.bmp"));
    EXPECT_TRUE(Held(members, "btn_end.bmp"));
    EXPECT_TRUE(Held(members, "btn_solo.bmp"));
    EXPECT_FALSE(Held(members, "only_japanese.bmp")); // the English form is missing
    EXPECT_FALSE(Held(members, "img_flag.bmp"));
    EXPECT_FALSE(IsWholeName("_mask.bmp"));
    EXPECT_FALSE(IsWholeName("%02d_%02d.bmp"));
}
