// Removes the device that the screens' tests share when every test has run, before the program's static
// objects go.
#include "tests/app/app_test_world.h"

namespace {

class CAppWorldEnvironment : public testing::Environment {
public:
    void TearDown() override { app_test::AppScreenTest::ReleaseDevice(); }
};

[[maybe_unused]] testing::Environment* const kAppWorld =
    testing::AddGlobalTestEnvironment(new CAppWorldEnvironment);

} // namespace
