#include "common/common_services.h"
#include "platform/base/alloc_hook.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A screen that listens to fixes: it records each call in the shared log and may act on the list while it
// is called.
struct Screen {
    std::string name;
    std::vector<std::string>* log;
    std::function<void(Screen&, void*)> onFix;

    static void OnGpsFix(void* context, void* gpsData) {
        auto& screen = *static_cast<Screen*>(context);
        screen.log->push_back(screen.name);
        if (screen.onFix)
            screen.onFix(screen, gpsData);
    }
};

class GpsListenersTest : public testing::Test {
public:
    Screen& Make(const std::string& name) {
        screens.push_back(std::make_unique<Screen>(Screen{name, &log, {}}));
        return *screens.back();
    }
    void Register(Screen& screen) { common.AddGpsListener(&screen, &Screen::OnGpsFix); }
    // One published fix, and the names of the listeners it reached.
    std::vector<std::string> Publish(GpsFix* fix = nullptr) {
        log.clear();
        CCommonServices::NotifyGpsListeners(&common, fix);
        return log;
    }
    using Names = std::vector<std::string>;

    CCommonServices common;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<Screen>> screens;
};

TEST_F(GpsListenersTest, EveryListenerGetsTheFixInRegistrationOrder) {
    EXPECT_EQ(Publish(), Names{});
    Screen& a = Make("A");
    Screen& b = Make("B");
    Screen& c = Make("C");
    Register(b);
    Register(a);
    Register(c);
    // The fix pointer reaches each listener unchanged.
    auto* fix = reinterpret_cast<GpsFix*>(&log);
    std::vector<void*> seen;
    for (Screen* s : {&a, &b, &c})
        s->onFix = [&seen](Screen&, void* data) { seen.push_back(data); };
    EXPECT_EQ(Publish(fix), (Names{"B", "A", "C"}));
    EXPECT_EQ(seen, (std::vector<void*>{fix, fix, fix}));
}

TEST_F(GpsListenersTest, RemovingTakesEveryEntryOfTheContextAndKeepsTheOrder) {
    Screen& a = Make("A");
    Screen& b = Make("B");
    Screen& c = Make("C");
    // Not in the list: nothing changes, also with a single entry.
    Register(a);
    common.RemoveGpsListener(&b);
    EXPECT_EQ(common.GetGpsListenerCount(), 1);
    Register(b);
    Register(a);
    Register(c);
    EXPECT_EQ(Publish(), (Names{"A", "B", "A", "C"}));
    common.RemoveGpsListener(&a);
    EXPECT_EQ(common.GetGpsListenerCount(), 2);
    EXPECT_EQ(Publish(), (Names{"B", "C"}));
    common.RemoveGpsListener(&b);
    common.RemoveGpsListener(&c);
    EXPECT_EQ(common.GetGpsListenerCount(), 0);
    EXPECT_EQ(Publish(), Names{});
    // The list is usable again after it was emptied, and cleared at once.
    Register(c);
    Register(a);
    common.ClearGpsListeners();
    EXPECT_EQ(common.GetGpsListenerCount(), 0);
    EXPECT_EQ(Publish(), Names{});
}

// The rule while a notification runs: each listener registered when it began is called once in order unless
// it was removed before its turn; listeners added during it wait for the next fix.
TEST_F(GpsListenersTest, ListenersMayChangeTheListWhileTheyAreCalled) {
    struct Case {
        const char* what;
        std::function<void(GpsListenersTest&, Screen& a, Screen& b, Screen& c, Screen& d)> arrange;
        Names first;
        Names second;
    };
    const Case cases[] = {
        {"B removes itself: C is still called",
         [](GpsListenersTest& t, Screen&, Screen& b, Screen&, Screen&) {
             b.onFix = [&t](Screen& self, void*) { t.common.RemoveGpsListener(&self); };
         },
         {"A", "B", "C"},
         {"A", "C"}},
        {"A removes B before B's turn: B is not called",
         [](GpsListenersTest& t, Screen& a, Screen& b, Screen&, Screen&) {
             a.onFix = [&t, &b](Screen&, void*) { t.common.RemoveGpsListener(&b); };
         },
         {"A", "C"},
         {"A", "C"}},
        {"C removes A, already called: nothing is skipped or repeated",
         [](GpsListenersTest& t, Screen& a, Screen&, Screen& c, Screen&) {
             c.onFix = [&t, &a](Screen&, void*) { t.common.RemoveGpsListener(&a); };
         },
         {"A", "B", "C"},
         {"B", "C"}},
        {"A adds D: D waits for the next fix",
         [](GpsListenersTest& t, Screen& a, Screen&, Screen&, Screen& d) {
             a.onFix = [&t, &d, added = false](Screen&, void*) mutable {
                 if (!std::exchange(added, true))
                     t.Register(d);
             };
         },
         {"A", "B", "C"},
         {"A", "B", "C", "D"}},
        {"B clears the list: nobody after it is called",
         [](GpsListenersTest& t, Screen&, Screen& b, Screen&, Screen&) {
             b.onFix = [&t](Screen&, void*) { t.common.ClearGpsListeners(); };
         },
         {"A", "B"},
         {}},
        {"the last listener removes everyone, then registers D",
         [](GpsListenersTest& t, Screen& a, Screen& b, Screen& c, Screen& d) {
             c.onFix = [&t, &a, &b, &d](Screen& self, void*) {
                 for (Screen* s : {&a, &b, &self})
                     t.common.RemoveGpsListener(s);
                 t.Register(d);
             };
         },
         {"A", "B", "C"},
         {"D"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        common.ClearGpsListeners();
        screens.clear();
        Screen& a = Make("A");
        Screen& b = Make("B");
        Screen& c = Make("C");
        Screen& d = Make("D");
        for (Screen* s : {&a, &b, &c})
            Register(*s);
        test.arrange(*this, a, b, c, d);
        EXPECT_EQ(Publish(), test.first);
        EXPECT_EQ(Publish(), test.second);
    }
}

// A listener that runs a nested loop sees further fixes delivered inside it; the outer notification then
// goes on where it was, also when the inner one changed the list.
TEST_F(GpsListenersTest, NestedNotificationsKeepTheOuterWalkOnItsListener) {
    Screen& a = Make("A");
    Screen& b = Make("B");
    Screen& c = Make("C");
    Screen& d = Make("D");
    for (Screen* s : {&a, &b, &c, &d})
        Register(*s);
    int depth = 0;
    b.onFix = [&](Screen&, void*) {
        if (depth++ > 0)
            return;
        // Inside the nested loop: C leaves during the inner notification, and A leaves after it.
        c.onFix = [&](Screen& self, void*) { common.RemoveGpsListener(&self); };
        CCommonServices::NotifyGpsListeners(&common, nullptr);
        common.RemoveGpsListener(&a);
    };
    EXPECT_EQ(Publish(), (Names{"A", "B", "A", "B", "C", "D", "D"}));
    EXPECT_EQ(Publish(), (Names{"B", "D"}));
}

TEST_F(GpsListenersTest, AListThatCannotGrowStaysAsItWas) {
    Screen& a = Make("A");
    Screen& b = Make("B");
    Register(a);
    {
        CAllocationFailureGuard noMemory(0);
        for (int i = 0; i < 4; ++i)
            Register(b);
    }
    EXPECT_EQ(common.GetGpsListenerCount(), 1);
    EXPECT_EQ(Publish(), Names{"A"});
}

} // namespace
