#include "platform/base/alloc_hook.h"
#include "platform/base/clock.h"
#include "platform/base/exceptions.h"
#include "tests/common/voice_test_support.h"

namespace {

using Events = std::vector<std::int32_t>;

class VoicePlayerTest : public VoiceTest {
protected:
    // Starts a long prompt and waits until it is heard.
    void StartLongPrompt() {
        m_Services->PlayVoice(Path(u"long1.wav"), VOICE_PLAY_ASYNC);
        ASSERT_TRUE(DriveUntil([&] { return Heard(3000); }));
    }
};

// Shapes of WAVE files that the player must play sample for sample, whatever stands between the chunks.
class VoiceShapeTest : public VoiceTest {
protected:
    struct Shape {
        const char* legend;
        WaveFileDesc layout;
    };

    static std::vector<Shape> Shapes() {
        std::vector<Shape> shapes;
        WaveFileDesc mono8 = PromptDesc(0, 0);
        mono8.bitsPerSample = 8;
        mono8.samples = std::vector<std::uint8_t>(400, 0xC0);
        shapes.push_back({"8 bits mono", mono8});
        WaveFileDesc stereo16 = PromptDesc(0, 0);
        stereo16.channels = 2;
        stereo16.samples = Pcm16({100, -100, 200, -200, 300, -300});
        shapes.push_back({"16 bits stereo", stereo16});
        WaveFileDesc fact = PromptDesc(1200, 300);
        fact.chunksBeforeData = {{"fact", {0x2C, 1, 0, 0}, std::nullopt}};
        shapes.push_back({"fact chunk before the samples", fact});
        WaveFileDesc extended = PromptDesc(1300, 300);
        extended.writeCbSize = true;
        extended.formatExtension = {1, 2, 3, 4};
        extended.chunksBeforeFormat = {{"JUNK", std::vector<std::uint8_t>(7, 0), std::nullopt}};
        extended.chunksBeforeData = {{"LIST", std::vector<std::uint8_t>(30, 'x'), std::nullopt},
                                     {"fact", {0x2C, 1, 0, 0}, std::nullopt}};
        extended.chunksAfterData = {{"cue ", std::vector<std::uint8_t>(12, 0), std::nullopt}};
        shapes.push_back({"format extension, chunks before, between and after", extended});
        return shapes;
    }

    std::vector<PackMember> ArchiveMembers() override {
        std::vector<PackMember> members;
        int i = 0;
        for (const Shape& shape : Shapes()) {
            members.push_back(
                Member(u"J_shape" + std::u16string(1, char16_t(u'0' + i++)) + u".wav", shape.layout));
        }
        return members;
    }
};

} // namespace

TEST_F(VoiceShapeTest, PlaysEveryPcmShapeSampleForSample) {
    int i = 0;
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.legend);
        CVoiceEventLog::Clear();
        m_Sink->ClearPlayed();
        m_Services->PlayVoice(Path((u"shape" + std::u16string(1, char16_t(u'0' + i++)) + u".wav").c_str()),
                              VOICE_PLAY_ASYNC);
        EXPECT_EQ(m_Services->IsVoicePlaying(), 1); // at once, before the worker has run
        ASSERT_TRUE(DriveUntil([] { return CVoiceEventLog::Get().size() == 2; }));
        EXPECT_EQ(CVoiceEventLog::Get(), (Events{VOICE_EVENT_STARTED, VOICE_EVENT_ENDED}));
        EXPECT_EQ(m_Services->IsVoicePlaying(), 0);
        const auto played = m_Sink->Played();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_TRUE(played[0].completed);
        EXPECT_EQ(played[0].samples, shape.layout.samples);
        EXPECT_EQ(played[0].format.nChannels, shape.layout.channels);
        EXPECT_EQ(played[0].format.wBitsPerSample, shape.layout.bitsPerSample);
    }
}

