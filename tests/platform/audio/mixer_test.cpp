/*
 * Checks the emulated mixer through its public calls, with the sound engine playing into the
 * fixture's null sink. One test walks the two lines, speakers and wave output, and reads and sets
 * their volume and mute; the next plays a constant signal under one changed control at a time and
 * measures the mixed output; the last feeds wrong ids, handles, flags and sizes and expects a
 * specific error for each. Control ids are looked up by line and control type before use, never
 * assumed. Levels outlive a mixer handle, so the fixture's teardown puts them back for the next
 * test.
 */
#include "platform/audio/mixer.h"
#include "tests/platform/audio/audio_test_support.h"

namespace {

using MixerTest = AudioTest;

} // namespace

TEST_F(MixerTest, SpeakerAndWaveOutLinesHaveVolumeAndMute) {
    EXPECT_EQ(mixerGetNumDevs(), 1u);
    HMIXER handle = nullptr;
    ASSERT_EQ(mixerOpen(&handle, 0, 0, 0, 0), MMSYSERR_NOERROR);
    // The query calls take a handle or a mixer id in the same parameter, hence the cast. The
    // helpers add the handle flag themselves when this value is not null.
    const auto mixer = reinterpret_cast<HMIXEROBJ>(handle);

    const MixerControl speakers =
        FindMixerControl(mixer, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_VOLUME);
    EXPECT_EQ(speakers.info.dwControlType, MIXERCONTROL_CONTROLTYPE_VOLUME);
    EXPECT_EQ(speakers.info.Bounds.dwMinimum, 0u);
    EXPECT_EQ(speakers.info.Bounds.dwMaximum, 0xFFFFu);
    // Without the MULTIPLE flag a control holds one value per channel, so the helpers can pass a
    // single DWORD.
    EXPECT_EQ(speakers.info.fdwControl & MIXERCONTROL_CONTROLF_MULTIPLE, 0u);
    const MixerControl wave =
        FindMixerControl(mixer, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, MIXERCONTROL_CONTROLTYPE_VOLUME);
    const MixerControl speakerMute =
        FindMixerControl(mixer, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_MUTE);
    const MixerControl waveMute =
        FindMixerControl(mixer, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, MIXERCONTROL_CONTROLTYPE_MUTE);
    EXPECT_NE(speakers.lineId, wave.lineId);
    EXPECT_EQ(speakerMute.info.Bounds.dwMaximum, 1u);

    // Full volume, not muted, at the start; values read back as set, and a volume above the top is the top.
    EXPECT_EQ(GetMixerValue(mixer, speakers.info.dwControlID), 0xFFFFu);
    EXPECT_EQ(GetMixerValue(mixer, speakerMute.info.dwControlID), 0u);
    SetMixerValue(mixer, speakers.info.dwControlID, 0x1234);
    EXPECT_EQ(GetMixerValue(mixer, speakers.info.dwControlID), 0x1234u);
    // The value is clamped, not cut to its low word: 0x12345678 reads back as 0xFFFF, not as
    // 0x5678.
    SetMixerValue(mixer, speakers.info.dwControlID, 0x12345678);
    EXPECT_EQ(GetMixerValue(mixer, speakers.info.dwControlID), 0xFFFFu);
    // Muting the wave line must leave the speaker mute at 0, which shows that the two lines keep
    // separate state.
    SetMixerValue(mixer, waveMute.info.dwControlID, 1);
    EXPECT_EQ(GetMixerValue(mixer, waveMute.info.dwControlID), 1u);
    EXPECT_EQ(GetMixerValue(mixer, speakerMute.info.dwControlID), 0u);

    // A control found by its id names its line.
    MIXERCONTROL control{};
    MIXERLINECONTROLS byId{};
    // dwLineID stays 0 here because the call fills it in; the check below compares it with the
    // line found by component type.
    byId.cbStruct = sizeof(byId);
    byId.dwControlID = waveMute.info.dwControlID;
    byId.cControls = 1;
    byId.cbmxctrl = sizeof(control);
    byId.pamxctrl = &control;
    ASSERT_EQ(mixerGetLineControls(mixer, &byId, MIXER_GETLINECONTROLSF_ONEBYID | MIXER_OBJECTF_HMIXER),
              MMSYSERR_NOERROR);
    EXPECT_EQ(byId.dwLineID, wave.lineId);
    EXPECT_EQ(control.dwControlType, MIXERCONTROL_CONTROLTYPE_MUTE);

    EXPECT_EQ(mixerClose(handle), MMSYSERR_NOERROR);
    // The second close of the same handle must fail, so a handle is dropped at the first close.
    EXPECT_EQ(mixerClose(handle), MMSYSERR_INVALHANDLE);
}

