// Junction classification along a found route: the signed turn angle into each route link, the turn
// instruction (right, slight left, keep left at a fork, ...) from the branches that leave the junction,
// and the guide kind of highway junctions, interchanges and highway entries.
#include "common/navi_common.h"
#include "route/route_engine.h"
#include "route/search_steps.h"
#include "route/spare_links.h"

#include <cstdlib>

namespace {

// Turn codes.
constexpr std::int8_t kTurnNone = 0;
constexpr std::int8_t kTurnRight = 1;
constexpr std::int8_t kTurnLeft = 2;
constexpr std::int8_t kTurnSlightRight = 3;
constexpr std::int8_t kTurnSlightLeft = 4;
constexpr std::int8_t kTurnSharpRight = 5;
constexpr std::int8_t kTurnSharpLeft = 6;
constexpr std::int8_t kTurnStraight = 7;
// The keep codes come only from Branches::KeepSide. On highways they are written as they are,
// while at a highway entry AnalyseTurn turns them into the slight codes.
constexpr std::int8_t kKeepRight = 11;
constexpr std::int8_t kKeepLeft = 12;

// Guide kinds.
constexpr std::int8_t kGuideHighwayEntry = 1;
constexpr std::int8_t kGuideJunction = 3;
constexpr std::int8_t kGuideKind5 = 5;
constexpr std::int8_t kGuideKind9 = 9;
constexpr std::int8_t kGuideKind10 = 10;
constexpr std::int8_t kGuideKind11 = 11;

// Answers of GetBranches.
constexpr std::int32_t kBranchLeft = -1;
// Left, straightest and right are relative to the straightest branch, not to straight ahead, so a
// link bending right can still answer left.
constexpr std::int32_t kBranchStraightest = 0;
constexpr std::int32_t kBranchRight = 1;
constexpr std::int32_t kBranchNoNext = 2;
constexpr std::int32_t kBranchUnknown = 9;

constexpr int kStraightLimit = 50; // a branch is the straightest only below this angle
// Angles in the turn lists come in steps of two degrees, so below 31 means at most 30, the same
// span that TurnCodeOfAngle calls straight.
constexpr int kRampAngle = 31;
constexpr int kShortLinkLength = 46; // a short connector (facility kind 4) on the way onto a highway

bool IsRampFacility(int facility) {
    return facility == 1 || facility == 2;
}
bool IsForkFacility(int facility) {
    return facility == 3 || facility == 5 || facility == 6 || facility == 7;
}

// The turn code of a turn angle by bands alone.
std::int8_t TurnCodeOfAngle(std::int32_t v) {
    // Each test relies on the ones before it having failed, so the order matters. The bands mirror
    // each other: -130 is still left and -131 sharp left, 130 is still right and 131 sharp right.
    if (v < -130) {
        return kTurnSharpLeft;
    }
    if (v < -50) {
        return kTurnLeft;
    }
    if (v < -30) {
        return kTurnSlightLeft;
    }
    if (v <= 30) {
        return kTurnStraight;
    }
    if (v <= 50) {
        return kTurnSlightRight;
    }
    if (v <= 130) {
        return kTurnRight;
    }
    return kTurnSharpRight;
}

// The branches listed at a junction.
struct Branches {
    std::vector<std::int32_t> links;
    std::vector<std::int32_t> angles;
    std::int32_t count = 0;
    // Degrees between the straightest branch and the runner-up. It stays -1 unless GetBranches
    // found both.
    std::int32_t gap = -1;
    std::int32_t where = kBranchUnknown;

    // Keep left when the link is one of the first two branches and lies left of the other one.
    std::int8_t KeepSide(std::int32_t link) const {
        // Only the first two branches in list order count. With angles -20 and 10 the link at -20
        // keeps left and the one at 10 keeps right. Equal angles, a third branch, a link not
        // listed or a single branch all give keep right.
        if (links.size() >= 2) {
            for (std::size_t k = 0; k < 2; ++k) {
                if (links[k] == link && angles[k] < angles[1 - k]) {
                    return kKeepLeft;
                }
            }
        }
        return kKeepRight;
    }
};

} // namespace

