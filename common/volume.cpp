// The output volume and the mute switches. The volume is the product of two levels: the mixer's speakers
// volume, which SetVolume pins at full scale, and the wave-output volume, which carries the percentage.
#include "common/volume.h"

#include "common/common_services.h"
#include "platform/audio/wave_out.h"

#include <algorithm>

namespace {

// This is the top of a 16-bit channel level. Being a double, it keeps the division in GetVolume in
// floating point: 32768 gives about 0.5, not 0.
constexpr double kWaveOutFullScale = 65535.0;

// The control of one type on the line of one component type of the open mixer.
bool GetLineControl(HMIXER mixer, DWORD componentType, DWORD controlType, MIXERCONTROL& control) {
    const auto object = reinterpret_cast<HMIXEROBJ>(mixer);
    MIXERLINE line{};
    line.cbStruct = sizeof(line);
    line.dwComponentType = componentType;
    // The line comes first because the control query below needs its dwLineID. If this step fails,
    // control is still unset, so callers must test the result before they use it.
    if (mixerGetLineInfo(object, &line, MIXER_GETLINEINFOF_COMPONENTTYPE | MIXER_OBJECTF_HMIXER) !=
        MMSYSERR_NOERROR) {
        return false;
    }
    control = MIXERCONTROL{};
    control.cbStruct = sizeof(control);
    MIXERLINECONTROLS controls{};
    controls.cbStruct = sizeof(controls);
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = controlType;
    // One record is asked for, and pamxctrl points straight at the caller's control, which the
    // query fills in place.
    controls.cControls = 1;
    controls.cbmxctrl = sizeof(control);
    controls.pamxctrl = &control;
    return mixerGetLineControls(object, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE | MIXER_OBJECTF_HMIXER) ==
           MMSYSERR_NOERROR;
}

// One value record of a control, read or written.
template <class Value>
MIXERCONTROLDETAILS Details(const MIXERCONTROL& control, Value& value) {
    // The returned record keeps a pointer to value, so value must live until the mixer call that
    // uses the record is over.
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof(details);
    details.dwControlID = control.dwControlID;
    // With one channel the control is treated as uniform, so a set gives every channel the same
    // value.
    details.cChannels = 1;
    details.cMultipleItems =
        (control.fdwControl & MIXERCONTROL_CONTROLF_MULTIPLE) ? control.cMultipleItems : 0;
    details.cbDetails = sizeof(Value);
    details.paDetails = &value;
    return details;
}

// The answer 0 stands for "not muted" as well as for a missing mixer or a line without a mute
// control.
std::int32_t GetMute(HMIXER mixer, DWORD componentType) {
    MIXERCONTROL control;
    if (mixer == nullptr || !GetLineControl(mixer, componentType, MIXERCONTROL_CONTROLTYPE_MUTE, control)) {
        return 0;
    }
    MIXERCONTROLDETAILS_BOOLEAN value{};
    MIXERCONTROLDETAILS details = Details(control, value);
    mixerGetControlDetails(reinterpret_cast<HMIXEROBJ>(mixer), &details,
                           MIXER_GETCONTROLDETAILSF_VALUE | MIXER_OBJECTF_HMIXER);
    return value.fValue == 1 ? 1 : 0;
}

// Exactly 1 mutes; any other number unmutes. Without a mixer or a mute control nothing happens,
// and the caller is not told.
void SetMute(HMIXER mixer, DWORD componentType, std::int32_t on) {
    MIXERCONTROL control;
    if (mixer == nullptr || !GetLineControl(mixer, componentType, MIXERCONTROL_CONTROLTYPE_MUTE, control)) {
        return;
    }
    MIXERCONTROLDETAILS_BOOLEAN value{on == 1 ? 1 : 0};
    MIXERCONTROLDETAILS details = Details(control, value);
    mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(mixer), &details,
                           MIXER_SETCONTROLDETAILSF_VALUE | MIXER_OBJECTF_HMIXER);
}

} // namespace

double MixerLevelFraction(const MIXERCONTROL& control, DWORD value) {
    const DWORD minimum = control.Bounds.dwMinimum;
    const DWORD maximum = control.Bounds.dwMaximum;
    // This test must come before the clamp, which needs ordered bounds, and before the division,
    // which needs a range above zero. With bounds 100..300, the value 150 gives 50 / 200 = 0.25
    // and the value 50 counts as 100, giving 0.
    if (maximum <= minimum) {
        return 1.0;
    }
    const DWORD clamped = std::clamp(value, minimum, maximum);
    return static_cast<double>(clamped - minimum) / static_cast<double>(maximum - minimum);
}