// Every control takes part in the gain; the host's own mixer is never touched.
TEST_F(MixerTest, ControlsSetTheOutputGain) {
    const WAVEFORMATEX format = PcmFormat(1, 16, 8000);
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    // Four equal mono samples: at the fixture's rate of 8000 they come out as four frames, with
    // the value expected on both the left and the right.
    const std::vector<std::int16_t> samples(4, 10000);
    WAVEHDR header = Buffer(samples.data(), samples.size() * 2);
    ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    // One control, the value it gets, and the sample expected from an input of 10000. The volume
    // curve is not linear: 0x8000 is about half of 0xFFFF, yet it gives 1000, a tenth of the
    // input, where a linear gain would give about 5000.
    struct Case {
        DWORD component;
        DWORD control;
        DWORD value;
        int expected;
    } cases[] = {
        {MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_MUTE, 1, 0},
        {MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, MIXERCONTROL_CONTROLTYPE_MUTE, 1, 0},
        {MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_VOLUME, 0x8000, 1000},
        {MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, MIXERCONTROL_CONTROLTYPE_VOLUME, 0, 0},
    };
    for (const Case& c : cases) {
        SetMixerControl(c.component, c.control, c.value);
        // Frames() returns all the output captured so far, so the size check below holds in later
        // rounds only because this empties the capture as well.
        m_Sink->ClearPlayed();
        ASSERT_EQ(waveOutWrite(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        // Advances exactly the buffer's length, 4 frames, so the header is finished and can be
        // written again in the next round and unprepared after the loop.
        m_Sink->AdvanceFrames(samples.size());
        const auto frames = Frames();
        ASSERT_EQ(frames.size(), samples.size());
        // One step of tolerance covers rounding in the gain.
        EXPECT_NEAR(frames[0].first, c.expected, 1);
        EXPECT_NEAR(frames[0].second, c.expected, 1);
        // Back to full for the next control.
        SetMixerControl(c.component, c.control, c.control == MIXERCONTROL_CONTROLTYPE_MUTE ? 0 : 0xFFFF);
    }
    EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

TEST_F(MixerTest, RefusesUnknownObjectsLinesAndControls) {
    HMIXER handle = nullptr;
    EXPECT_EQ(mixerOpen(&handle, 1, 0, 0, 0), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(mixerOpen(&handle, 0, 0, 0, CALLBACK_FUNCTION), MMSYSERR_INVALFLAG);
    EXPECT_EQ(mixerOpen(nullptr, 0, 0, 0, 0), MMSYSERR_INVALPARAM);
    ASSERT_EQ(mixerOpen(&handle, 0, 0, 0, 0), MMSYSERR_NOERROR);
    const auto mixer = reinterpret_cast<HMIXEROBJ>(handle);

    MIXERLINE line{};
    line.cbStruct = sizeof(line);
    line.dwComponentType = 0x1003; // a microphone: there is none
    EXPECT_EQ(mixerGetLineInfo(mixer, &line, MIXER_GETLINEINFOF_COMPONENTTYPE | MIXER_OBJECTF_HMIXER),
              MIXERR_INVALLINE);
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
    // The same value 1 is refused in two ways: with the handle flag it is an unknown handle,
    // without it a mixer id that does not exist.
    EXPECT_EQ(mixerGetLineInfo(reinterpret_cast<HMIXEROBJ>(0x1), &line,
                               MIXER_GETLINEINFOF_COMPONENTTYPE | MIXER_OBJECTF_HMIXER),
              MMSYSERR_INVALHANDLE);
    EXPECT_EQ(mixerGetLineInfo(reinterpret_cast<HMIXEROBJ>(1), &line, MIXER_GETLINEINFOF_COMPONENTTYPE),
              MMSYSERR_BADDEVICEID);
    EXPECT_EQ(mixerGetLineInfo(nullptr, &line, 0x1 /* by source */), MMSYSERR_INVALFLAG);
    // A structure size 4 bytes short is refused even though the rest of the request is valid. The
    // size is restored next because the following call must succeed: its line id is used for the
    // control queries.
    line.cbStruct = sizeof(line) - 4;
    EXPECT_EQ(mixerGetLineInfo(nullptr, &line, MIXER_GETLINEINFOF_COMPONENTTYPE), MMSYSERR_INVALPARAM);
    line.cbStruct = sizeof(line);
    // Mixer id 0 names the same mixer as the handle.
    ASSERT_EQ(mixerGetLineInfo(nullptr, &line, MIXER_GETLINEINFOF_COMPONENTTYPE), MMSYSERR_NOERROR);
    // The two controls are volume and mute. The line has two channels although each control takes
    // a single value.
    EXPECT_EQ(line.cControls, 2u);
    EXPECT_EQ(line.cChannels, 2u);
    EXPECT_EQ(std::u16string(line.szName), u"Speakers");

    MIXERCONTROL control{};
    MIXERLINECONTROLS controls{};
    controls.cbStruct = sizeof(controls);
    // A real line with a control type it lacks gives INVALCONTROL; the next query turns this
    // round, a known type on an unknown line, and gives INVALLINE.
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = 0x50030002; // a bass control
    controls.cControls = 1;
    controls.cbmxctrl = sizeof(control);
    controls.pamxctrl = &control;
    EXPECT_EQ(mixerGetLineControls(mixer, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE | MIXER_OBJECTF_HMIXER),
              MIXERR_INVALCONTROL);
    controls.dwLineID = 0x12345;
    controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    EXPECT_EQ(mixerGetLineControls(mixer, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE | MIXER_OBJECTF_HMIXER),
              MIXERR_INVALLINE);
    // The line id is still the unknown 0x12345, yet the error is about the control: a lookup by id
    // does not report the line.
    controls.dwControlID = 99;
    EXPECT_EQ(mixerGetLineControls(mixer, &controls, MIXER_GETLINECONTROLSF_ONEBYID | MIXER_OBJECTF_HMIXER),
              MIXERR_INVALCONTROL);

    DWORD value = 0;
    MIXERCONTROLDETAILS details = MixerValueDetails(99, &value);
    EXPECT_EQ(mixerGetControlDetails(mixer, &details, MIXER_OBJECTF_HMIXER), MIXERR_INVALCONTROL);
    const MixerControl volume =
        FindMixerControl(mixer, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_VOLUME);
    details = MixerValueDetails(volume.info.dwControlID, &value);
    details.cChannels = 2; // the controls are uniform
    EXPECT_EQ(mixerGetControlDetails(mixer, &details, MIXER_OBJECTF_HMIXER), MMSYSERR_INVALPARAM);
    // Back to the accepted channel count, so that the next refusals can come only from the flag
    // and then from the null value pointer.
    details.cChannels = 1;
    EXPECT_EQ(mixerGetControlDetails(mixer, &details, 0x1 /* list texts */ | MIXER_OBJECTF_HMIXER),
              MMSYSERR_INVALFLAG);
    details.paDetails = nullptr;
    EXPECT_EQ(mixerSetControlDetails(mixer, &details, MIXER_OBJECTF_HMIXER), MMSYSERR_INVALPARAM);

    EXPECT_EQ(mixerClose(handle), MMSYSERR_NOERROR);
    // A closed handle is refused.
    EXPECT_EQ(mixerGetLineInfo(mixer, &line, MIXER_GETLINEINFOF_COMPONENTTYPE | MIXER_OBJECTF_HMIXER),
              MMSYSERR_INVALHANDLE);
}