TEST_F(VoicePlayerTest, ANewPromptCutsOffTheOneThatPlays) {
    StartLongPrompt();
    {
        // Without VOICE_PLAY_ASYNC the call returns when the new prompt has ended.
        CClockDriver driver(*m_Sink);
        m_Services->PlayVoice(Path(u"navi07.wav"), 0);
    }
    EXPECT_EQ(m_Services->IsVoicePlaying(), 0);
    // No end is reported for the prompt that was replaced.
    EXPECT_EQ(CVoiceEventLog::Get(), (Events{VOICE_EVENT_STARTED, VOICE_EVENT_STARTED, VOICE_EVENT_ENDED}));
    const auto played = m_Sink->Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_FALSE(played[0].completed);
    EXPECT_LT(played[0].samples.size(), 160000u);
    EXPECT_EQ(played[1].samples, Pcm16(std::vector<std::int16_t>(3200, 2000)));
    EXPECT_TRUE(played[1].completed);
}

namespace {
// The worker that last reported its start, read from the notification procedure, which runs on it.
std::atomic<CWinThread*> g_startedWorker{nullptr};
void RecordStartedWorker(std::int32_t event) {
    if (event == VOICE_EVENT_STARTED) {
        g_startedWorker.store(AfxGetThread());
    }
    CVoiceEventLog::Record(event);
}
} // namespace

// Each worker finds its job, the prompt it plays, by its thread; a thread without a job finds an empty one.
TEST_F(VoicePlayerTest, AWorkerFindsItsJobByItsThread) {
    m_Services->SetVoiceNotify(&RecordStartedWorker);
    StartLongPrompt();
    CWinThread* const worker = g_startedWorker.load();
    ASSERT_NE(worker, nullptr);
    const VoiceJob job = m_Services->GetVoiceJobOfThread(worker);
    EXPECT_EQ(job.thread, worker);
    EXPECT_EQ(job.path, Path(u"long1.wav"));
    EXPECT_NE(job.device, nullptr); // it plays
    EXPECT_EQ(m_Services->GetListJobOfThread(worker).thread, nullptr);
    EXPECT_EQ(m_Services->GetVoiceJobOfThread(AfxGetThread()).thread, nullptr);

    m_Services->StopVoice(VOICE_STOP_STOP);
    const VoiceJob gone = m_Services->GetVoiceJobOfThread(worker);
    EXPECT_EQ(gone.thread, nullptr);
    EXPECT_TRUE(gone.path.IsEmpty());
    EXPECT_EQ(gone.device, nullptr);
}

TEST_F(VoicePlayerTest, ADoNotInterruptPromptIsDroppedWhileOnePlays) {
    StartLongPrompt();
    m_Services->PlayVoice(Path(u"navi07.wav"), VOICE_PLAY_NO_INTERRUPT); // would wait if it were played
    EXPECT_EQ(m_Services->IsVoicePlaying(), 1);
    EXPECT_EQ(CVoiceEventLog::Get(), (Events{VOICE_EVENT_STARTED}));
    m_Services->StopVoice(VOICE_STOP_STOP);
    EXPECT_FALSE(Heard(2000));
    ASSERT_EQ(m_Sink->Played().size(), 1u);

    // With nothing playing the same request plays.
    m_Services->PlayVoice(Path(u"navi07.wav"), VOICE_PLAY_ASYNC | VOICE_PLAY_NO_INTERRUPT);
    ASSERT_TRUE(DriveUntil([&] { return m_Services->IsVoicePlaying() == 0; }));
    EXPECT_TRUE(Heard(2000));
}

TEST_F(VoicePlayerTest, AnEmptyPathStopsThePromptAndWaitsForItsWorker) {
    StartLongPrompt();
    m_Services->PlayVoice(CString(), 0);
    EXPECT_EQ(m_Services->IsVoicePlaying(), 0);
    EXPECT_EQ(CVoiceEventLog::Get(), (Events{VOICE_EVENT_STARTED, VOICE_EVENT_ENDED}));
    ASSERT_EQ(m_Sink->Played().size(), 1u);
    EXPECT_FALSE(m_Sink->Played()[0].completed);
}

TEST_F(VoicePlayerTest, WithTheSoundSwitchOffNothingPlaysOrStops) {
    StartLongPrompt();
    m_Services->SetSoundOn(0);
    m_Services->PlayVoice(CString(), 0);
    m_Services->PlayVoice(Path(u"navi07.wav"), VOICE_PLAY_ASYNC);
    EXPECT_EQ(m_Services->IsVoicePlaying(), 1);
    EXPECT_EQ(CVoiceEventLog::Get(), (Events{VOICE_EVENT_STARTED}));
    m_Services->StopVoice(VOICE_STOP_STOP); // the menu's switch stops the prompt itself

    m_Services->PlayVoice(Path(u"navi07.wav"), VOICE_PLAY_ASYNC);
    EXPECT_EQ(m_Services->IsVoicePlaying(), 0);
    EXPECT_FALSE(Heard(2000));
}

