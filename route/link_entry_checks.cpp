// Whether the route search may enter a link from the link it leaves: one-way passage, the turn and entry
// regulations of the road data (with the links driven before, and their hours and days at the time the
// junction is reached), turning round from an expressway's main line onto it, the narrow streets only on the
// car's way out to its first road, the facility kind the request may leave out, the roads closed on foot, the
// surcharge for turning back onto a highway after a detour over its ramps, and backing out of one-way streets
// where the car is trapped.
#include "common/navi_common.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/search_steps.h"
#include "route/spare_links.h"

#include <algorithm>
#include <vector>

namespace {

// The one-way of a network link as the road data has it (revised), though the search closed the links the
// start and the goal lie on for their pieces.
std::int32_t RoadDataOneWay(const SearchNetwork& network, std::int32_t link, const RoadLink& record) {
    return link == network.goalLink    ? network.goalOneWay
           : link == network.startLink ? network.startOneWay
                                       : RoadOneWayOf(record.attribute);
}

constexpr int kFacilityHighway = 2; // a link of the highway itself
constexpr int kFacilityRamp = 4;    // with kind 0, what a detour off the highway and back runs over
constexpr double kTurnBackAngle = 170.0;
// A turn from a main line onto a main line sharper than this (in degrees) turns round on the expressway.
constexpr std::int32_t kMainLineTurnLimit = 135;

bool IsDetourFacility(int facility) {
    return facility == kFacilityRamp || facility == 0;
}

int FacilityOf(const SearchNetwork& network, std::int32_t link) {
    RoadLink record{};
    return network.GetLink(link, &record) ? RoadFacilityOf(record.attribute) : -1;
}

// The node a labelled link reached, and the node at a link's other end; -1 when there is none.
std::int32_t ReachedNode(const SearchNetwork& network, std::int32_t link) {
    RoadLink record{};
    if (!network.GetLink(link, &record) || static_cast<std::size_t>(link) >= network.directions.size()) {
        return -1;
    }
    return network.directions[static_cast<std::size_t>(link)] == 0 ? record.toNode : record.fromNode;
}

} // namespace

std::int32_t CRouteEngine::CheckLinkEntry(std::int32_t nextLink, std::int32_t nextDirection,
                                          std::int32_t currentLink, std::int32_t /*currentDirection*/,
                                          std::int32_t turnAngle, SearchNetwork* network) {
    RoadLink next{};
    if (!network->GetLink(nextLink, &next)) {
        return LINK_ENTRY_REFUSED;
    }
    return CheckEntry(nextLink, nextDirection, next, currentLink, turnAngle, network);
}

std::int32_t CRouteEngine::CheckEntry(std::int32_t nextLink, std::int32_t nextDirection, const RoadLink& next,
                                      std::int32_t currentLink, std::int32_t turnAngle,
                                      SearchNetwork* network) {
    switch (network->moveType) {
    case ROUTE_MOVE_CAR:
        break;
    case ROUTE_MOVE_TYPE_2:
    case ROUTE_MOVE_WALK:
        return RoadClassOf(next.attribute) == 0 ? LINK_ENTRY_REFUSED : LINK_ENTRY_OPEN;
    default:
        return LINK_ENTRY_OPEN;
    }
    const std::int32_t legal =
        CarEntry(nextLink, nextDirection, currentLink, turnAngle, next, false, network);
    if (legal != LINK_ENTRY_REFUSED || !network->backingOut ||
        !MayBackInto(nextLink, nextDirection, next, network)) {
        return legal;
    }
    // Backing out: every rule but the one-way's holds.
    return CarEntry(nextLink, nextDirection, currentLink, turnAngle, next, true, network) ==
                   LINK_ENTRY_REFUSED
               ? LINK_ENTRY_REFUSED
               : LINK_ENTRY_BACKING;
}

