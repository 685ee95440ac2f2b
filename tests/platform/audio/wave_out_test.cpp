/*
 * Drives the waveOut calls against a sink whose clock most tests move by hand, then compares
 * buffer flags, callback messages, recorded sounds and mixed output frames. A buffer is prepared,
 * written, played and unprepared, and the device refuses to close while one is still queued;
 * waveOutReset shortens this by handing queued buffers back at once. The output runs at 8000
 * stereo frames a second, so 1 ms is 8 frames and other source formats are converted. The last
 * test installs a different sink and never advances it, so that resets meet a player running on
 * its own.
 */
#include "platform/audio/audio_engine.h"
#include "platform/audio/wave_out.h"
#include "tests/platform/audio/audio_test_support.h"

#include <cmath>
#include <memory>

namespace {

using WaveOutTest = AudioTest;

// Copies the samples as they lie in memory, two bytes each, which is also how a WAVEHDR pointing
// at them presents them to the device.
std::vector<std::uint8_t> Bytes(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

} // namespace

TEST_F(WaveOutTest, BuffersPlayInOrderAndComeBackAfterTheirDuration) {
    CWaveCallbackLog log;
    const WAVEFORMATEX format = PcmFormat(1, 16, 8000);
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, log.Callback(), log.Instance(), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    const std::vector<std::int16_t> first(800, 1000);   // 100 ms
    const std::vector<std::int16_t> second(400, -2000); // 50 ms
    WAVEHDR h1 = Buffer(first.data(), first.size() * 2);
    WAVEHDR h2 = Buffer(second.data(), second.size() * 2);
    for (WAVEHDR* h : {&h1, &h2}) {
        ASSERT_EQ(waveOutPrepareHeader(device, h, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(device, h, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        // The write adds WHDR_INQUEUE and keeps WHDR_PREPARED. The second buffer is queued at
        // once, although it does not start until the first has ended.
        EXPECT_EQ(FlagsOf(*h), WHDR_PREPARED | WHDR_INQUEUE);
    }

    // After 99 ms, 792 of the first buffer's 800 frames have played, so it must not be reported
    // yet; the next millisecond brings the last 8.
    m_Sink->Advance(99);
    EXPECT_EQ(log.Count(WOM_DONE), 0u);
    m_Sink->Advance(1);
    EXPECT_EQ(log.Count(WOM_DONE), 1u);
    EXPECT_EQ(FlagsOf(h1), WHDR_PREPARED | WHDR_DONE);
    EXPECT_EQ(FlagsOf(h2), WHDR_PREPARED | WHDR_INQUEUE);
    m_Sink->Advance(50);
    EXPECT_EQ(FlagsOf(h2), WHDR_PREPARED | WHDR_DONE);

    for (WAVEHDR* h : {&h1, &h2}) {
        // Unprepare clears WHDR_PREPARED and leaves WHDR_DONE standing, so a set WHDR_DONE does
        // not mean that the header is still prepared.
        ASSERT_EQ(waveOutUnprepareHeader(device, h, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        EXPECT_EQ(FlagsOf(*h), WHDR_DONE);
    }
    ASSERT_EQ(waveOutClose(device), MMSYSERR_NOERROR);

    // The callbacks came in order, from a thread of the layer's, and WOM_CLOSE before waveOutClose returned.
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].message, WOM_OPEN);
    EXPECT_EQ(messages[1].message, WOM_DONE);
    EXPECT_EQ(messages[1].header, &h1);
    EXPECT_EQ(messages[2].message, WOM_DONE);
    EXPECT_EQ(messages[2].header, &h2);
    EXPECT_EQ(messages[3].message, WOM_CLOSE);
    for (const auto& m : messages) {
        EXPECT_NE(m.thread, std::this_thread::get_id());
    }

    const auto played = m_Sink->Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].source, SoundSource::WaveOut);
    EXPECT_EQ(played[0].format.nSamplesPerSec, 8000u);
    EXPECT_EQ(played[0].format.wBitsPerSample, 16);
    EXPECT_TRUE(played[0].completed);
    // Lengths are in bytes of the source format: 800 mono frames of 2 bytes.
    EXPECT_EQ(played[0].length, 1600u);
    EXPECT_EQ(played[0].samples, Bytes(first));
    EXPECT_EQ(played[1].samples, Bytes(second));

    const auto frames = Frames();
    // The two buffers last 150 ms, which is 1200 output frames. The checks at 799 and 800 show
    // that the second follows the first without a gap or an overlap.
    ASSERT_GE(frames.size(), 1200u);
    EXPECT_EQ(frames[0], std::make_pair(1000, 1000));
    EXPECT_EQ(frames[799], std::make_pair(1000, 1000));
    EXPECT_EQ(frames[800], std::make_pair(-2000, -2000));
    EXPECT_EQ(frames[1199], std::make_pair(-2000, -2000));
}

// A reset must report each queued buffer as done, both the one that is sounding and the one that
// has not begun, before it returns. The caller may then reuse or unprepare them without waiting.
TEST_F(WaveOutTest, ResetHandsEveryBufferBackBeforeItReturns) {
    CWaveCallbackLog log;
    const WAVEFORMATEX format = PcmFormat(1, 16, 8000);
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, 0, &format, log.Callback(), log.Instance(), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    const std::vector<std::int16_t> samples(800, 7);
    WAVEHDR h1 = Buffer(samples.data(), 1600);
    WAVEHDR h2 = Buffer(samples.data(), 1600);
    for (WAVEHDR* h : {&h1, &h2}) {
        ASSERT_EQ(waveOutPrepareHeader(device, h, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(device, h, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    // 25 ms are 200 frames or 400 bytes, so the reset falls inside the first buffer and the second
    // has not started.
    m_Sink->Advance(25);

    ASSERT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
    EXPECT_EQ(log.Count(WOM_DONE), 2u);
    EXPECT_EQ(FlagsOf(h1), WHDR_PREPARED | WHDR_DONE);
    EXPECT_EQ(FlagsOf(h2), WHDR_PREPARED | WHDR_DONE);
    const auto played = m_Sink->Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_FALSE(played[0].completed);
    EXPECT_EQ(played[0].samples.size(), 400u); // 25 ms
    // A buffer that never sounded still gets its own record, with no samples and not completed.
    EXPECT_FALSE(played[1].completed);
    EXPECT_TRUE(played[1].samples.empty());

    // Nothing sounds after the reset; a buffer written again starts from its beginning.
    m_Sink->ClearPlayed();
    m_Sink->Advance(10);
    for (const auto& frame : Frames()) {
        EXPECT_EQ(frame, std::make_pair(0, 0));
    }
    // The reset left h1 prepared, so it can be written again without another prepare. All 1600
    // bytes play, not just the 1200 that were left.
    ASSERT_EQ(waveOutWrite(device, &h1, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    m_Sink->Advance(100);
    ASSERT_EQ(m_Sink->Played().size(), 1u);
    EXPECT_TRUE(m_Sink->Played()[0].completed);
    EXPECT_EQ(m_Sink->Played()[0].samples.size(), 1600u);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

TEST_F(WaveOutTest, RefusesMisuseWithTheDeviceCodes) {
    HWAVEOUT device = nullptr;
    const WAVEFORMATEX good = PcmFormat(2, 16, 22050);
    WAVEFORMATEX floatFormat = good;
    floatFormat.wFormatTag = 3;
    WAVEFORMATEX wrongBlock = good;
    // Stereo 16-bit needs 2 * 16 / 8 = 4 bytes a frame.
    wrongBlock.nBlockAlign = 2;
    const WAVEFORMATEX bits24 = PcmFormat(1, 24, 22050);
    const WAVEFORMATEX rate0 = PcmFormat(1, 16, 0);
    // Each row spoils one argument of an otherwise good call, so the expected code can come from
    // that argument alone. CALLBACK_FUNCTION is refused here because the callback is 0.
    struct OpenCase {
        HWAVEOUT* out;
        UINT id;
        const WAVEFORMATEX* format;
        DWORD_PTR callback;
        DWORD flags;
        MMRESULT expected;
    } openCases[] = {
        {&device, 1, &good, 0, CALLBACK_NULL, MMSYSERR_BADDEVICEID},
        {&device, 0, &good, 0, 0x00010000 /* a window */, MMSYSERR_INVALFLAG},
        {&device, 0, &good, 0, CALLBACK_NULL | 0x1 /* format query */, MMSYSERR_INVALFLAG},
        {nullptr, 0, &good, 0, CALLBACK_NULL, MMSYSERR_INVALPARAM},
        {&device, 0, nullptr, 0, CALLBACK_NULL, MMSYSERR_INVALPARAM},
        {&device, 0, &good, 0, CALLBACK_FUNCTION, MMSYSERR_INVALPARAM},
        {&device, 0, &floatFormat, 0, CALLBACK_NULL, WAVERR_BADFORMAT},
        {&device, 0, &wrongBlock, 0, CALLBACK_NULL, WAVERR_BADFORMAT},
        {&device, 0, &bits24, 0, CALLBACK_NULL, WAVERR_BADFORMAT},
        {&device, 0, &rate0, 0, CALLBACK_NULL, WAVERR_BADFORMAT},
    };
    for (const OpenCase& c : openCases) {
        EXPECT_EQ(waveOutOpen(c.out, c.id, c.format, c.callback, 0, c.flags), c.expected);
    }

    // A device without a callback: the buffer's WHDR_DONE is the only sign.
    ASSERT_EQ(waveOutOpen(&device, 0, &good, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    // 2205 stereo frames at 22050 Hz last 100 ms, so advancing by 101 ms later on passes the end.
    const std::vector<std::int16_t> samples(2 * 2205, 1);
    WAVEHDR header = Buffer(samples.data(), samples.size() * 2);
    EXPECT_EQ(waveOutWrite(device, &header, sizeof(WAVEHDR)), WAVERR_UNPREPARED);
    EXPECT_EQ(waveOutPrepareHeader(device, nullptr, sizeof(WAVEHDR)), MMSYSERR_INVALPARAM);
    // A size even one byte short of WAVEHDR is refused, and the header stays unprepared for the
    // good call that follows.
    EXPECT_EQ(waveOutPrepareHeader(device, &header, sizeof(WAVEHDR) - 1), MMSYSERR_INVALPARAM);
    ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    // While the buffer is queued it belongs to the device: writing, preparing or unpreparing it
    // and closing the device all fail. These refusals leave the queue as it was, since the buffer
    // still finishes below.
    EXPECT_EQ(waveOutWrite(device, &header, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutPrepareHeader(device, &header, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutClose(device), WAVERR_STILLPLAYING);
    m_Sink->Advance(101);
    EXPECT_EQ(FlagsOf(header), WHDR_PREPARED | WHDR_DONE);
    EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);

    // The closed handle is dead for every call.
    DWORD volume = 0;
    // The variable still holds the old handle value, so a layer that followed it without checking
    // would reach a closed device.
    EXPECT_EQ(waveOutClose(device), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutPrepareHeader(device, &header, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutWrite(device, &header, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutReset(device), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutGetVolume(device, &volume), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutSetVolume(device, 0), MMSYSERR_INVALHANDLE);
    // A null handle is accepted for volume calls, as the volume test shows, so it is the missing
    // result pointer that is refused here.
    EXPECT_EQ(waveOutGetVolume(nullptr, nullptr), MMSYSERR_INVALPARAM);
}

// Every PCM shape comes out as 16-bit stereo at the output rate.
TEST_F(WaveOutTest, ConvertsEveryPcmShapeToTheOutput) {
    using FrameList = std::vector<std::pair<int, int>>;
    // The expected frames are left and right pairs; a mono sample goes to both sides. 8-bit
    // samples are unsigned around 128 and scale by 256: 0 gives -32768, 255 gives 127 * 256 =
    // 32512 and 192 gives 64 * 256 = 16384.
    struct Case {
        const char* name;
        WAVEFORMATEX format;
        std::vector<std::uint8_t> bytes;
        FrameList expected;
    } cases[] = {
        {"8-bit mono", PcmFormat(1, 8, 8000), {0, 128, 255}, {{-32768, -32768}, {0, 0}, {32512, 32512}}},
        {"8-bit stereo", PcmFormat(2, 8, 8000), {0, 255, 192, 64}, {{-32768, 32512}, {16384, -16384}}},
        {"16-bit stereo",
         PcmFormat(2, 16, 8000),
         Bytes({100, -100, -32768, 32767}),
         {{100, -100}, {-32768, 32767}}},
        // Half the output rate: every source frame, then the point halfway to the next; the last is held.
        {"16-bit mono at 4000",
         PcmFormat(1, 16, 4000),
         Bytes({0, 1000, 2000}),
         {{0, 0}, {500, 500}, {1000, 1000}, {1500, 1500}, {2000, 2000}, {2000, 2000}}},
        // Twice the output rate: every second frame.
        {"16-bit mono at 16000",
         PcmFormat(1, 16, 16000),
         Bytes({0, 1, 2, 3, 4, 5}),
         {{0, 0}, {2, 2}, {4, 4}}},
        // A trailing partial frame is not played.
        {"odd byte of 16-bit", PcmFormat(1, 16, 8000), {0x10, 0x00, 0x20}, {{16, 16}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This empties the recorded frames too; otherwise the comparison below would also see
        // those of the cases before.
        m_Sink->ClearPlayed();
        HWAVEOUT device = nullptr;
        ASSERT_EQ(waveOutOpen(&device, 0, &c.format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
        WAVEHDR header = Buffer(c.bytes.data(), c.bytes.size());
        ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        // Advances by exactly the expected number of frames, so the buffer must also be done on
        // time: three frames at 4000 Hz fill six output frames, six at 16000 Hz fill three.
        m_Sink->AdvanceFrames(c.expected.size());
        EXPECT_EQ(FlagsOf(header) & WHDR_DONE, WHDR_DONE);
        EXPECT_EQ(Frames(), c.expected);
        EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    }
}

// The volume packs two 16-bit levels, left in the low word and right in the high word. Each level
// is turned into a gain for its side, and the packed value itself is read back unchanged.
TEST_F(WaveOutTest, VolumeIsTheProgramsOwnGainPerChannel) {
    DWORD volume = 0;
    ASSERT_EQ(waveOutGetVolume(nullptr, &volume), MMSYSERR_NOERROR);
    // Both sides start at full level.
    EXPECT_EQ(volume, 0xFFFFFFFFu);

    const WAVEFORMATEX format = PcmFormat(1, 16, 8000);
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    const std::vector<std::int16_t> samples(8, 10000);
    WAVEHDR header = Buffer(samples.data(), samples.size() * 2);
    ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    struct Case {
        DWORD volume;
        std::pair<int, int> expected;
    } cases[] = {
        {0x0000FFFF, {10000, 0}}, // left full, right silent
        {0xFFFF0000, {0, 10000}},
        {0x80008000, {1000, 1000}}, // half the range is 20 dB down
        {0, {0, 0}},
    };
    for (const Case& c : cases) {
        m_Sink->ClearPlayed();
        // An open device's handle names the same one output as device 0.
        ASSERT_EQ(waveOutSetVolume(device, c.volume), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutGetVolume(nullptr, &volume), MMSYSERR_NOERROR);
        EXPECT_EQ(volume, c.volume);
        // One prepared header serves all the rounds. This works because each round plays it to its
        // end; a buffer still queued would be refused with WAVERR_STILLPLAYING.
        ASSERT_EQ(waveOutWrite(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        m_Sink->AdvanceFrames(samples.size());
        const auto frames = Frames();
        ASSERT_EQ(frames.size(), samples.size());
        // Allows a difference of 1 for rounding: level 0x8000 is slightly over half the range, so
        // its gain is slightly over 0.1.
        EXPECT_NEAR(frames[0].first, c.expected.first, 1);
        EXPECT_NEAR(frames[0].second, c.expected.second, 1);
        // Silence is still played for the buffer's length.
        EXPECT_EQ(FlagsOf(header) & WHDR_DONE, WHDR_DONE);
    }
    EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

// The gain follows a 40 dB curve over the range, with 20 dB down at the middle. Level 0 stands
// apart: the curve would still give 0.01 there, but the result must be exactly 0. The loop starts
// at the first tenth, since a ratio against level 0 would divide by zero.
TEST(AudioGainTest, LevelsAreEvenStepsOfLoudness) {
    EXPECT_EQ(GainOfLevel(0), 0.0f);
    EXPECT_EQ(GainOfLevel(0xFFFF), 1.0f);
    EXPECT_NEAR(GainOfLevel(0x8000), 0.1f, 0.001f);
    // Each tenth of the range is 4 dB.
    for (int tenth = 1; tenth < 10; ++tenth) {
        // A step of 4 dB is a ratio of about 1.585, whichever tenth it starts from.
        const float ratio = GainOfLevel(static_cast<WORD>(65535 * (tenth + 1) / 10)) /
                            GainOfLevel(static_cast<WORD>(65535 * tenth / 10));
        EXPECT_NEAR(20.0f * std::log10(ratio), 4.0f, 0.01f);
    }
}

// The voice player's way: a worker opens, writes, stops at once, closes and frees what the callback uses.
// No callback may come after the close (AddressSanitizer reports it as a use after free).
TEST_F(WaveOutTest, NoCallbackAfterCloseWhenStoppedMidway) {
    NullSinkOptions options;
    options.speed = 20.0;
    options.record = false;
    Install(options);
    const WAVEFORMATEX format = PcmFormat(1, 16, 22050);
    // Repeated rounds let the reset land at different moments of playing, since one run could miss
    // a late callback.
    for (int round = 0; round < 50; ++round) {
        auto log = std::make_unique<CWaveCallbackLog>();
        auto samples = std::make_unique<std::vector<std::int16_t>>(22050, 100);
        HWAVEOUT device = nullptr;
        ASSERT_EQ(
            waveOutOpen(&device, WAVE_MAPPER, &format, log->Callback(), log->Instance(), CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
        // The header points into the samples, so these have to live until the device has given the
        // buffer back.
        WAVEHDR header = Buffer(samples->data(), samples->size() * 2);
        // Both loop flags on one buffer with a count of 1 mean a single pass, so one WOM_DONE is
        // still expected.
        header.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
        header.dwLoops = 1;
        ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        // Even rounds reset right after the write, odd ones after 0 to 6 ms: round 7 waits 0 ms,
        // round 13 waits 6.
        if (round % 2 == 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(round % 7));
        }
        ASSERT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
        // Succeeds without waiting because the reset has already taken the buffer out of the
        // queue.
        ASSERT_EQ(waveOutUnprepareHeader(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
        const auto messages = log->Messages();
        // Open, done and close, each once. A second WOM_DONE from the reset racing with the player
        // would make four.
        ASSERT_EQ(messages.size(), 3u);
        EXPECT_EQ(messages[1].message, WOM_DONE);
        EXPECT_EQ(messages.back().message, WOM_CLOSE);
        // Freed right after the close, so a late callback would touch dead memory instead of going
        // unnoticed.
        log.reset();
        samples.reset();
    }
}