// A prompt that cannot be played is silent, and its worker still reports its start and end.
TEST_F(VoicePlayerTest, APromptThatCannotBePlayedIsSilentAndStillNotifies) {
    WaveFileDesc overrun = PromptDesc(500, 400);
    overrun.dataSize = 100000;
    WaveFileDesc notWave = PromptDesc(500, 400);
    notWave.waveTag = "AVI ";
    WaveFileDesc compressed = PromptDesc(500, 400);
    compressed.formatTag = 2;
    PackMember pastTheArchive = Member(u"J_past.wav", PromptDesc(500, 400));
    pastTheArchive.declaredSize = 1 << 20;
    PackMember negative = Member(u"J_negative.wav", PromptDesc(500, 400));
    negative.declaredOffset = -5;
    WriteArchive({Member(u"J_overrun.wav", overrun), Member(u"J_notwave.wav", notWave),
                  Member(u"J_compressed.wav", compressed), pastTheArchive, negative});
    m_Services->SetVoiceArchive(LANG_JAPANESE, kVoiceArchive);

    const struct {
        const char* legend;
        CString path;
    } cases[] = {
        {"samples overrun the member", Path(u"overrun.wav")},
        {"not WAVE", Path(u"notwave.wav")},
        {"not PCM", Path(u"compressed.wav")},
        {"member beyond the archive's end", Path(u"past.wav")},
        {"negative offset", Path(u"negative.wav")},
        {"no such member", Path(u"navi99.wav")},
        {"slot without an archive", m_Services->GetVoicePath(LANG_ENGLISH, u"navi06.wav")},
        {"folder of no slot", u"\\Storage Card\\J_navi06.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        CVoiceEventLog::Clear();
        m_Services->PlayVoice(c.path, 0);
        EXPECT_EQ(CVoiceEventLog::Get(), (Events{VOICE_EVENT_STARTED, VOICE_EVENT_ENDED}));
    }
    m_Sink->Advance(100);
    EXPECT_TRUE(m_Sink->Played().empty());
}

// An entry that claims far more bytes than the archive holds costs no memory for them: the member is checked
// against the archive's length before anything is allocated for it.
TEST_F(VoicePlayerTest, AnEntryThatClaimsMoreThanTheArchiveHoldsAllocatesNothingForIt) {
    PackMember huge = Member(u"J_huge.wav", PromptDesc(500, 400));
    huge.declaredSize = 0x7FFFFFF0;
    WriteArchive({huge});
    m_Services->SetVoiceArchive(LANG_JAPANESE, kVoiceArchive);
    CLargestAllocation largest;
    m_Services->PlayVoice(Path(u"huge.wav"), 0);
    EXPECT_EQ(CVoiceEventLog::Get(), (Events{VOICE_EVENT_STARTED, VOICE_EVENT_ENDED}));
    EXPECT_LT(largest.Get(), std::size_t{1} << 20);
}

// A device that never reports the end of its buffer (the sink's driven clock stands still) does not hold the
// worker, nor a caller that waits, beyond the prompt's length and a margin, which run on the host's clock:
// the program's clock, virtual here, stays where it is. The prompt is 10 ms long, so the wait is the margin.
TEST_F(VoicePlayerTest, AnEndThatIsNeverReportedTimesOut) {
    WriteArchive({Member(u"J_blip.wav", PromptDesc(500, 80))});
    m_Services->SetVoiceArchive(LANG_JAPANESE, kVoiceArchive);
    CVirtualClock clock(1000);
    m_Services->PlayVoice(Path(u"blip.wav"), 0);
    EXPECT_EQ(m_Services->IsVoicePlaying(), 0);
    EXPECT_EQ(CVoiceEventLog::Get(), (Events{VOICE_EVENT_STARTED, VOICE_EVENT_ENDED}));
    EXPECT_EQ(GetTickCount(), 1000u);
    ASSERT_EQ(m_Sink->Played().size(), 1u);
    EXPECT_FALSE(m_Sink->Played()[0].completed);
}

// Waiting for a worker, as a stop, a prompt that replaces another and a call that waits for its prompt's end
// do, takes no time of the program's clock: the waits are for the workers' signals.
TEST_F(VoicePlayerTest, StoppingReplacingAndWaitingLeaveTheVirtualClockAlone) {
    CVirtualClock clock(1000);
    StartLongPrompt();
    m_Services->StopVoice(VOICE_STOP_STOP);
    EXPECT_EQ(GetTickCount(), 1000u);

    StartLongPrompt();
    {
        CClockDriver driver(*m_Sink);
        m_Services->PlayVoice(Path(u"navi07.wav"), 0);
    }
    EXPECT_EQ(GetTickCount(), 1000u);
    EXPECT_EQ(CVoiceEventLog::Get(), (Events{VOICE_EVENT_STARTED, VOICE_EVENT_ENDED, VOICE_EVENT_STARTED,
                                             VOICE_EVENT_STARTED, VOICE_EVENT_ENDED}));
    EXPECT_TRUE(Heard(2000));

    CStringArray list;
    list.Add(Path(u"long1.wav"));
    list.Add(Path(u"long2.wav"));
    m_Services->PlayVoiceList(&list, VOICE_PLAY_ASYNC, 0);
    ASSERT_TRUE(DriveUntil([&] { return Heard(3000); }));
    m_Services->StopVoiceList(VOICE_STOP_STOP);
    EXPECT_EQ(m_Services->IsVoiceListPlaying(), 0);
    EXPECT_EQ(GetTickCount(), 1000u);
}

TEST_F(VoicePlayerTest, GoingAwayStopsThePrompt) {
    StartLongPrompt();
    m_Services.reset();
    EXPECT_EQ(CVoiceEventLog::Get(), (Events{VOICE_EVENT_STARTED, VOICE_EVENT_ENDED}));
    ASSERT_EQ(m_Sink->Played().size(), 1u);
    EXPECT_FALSE(m_Sink->Played()[0].completed);
}

TEST_F(VoicePlayerTest, VoicePathsFollowTheSlotsFolderAndPrefix) {
    m_Services->SetVoiceArchive(LANG_ENGLISH, u"\\Storage Card\\SYSTEM\\VOICE\\JP\\QXVOICE.DAT");
    EXPECT_EQ(Path(u"navi06.wav"), CString(kVoiceFolder) + u"J_navi06.wav");
    EXPECT_EQ(m_Services->GetVoicePath(LANG_ENGLISH, u"menu03.wav"), CString(kVoiceFolder) + u"E_menu03.wav");
    // Slot 2 has no archive and so no folder: the name lies in the application folder.
    EXPECT_EQ(m_Services->GetVoicePath(LANG_CHINESE, u"navi06.wav"), u"\\Storage Card\\C_navi06.wav");
    // Any other slot is slot 3, without a prefix.
    EXPECT_THROW(m_Services->SetVoiceArchive(3, u"\\Storage Card\\SYSTEM\\VOICE\\XX\\QXVOICE.DAT"),
                 CUserException);
    EXPECT_EQ(m_Services->GetVoicePath(5, u"navi06.wav"), u"\\Storage Card\\SYSTEM\\VOICE\\XX\\navi06.wav");
    EXPECT_EQ(m_Services->GetVoicePath(-1, u"navi06.wav"), u"\\Storage Card\\SYSTEM\\VOICE\\XX\\navi06.wav");

    const std::pair<std::int32_t, const char16_t*> prefixes[] = {
        {0, u"J_"}, {1, u"E_"}, {2, u"C_"}, {3, u""}, {-1, u""}};
    for (const auto& [language, prefix] : prefixes) {
        EXPECT_EQ(CCommonServices::GetLanguagePrefixOf(language), prefix);
    }
}

TEST_F(VoicePlayerTest, AnArchiveThatCannotBeReadLeavesItsSlotSilent) {
    m_Device.WriteFile(kVoiceArchive, "short");
    EXPECT_THROW(m_Services->SetVoiceArchive(LANG_JAPANESE, kVoiceArchive), CUserException);
    m_Services->PlayVoice(Path(u"navi06.wav"), 0);
    EXPECT_EQ(CVoiceEventLog::Get(), (Events{VOICE_EVENT_STARTED, VOICE_EVENT_ENDED}));
    m_Sink->Advance(100);
    EXPECT_TRUE(m_Sink->Played().empty());
}