std::int32_t CRouteEngine::CarEntry(std::int32_t nextLink, std::int32_t nextDirection,
                                    std::int32_t currentLink, std::int32_t turnAngle, const RoadLink& next,
                                    bool againstOneWay, SearchNetwork* network) {
    if (!againstOneWay && !MayDriveWay(*network, nextLink, next, nextDirection)) {
        return LINK_ENTRY_REFUSED;
    }
    const std::int32_t result = RoadFacilityOf(next.attribute) == kFacilityHighway &&
                                        IsTurnBack(nextLink, nextDirection, currentLink, network)
                                    ? LINK_ENTRY_SURCHARGE
                                    : LINK_ENTRY_OPEN;
    // No route turns round on an expressway's main line, whatever links the data joins there.
    RoadLink current{};
    if ((turnAngle > kMainLineTurnLimit || turnAngle < -kMainLineTurnLimit) &&
        IsHighwayMainLine(next.attribute) && network->GetLink(currentLink, &current) &&
        IsHighwayMainLine(current.attribute)) {
        return LINK_ENTRY_REFUSED;
    }
    // The narrow streets are driven only where the network holds them round the car, on its way out.
    if (IsNarrowStreet(next.attribute) && !HoldsStreets(*network)) {
        return LINK_ENTRY_REFUSED;
    }
    if (IsRegulatedEntry(nextLink, nextDirection, currentLink, network)) {
        return LINK_ENTRY_REFUSED;
    }
    if (LeavesOutOptionalFacility(*network) && RoadFacilityOf(next.attribute) == ROAD_FACILITY_OPTIONAL) {
        return LINK_ENTRY_REFUSED;
    }
    return result;
}

bool CRouteEngine::MayBackInto(std::int32_t nextLink, std::int32_t nextDirection, const RoadLink& next,
                               SearchNetwork* network) {
    // Against the link's own one-way (a piece of the start's link has that link's, whatever the heading
    // closed; a link driven either way has a twin), never on the expressway.
    const int oneWay = IsStartPiece(*network, nextLink) ? network->startOneWay : RoadOneWayOf(next.attribute);
    return RoadClassOf(next.attribute) != 0 && oneWay != ROAD_ONE_WAY_CLOSED &&
           !RoadOneWayAllows(oneWay, nextDirection) && OtherWayOf(*network, nextLink) < 0;
}

int CRouteEngine::CountLegalLeaves(std::int32_t node, std::int32_t currentLink, int most,
                                   SearchNetwork* network) {
    RoadNode record{};
    int leaves = 0;
    if (!network->GetNode(node, &record)) {
        return leaves;
    }
    // Not back along the link itself, nor along its other way, nor along the start root link to where the car
    // stands. The car's own link, come round to from elsewhere, leads on past where it stands as its one-way
    // allows, though its pieces hold a search from there to the car's heading.
    const std::int32_t own = network->LinkOfLabel(currentLink);
    const std::int32_t back = OtherWayOf(*network, own);
    // Over border links, not back along the link the node was reached by at another of its copies either.
    const std::int32_t before = LinkBeforeTheEdge(currentLink, network);
    const std::int32_t beforeBack = OtherWayOf(*network, before);
    const bool cameRound = currentLink != network->start.rootLink;
    const auto mayLeaveBy = [&](std::int32_t link, std::int32_t direction, const RoadLink& next) {
        const bool ownLinkOn =
            cameRound && IsStartPiece(*network, link) && RoadOneWayAllows(network->startOneWay, direction);
        return CarEntry(link, direction, currentLink, 0, next, ownLinkOn, network) != LINK_ENTRY_REFUSED;
    };
    // A mesh edge is no way on: the node's copies, joined by border links, count as the node, and each link
    // at them once.
    std::vector<std::int32_t> copies{node};
    for (std::size_t k = 0; k < copies.size() && leaves < most; ++k) {
        RoadNode at{};
        network->GetNode(copies[k], &at);
        for (const bool outChain : {true, false}) {
            const std::int32_t direction = outChain ? 0 : 1;
            WalkLinkChain(network->LinkTable(), outChain ? at.firstOut : at.firstIn, outChain,
                          [&](std::int32_t link, const RoadLink& next) {
                              if (link == own || link == back || link == before || link == beforeBack ||
                                  link == network->start.rootLink || !mayLeaveBy(link, direction, next)) {
                                  return true;
                              }
                              if (!IsBorderLink(link, next, network)) {
                                  ++leaves;
                              } else if (const std::int32_t other = OtherEnd(next, copies[k]);
                                         std::find(copies.begin(), copies.end(), other) == copies.end()) {
                                  copies.push_back(other);
                              }
                              return leaves < most;
                          });
        }
    }
    return leaves;
}

