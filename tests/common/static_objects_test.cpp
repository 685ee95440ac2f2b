#include "common/kana_tables.h"
#include "common/static_objects.h"

#include <gtest/gtest.h>

namespace {

TEST(StaticObjects, GoalTextsStartEmptyAndTablesAreFilled) {
    EXPECT_TRUE(g_GoalName.IsEmpty());
    EXPECT_TRUE(g_GoalText.IsEmpty());
    EXPECT_EQ(g_KatakanaTable[131], u"ア");
    EXPECT_EQ(g_FullDigitTable[0], u"０");
}

} // namespace
