// The next guide point ahead on the selected route: which point, how far, which way to turn and what the
// driver is told about it. Ordinary roads guide at every node with a turn; highways guide at their
// facilities (junctions, service and parking areas, interchanges), whose names carry bracketed tags.
#include "road/road_network.h"
#include "road/road_records.h"
#include "route/route_engine.h"

#include <array>
#include <initializer_list>

namespace {

constexpr std::int32_t kGuideEntersHighway = 1;
constexpr std::int32_t kGuideLeavesHighway = 2;
constexpr std::int32_t kGuideJunction = 3;
constexpr std::int32_t kGuideParkingArea = 6;
constexpr std::int32_t kGuideServiceArea = 10;
constexpr int kNodeKindExit = 6;   // a highway exit node
constexpr int kNodeKindOnRamp = 7; // a node of the ramps behind an exit

// The direction code of a turn code; turn codes 7 to 9 (keep straight on) guide only on ordinary roads,
// and any straight-on code guides where the route enters a highway.
const char16_t* DirectionCode(std::int32_t turnCode, std::int32_t guideKind, bool highway) {
    static constexpr std::array<const char16_t*, 14> kCodes = {
        nullptr, u"R", u"L", u"RD", u"LD", u"RB", u"LB", u"S1", u"S1", u"S1", nullptr, u"RW", u"LW", u"SW"};
    const bool straightOn = turnCode >= 7 && turnCode <= 9;
    if (turnCode >= 1 && turnCode <= 13 && kCodes[static_cast<std::size_t>(turnCode)] != nullptr &&
        !(straightOn && highway)) {
        return kCodes[static_cast<std::size_t>(turnCode)];
    }
    return guideKind == kGuideEntersHighway ? u"S1" : u"";
}

bool IsHighwayGuideKind(std::int32_t guideKind) {
    for (std::int32_t kind : {2, 3, 4, 5, 6, 9, 10, 11}) {
        if (guideKind == kind) {
            return true;
        }
    }
    return false;
}

bool ContainsAny(const CString& text, std::initializer_list<const char16_t*> parts) {
    for (const char16_t* part : parts) {
        if (text.Find(part) >= 0) {
            return true;
        }
    }
    return false;
}

void ResetGuideItem(GuideItem* item) {
    const std::int32_t keptHighwayFlag = item->highwayFlag;
    *item = GuideItem{};
    item->highwayFlag = keptHighwayFlag;
}

// A highway facility name such as "[JCT]name[IC]…\tmore": the text behind the first tag, cut at a tab, and
// the guide kind of the facilities the tags name together (unchanged for one facility alone).
void ReadFacilityTags(CString* name, std::int32_t* guideKind) {
    const bool jct = name->Find(u"[JCT]") >= 0;
    const bool sa = name->Find(u"[SA]") >= 0;
    const bool pa = name->Find(u"[PA]") >= 0;
    const bool ic = name->Find(u"[IC]") >= 0;
    for (const char16_t* tag : {u"[JCT]", u"[SA]", u"[PA]", u"[IC]"}) {
        const int at = name->Find(tag);
        if (at >= 0) {
            *name = name->Mid(at + CString(tag).GetLength());
            break;
        }
    }
    const int tab = name->Find(u'\t');
    if (tab >= 0) {
        *name = name->Left(tab);
    }
    struct Combination {
        bool jct, sa, pa, ic;
        std::int32_t kind;
    };
    static constexpr Combination kCombinations[] = {
        {true, true, false, true, 19},  {true, false, true, true, 18},  {true, false, false, true, 17},
        {true, true, false, false, 16}, {true, false, true, false, 15}, {false, true, false, true, 14},
        {false, false, true, true, 13}};
    for (const Combination& c : kCombinations) {
        if ((!c.jct || jct) && (!c.sa || sa) && (!c.pa || pa) && (!c.ic || ic)) {
            *guideKind = c.kind;
            return;
        }
    }
}

} // namespace

