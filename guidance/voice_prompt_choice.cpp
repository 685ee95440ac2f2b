// The voice prompt of the coming manoeuvre: far ahead, nearer and just before it, chosen by the route
// distance, the speed, the road kind and the turn, and spoken once per guide point and approach step.
#include "common/voice_player.h"
#include "guidance/guidance_tables.h"
#include "mainmap/dlg_main_map.h"

#include <cmath>

using namespace guidance_tables;

namespace {

// The suffix of a turn's family: 1 right, 2 left, 0 any other code.
int Family(const CString& code) {
    // Right is tested first; the result becomes the last digit of the highway and entrance file
    // names.
    return IsRightCode(code) ? 1 : IsLeftCode(code) ? 2 : 0;
}

// The head "navi" with 22 gives "navi22.wav".
CString Numbered(const char16_t* head, int number) {
    CString name;
    name.Format(u"%s%d.wav", head, number);
    return name;
}

// The ordinary-road prompt digit of the six turns that have one, 0 for the others.
int OrdinaryTurnDigit(const CString& code) {
    // The position in this table is the digit, so the order is tied to the voice file names: "L"
    // gives 2 and "RB" gives 5. The whole code must match.
    constexpr const char16_t* kCodes[] = {u"R", u"L", u"RD", u"LD", u"RB", u"LB"};
    for (int i = 0; i < 6; ++i) {
        if (code == kCodes[i])
            return i + 1;
    }
    return 0;
}

// A step with an empty file is a valid result: the approach step is known but nothing is spoken.
// With step -1 and no file, no prompt applies.
struct Choice {
    CString file;
    int step = -1;
};

// The plain prompts come first, and the entrance ones replace them where their windows apply. A
// left turn at 300 m gives navi22.wav with step 300; between the windows nothing is chosen.
Choice OrdinaryRoadPrompt(const GuideItem& item, double d, double nearBound, int nearStep) {
    Choice choice;
    const int digit = OrdinaryTurnDigit(item.directionCode);
    // The step is recorded even for a turn without a prompt digit.
    auto pick = [&](int tens, int step) {
        choice.step = step;
        if (digit != 0)
            choice.file = Numbered(u"navi", tens * 10 + digit);
    };
    if (d <= nearBound)
        pick(1, nearStep);
    else if (d >= 280.0 && d <= 320.0)
        pick(2, 300);
    else if (d >= 480.0 && d <= 520.0)
        pick(3, 500);
    // A guide point that may lead onto a highway has prompts of its own inside their windows.
    if (item.guideKind == 1 && !item.directionCode.IsEmpty()) {
        // Here a code that is neither right nor left still has a file, ending in 0, unlike in the
        // plain prompts.
        const int family = Family(item.directionCode);
        auto entrance = [&](int tens, int step) {
            choice.file = Numbered(u"NAVI1", tens * 10 + family);
            choice.step = step;
        };
        if (d <= 110.0)
            entrance(1, 100);
        else if (d >= 250.0 && d <= 320.0)
            entrance(2, 300);
        else if (d >= 400.0 && d <= 520.0)
            entrance(3, 500);
        else if (d >= 900.0 && d <= 1020.0)
            entrance(4, 1000);
    }
    return choice;
}

Choice HighwayKind2Prompt(const CString& code, double d) {
    const int family = Family(code);
    const bool right = family == 1;
    Choice choice;
    auto pick = [&](const char16_t* head, int tens, int step) {
        choice.file = Numbered(head, tens * 10 + family);
        choice.step = step;
    };
    if (d <= 110.0)
        pick(u"NAVI2", 1, 100);
    else if (d >= 250.0 && d <= (right ? 310.0 : 400.0))
        pick(u"NAVI2", 2, 300);
    else if (d > (right ? 310.0 : 400.0) && d <= 620.0)
        pick(u"NAVI2", 3, 500);
    else if (d > 620.0 && d < 900.0) {
        // Shares step 1000 with the window from 900 to 1050 m, so a car already prompted there
        // hears nothing more until 620 m.
        choice.file = Numbered(u"navi", family == 0 ? 93 : 90 + family);
        choice.step = 1000;
    } else if (d >= 900.0 && d <= 1050.0)
        pick(u"NAVI2", 4, 1000);
    return choice;
}

// One file serves all distances and only the step changes, so the same words are repeated as each
// step is reached. An empty code gives no prompt.
Choice HighwayJunctionPrompt(const CString& code, double d) {
    Choice choice;
    if (code.IsEmpty())
        return choice;
    const int family = Family(code);
    const CString file = Numbered(u"navi", family == 0 ? 93 : 90 + family);
    // An unspoken step leaves the file empty. A left turn at 3000 m is silent and is spoken once
    // the distance falls below 2950 m; a right turn speaks at 3000 m and is not repeated below, as
    // the step is the same.
    auto pick = [&](int step, bool spoken) {
        choice.step = step;
        if (spoken)
            choice.file = file;
    };
    if (d <= 310.0)
        pick(300, true);
    else if (d <= 1050.0)
        pick(1000, true);
    else if (d > 1150.0 && d < 2950.0)
        pick(3000, true);
    else if (d >= 2950.0 && d <= 3050.0)
        pick(3000, family != 2);
    else if (d > 3150.0 && d < 4950.0)
        pick(5000, true);
    else if (d >= 4950.0 && d <= 5050.0)
        pick(5000, false);
    return choice;
}

} // namespace