// Gives the bearing in degrees with which a link leaves the node it is driven from: its from node
// for direction 0, its to node otherwise. -1 means no bearing is known, and AnalyseTurn treats
// that differently for the link entered and the link left.
std::int32_t CRouteEngine::GetDepartureBearing(std::int32_t link, std::int32_t direction,
                                               SearchNetwork* network, const LinkShapeHeader* header) {
    RoadLink record{};
    if (!network->GetLink(link, &record)) {
        return -1;
    }
    RoadNode from{};
    RoadNode to{};
    if (network->GetNode(record.fromNode, &from) && network->GetNode(record.toNode, &to) &&
        (from.attribute & ROAD_NODE_MESH_EDGE) != 0 && (to.attribute & ROAD_NODE_MESH_EDGE) != 0) {
        return -1;
    }
    // Leaving a split node, the bearing is the matched shape segment's.
    const std::int32_t startNode = direction == 0 ? record.fromNode : record.toNode;
    const RouteEndpoint* endpoint = nullptr;
    // The start's split node is numbered nodeCount + 1 and the goal's nodeCount + 2. A piece left
    // from its other, real end fails the node test and takes its bearing from the shape header
    // below.
    if (IsStartPiece(*network, link) && startNode == network->nodeCount + 1) {
        endpoint = &network->start;
    } else if (IsGoalPiece(*network, link) && startNode == network->nodeCount + 2) {
        endpoint = &network->goal;
    }
    if (endpoint != nullptr) {
        const auto bearing = static_cast<std::int32_t>(endpoint->segmentBearing);
        // The segment bearing runs in the link's own direction, so driving against it turns it
        // round: 270 becomes (270 + 180) % 360 = 90.
        return direction == 0 ? bearing : (bearing + 180) % 360;
    }
    if (header == nullptr) {
        return -1;
    }
    // The header keeps bearings in steps of two degrees: a stored 45 is 90 degrees.
    return 2 * (direction == 0 ? header->fromDirection : header->toDirection);
}

