#include "common/navi_common.h"
