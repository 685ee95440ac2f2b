// Whether the route search may enter a link from the link it leaves: one-way passage, the turn and entry
// regulations of the road data (with the links driven before, and their hours and days at the time the
// junction is reached), turning round from an expressway's main line onto it, the facility kind the request
// may leave out, the roads closed on foot, and the surcharge for turning back onto a highway after a detour
// over its ramps.
#include "common/navi_common.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/spare_links.h"

namespace {

constexpr int kFacilityHighway = 2; // a link of the highway itself
constexpr int kFacilityRamp = 4;    // with kind 0, what a detour off the highway and back runs over
constexpr double kTurnBackAngle = 170.0;
// A turn from a main line onto a main line sharper than this (in degrees) turns round on the expressway.
constexpr std::int32_t kMainLineTurnLimit = 135;

bool IsDetourFacility(int facility) {
    return facility == kFacilityRamp || facility == 0;
}

std::int32_t LabelAt(const std::vector<std::int32_t>& labels, std::int32_t link) {
    return link >= 0 && static_cast<std::size_t>(link) < labels.size()
               ? labels[static_cast<std::size_t>(link)]
               : -1;
}

int FacilityOf(const SearchNetwork& network, std::int32_t link) {
    RoadLink record{};
    return network.GetLink(link, &record) ? RoadFacilityOf(record.attribute) : -1;
}

} // namespace

std::int32_t CRouteEngine::CheckLinkEntry(std::int32_t nextLink, std::int32_t nextDirection,
                                          std::int32_t currentLink, std::int32_t /*currentDirection*/,
                                          std::int32_t turnAngle, SearchNetwork* network) {
    RoadLink next{};
    if (!network->GetLink(nextLink, &next)) {
        return LINK_ENTRY_REFUSED;
    }
    switch (network->moveType) {
    case ROUTE_MOVE_CAR:
        break;
    case ROUTE_MOVE_TYPE_2:
    case ROUTE_MOVE_WALK:
        return RoadClassOf(next.attribute) == 0 ? LINK_ENTRY_REFUSED : LINK_ENTRY_OPEN;
    default:
        return LINK_ENTRY_OPEN;
    }

    const std::int32_t result =
        IsTurnBack(nextLink, nextDirection, currentLink, network) ? LINK_ENTRY_SURCHARGE : LINK_ENTRY_OPEN;

    const int oneWay = RoadOneWayOf(next.attribute);
    if (oneWay == ROAD_ONE_WAY_CLOSED || (oneWay == ROAD_ONE_WAY_FORWARD && nextDirection == 1) ||
        (oneWay == ROAD_ONE_WAY_BACKWARD && nextDirection == 0)) {
        return LINK_ENTRY_REFUSED;
    }
    // No route turns round on an expressway's main line, whatever links the data joins there.
    RoadLink current{};
    if ((turnAngle > kMainLineTurnLimit || turnAngle < -kMainLineTurnLimit) &&
        IsHighwayMainLine(next.attribute) && network->GetLink(currentLink, &current) &&
        IsHighwayMainLine(current.attribute)) {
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
    // The spare links have no shape of their own: they are made from the start's or the goal's real link.
    std::int32_t shaped = link;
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
    // A goal piece is regulated as the goal's real link, whose records it keeps.
    const std::int32_t regulated =
        IsGoalPiece(*network, nextLink)
            ? GetNetworkLink(network->goal.meshCode, network->goal.linkIndex, network)
            : nextLink;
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
            !MatchesRegulationHistory(record, currentLink, network)) {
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

bool CRouteEngine::MatchesRegulationHistory(const LinkRegulation& record, std::int32_t currentLink,
                                            SearchNetwork* network) {
    // The start pieces were driven as the start's real link; before a start on a node, the links the vehicle
    // drove there.
    const std::int32_t startReal = GetNetworkLink(network->start.meshCode, network->start.linkIndex, network);
    const bool drivenBefore = !network->drivenBefore.empty() && IsStartOnNode(*network);
    const auto isBorderLink = [&](std::int32_t link) {
        std::int32_t border = 0;
        return FindLinkMesh(link, network, nullptr, nullptr, &border) != 0 && border == 1;
    };
    std::int32_t driven = currentLink;
    for (int k = 1; k < record.refCount; ++k) {
        if (driven == network->start.rootLink && drivenBefore) {
            // Before the start, the links driven there, the last first; nothing is known before the vehicle.
            for (std::size_t j = 0; k < record.refCount; ++k, ++j) {
                const RegulationRef at = record.Ref(k);
                if (j >= network->drivenBefore.size() || network->drivenBefore[j].meshCode != at.meshCode ||
                    network->drivenBefore[j].link != at.link) {
                    return false;
                }
            }
            return true;
        }
        // A border link only joins a node's copies on either side of a mesh edge: the link driven before it
        // is the one before the edge.
        for (std::size_t hops = 0; driven >= 0 && hops < network->predecessors.size() && isBorderLink(driven);
             ++hops) {
            driven = LabelAt(network->predecessors, driven);
        }
        if (driven < 0) {
            return true; // the path behind is shorter than the record
        }
        const std::int32_t real = IsStartPiece(*network, driven) ? startReal : driven;
        const RegulationRef ref = record.Ref(k);
        if (real != GetNetworkLink(ref.meshCode, ref.link, network)) {
            return false;
        }
        driven = LabelAt(network->predecessors, driven);
    }
    return true;
}
