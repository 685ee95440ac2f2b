/*
 * Plays lists of voice prompts from an archive into a simulated sound device and checks what was
 * heard, which events were reported and whether the player still counts as playing. The device's
 * clock moves only when a test drives it: DriveUntil does so from the test's own thread after an
 * asynchronous call, while a call that waits for the list's end needs a CClockDriver running
 * beside it. In mode 0 the prompts follow one another and the list reports one start and one end;
 * in mode 1 they start together.
 */
#include "tests/common/voice_test_support.h"

namespace {

using Events = std::vector<std::int32_t>;

class VoiceListPlayerTest : public VoiceTest {
protected:
    CStringArray List(std::initializer_list<const char16_t*> names) {
        CStringArray list;
        for (const char16_t* name : names) {
            list.Add(Path(name));
        }
        return list;
    }

    // Adds to the base's members instead of replacing them, as the tests here also play its long
    // and navi prompts.
    std::vector<PackMember> ArchiveMembers() override {
        std::vector<PackMember> members = VoiceTest::ArchiveMembers();
        // Prompts that differ sample by sample, so that a read that mixes two members shows.
        for (int i = 0; i < 4; ++i) {
            std::vector<std::int16_t> ramp(4000);
            for (std::size_t k = 0; k < ramp.size(); ++k) {
                // Ramp i covers i * 5000 to i * 5000 + 3999, so ramp 2 runs from 10000 to 13999.
                // No value belongs to two ramps, and the highest, 18999, fits in 16 bits.
                ramp[k] = static_cast<std::int16_t>(i * 5000 + static_cast<int>(k));
            }
            WaveFileDesc layout = PromptDesc(0, 0);
            layout.samples = Pcm16(ramp);
            // The archive's names carry the Japanese slot's prefix, which Path puts before the
            // plain name: "ramp0.wav" finds J_ramp0.wav.
            members.push_back(Member(u"J_ramp" + std::u16string(1, char16_t(u'0' + i)) + u".wav", layout));
        }
        return members;
    }

    // The bytes expected from the device for ramp i. The formula must stay the same as in
    // ArchiveMembers.
    std::vector<std::uint8_t> Ramp(int i) {
        std::vector<std::int16_t> ramp(4000);
        for (std::size_t k = 0; k < ramp.size(); ++k) {
            ramp[k] = static_cast<std::int16_t>(i * 5000 + static_cast<int>(k));
        }
        return Pcm16(ramp);
    }
};

} // namespace

TEST_F(VoiceListPlayerTest, ASequencePlaysItsPromptsInOrder) {
    CStringArray list = List({u"ramp2.wav", u"ramp0.wav", u"ramp1.wav"});
    {
        // Flags of 0 make the call block until the last prompt has ended, so the clock has to be
        // driven from elsewhere meanwhile.
        CClockDriver driver(*m_Sink);
        m_Services->PlayVoiceList(&list, 0, 0);
    }
    EXPECT_EQ(m_Services->IsVoiceListPlaying(), 0);
    EXPECT_EQ(CVoiceEventLog::Get(), (Events{VOICE_EVENT_LIST_STARTED, VOICE_EVENT_LIST_ENDED}));
    const auto played = m_Sink->Played();
    ASSERT_EQ(played.size(), 3u);
    for (std::size_t i = 0; i < played.size(); ++i) {
        EXPECT_TRUE(played[i].completed);
    }
    EXPECT_EQ(played[0].samples, Ramp(2));
    EXPECT_EQ(played[1].samples, Ramp(0));
    EXPECT_EQ(played[2].samples, Ramp(1));
}

// Mode 1 starts one worker per prompt; they read the one archive stream one at a time, so every prompt
// comes out whole and unmixed, and the end is reported once, by the last worker.
TEST_F(VoiceListPlayerTest, AllAtOnceEachPromptOnAWorkerOfItsOwn) {
    // Repeated, since the workers may take their turns differently each time. The log and the
    // played sounds are cleared so that each round counts its own.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        CVoiceEventLog::Clear();
        m_Sink->ClearPlayed();
        CStringArray list = List({u"ramp0.wav", u"ramp1.wav", u"ramp2.wav", u"ramp3.wav"});
        m_Services->PlayVoiceList(&list, VOICE_PLAY_ASYNC, 1);
        EXPECT_EQ(m_Services->IsVoiceListPlaying(), 1);
        // Four starts and a single end make five events.
        ASSERT_TRUE(DriveUntil([] { return CVoiceEventLog::Get().size() == 5; }));
        const Events events{VOICE_EVENT_LIST_STARTED, VOICE_EVENT_LIST_STARTED, VOICE_EVENT_LIST_STARTED,
                            VOICE_EVENT_LIST_STARTED, VOICE_EVENT_LIST_ENDED};
        EXPECT_EQ(CVoiceEventLog::Get(), events);
        std::vector<std::vector<std::uint8_t>> samples;
        for (const PlayedSound& sound : m_Sink->Played()) {
            EXPECT_TRUE(sound.completed);
            samples.push_back(sound.samples);
        }
        std::vector<std::vector<std::uint8_t>> expected{Ramp(0), Ramp(1), Ramp(2), Ramp(3)};
        // The order in which the prompts reach the device is not fixed, so both sides are sorted
        // and compared as sets of whole prompts.
        std::sort(samples.begin(), samples.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_TRUE(samples == expected);
    }
}