std::int32_t CRouteEngine::RoadAcrossTheEdge(std::int32_t node, std::int32_t came, SearchNetwork* network,
                                             std::int32_t* copy) {
    // The node's copies, joined by border links (four of them on a mesh corner), and the links of the road
    // data at them but the one the road came by: more than one, and the road does not simply go on.
    std::vector<std::int32_t> copies{node};
    std::int32_t beyond = -1;
    int others = 0;
    for (std::size_t k = 0; k < copies.size() && others < 2; ++k) {
        const std::int32_t at = copies[k];
        ForEachDataLinkAt(*network, at, [&](std::int32_t link, const RoadLink& record) {
            if (IsBorderLink(link, record, network)) {
                const std::int32_t other = OtherEnd(record, at);
                if (std::find(copies.begin(), copies.end(), other) == copies.end()) {
                    copies.push_back(other);
                }
            } else if (link != came) {
                beyond = link;
                *copy = at;
                ++others;
            }
            return others < 2;
        });
    }
    return others == 1 && *copy != node ? beyond : -1;
}

bool CRouteEngine::IsTurnBack(std::int32_t nextLink, std::int32_t nextDirection, std::int32_t currentLink,
                              SearchNetwork* network) {
    if (!network->HasLinkExtras() || FacilityOf(*network, nextLink) != kFacilityHighway ||
        !IsDetourFacility(FacilityOf(*network, currentLink))) {
        return false;
    }
    // Back over the detour to the link before it. The predecessors form a tree from the start; the bound
    // only guards against labels that do not.
    std::int32_t before = LabelAt(network->predecessors, currentLink);
    for (std::size_t steps = 0; before >= 0 && steps < network->predecessors.size() &&
                                IsDetourFacility(FacilityOf(*network, before));
         ++steps) {
        before = LabelAt(network->predecessors, before);
    }
    if (before < 0 || FacilityOf(*network, before) != kFacilityHighway || m_pCommon == nullptr) {
        return false;
    }
    double nextBearing = 0.0;
    double beforeBearing = 0.0;
    const std::size_t b = static_cast<std::size_t>(before);
    const std::int32_t beforeDirection = b < network->directions.size() ? network->directions[b] : 0;
    if (!LinkShapeBearing(nextLink, nextDirection, network, &nextBearing) ||
        !LinkShapeBearing(before, beforeDirection, network, &beforeBearing)) {
        return false;
    }
    const double difference = m_pCommon->GetAngleDiff(nextBearing, beforeBearing);
    return difference <= -kTurnBackAngle || difference >= kTurnBackAngle;
}

bool CRouteEngine::LinkShapeBearing(std::int32_t link, std::int32_t direction, SearchNetwork* network,
                                    double* bearing) {
    // The spare links have no shape of their own: they are made from the start's or the goal's real link; a
    // twin is its street driven the other way.
    std::int32_t shaped = StreetOfTwin(*network, link, &direction);
    if (IsStartSideSpare(*network, link)) {
        shaped = network->startLink;
    } else if (link >= SpareLink(*network, SPARE_GOAL_PIECE_1)) {
        shaped = network->goalLink;
    }
    std::int32_t directoryIndex = -1;
    RoadLinkExt extra{};
    LinkShapeHeader header{};
    if (network->roadNetwork == nullptr || !network->GetLinkExt(shaped, &extra) ||
        FindLinkMesh(shaped, network, nullptr, &directoryIndex, nullptr) == 0 ||
        network->roadNetwork->ReadLinkShape(directoryIndex, extra.shapeOffset, &header, nullptr, 0) == 0) {
        return false;
    }
    *bearing = 2.0 * (direction == 0 ? header.fromDirection : header.toDirection);
    return true;
}