std::int32_t CCommonServices::GetVolume() {
    // The mixer is opened on first use. If that fails, m_Mixer stays null and the next call tries
    // again.
    if (m_Mixer == nullptr) {
        OpenMixer();
    }
    double fraction = 1.0; // without a mixer the wave-output level is the volume
    if (m_Mixer != nullptr) {
        MIXERCONTROL control;
        // An open mixer without a speakers volume control reads as 0, unlike a missing mixer,
        // which leaves the fraction at 1.
        if (!GetLineControl(m_Mixer, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_VOLUME,
                            control)) {
            return 0;
        }
        MIXERCONTROLDETAILS_UNSIGNED value{};
        MIXERCONTROLDETAILS details = Details(control, value);
        mixerGetControlDetails(reinterpret_cast<HMIXEROBJ>(m_Mixer), &details,
                               MIXER_GETCONTROLDETAILSF_VALUE | MIXER_OBJECTF_HMIXER);
        fraction = MixerLevelFraction(control, value.dwValue);
    }
    DWORD volume = 0;
    waveOutGetVolume(nullptr, &volume);
    // The two words hold the left and right levels, and the louder one counts: left 0 with right
    // 65535 is full level.
    const double level = std::max(LOWORD(volume), HIWORD(volume)) / kWaveOutFullScale;
    // The cast cuts towards zero: level 0.5 with fraction 0.25 gives 12.5 and reads as 12. A
    // product below one percent is cut to 0, which the next test lifts to 1.
    auto percent = static_cast<std::int32_t>(level * fraction * 100.0);
    if (percent == 0 && level > 0.0 && fraction > 0.0) {
        percent = 1; // a volume that is on never reads as off
    }
    return percent;
}

void CCommonServices::SetVolume(std::int32_t percent) {
    // The speakers level is set first, and a failure there returns before the wave-output level is
    // touched. With no mixer device, the wave-output level alone is set.
    if (mixerGetNumDevs() > 0) {
        if (m_Mixer == nullptr) {
            OpenMixer();
        }
        MIXERCONTROL control;
        if (!GetLineControl(m_Mixer, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_VOLUME,
                            control)) {
            return;
        }
        MIXERCONTROLDETAILS_UNSIGNED value{control.Bounds.dwMaximum};
        MIXERCONTROLDETAILS details = Details(control, value);
        if (mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(m_Mixer), &details,
                                   MIXER_SETCONTROLDETAILSF_VALUE | MIXER_OBJECTF_HMIXER) !=
            MMSYSERR_NOERROR) {
            return;
        }
    }
    // Out-of-range percentages are clamped, and 0.5 is added so that the cast rounds: 50 gives
    // 32767.5 + 0.5 = 32768, while 100 gives 65535.5, cut to 65535, which still fits a WORD.
    const auto level =
        static_cast<WORD>(kWaveOutFullScale * std::clamp<std::int32_t>(percent, 0, 100) / 100.0 + 0.5);
    // Both channels get the same level, so an earlier difference between left and right is lost.
    waveOutSetVolume(nullptr, MAKELONG(level, level));
}

std::int32_t CCommonServices::GetSpeakerMute() {
    if (m_Mixer == nullptr) {
        OpenMixer();
    }
    // This switch sits on the destination line, where the sources are already mixed, so it
    // silences them together.
    return GetMute(m_Mixer, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS);
}

void CCommonServices::SetSpeakerMute(std::int32_t on) {
    if (m_Mixer == nullptr) {
        OpenMixer();
    }
    SetMute(m_Mixer, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, on);
}

std::int32_t CCommonServices::GetWaveOutMute() {
    if (m_Mixer == nullptr) {
        OpenMixer();
    }
    // This switch sits on the wave-output source line and leaves the other sources of the mixer
    // alone.
    return GetMute(m_Mixer, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT);
}

void CCommonServices::SetWaveOutMute(std::int32_t on) {
    if (m_Mixer == nullptr) {
        OpenMixer();
    }
    SetMute(m_Mixer, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, on);
}

void CCommonServices::OpenMixer() {
    // The null set on failure is what the other methods test to learn that there is no mixer.
    if (mixerOpen(&m_Mixer, 0, 0, 0, 0) != MMSYSERR_NOERROR) {
        m_Mixer = nullptr;
    }
}

void CCommonServices::CloseMixer() {
    if (m_Mixer != nullptr) {
        mixerClose(m_Mixer);
        // Clearing the handle makes a second close harmless and lets the next volume or mute call
        // open the mixer again.
        m_Mixer = nullptr;
    }
}
