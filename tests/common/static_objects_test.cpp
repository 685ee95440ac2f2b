/*
 * Checks that the global goal texts, kana tables and vehicle mark lock are usable without any
 * setup call.
 */
#include "common/kana_tables.h"
#include "common/static_objects.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(StaticObjects, GoalTextsStartEmptyAndTablesAreFilled) {
    EXPECT_TRUE(g_GoalName.IsEmpty());
    EXPECT_TRUE(g_GoalText.IsEmpty());
    EXPECT_EQ(g_KatakanaTable[131], u"ア");
    EXPECT_EQ(g_FullDigitTable[0], u"０");
}

TEST(StaticObjects, VehicleMarkLockIsReadyAndExcludesOtherThreads) {
    CSingleLock lock(&g_VehicleMarkLock, TRUE);
    ASSERT_TRUE(lock.IsLocked());
    BOOL takenElsewhere = TRUE;
    // A second thread makes the attempt, since a recursive lock would admit its owner again; join
    // finishes before takenElsewhere is read.
    std::thread([&] {
        takenElsewhere = g_VehicleMarkLock.Lock(0);
        if (takenElsewhere)
            g_VehicleMarkLock.Unlock();
    }).join();
    EXPECT_FALSE(takenElsewhere);
}

} // namespace
