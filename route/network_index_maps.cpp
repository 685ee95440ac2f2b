// The index maps of a search network: from (mesh code, index in the mesh) to a network index and back. The
// route search asks them for every link it relaxes, mostly in the mesh it asked about last, so the engine
// remembers the last mesh found by code, by node and by link.
#include "route/route_engine.h"

#include <algorithm>

namespace {

// The mesh that may hold a network index: the first whose end (one past its last index) lies above it; the
// list's size when none does. The ranges follow each other in list order, so the ends ascend.
template <typename End>
std::size_t FirstMeshEndingAbove(const std::vector<NetworkMesh>& meshes, std::int32_t index, End end) {
    const auto found =
        std::upper_bound(meshes.begin(), meshes.end(), index,
                         [&](std::int32_t i, const NetworkMesh& mesh) { return i < end(mesh); });
    return static_cast<std::size_t>(found - meshes.begin());
}

// The mesh at a list index a memo holds, or null when the list has no such index: a memo is only trusted
// where the network in hand still has the mesh it names.
const NetworkMesh* MeshAt(const std::vector<NetworkMesh>& meshes, std::int32_t listIndex) {
    return listIndex >= 0 && static_cast<std::size_t>(listIndex) < meshes.size()
               ? &meshes[static_cast<std::size_t>(listIndex)]
               : nullptr;
}

void Store(std::int32_t* out, std::int32_t value) {
    if (out != nullptr) {
        *out = value;
    }
}

} // namespace

void CRouteEngine::ResetNetworkMemo() {
    m_NetworkMemo = NetworkLookupMemo{};
}

std::int16_t CRouteEngine::FindNetworkMesh(std::uint32_t meshCode, const SearchNetwork* network) {
    const std::vector<NetworkMesh>& meshes = network->meshes;
    const NetworkMesh* remembered = MeshAt(meshes, m_NetworkMemo.meshListIndex);
    if (remembered != nullptr && m_NetworkMemo.meshCode == meshCode && remembered->meshCode == meshCode) {
        return static_cast<std::int16_t>(m_NetworkMemo.meshListIndex);
    }
    const auto found =
        std::lower_bound(meshes.begin(), meshes.end(), meshCode,
                         [](const NetworkMesh& mesh, std::uint32_t code) { return mesh.meshCode < code; });
    const auto low = static_cast<std::size_t>(found - meshes.begin());
    if (found == meshes.end() || found->meshCode != meshCode ||
        low > static_cast<std::size_t>(SEARCH_NETWORK_MAX_MESHES)) {
        return -1;
    }
    m_NetworkMemo.meshCode = meshCode;
    m_NetworkMemo.meshListIndex = static_cast<std::int32_t>(low);
    return static_cast<std::int16_t>(low);
}

std::int32_t CRouteEngine::GetNetworkNode(std::uint32_t meshCode, std::int32_t node,
                                          const SearchNetwork* network) {
    const std::int16_t listIndex = FindNetworkMesh(meshCode, network);
    if (listIndex < 0) {
        return -1;
    }
    const NetworkMesh& mesh = network->meshes[static_cast<std::size_t>(listIndex)];
    return node >= 0 && node < mesh.nodeCount ? mesh.firstNode + node : -1;
}

std::int32_t CRouteEngine::GetNetworkLink(std::uint32_t meshCode, std::int32_t link,
                                          const SearchNetwork* network) {
    const std::int16_t listIndex = FindNetworkMesh(meshCode, network);
    if (listIndex < 0) {
        return -1;
    }
    const NetworkMesh& mesh = network->meshes[static_cast<std::size_t>(listIndex)];
    return link >= 0 && link < mesh.linkCount ? mesh.firstLink + link : -1;
}

std::int32_t CRouteEngine::GetBorderLink(std::uint32_t meshCode, std::int32_t index,
                                         const SearchNetwork* network) {
    const std::int16_t listIndex = FindNetworkMesh(meshCode, network);
    if (listIndex < 0) {
        return -1;
    }
    const NetworkMesh& mesh = network->meshes[static_cast<std::size_t>(listIndex)];
    return index >= mesh.linkCount && index - mesh.linkCount < mesh.borderCount ? mesh.firstLink + index : -1;
}