// Lists the branches that may be driven away from the node at the end of `link`, with their turn
// angles, and tells on which side of the straightest one `next` lies. It walks the node's link
// chains in step with the link's turn list, so both must keep the same order.
std::int32_t CRouteEngine::GetBranches(std::int32_t link, std::int32_t direction, std::int32_t next,
                                       SearchNetwork* network, std::vector<std::int32_t>* branchLinks,
                                       std::vector<std::int32_t>* branchAngles, std::int32_t* count,
                                       std::int32_t* gap) {
    *count = 0;
    *gap = -1;
    branchLinks->clear();
    branchAngles->clear();
    RoadLinkExt extra{};
    LinkTurnAngles angles{};
    TakenLink taken;
    taken.link = link;
    taken.direction = direction;
    // Without a turn list no angle can be paired with a branch. The outputs are then already
    // reset: empty lists, count 0 and gap -1.
    if (!network->HasLinkExtras() || !network->GetLinkExt(link, &extra) || extra.turnAnglesOffset < 0 ||
        !GetLinkTurnAngles(network->TurnAngleTable(), extra.turnAnglesOffset, &angles) ||
        !ReadTakenLink(*network, &taken)) {
        return kBranchUnknown;
    }
    const CRoadTable links = network->LinkTable();
    // The outgoing chain is listed before the incoming one, each with its own part of the turn
    // list. This order decides which two branches KeepSide looks at.
    for (const bool outChain : {true, false}) {
        const TurnListRange range = TurnListRangeOf(&angles, direction, outChain);
        int index = range.begin;
        WalkLinkChain(links, outChain ? taken.nodeRecord.firstOut : taken.nodeRecord.firstIn, outChain,
                      [&](std::int32_t other, const RoadLink& record) {
                          // The link itself has no entry in its turn list, so it is passed over
                          // without moving the index. Counting it would shift the angles of the
                          // links behind it.
                          if (other == link) {
                              return true;
                          }
                          if (index >= range.end) {
                              return false; // the links behind the record's list: pieces of a split link
                          }
                          // A link of the outgoing chain starts at this node, so one-way backward
                          // would lead into the node. For the incoming chain it is one-way forward
                          // that does.
                          const int oneWay = RoadOneWayOf(record.attribute);
                          const bool away =
                              oneWay != ROAD_ONE_WAY_CLOSED &&
                              oneWay != (outChain ? ROAD_ONE_WAY_BACKWARD : ROAD_ONE_WAY_FORWARD);
                          if (away) {
                              branchLinks->push_back(other);
                              branchAngles->push_back(2 * angles.Angle(index));
                          }
                          // The index also moves past links that may not be driven, since they
                          // have their entry in the list too.
                          ++index;
                          return true;
                      });
    }
    *count = static_cast<std::int32_t>(branchLinks->size());
    // A caller without a next link still gets the branches, their angles and the count, but no
    // gap.
    if (next == -1) {
        return kBranchNoNext;
    }

    // The straightest branch below 50 degrees (among the ramps when a ramp runs nearly straight on), and the
    // second straightest.
    const auto facilityOf = [&](std::int32_t branch) {
        RoadLink record{};
        network->GetLink(branch, &record);
        return RoadFacilityOf(record.attribute);
    };
    // One ramp running nearly straight on limits the contest to ramps, so a main road at 0 degrees
    // loses to a ramp at 20.
    bool ramp = false;
    for (std::size_t k = 0; k < branchLinks->size(); ++k) {
        ramp = ramp ||
               (std::abs((*branchAngles)[k]) < kRampAngle && IsRampFacility(facilityOf((*branchLinks)[k])));
    }
    int best = -1;
    int second = -1;
    int bestAbs = kStraightLimit;
    for (std::size_t k = 0; k < branchLinks->size(); ++k) {
        if (ramp && !IsRampFacility(facilityOf((*branchLinks)[k]))) {
            continue;
        }
        const int angle = std::abs((*branchAngles)[k]);
        if (angle < bestAbs) {
            best = static_cast<int>(k);
            bestAbs = angle;
        } else if (second == -1 || angle < std::abs((*branchAngles)[static_cast<std::size_t>(second)])) {
            second = static_cast<int>(k);
        }
    }
    // The difference is taken between signed angles: branches at -10 and 84 give a gap of 94, not
    // 74.
    if (best != -1 && second != -1) {
        *gap = std::abs((*branchAngles)[static_cast<std::size_t>(second)] -
                        (*branchAngles)[static_cast<std::size_t>(best)]);
    }

    std::size_t at = 0;
    // The next link is looked for among all branches, including those the ramp rule kept out of
    // the contest. One that is closed or not in the turn list ends as unknown.
    while (at < branchLinks->size() && (*branchLinks)[at] != next) {
        ++at;
    }
    if (at == branchLinks->size()) {
        return kBranchUnknown;
    }
    const int nextAngle = (*branchAngles)[at];
    // With the straightest at 10, a next link at 24 lies right and one at 4 lies left, though both
    // bend right. Without a straightest branch every angle is 50 or more, so its sign alone gives
    // the side.
    if (best != -1) {
        const int bestAngle = (*branchAngles)[static_cast<std::size_t>(best)];
        return nextAngle < bestAngle ? kBranchLeft
                                     : (nextAngle > bestAngle ? kBranchRight : kBranchStraightest);
    }
    return nextAngle < 0 ? kBranchLeft : (nextAngle > 0 ? kBranchRight : kBranchNoNext);
}

