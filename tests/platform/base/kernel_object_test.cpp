/*
 * Follows handles through the table, from registration through lookup to a close that works only
 * once.
 */
#include "platform/base/kernel_object.h"
#include "platform/base/last_error.h"

#include <gtest/gtest.h>

TEST(KernelObjectTest, HandlesAreUniqueAndCloseOnce) {
    const HANDLE a = RegisterHandle(std::make_shared<CKernelObject>());
    const HANDLE b = RegisterHandle(std::make_shared<CKernelObject>());
    EXPECT_NE(a, b);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(a, INVALID_HANDLE_VALUE);
    EXPECT_NE(LookupHandle(a), nullptr);
    // A plain CKernelObject cannot be waited on, so even a valid handle fails here.
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_FAILED);
    EXPECT_TRUE(CloseHandle(a));
    EXPECT_EQ(LookupHandle(a), nullptr);
    EXPECT_FALSE(CloseHandle(a));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(CloseHandle(b));
}
