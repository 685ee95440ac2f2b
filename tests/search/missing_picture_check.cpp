// Every test of this program fails on a picture that its screens ask for and no image archive holds.
#include "tests/fixtures/missing_picture_check.h"

namespace {

[[maybe_unused]] const bool kPicturesChecked = InstallMissingPictureCheck();

} // namespace