// Classifies the turn from route link i - 1 into link i and returns the index behind the last link
// this turn covers. That is i + 1, or more when short connectors are taken together with a highway
// entry. The outputs stay zero for the first link or when link i has no bearing.
std::int32_t CRouteEngine::AnalyseTurn(std::int32_t i, const std::int32_t* routeLinks,
                                       const std::int32_t* directions, std::int32_t linkCount,
                                       SearchNetwork* network, const LinkShapeHeader* header,
                                       const LinkShapeHeader* previousHeader, std::int32_t* turnValue,
                                       std::int8_t* turnCode, std::int8_t* guideKind) {
    std::int32_t result = i + 1;
    *turnValue = 0;
    *turnCode = kTurnNone;
    *guideKind = 0;
    if (i < 1 || i >= linkCount || m_pCommon == nullptr) {
        return result;
    }
    const std::int32_t link = routeLinks[i];
    const std::int32_t previous = routeLinks[i - 1];
    const std::int32_t a = GetDepartureBearing(link, directions[i], network, header);
    // The previous link's bearing is taken looking back from the junction, hence the flipped
    // direction. Adding 180 below makes it the bearing of arrival: 270 back is 90 on the way in.
    // If it is unknown, the turn angle counts as 0.
    const std::int32_t b = GetDepartureBearing(previous, 1 - directions[i - 1], network, previousHeader);
    if (a == -1) {
        return result;
    }
    const std::int32_t v =
        b == -1 ? 0 : static_cast<std::int32_t>(m_pCommon->GetAngleDiff((b + 180) % 360, a));
    *turnValue = v;

    RoadLink current{};
    RoadLink before{};
    network->GetLink(link, &current);
    network->GetLink(previous, &before);
    RoadNode junction{};
    network->GetNode(directions[i] == 0 ? current.fromNode : current.toNode, &junction);
    const std::uint8_t x = junction.attribute;
    const int facility = RoadFacilityOf(current.attribute);
    // The node chains and turn lists are read with the links of the road data, so pieces of a
    // split link are traced back to their real link before branches are compared. Bearings and
    // records above still use the pieces.
    const std::int32_t realPrevious = RealLinkOf(*network, previous);
    const std::int32_t realLink = RealLinkOf(*network, link);

    Branches branches;
    const auto listBranches = [&] {
        branches.where = GetBranches(realPrevious, directions[i - 1], realLink, network, &branches.links,
                                     &branches.angles, &branches.count, &branches.gap);
    };

    // From highway to highway: first the guide kind from the junction node, then a keep
    // instruction only where the branches leave a real choice.
    if (RoadClassOf(current.attribute) == 0 && RoadClassOf(before.attribute) == 0) {
        std::int8_t kind = 0;
        // At a mesh edge node no guide kind is set, but a keep instruction may still follow.
        if ((x & ROAD_NODE_MESH_EDGE) == 0) {
            switch (RoadNodeKind(x)) {
            case 0:
                kind = kGuideJunction;
                break;
            case 1:
            case 3:
            case 5:
                kind = kGuideKind11;
                break;
            case 2:
                kind = kGuideKind5;
                break;
            case 4:
                kind = kGuideKind10;
                break;
            default:
                break;
            }
            // The node kind goes first. The car penalty, and after it the change onto facility 10,
            // count only where it gave no guide kind.
            if (kind == 0 && (x & ROAD_NODE_CAR_PENALTY) != 0) {
                kind = kGuideKind9;
            }
            if (kind == 0 && RoadFacilityOf(before.attribute) != 10 && facility == 10) {
                kind = kGuideKind5;
            }
        }
        *guideKind = kind;

        RoadLinkExt extra{};
        const bool previousHasAngles =
            network->GetLinkExt(realPrevious, &extra) && extra.turnAnglesOffset >= 0;
        // These cases keep their guide kind but get no turn code, and the branches are not listed
        // at all.
        if (((kind == kGuideKind5 || kind == kGuideKind10) && IsRampFacility(facility)) ||
            kind == kGuideKind11 || !previousHasAngles) {
            return result;
        }
        listBranches();
        if (branches.where == kBranchUnknown || branches.count == 1) {
            return result;
        }
        if (kind == kGuideJunction) {
            *turnCode = branches.KeepSide(realLink);
            return result;
        }
        // The route runs straight on and the only other branch is far off, for example 4 against
        // -96 degrees with a gap of 100, so nothing is announced.
        if (branches.where == kBranchStraightest && branches.count == 2 && branches.gap > 90) {
            return result;
        }
        if (IsForkFacility(facility)) {
            *turnCode = branches.KeepSide(realLink);
            return result;
        }
        if (branches.count == 2) {
            RoadLink first{};
            RoadLink second{};
            network->GetLink(branches.links[0], &first);
            network->GetLink(branches.links[1], &second);
            const auto isOther = [](const RoadLink& r) {
                const int f = RoadFacilityOf(r.attribute);
                return IsForkFacility(f) || f == 9;
            };
            const bool mine0 = branches.links[0] == realLink;
            const bool mine1 = branches.links[1] == realLink;
            // The route takes the ramp while the other branch is a fork facility or facility 9: no
            // keep instruction.
            const bool rampBeside =
                (mine0 && IsRampFacility(RoadFacilityOf(first.attribute)) && isOther(second)) ||
                (mine1 && IsRampFacility(RoadFacilityOf(second.attribute)) && isOther(first));
            // The route stays on the highway while the other branch is a road of another class, so
            // again nothing is announced.
            const bool highwayBeside =
                (mine0 && RoadClassOf(first.attribute) == 0 && RoadClassOf(second.attribute) != 0) ||
                (mine1 && RoadClassOf(second.attribute) == 0 && RoadClassOf(first.attribute) != 0);
            if (rampBeside || highwayBeside) {
                return result;
            }
        }
        *turnCode = branches.KeepSide(realLink);
        return result;
    }

    // Ordinary roads: entering a highway, possibly over short connectors that get no guidance of their own.
    std::int32_t j = i;
    // Steps over connectors of up to 46 metres to the first link that is none, stopping at the
    // route's last link. With connectors of 40 and 30 metres at i and i + 1, j ends at i + 2.
    for (;;) {
        RoadLink record{};
        network->GetLink(routeLinks[j], &record);
        if (j >= linkCount - 1 || RoadFacilityOf(record.attribute) != 4 || record.length > kShortLinkLength) {
            break;
        }
        ++j;
    }
    RoadLink entered{};
    network->GetLink(routeLinks[j], &entered);
    if (RoadClassOf(before.attribute) != 0 && RoadClassOf(entered.attribute) == 0) {
        *guideKind = kGuideHighwayEntry;
        // The connectors and the highway link behind them belong to this entry: with i = 5 and j =
        // 7 the result is 8. When no highway follows, the result stays i + 1 and each connector is
        // classified by itself.
        if (j > i) {
            result = j + 1;
        }
    }

    // The branches are those at the junction before link i, even when the highway begins only at
    // link j.
    listBranches();
    // Without branches the angle alone decides. Otherwise the side comes from the branches and the
    // angle only grades it: -20 degrees is slight left when a straighter branch lies to the right,
    // though the bands alone call it straight. At a highway entry, two branches within 10 degrees
    // of each other get a slight code even for the straightest, to tell them apart.
    if (branches.where == kBranchUnknown) {
        *turnCode = TurnCodeOfAngle(v);
    } else if (*guideKind == kGuideHighwayEntry && branches.count == 2 &&
               branches.where == kBranchStraightest &&
               std::abs(branches.angles[0] - branches.angles[1]) <= 10) {
        *turnCode = branches.KeepSide(realLink) == kKeepLeft ? kTurnSlightLeft : kTurnSlightRight;
    } else if (branches.where == kBranchLeft) {
        *turnCode = v < -130 ? kTurnSharpLeft : (v < -50 ? kTurnLeft : kTurnSlightLeft);
    } else if (branches.where == kBranchRight) {
        *turnCode = v <= 50 ? kTurnSlightRight : (v <= 130 ? kTurnRight : kTurnSharpRight);
    } else {
        *turnCode = kTurnStraight;
    }
    return result;
}