TEST_F(VoiceListPlayerTest, StoppingEndsTheSequence) {
    CStringArray list = List({u"long1.wav", u"navi06.wav", u"navi07.wav"});
    m_Services->PlayVoiceList(&list, VOICE_PLAY_ASYNC, 0);
    // Waits until the first prompt really sounds; otherwise the stop could come before anything
    // was played.
    ASSERT_TRUE(DriveUntil([&] { return Heard(3000); }));
    m_Services->StopVoiceList(VOICE_STOP_STOP);
    EXPECT_EQ(m_Services->IsVoiceListPlaying(), 0);
    EXPECT_EQ(CVoiceEventLog::Get(), (Events{VOICE_EVENT_LIST_STARTED, VOICE_EVENT_LIST_ENDED}));
    // Gives the remaining prompts time to sound if the stop had failed to drop them. Still one
    // sound is recorded, and it was cut short.
    m_Sink->Advance(1000);
    ASSERT_EQ(m_Sink->Played().size(), 1u);
    EXPECT_FALSE(m_Sink->Played()[0].completed);
}

TEST_F(VoiceListPlayerTest, ANewListReplacesOrIsDroppedAsTheFlagsSay) {
    CStringArray first = List({u"long1.wav", u"navi06.wav"});
    m_Services->PlayVoiceList(&first, VOICE_PLAY_ASYNC, 0);
    ASSERT_TRUE(DriveUntil([&] { return Heard(3000); }));

    CStringArray dropped = List({u"navi07.wav"});
    // A list already plays, so this one is dropped without an event and the first goes on.
    m_Services->PlayVoiceList(&dropped, VOICE_PLAY_ASYNC | VOICE_PLAY_NO_INTERRUPT, 0);
    EXPECT_EQ(CVoiceEventLog::Get(), (Events{VOICE_EVENT_LIST_STARTED}));

    CStringArray second = List({u"long2.wav"});
    m_Services->PlayVoiceList(&second, VOICE_PLAY_ASYNC, 0);
    ASSERT_TRUE(DriveUntil([&] { return Heard(4000); }));
    // The replaced list reports no end.
    EXPECT_EQ(CVoiceEventLog::Get(), (Events{VOICE_EVENT_LIST_STARTED, VOICE_EVENT_LIST_STARTED}));

    // An empty list stops the player.
    CStringArray empty;
    // Unlike a replacement, a stop does report the end of the list it cuts off, and has done so by
    // the time the call returns.
    m_Services->PlayVoiceList(&empty, 0, 0);
    EXPECT_EQ(m_Services->IsVoiceListPlaying(), 0);
    EXPECT_EQ(CVoiceEventLog::Get(),
              (Events{VOICE_EVENT_LIST_STARTED, VOICE_EVENT_LIST_STARTED, VOICE_EVENT_LIST_ENDED}));
    EXPECT_FALSE(Heard(1000));
    // 2000 is the sample value of navi07, the dropped list's prompt.
    EXPECT_FALSE(Heard(2000));
}

// The two players are independent: a prompt neither stops nor waits for a list.
TEST_F(VoiceListPlayerTest, PromptsAndListsPlayTogether) {
    CStringArray list = List({u"long1.wav"});
    m_Services->PlayVoiceList(&list, VOICE_PLAY_ASYNC, 0);
    m_Services->PlayVoice(Path(u"long2.wav"), VOICE_PLAY_ASYNC);
    // The samples of both prompts add up, so this sum can be heard only while the two sound
    // together.
    ASSERT_TRUE(DriveUntil([&] { return Heard(3000 + 4000); }));
    m_Services->StopVoice(VOICE_STOP_STOP);
    EXPECT_EQ(m_Services->IsVoiceListPlaying(), 1);
    // Switching the sound off does not itself stop the list, and the null list that would stop it
    // is ignored until the sound is on again.
    m_Services->SetSoundOn(0);
    m_Services->PlayVoiceList(nullptr, 0, 0); // ignored while the sound is off
    EXPECT_EQ(m_Services->IsVoiceListPlaying(), 1);
    m_Services->SetSoundOn(1);
    m_Services->PlayVoiceList(nullptr, 0, 0);
    EXPECT_EQ(m_Services->IsVoiceListPlaying(), 0);
}
