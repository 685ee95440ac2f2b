/*
 * Answers the mixer calls from a constant table of two lines with two controls each. The only
 * state kept here is the list of open handles; the values of the controls live in the audio
 * engine's levels and are read and written under the engine's lock. A query passes through the
 * same stages: flags and mixer object, then the caller's structure, then a table lookup, and only
 * then is an answer filled in. A caller usually finds a line, asks it for a control by type, and
 * uses the control id it gets to read or set the value.
 */
#include "platform/audio/mixer.h"

#include "platform/audio/audio_engine.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace {

struct ControlDef {
    DWORD id;
    DWORD type;
    const char16_t* shortName;
    const char16_t* name;
};

// Every line must fill both control slots: the searches and the control count cover the whole
// array, and an empty slot would have id 0 and null names, which CopyName would read through.
struct LineDef {
    DWORD lineId;
    DWORD componentType;
    DWORD flags;
    DWORD connections;
    const char16_t* shortName;
    const char16_t* name;
    ControlDef controls[2];
};

// Control ids are unique across both lines, because FindControl searches by id alone. ReadControl
// and WriteControl handle kWaveMute in their default branch, so a further id needs a case of its
// own in both.
constexpr DWORD kSpeakerVolume = 1;
constexpr DWORD kSpeakerMute = 2;
constexpr DWORD kWaveVolume = 3;
constexpr DWORD kWaveMute = 4;
constexpr DWORD kVolumeMaximum = 0xFFFF;
constexpr DWORD kChannels = 2;

constexpr LineDef kLines[] = {
    {0xFFFF0000,
     MIXERLINE_COMPONENTTYPE_DST_SPEAKERS,
     MIXERLINE_LINEF_ACTIVE,
     1,
     u"Speakers",
     u"Speakers",
     {{kSpeakerVolume, MIXERCONTROL_CONTROLTYPE_VOLUME, u"Volume", u"Speaker Volume"},
      {kSpeakerMute, MIXERCONTROL_CONTROLTYPE_MUTE, u"Mute", u"Speaker Mute"}}},
    {0x00000000,
     MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT,
     MIXERLINE_LINEF_ACTIVE | MIXERLINE_LINEF_SOURCE,
     0,
     u"Wave",
     u"Wave Out",
     {{kWaveVolume, MIXERCONTROL_CONTROLTYPE_VOLUME, u"Volume", u"Wave Out Volume"},
      {kWaveMute, MIXERCONTROL_CONTROLTYPE_MUTE, u"Mute", u"Wave Out Mute"}}},
};

// Handles are plain numbers with nothing behind them: 0x3000, then 0x3004 and so on. None is null,
// and a closed one is not given out again, so a stale handle is recognised as such.
struct OpenMixers {
    std::mutex lock;
    std::vector<HMIXER> handles;
    std::uintptr_t next = 0x3000;
};

// Built on first use, which the language makes thread-safe, so a mixer call does not depend on the
// order in which static objects are initialised.
OpenMixers& Mixers() {
    static OpenMixers mixers;
    return mixers;
}

bool IsOpen(HMIXER handle) {
    auto& mixers = Mixers();
    std::lock_guard lock(mixers.lock);
    return std::find(mixers.handles.begin(), mixers.handles.end(), handle) != mixers.handles.end();
}

// For a mixer id the object argument is the number itself in pointer form, so mixer 0 arrives as
// null and any other value is a bad device id. For a handle it must be in the open list.
MMRESULT CheckObject(HMIXEROBJ object, DWORD flags) {
    switch (flags & MIXER_OBJECTF_TYPEMASK) {
    case MIXER_OBJECTF_MIXER:
        return object == nullptr ? MMSYSERR_NOERROR : MMSYSERR_BADDEVICEID;
    case MIXER_OBJECTF_HMIXER:
        return IsOpen(reinterpret_cast<HMIXER>(object)) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
    default:
        return MMSYSERR_INVALFLAG;
    }
}

