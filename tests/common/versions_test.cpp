/*
 * Checks the version numbers that CNaviCommon reports against sources read independently: the
 * project line of CMakeLists.txt for the product and uname for the system. It also tests GetField,
 * which picks one field out of delimited text. A CMakeLists.txt that cannot be read or has no such
 * line gives an empty version, which fails the product test at its first assertion.
 */
#include "common/navi_common.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/utsname.h>

namespace {

// The version that the root CMakeLists.txt of this source tree gives the project, as "1.0.0". CTest names
// the tree; __FILE__ is the fallback, and it may be relative when a compiler cache rewrote the path.
std::string ProjectVersion() {
    const char* source = std::getenv("MAPLARK_SOURCE_DIR");
    // Three steps up from tests/common/versions_test.cpp: common, tests, then the root.
    const std::filesystem::path root =
        source ? std::filesystem::path(source)
               : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    std::ifstream file(root / "CMakeLists.txt");
    std::stringstream text;
    text << file.rdbuf();
    const std::string content = text.str();
    // The text must match to the letter, so a change to the project's name or to the spacing of
    // that line has to be made here too.
    const std::size_t project = content.find("project(maplark VERSION ");
    if (project == std::string::npos)
        return {};
    // 8 is the length of "VERSION ", so start is at the first digit.
    const std::size_t start = content.find("VERSION ", project) + 8;
    // If nothing follows the version, the search gives npos and substr simply stops at the end of
    // the text.
    return content.substr(start, content.find_first_not_of("0123456789.", start) - start);
}

// Fits ASCII text alone, as each UTF-16 unit becomes one char.
std::string Narrow(const CString& text) {
    return std::string(text.View().begin(), text.View().end());
}

} // namespace

TEST(VersionsTest, ProductVersionIsTheProjectsVersionInFields) {
    CNaviCommon common;
    const std::string project = ProjectVersion();
    ASSERT_FALSE(project.empty());
    // The project gives three or four figures; the resource always has four.
    std::string four = project;
    for (auto dots = std::count(project.begin(), project.end(), '.'); dots < 3; ++dots)
        four += ".0";
    EXPECT_EQ(Narrow(common.GetProductVersion(4)), four);
    EXPECT_EQ(Narrow(common.GetProductVersion(5)), four + ".") << "a missing field is empty";
    EXPECT_EQ(Narrow(common.GetProductVersion(6)), four + "..");
    EXPECT_EQ(Narrow(common.GetProductVersion(2)), four.substr(0, four.find('.', four.find('.') + 1)));
    EXPECT_EQ(common.GetProductVersion(0), u"");
}

TEST(VersionsTest, OsVersionIsMajorAndMinorInTwoBytes) {
    const CNaviCommon common;
    utsname name{};
    ASSERT_EQ(uname(&name), 0);
    OSVERSIONINFOW expected;
    OsVersionFromRelease(name.release, expected);
    // The major figure is the high byte: release 5.15 gives 5 * 256 + 15 = 1295.
    EXPECT_EQ(common.GetOsVersion(),
              static_cast<std::int32_t>(expected.dwMajorVersion << 8 | expected.dwMinorVersion));
}

// Zero and negative numbers mean the first field, and a number past the last gives an empty one.
// Blanks are kept, as in " 0". An empty delimiter splits nothing, so the whole text is field 1.
TEST(VersionsTest, FieldsAreCountedFromOne) {
    const CNaviCommon common;
    const struct {
        const char16_t* text;
        const char16_t* delimiter;
        int field;
        const char16_t* expected;
    } cases[] = {
        {u"a,b", u",", 1, u"a"},      {u"a,b", u",", 2, u"b"},      {u"a,b", u",", 3, u""},
        {u"a,b", u",", 0, u"a"},      {u"a,b", u",", -4, u"a"},     {u"8, 0, 0, 0", u",", 2, u" 0"},
        {u",x,", u",", 1, u""},       {u",x,", u",", 3, u""},       {u",x,", u",", 4, u""},
        {u"abc", u",", 1, u"abc"},    {u"abc", u",", 2, u""},       {u"", u",", 1, u""},
        {u"a::b::c", u"::", 2, u"b"}, {u"a::b::c", u"::", 3, u"c"}, {u"a,b", u"", 1, u"a,b"},
        {u"a,b", u"", 2, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common.GetField(c.text, c.delimiter, c.field), c.expected)
            << Narrow(c.text) << " " << c.field;
}