bool CRouteEngine::IsRegulatedEntry(std::int32_t nextLink, std::int32_t nextDirection,
                                    std::int32_t currentLink, SearchNetwork* network) {
    if (!network->HasLinkExtras()) {
        return false;
    }
    // A goal piece is regulated as the goal's real link, whose records it keeps, and so is a start piece
    // entered from elsewhere than where the car stands (on it already); a twin as its link driven the other
    // way.
    const std::int32_t regulated =
        nextLink < network->linkCount ? StreetOfTwin(*network, nextLink, &nextDirection)
        : IsGoalPiece(*network, nextLink)
            ? GetNetworkLink(network->goal.meshCode, network->goal.linkIndex, network)
        : IsStartPiece(*network, nextLink)
            ? (currentLink == network->start.rootLink
                   ? -1
                   : GetNetworkLink(network->start.meshCode, network->start.linkIndex, network))
            : StreetOfTwin(*network, nextLink, &nextDirection);
    RoadLinkExt extra{};
    if (regulated < 0 || !network->GetLinkExt(regulated, &extra) || extra.regulationOffset == -1) {
        return false;
    }
    const CRoadTable table = network->RegulationTable();
    const std::int64_t first = extra.regulationOffset;
    std::int64_t end = -1;
    LinkRegulation record{};
    for (std::int64_t offset = first; (end < 0 || offset < end) && GetLinkRegulation(table, offset, &record);
         offset += record.Size()) {
        const RegulationRef head = record.Ref(0);
        if (GetNetworkLink(head.meshCode, head.link, network) != regulated) {
            break;
        }
        if (end < 0) {
            // The records of a link stay within its mesh's regulation data.
            const NetworkMesh& mesh =
                network->meshes[static_cast<std::size_t>(FindNetworkMesh(head.meshCode, network))];
            end = first + mesh.regulationBytes;
        }
        if (!record.ConcernsDirection(nextDirection) ||
            !MatchesRegulationHistory(record, regulated, nextDirection, currentLink, network)) {
            continue;
        }
        if (record.IsPermanent()) {
            return true;
        }
        if (m_RegulationTimeMode == REGULATION_TIME_ALL) {
            return true;
        }
        if (m_RegulationTimeMode == REGULATION_TIME_AT_ARRIVAL &&
            IsRegulationInForce(network->startTime + LabelAt(network->elapsedTimes, currentLink),
                                record.dateFrom, record.dateTo, record.timeFrom, record.timeTo,
                                record.dayCode) == 1) {
            return true;
        }
    }
    return false;
}

bool CRouteEngine::MatchesRegulationHistory(const LinkRegulation& record, std::int32_t regulated,
                                            std::int32_t direction, std::int32_t currentLink,
                                            SearchNetwork* network) {
    // The start pieces were driven as the start's real link.
    const std::int32_t startReal = GetNetworkLink(network->start.meshCode, network->start.linkIndex, network);
    std::int32_t driven = currentLink;
    std::int32_t lastDriven = -1;
    for (int k = 1; k < record.refCount; ++k) {
        // A border link only joins a node's copies on either side of a mesh edge: the link driven before it
        // is the one before the edge.
        for (std::size_t hops = 0;
             driven >= 0 && hops < network->predecessors.size() && IsBorderLink(driven, network); ++hops) {
            driven = LabelAt(network->predecessors, driven);
        }
        if (driven < 0) {
            return true; // the path behind is shorter than the record
        }
        if (driven == network->start.rootLink) {
            // Before the car, its own link behind it where the road data cut it at mesh edges: behind its
            // piece of it, or behind the first link it left the node it stood on by (a cut), that link the
            // one entered where the car drives none yet.
            if (lastDriven < 0) {
                RoadLink entered{};
                return IsStartOnNode(*network) && network->GetLink(regulated, &entered) &&
                       MatchesRoadBehindTheCar(
                           record, k,
                           RoadBehind(
                               regulated, direction == 0 ? entered.fromNode : entered.toNode,
                               !RoadOneWayAllows(RoadDataOneWay(*network, regulated, entered), direction),
                               network),
                           network);
            }
            return (IsStartPiece(*network, lastDriven) || IsStartOnNode(*network)) &&
                   MatchesRoadBehindTheCar(record, k, CarLinkDriven(lastDriven, network), network);
        }
        const std::int32_t real =
            IsStartPiece(*network, driven) ? startReal : StreetOfTwin(*network, driven, nullptr);
        const RegulationRef ref = record.Ref(k);
        if (real != GetNetworkLink(ref.meshCode, ref.link, network)) {
            return false;
        }
        lastDriven = driven;
        driven = LabelAt(network->predecessors, driven);
        // The car's own link driven over where it stood is one link, however many pieces.
        while (IsStartPiece(*network, lastDriven) && IsStartPiece(*network, driven)) {
            lastDriven = driven;
            driven = LabelAt(network->predecessors, driven);
        }
    }
    return true;
}