// The flags of a query: an object kind and a query kind, nothing else.
MMRESULT CheckQuery(HMIXEROBJ object, DWORD flags, DWORD queryMask) {
    // With a query mask of 0xF the allowed bits are 0xF000000F: 0x80000003 passes, while
    // 0x00010003 leaves 0x00010000 and is refused.
    if ((flags & ~(MIXER_OBJECTF_TYPEMASK | queryMask)) != 0) {
        return MMSYSERR_INVALFLAG;
    }
    return CheckObject(object, flags);
}

template <int N>
void CopyName(WCHAR (&target)[N], const char16_t* name) {
    int i = 0;
    for (; i < N - 1 && name[i] != u'\0'; ++i) {
        target[i] = name[i];
    }
    // Clears the whole rest, so the name is terminated even when cut to N - 1 characters, and
    // nothing of the caller's old content remains. "Mute" in a 16-character field gives 4
    // characters and 12 zeros.
    std::fill(target + i, target + N, u'\0');
}

// The match is a plain function pointer, so the lambdas passed in cannot capture; what they
// compare with comes through key. The result points into the constant table and stays valid for
// the whole run.
const LineDef* FindLine(bool (*match)(const LineDef&, DWORD), DWORD key) {
    for (const LineDef& line : kLines) {
        if (match(line, key)) {
            return &line;
        }
    }
    return nullptr;
}

// Sets owner only when the control is found; otherwise it keeps the caller's value.
const ControlDef* FindControl(DWORD id, const LineDef** owner = nullptr) {
    for (const LineDef& line : kLines) {
        for (const ControlDef& control : line.controls) {
            if (control.id == id) {
                if (owner != nullptr) {
                    *owner = &line;
                }
                return &control;
            }
        }
    }
    return nullptr;
}

// Leaves cbStruct as the caller set it. Destination and source are 0 for both lines, as there is
// one destination with one source.
void FillLine(const LineDef& line, MIXERLINE& info) {
    info.dwDestination = 0;
    info.dwSource = 0;
    info.dwLineID = line.lineId;
    info.fdwLine = line.flags;
    info.dwUser = 0;
    info.dwComponentType = line.componentType;
    info.cChannels = kChannels;
    info.cConnections = line.connections;
    info.cControls = static_cast<DWORD>(std::size(line.controls));
    CopyName(info.szShortName, line.shortName);
    CopyName(info.szName, line.name);
}

void FillControl(const ControlDef& control, MIXERCONTROL& info) {
    const bool volume = control.type == MIXERCONTROL_CONTROLTYPE_VOLUME;
    // Unlike FillLine, this overwrites the whole structure, its size field and reserved words
    // included.
    info = MIXERCONTROL{};
    info.cbStruct = sizeof(MIXERCONTROL);
    info.dwControlID = control.id;
    info.dwControlType = control.type;
    info.fdwControl = MIXERCONTROL_CONTROLF_UNIFORM;
    info.cMultipleItems = 0;
    CopyName(info.szShortName, control.shortName);
    CopyName(info.szName, control.name);
    info.Bounds.dwMinimum = 0;
    info.Bounds.dwMaximum = volume ? kVolumeMaximum : 1;
    // A volume runs from 0 to 0xFFFF, which makes 65536 steps.
    info.Metrics.cSteps = volume ? kVolumeMaximum + 1 : 0;
}

// The caller holds the engine's lock and passes an id from the table, so the default branch can
// only mean kWaveMute.
DWORD ReadControl(const AudioLevels& levels, DWORD id) {
    switch (id) {
    case kSpeakerVolume:
        return levels.speakerVolume;
    case kSpeakerMute:
        return levels.speakerMute ? 1 : 0;
    case kWaveVolume:
        return levels.waveLineVolume;
    default:
        return levels.waveLineMute ? 1 : 0;
    }
}

void WriteControl(AudioLevels& levels, DWORD id, DWORD value) {
    // Limited before it is narrowed: 0x10000 becomes 0xFFFF here, where a bare cast to WORD would
    // turn it into 0, silence. The mute branches ignore this and test the full value.
    const auto volume = static_cast<WORD>(std::min(value, kVolumeMaximum));
    switch (id) {
    case kSpeakerVolume:
        levels.speakerVolume = volume;
        break;
    case kSpeakerMute:
        levels.speakerMute = value != 0;
        break;
    case kWaveVolume:
        levels.waveLineVolume = volume;
        break;
    default:
        levels.waveLineMute = value != 0;
        break;
    }
}

