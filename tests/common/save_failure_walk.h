// Walks every step of a save with that step failing: for each kind of file operation, the 1st, 2nd, ...
// operation of the kind fails until a save no longer reaches the armed failure (and must then succeed).
#pragma once

#include "platform/files/file_fault_injection.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

inline const char* FileFaultName(FileFault fault) {
    switch (fault) {
    case FileFault::Open:
        return "open";
    case FileFault::Read:
        return "read";
    case FileFault::Write:
        return "write";
    case FileFault::Flush:
        return "flush";
    case FileFault::Close:
        return "close";
    case FileFault::Move:
        return "move";
    case FileFault::Delete:
        return "delete";
    }
    return "?";
}

// prepare sets the files up before each attempt; save answers the save's result; check looks at the files
// after a failed step. Answers the kinds of operation that failed at least once.
inline std::set<FileFault> WalkFailedSaveSteps(const std::function<void()>& prepare,
                                               const std::function<int()>& save,
                                               const std::function<void(FileFault)>& check) {
    std::set<FileFault> failed;
    for (const FileFault kind :
         {FileFault::Write, FileFault::Flush, FileFault::Close, FileFault::Delete, FileFault::Move}) {
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE(testing::Message() << "failing " << FileFaultName(kind) << " #" << nth);
            prepare();
            int result = 0;
            bool fired = false;
            {
                CFileFaultInjection fault(kind, nth);
                result = save();
                fired = fault.Fired();
            }
            if (!fired) {
                EXPECT_EQ(result, 1);
                break;
            }
            EXPECT_EQ(result, 0);
            check(kind);
            failed.insert(kind);
        }
    }
    return failed;
}