std::int32_t CRouteEngine::GetNextGuidance(CRoadNetwork* road, RoutePosition position, GuideItem* out) const {
    if (out == nullptr) {
        return -1;
    }
    const RouteRecord* route = RouteToQuery();
    if (route == nullptr) {
        return -1;
    }
    ResetGuideItem(out);
    const std::int32_t count = route->PointCount();
    if (position.index < 0 || position.index >= count) {
        return out->highwayFlag;
    }
    const auto& points = route->points;
    const std::int32_t q = points[static_cast<std::size_t>(position.index)].distance +
                           static_cast<std::int32_t>(position.offset);
    std::int32_t j = position.offset == 0.0 ? position.index : position.index + 1;
    const RouteNode* node = nullptr;
    bool highway = false;
    for (; j < count; ++j) {
        node = route->NodeOf(j);
        if (node == nullptr) {
            continue;
        }
        highway = RoadClassOf(node->attribute) == 0;
        const CString code = DirectionCode(node->turnCode, node->guideKind, highway);
        if (!code.IsEmpty() || (highway && IsHighwayGuideKind(node->guideKind))) {
            out->directionCode = code;
            break;
        }
    }
    if (j >= count) {
        return out->highwayFlag;
    }

    out->pointIndex = j;
    out->nodeIndex = node->nodeIndex;
    out->point = points[static_cast<std::size_t>(j)].point;
    out->distance = points[static_cast<std::size_t>(j)].distance - q;
    out->guideKind = node->guideKind;
    out->roadClass = RoadClassOf(node->attribute);
    if (road == nullptr) {
        out->highwayFlag = highway && out->guideKind != kGuideEntersHighway ? 1 : 0;
        return out->highwayFlag;
    }

    if (!highway) {
        if (const RouteNode* named = NextNamedNode(j)) {
            road->ReadName(named->nameOffset, &out->roadCode, &out->roadName);
        }
        road->ReadNodeInfo(node->meshIndex, node->nodeInfoOffset, nullptr, nullptr, &out->name);
        // A junction name stored with the approaching link's shape names the point better.
        std::int32_t k = j - 1;
        while (k >= 0 && route->NodeOf(k) == nullptr) {
            --k;
        }
        if (k > 0) {
            const RouteNode* approach = route->NodeOf(k);
            LinkShapeHeader header{};
            if (road->ReadLinkShape(approach->meshIndex, approach->shapeOffset, &header, nullptr, 0) != 0 &&
                (header.name0Length != 0 || header.name1Length != 0)) {
                CString linkName;
                road->ReadLinkName(approach->meshIndex, approach->shapeOffset, approach->direction,
                                   &linkName);
                if (!linkName.IsEmpty()) {
                    out->name = linkName;
                }
            }
        }
        out->highwayFlag = 0;
        return 0;
    }

    road->ReadName(node->nameOffset, &out->roadCode, &out->roadName);
    road->ReadNodeInfo(node->meshIndex, node->nodeInfoOffset, nullptr, nullptr, &out->name);
    if (out->guideKind == kGuideEntersHighway && out->name.IsEmpty()) {
        // Entering: the name of the first facility ahead that is no rest area.
        for (std::int32_t k = j; k < count; ++k) {
            const RouteNode* ahead = route->NodeOf(k);
            if (ahead != nullptr && RoadFacilityOf(ahead->attribute) != 5) {
                if (ahead->nodeInfoOffset != 0) {
                    road->ReadNodeInfo(ahead->meshIndex, ahead->nodeInfoOffset, nullptr, nullptr, &out->name);
                }
                break;
            }
        }
    } else if (out->guideKind == kGuideLeavesHighway && out->name.IsEmpty() &&
               RoadNodeKind(node->nodeAttribute) == kNodeKindExit) {
        // Leaving at a smart interchange: its name is on the ramp nodes behind the exit.
        for (std::int32_t k = j - 1; k >= 0; --k) {
            const RouteNode* behind = route->NodeOf(k);
            if (behind == nullptr) {
                continue;
            }
            if (RoadNodeKind(behind->nodeAttribute) != kNodeKindOnRamp) {
                break;
            }
            CString rampName;
            road->ReadNodeInfo(behind->meshIndex, behind->nodeInfoOffset, nullptr, nullptr, &rampName);
            if (ContainsAny(rampName, {u"SIC", u"ＳＩＣ", u"スマート"})) {
                out->name = rampName;
                break;
            }
        }
    }
    if (!out->name.IsEmpty() && out->name[0] == u'[') {
        ReadFacilityTags(&out->name, &out->guideKind);
    }
    if (out->name.IsEmpty()) {
        out->name = out->guideKind == kGuideParkingArea   ? u"パーキング"
                    : out->guideKind == kGuideServiceArea ? u"サービスエリア"
                                                          : u"分岐";
    }
    if (out->guideKind == 0) {
        if (ContainsAny(out->name, {u"ＪＣＴ", u"JCT"})) {
            out->guideKind = kGuideJunction;
        } else if (ContainsAny(out->name, {u"ＰＡ", u"PA", u"パーキング"})) {
            out->guideKind = kGuideParkingArea;
        } else if (ContainsAny(out->name, {u"ＳＡ", u"SA", u"サービスエリア"})) {
            out->guideKind = kGuideServiceArea;
        } else {
            out->guideKind = kGuideJunction;
        }
    } else if (out->guideKind == kGuideParkingArea &&
               ContainsAny(out->name, {u"ＳＡ", u"SA", u"サービスエリア"})) {
        out->guideKind = kGuideServiceArea;
    } else if (out->guideKind == kGuideServiceArea &&
               ContainsAny(out->name, {u"ＰＡ", u"PA", u"パーキング"})) {
        out->guideKind = kGuideParkingArea;
    }
    out->highwayFlag = out->guideKind == kGuideEntersHighway ? 0 : 1;
    return out->highwayFlag;
}