// Checks a details request and answers its control.
MMRESULT CheckDetails(HMIXEROBJ object, const MIXERCONTROLDETAILS* details, DWORD flags,
                      const ControlDef*& control) {
    if (const MMRESULT result = CheckQuery(object, flags, MIXER_CONTROLDETAILSF_QUERYMASK);
        result != MMSYSERR_NOERROR) {
        return result;
    }
    // The value flags for getting and setting are both 0, so one check serves both calls.
    if ((flags & MIXER_CONTROLDETAILSF_QUERYMASK) != MIXER_GETCONTROLDETAILSF_VALUE) {
        return MMSYSERR_INVALFLAG;
    }
    // Larger structure and record sizes are accepted, but only the first 32-bit word of the record
    // is used.
    if (details == nullptr || details->cbStruct < sizeof(MIXERCONTROLDETAILS) || details->cChannels != 1 ||
        details->cMultipleItems != 0 || details->cbDetails < sizeof(DWORD) || details->paDetails == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    control = FindControl(details->dwControlID);
    return control != nullptr ? MMSYSERR_NOERROR : MIXERR_INVALCONTROL;
}

} // namespace

UINT mixerGetNumDevs() {
    return 1;
}

MMRESULT mixerOpen(HMIXER* phmx, UINT uMxId, DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD fdwOpen) {
    // Both constants are 0, so any flag is refused, callback kinds included; dwCallback and
    // dwInstance are therefore never used.
    if (fdwOpen != (CALLBACK_NULL | MIXER_OBJECTF_MIXER)) {
        return MMSYSERR_INVALFLAG;
    }
    if (uMxId != 0) {
        return MMSYSERR_BADDEVICEID;
    }
    if (phmx == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    auto& mixers = Mixers();
    std::lock_guard lock(mixers.lock);
    *phmx = reinterpret_cast<HMIXER>(mixers.next);
    mixers.next += 4;
    mixers.handles.push_back(*phmx);
    return MMSYSERR_NOERROR;
}

MMRESULT mixerClose(HMIXER hmx) {
    auto& mixers = Mixers();
    std::lock_guard lock(mixers.lock);
    const auto it = std::find(mixers.handles.begin(), mixers.handles.end(), hmx);
    if (it == mixers.handles.end()) {
        return MMSYSERR_INVALHANDLE;
    }
    mixers.handles.erase(it);
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineInfo(HMIXEROBJ hmxobj, MIXERLINE* pmxl, DWORD fdwInfo) {
    if (const MMRESULT result = CheckQuery(hmxobj, fdwInfo, MIXER_GETLINEINFOF_QUERYMASK);
        result != MMSYSERR_NOERROR) {
        return result;
    }
    if (pmxl == nullptr || pmxl->cbStruct < sizeof(MIXERLINE)) {
        return MMSYSERR_INVALPARAM;
    }
    const LineDef* line = nullptr;
    switch (fdwInfo & MIXER_GETLINEINFOF_QUERYMASK) {
    case MIXER_GETLINEINFOF_COMPONENTTYPE:
        // The structure is both question and answer: the key is read from it before FillLine
        // overwrites it.
        line = FindLine([](const LineDef& l, DWORD type) { return l.componentType == type; },
                        pmxl->dwComponentType);
        break;
    case MIXER_GETLINEINFOF_LINEID:
        line = FindLine([](const LineDef& l, DWORD id) { return l.lineId == id; }, pmxl->dwLineID);
        break;
    default:
        return MMSYSERR_INVALFLAG;
    }
    if (line == nullptr) {
        return MIXERR_INVALLINE;
    }
    FillLine(*line, *pmxl);
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineControls(HMIXEROBJ hmxobj, MIXERLINECONTROLS* pmxlc, DWORD fdwControls) {
    if (const MMRESULT result = CheckQuery(hmxobj, fdwControls, MIXER_GETLINECONTROLSF_QUERYMASK);
        result != MMSYSERR_NOERROR) {
        return result;
    }
    // Both query kinds yield a single control, so the caller's array must have exactly one entry
    // of at least full size.
    if (pmxlc == nullptr || pmxlc->cbStruct < sizeof(MIXERLINECONTROLS) || pmxlc->cControls != 1 ||
        pmxlc->cbmxctrl < sizeof(MIXERCONTROL) || pmxlc->pamxctrl == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    const ControlDef* control = nullptr;
    switch (fdwControls & MIXER_GETLINECONTROLSF_QUERYMASK) {
    case MIXER_GETLINECONTROLSF_ONEBYTYPE: {
        const LineDef* line =
            FindLine([](const LineDef& l, DWORD id) { return l.lineId == id; }, pmxlc->dwLineID);
        if (line == nullptr) {
            return MIXERR_INVALLINE;
        }
        const DWORD type = pmxlc->dwControlType;
        const auto it = std::find_if(std::begin(line->controls), std::end(line->controls),
                                     [type](const ControlDef& c) { return c.type == type; });
        control = it != std::end(line->controls) ? &*it : nullptr;
        break;
    }
    case MIXER_GETLINECONTROLSF_ONEBYID: {
        const LineDef* line = nullptr;
        control = FindControl(pmxlc->dwControlID, &line);
        if (control != nullptr) {
            // Written only once the control is found, so a failed query leaves the caller's
            // structure unchanged.
            pmxlc->dwLineID = line->lineId;
        }
        break;
    }
    default:
        return MMSYSERR_INVALFLAG;
    }
    if (control == nullptr) {
        return MIXERR_INVALCONTROL;
    }
    FillControl(*control, *pmxlc->pamxctrl);
    return MMSYSERR_NOERROR;
}

// MIXERCONTROLDETAILS_UNSIGNED and MIXERCONTROLDETAILS_BOOLEAN are both one 32-bit word.
MMRESULT mixerGetControlDetails(HMIXEROBJ hmxobj, MIXERCONTROLDETAILS* pmxcd, DWORD fdwDetails) {
    const ControlDef* control = nullptr;
    if (const MMRESULT result = CheckDetails(hmxobj, pmxcd, fdwDetails, control);
        result != MMSYSERR_NOERROR) {
        return result;
    }
    auto& engine = CAudioEngine::Get();
    auto lock = engine.Lock();
    const DWORD value = ReadControl(engine.Levels(), control->id);
    // The control's type decides which record paDetails points to, here and in
    // mixerSetControlDetails.
    if (control->type == MIXERCONTROL_CONTROLTYPE_MUTE) {
        static_cast<MIXERCONTROLDETAILS_BOOLEAN*>(pmxcd->paDetails)->fValue = static_cast<LONG>(value);
    } else {
        static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(pmxcd->paDetails)->dwValue = value;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT mixerSetControlDetails(HMIXEROBJ hmxobj, MIXERCONTROLDETAILS* pmxcd, DWORD fdwDetails) {
    const ControlDef* control = nullptr;
    if (const MMRESULT result = CheckDetails(hmxobj, pmxcd, fdwDetails, control);
        result != MMSYSERR_NOERROR) {
        return result;
    }
    // Read from the caller's memory before the engine's lock is taken. A mute value of -1 becomes
    // 0xFFFFFFFF, which is not zero and so mutes.
    const DWORD value =
        control->type == MIXERCONTROL_CONTROLTYPE_MUTE
            ? static_cast<DWORD>(static_cast<const MIXERCONTROLDETAILS_BOOLEAN*>(pmxcd->paDetails)->fValue)
            : static_cast<const MIXERCONTROLDETAILS_UNSIGNED*>(pmxcd->paDetails)->dwValue;
    auto& engine = CAudioEngine::Get();
    auto lock = engine.Lock();
    WriteControl(engine.Levels(), control->id, value);
    // Takes the lock itself, since the engine lets it go before handing the levels to their
    // keeper; do not touch the levels after this call.
    engine.LevelsChanged(lock);
    return MMSYSERR_NOERROR;
}
