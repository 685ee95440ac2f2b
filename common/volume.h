// The output volume's mixer part: where a volume control stands within its bounds.
#pragma once

#include "platform/audio/mixer.h"

// The control's value as a fraction 0..1 of its range; a value outside the bounds counts as the nearer
// bound, and a control without a range (minimum equal to or above maximum) stands at full scale.
double MixerLevelFraction(const MIXERCONTROL& control, DWORD value);