// Picks the prompt for the coming point and plays it unless that point and step were the last
// spoken. It relies on ShowGuidancePanel having cleared m_LastVoice and m_VoiceStep.
void CDlgMainMap::ChooseVoicePrompt() {
    if (m_GuideList.empty())
        return;
    const double speed = m_Engine->GetGpsSpeed();
    // The faster the car, the earlier the near prompt: at 90 it starts at 210 m with step 200,
    // below 80 at 110 m with step 100.
    const double nearBound = speed >= 100.0 ? 260.0 : speed >= 80.0 ? 210.0 : 110.0;
    const int nearStep = speed >= 100.0 ? 250 : speed >= 80.0 ? 200 : 100;

    // A copy, because the junction's item may replace it below.
    GuideItem item = m_GuideList.front();
    Choice choice;
    if (m_OnHighway == 1) {
        // While the junction board is up, the prompt must speak of the junction shown there, which
        // need not be the first guide point.
        if (m_PanelKind == PANEL_JCT_BOARD) {
            if (m_JunctionIndex < 0 || m_JunctionIndex >= static_cast<int>(m_GuideList.size()))
                return;
            item = m_GuideList[static_cast<std::size_t>(m_JunctionIndex)];
        }
        const double d = m_Engine->GetRouteDistance(m_RoutePos, PointOf(item));
        CString code = item.directionCode;
        // This junction's signs put the turn on the lanes rather than on the road's own turn code.
        if ((item.name == u"箱崎ＪＣＴ" || item.name == u"箱崎JCT") && item.point.x <= 2950) {
            switch (GetLaneTurnGroup(item, m_LaneInfo)) {
            case 1:
                code = u"SW";
                break;
            case 3:
                code = u"LW";
                break;
            case 2:
                code = u"RW";
                break;
            default:
                break;
            }
        }
        // Kinds 1, 4 and 5 get no prompt on the highway.
        if (item.guideKind == 2)
            choice = HighwayKind2Prompt(code, d);
        else if (item.guideKind != 1 && item.guideKind != 4 && item.guideKind != 5)
            choice = HighwayJunctionPrompt(code, d);
    } else {
        const double d = m_Engine->GetRouteDistance(m_RoutePos, PointOf(item));
        choice = OrdinaryRoadPrompt(item, d, nearBound, nearStep);
    }
    if (choice.step != -1 || !choice.file.IsEmpty()) {
        m_LastVoice = choice.file;
        m_VoiceStep = choice.step;
    }
    // With the sound off the method leaves before the spoken point and step are stored, so the
    // prompt can still be heard if the sound comes on within the same window.
    if (m_LastVoice.IsEmpty() || (item.nodeIndex == m_SpokenLinkId && m_VoiceStep == m_SpokenStep) ||
        !m_Common->IsSoundOn())
        return;
    // Played asynchronously, so the display update does not wait for the voice to end.
    m_Common->PlayVoice(m_Common->GetVoicePath(m_Common->GetLanguage(), m_LastVoice), VOICE_PLAY_ASYNC);
    // Point and step are stored together: a new step at the same point is spoken, and so is the
    // same step at the next point.
    m_SpokenStep = m_VoiceStep;
    m_SpokenLinkId = item.nodeIndex;
}
