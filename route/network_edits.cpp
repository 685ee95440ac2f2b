// Nodes and links added to a search network: the split nodes, split pieces and root links of the start and
// goal, the nodes and links of the revision file, and the border links between meshes. A new link goes at
// the end of its from node's out chain and its to node's in chain, so the links the road data lists first
// keep their place in every chain.
#include "platform/base/exceptions.h"
#include "route/route_engine.h"
#include "route/route_errors.h"

namespace {

// What an added node or link has in place of a record of the road data.
constexpr std::int32_t kNone = -1;

} // namespace

void CRouteEngine::AppendToChain(std::int32_t node, std::int32_t link, bool outChain,
                                 SearchNetwork* network) {
    RoadNode record{};
    if (!network->GetNode(node, &record)) {
        return;
    }
    if (!outChain && static_cast<std::size_t>(node) < network->inChainOfTwins.size()) {
        network->inChainOfTwins[static_cast<std::size_t>(node)] = 0;
    }
    std::int32_t& first = outChain ? record.firstOut : record.firstIn;
    if (first < 0) {
        first = link;
        network->PutNode(node, record);
        return;
    }
    // A chain has no more links than the network; one that does not end within them runs in a circle.
    const std::int32_t bound = network->LinkTable().Count(ROAD_LINK_SIZE);
    std::int32_t current = first;
    for (std::int32_t steps = 0; steps < bound; ++steps) {
        if (current == link) {
            return; // already in the chain: appending it again would make the chain a circle
        }
        RoadLink at{};
        if (!network->GetBuiltLink(current, &at)) {
            return;
        }
        std::int32_t& next = outChain ? at.nextOut : at.nextIn;
        if (next < 0) {
            next = link;
            network->PutLink(current, at);
            return;
        }
        current = next;
    }
}

void CRouteEngine::InitNode(std::int32_t node, std::uint8_t attribute, SearchNetwork* network) {
    network->PutNode(node, RoadNode{kNone, kNone, attribute, kNone});
}

void CRouteEngine::CopyNode(std::int32_t node, std::int32_t sourceNode, SearchNetwork* network) {
    RoadNode source{};
    if (network->GetNode(sourceNode, &source)) {
        network->PutNode(node, RoadNode{kNone, kNone, source.attribute, source.nodeInfoOffset});
    }
}

void CRouteEngine::AddLink(std::int32_t link, std::int32_t fromNode, std::int32_t toNode,
                           std::uint32_t attribute, std::uint16_t length, std::int32_t regulationOffset,
                           std::int32_t turnAnglesOffset, std::int32_t shapeOffset,
                           std::int32_t sectionOffset, SearchNetwork* network) {
    if (!network->PutLink(link, RoadLink{fromNode, toNode, attribute, length, kNone, kNone})) {
        return;
    }
    if (network->HasLinkExtras()) {
        network->PutLinkExt(link,
                            RoadLinkExt{regulationOffset, turnAnglesOffset, shapeOffset, sectionOffset});
    }
    AppendToChain(fromNode, link, true, network);
    AppendToChain(toNode, link, false, network);
}

void CRouteEngine::AddLinkLike(std::int32_t link, std::int32_t fromNode, std::int32_t toNode,
                               std::int32_t templateLink, SearchNetwork* network) {
    RoadLink model{};
    if (!network->GetBuiltLink(templateLink, &model)) {
        return;
    }
    RoadLinkExt extra{kNone, kNone, kNone, kNone};
    network->GetBuiltLinkExt(templateLink, &extra);
    AddLink(link, fromNode, toNode, model.attribute, model.length, kNone, kNone, extra.shapeOffset,
            extra.sectionOffset, network);
}

std::int32_t CRouteEngine::AppendNode(std::uint8_t attribute, SearchNetwork* network) {
    const std::int32_t node = network->nodeCount;
    try {
        network->nodes.resize((static_cast<std::size_t>(node) + 1 + SEARCH_NETWORK_SPARE_NODES) *
                              ROAD_NODE_SIZE);
    } catch (CMemoryException& e) {
        e.Delete();
        network->nodeCount = 0;
        return ROUTE_ERR_NO_MEMORY;
    }
    network->nodeCount = node + 1;
    InitNode(node, attribute, network);
    return node;
}

std::int32_t CRouteEngine::AppendLink(std::int32_t fromNode, std::int32_t toNode, std::uint32_t attribute,
                                      std::uint16_t length, std::int32_t regulationOffset,
                                      std::int32_t turnAnglesOffset, std::int32_t shapeOffset,
                                      SearchNetwork* network) {
    const std::int32_t link = network->linkCount;
    const std::size_t records = static_cast<std::size_t>(link) + 1 + SEARCH_NETWORK_SPARE_LINKS;
    try {
        network->links.resize(records * ROAD_LINK_SIZE);
        if (network->HasLinkExtras()) {
            network->linkExtras.resize(records * ROAD_LINK_EXT_SIZE);
        }
    } catch (CMemoryException& e) {
        e.Delete();
        network->linkCount = 0;
        return ROUTE_ERR_NO_MEMORY;
    }
    network->linkCount = link + 1;
    AddLink(link, fromNode, toNode, attribute, length, regulationOffset, turnAnglesOffset, shapeOffset, kNone,
            network);
    return link;
}