std::int32_t CRouteEngine::GetLinkOrigin(std::int32_t link, const SearchNetwork* network,
                                         std::uint32_t* meshCode, std::int32_t* listIndex,
                                         std::int32_t* linkIndex) {
    std::int32_t found = -1;
    const bool held = FindLinkMesh(link, network, &found, nullptr, nullptr) == 1;
    const NetworkMesh* mesh = held ? &network->meshes[static_cast<std::size_t>(found)] : nullptr;
    if (meshCode != nullptr) {
        *meshCode = held ? mesh->meshCode : 0;
    }
    if (listIndex != nullptr) {
        *listIndex = found;
    }
    if (linkIndex != nullptr) {
        *linkIndex = held ? link - mesh->firstLink : -1;
    }
    return held ? 0 : 1;
}

std::int32_t CRouteEngine::FindNodeMesh(std::int32_t node, const SearchNetwork* network,
                                        std::int32_t* listIndex, std::int32_t* directoryIndex) {
    NetworkLookupMemo& memo = m_NetworkMemo;
    const std::vector<NetworkMesh>& meshes = network->meshes;
    const NetworkMesh* mesh = MeshAt(meshes, memo.nodeListIndex);
    if (mesh != nullptr && node >= memo.nodeFirst && node <= memo.nodeLast &&
        mesh->firstNode == memo.nodeFirst && mesh->NodeEnd() - 1 == memo.nodeLast) {
        if (directoryIndex != nullptr && memo.nodeDirectoryIndex == -1) {
            memo.nodeDirectoryIndex = mesh->directoryIndex;
        }
        Store(listIndex, memo.nodeListIndex);
        Store(directoryIndex, memo.nodeDirectoryIndex);
        return 1;
    }
    const std::size_t at =
        FirstMeshEndingAbove(meshes, node, [](const NetworkMesh& m) { return m.NodeEnd(); });
    if (at == meshes.size()) {
        return 0;
    }
    mesh = &meshes[at];
    if (node < mesh->firstNode || node >= mesh->NodeEnd()) {
        return 0;
    }
    memo.nodeFirst = mesh->firstNode;
    memo.nodeLast = mesh->NodeEnd() - 1;
    memo.nodeListIndex = static_cast<std::int32_t>(at);
    memo.nodeDirectoryIndex = directoryIndex != nullptr ? mesh->directoryIndex : -1;
    Store(listIndex, memo.nodeListIndex);
    Store(directoryIndex, mesh->directoryIndex);
    return 1;
}

std::int32_t CRouteEngine::FindLinkMesh(std::int32_t link, const SearchNetwork* network,
                                        std::int32_t* listIndex, std::int32_t* directoryIndex,
                                        std::int32_t* borderFlag) {
    NetworkLookupMemo& memo = m_NetworkMemo;
    const std::vector<NetworkMesh>& meshes = network->meshes;
    // The memo covers the mesh's own links only: border and added links are always searched.
    const NetworkMesh* mesh = MeshAt(meshes, memo.linkListIndex);
    if (mesh != nullptr && link >= memo.linkFirst && link <= memo.linkLast &&
        mesh->firstLink == memo.linkFirst && mesh->FirstBorderLink() - 1 == memo.linkLast) {
        if (directoryIndex != nullptr && memo.linkDirectoryIndex == -1) {
            memo.linkDirectoryIndex = mesh->directoryIndex;
        }
        Store(listIndex, memo.linkListIndex);
        Store(directoryIndex, memo.linkDirectoryIndex);
        Store(borderFlag, 0);
        return 1;
    }
    const std::size_t at =
        FirstMeshEndingAbove(meshes, link, [](const NetworkMesh& m) { return m.LinkEnd(); });
    if (at == meshes.size()) {
        return 0;
    }
    mesh = &meshes[at];
    if (link < mesh->firstLink || link >= mesh->LinkEnd()) {
        return 0;
    }
    const std::int32_t border = link >= mesh->FirstBorderLink() && link < mesh->FirstAddedLink() ? 1 : 0;
    memo.linkFirst = mesh->firstLink;
    memo.linkLast = mesh->FirstBorderLink() - 1;
    memo.linkListIndex = static_cast<std::int32_t>(at);
    memo.linkDirectoryIndex = directoryIndex != nullptr ? mesh->directoryIndex : -1;
    memo.linkBorderFlag = borderFlag != nullptr ? border : -1;
    Store(listIndex, memo.linkListIndex);
    Store(directoryIndex, mesh->directoryIndex);
    Store(borderFlag, border);
    return 1;
}