std::int32_t CRouteEngine::LabelBeforeTheEdge(std::int32_t label, SearchNetwork* network) {
    // The predecessors form a tree from the start; the bound only guards against labels that do not.
    for (std::size_t hops = 0;
         label >= 0 && hops < network->predecessors.size() && IsBorderLink(label, network); ++hops) {
        label = LabelAt(network->predecessors, label);
    }
    return label;
}

std::int32_t CRouteEngine::LinkBeforeTheEdge(std::int32_t label, SearchNetwork* network) {
    label = LabelBeforeTheEdge(label, network);
    return label >= 0 ? network->LinkOfLabel(label) : -1;
}

bool CRouteEngine::IsBorderLink(std::int32_t link, SearchNetwork* network) {
    std::int32_t border = 0;
    return FindLinkMesh(StreetOfTwin(*network, link, nullptr), network, nullptr, nullptr, &border) != 0 &&
           border == 1;
}

bool CRouteEngine::MatchesRoadBehindTheCar(const LinkRegulation& record, int k,
                                           const std::vector<std::int32_t>& driven, SearchNetwork* network) {
    // The record's k-th link is the one behind the first link's own, and so on back.
    if (driven.empty() || record.refCount - k > static_cast<int>(driven.size()) - 1) {
        return false;
    }
    for (auto behind = driven.rbegin() + 1; k < record.refCount; ++k, ++behind) {
        const RegulationRef ref = record.Ref(k);
        if (*behind != GetNetworkLink(ref.meshCode, ref.link, network)) {
            return false;
        }
    }
    return true;
}

std::vector<std::int32_t> CRouteEngine::CarLinkDriven(std::int32_t first, SearchNetwork* network) {
    // Driven first: right after the root, or after border links from the node the car stands on.
    if (first < 0 || IsBorderLink(first, network) ||
        (!IsStartPiece(*network, first) && !IsStartOnNode(*network))) {
        return {};
    }
    std::int32_t before = LabelAt(network->predecessors, first);
    for (std::size_t hops = 0;
         before >= 0 && hops < network->predecessors.size() && IsBorderLink(before, network); ++hops) {
        before = LabelAt(network->predecessors, before);
    }
    if (before < 0 || before != network->start.rootLink) {
        return {};
    }
    // The car came to where it is from the end of its link away from the piece it drove on; standing on a
    // node, from beyond the node it left by the first link it drove.
    // The pieces of an endpoint's link run as the link does; a twin runs against its street.
    std::int32_t direction = network->directions[static_cast<std::size_t>(first)];
    const std::int32_t came = IsStartSideSpare(*network, first)  ? network->startLink
                              : IsGoalSideSpare(*network, first) ? network->goalLink
                                                                 : StreetOfTwin(*network, first, &direction);
    RoadLink link{};
    if (!network->GetLink(came, &link)) {
        return {};
    }
    const std::int32_t reached = ReachedNode(*network, first);
    const bool backing = !RoadOneWayAllows(RoadDataOneWay(*network, came, link), direction);
    return RoadBehind(came,
                      IsStartPiece(*network, first) ? (reached == link.toNode ? link.fromNode : link.toNode)
                                                    : OtherEnd(link, reached),
                      backing, network);
}

std::vector<std::int32_t> CRouteEngine::RoadBehind(std::int32_t came, std::int32_t behind, bool backing,
                                                   SearchNetwork* network) {
    std::vector<std::int32_t> driven{came};
    // Across a mesh edge where nothing but the road goes on: the road's piece beyond it. The bound only
    // guards against border links that lead in a circle.
    for (std::size_t pieces = 0; pieces < network->meshes.size(); ++pieces) {
        std::int32_t copy = -1;
        const std::int32_t across = RoadAcrossTheEdge(behind, came, network, &copy);
        RoadLink acrossRecord{};
        // The car came along it as its one-way allows (as the road data has it, where the search closed an
        // endpoint's link for its pieces), or as it backs along its own.
        if (across < 0 || !network->GetLink(across, &acrossRecord)) {
            break;
        }
        if (!backing && !RoadOneWayAllows(RoadDataOneWay(*network, across, acrossRecord),
                                          acrossRecord.toNode == copy ? 0 : 1)) {
            break;
        }
        driven.push_back(across);
        came = across;
        behind = OtherEnd(acrossRecord, copy);
    }
    std::reverse(driven.begin(), driven.end());
    return driven;
}
