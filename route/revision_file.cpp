// The road revision file: opened when the engine is given its path, asked by every network build how many
// nodes and links it adds to each mesh, and applied to each mesh right after the mesh's tables were read.
//
// Every number of the file is checked before it is used: an index that does not lie in the file leaves the
// engine without revision file, and a mesh whose records name nodes or links outside the mesh, or run past
// the end of the file, is left as the road data has it. A mesh's records are all checked before the first
// one is applied, so a damaged revision never changes half a mesh.
#include "platform/base/exceptions.h"
#include "platform/base/little_endian.h"
#include "platform/files/stdio_file.h"
#include "road/road_network.h"
#include "route/revision_format.h"
#include "route/route_engine.h"
#include "route/route_errors.h"

#include <algorithm>
#include <climits>

RevisionIndexEntry DecodeRevisionIndexEntry(const std::uint8_t* bytes) {
    return RevisionIndexEntry{ReadUInt32Le(bytes), ReadUInt32Le(bytes + 4), ReadUInt32Le(bytes + 8),
                              ReadInt16Le(bytes + 12), ReadInt16Le(bytes + 14)};
}

namespace {

// One record with its numbers turned into network indexes.
struct RevisionEdit {
    std::uint8_t opcode = 0;
    std::int32_t target = -1;    // the node or link changed or made
    std::int32_t template_ = -1; // the own node copied, or the own link an added link is made like
    std::int32_t fromNode = -1;
    std::int32_t toNode = -1;
    std::uint16_t value = 0;
    std::uint8_t operation = 0;
};

// The network index of a node or link number of a mesh's records, or -1 when the mesh has no such one.
std::int32_t OwnOrAdded(std::int32_t number, bool added, std::int32_t ownFirst, std::int32_t ownCount,
                        std::int32_t addedFirst, std::int32_t addedCount) {
    const std::int32_t count = added ? addedCount : ownCount;
    if (number < 0 || number >= count) {
        return -1;
    }
    return (added ? addedFirst : ownFirst) + number;
}

std::int32_t NodeOf(const NetworkMesh& mesh, std::int32_t number, bool added) {
    return OwnOrAdded(number, added, mesh.firstNode, mesh.nodeCount, mesh.FirstAddedNode(), mesh.addedNodes);
}

std::int32_t LinkOf(const NetworkMesh& mesh, std::int32_t number, bool added) {
    return OwnOrAdded(number, added, mesh.firstLink, mesh.linkCount, mesh.FirstAddedLink(), mesh.addedLinks);
}

// Decodes a mesh's records from its bytes; false when one is cut short, names something outside the mesh,
// or adds a link that an earlier record added: made again, the link would leave the chains it is in and
// join the rest of them to its new nodes' chains.
bool DecodeRevisionEdits(const std::vector<std::uint8_t>& bytes, std::uint32_t recordCount,
                         const NetworkMesh& mesh, std::vector<RevisionEdit>* edits) {
    std::vector<bool> linkAdded(static_cast<std::size_t>(std::max(mesh.addedLinks, 0)));
    std::size_t at = 0;
    for (std::uint32_t r = 0; r < recordCount; ++r) {
        if (at >= bytes.size()) {
            return false;
        }
        const std::uint8_t* p = bytes.data() + at;
        RevisionEdit edit;
        edit.opcode = p[0];
        const auto size = static_cast<std::size_t>(RevisionRecordSize(edit.opcode));
        if (size > bytes.size() - at) {
            return false;
        }
        at += size;
        switch (edit.opcode) {
        case REVISION_OP_COPY_NODE:
            edit.target = NodeOf(mesh, ReadInt32Le(p + 1), true);
            edit.template_ = NodeOf(mesh, ReadInt32Le(p + 5), false);
            if (edit.target < 0 || edit.template_ < 0) {
                return false;
            }
            break;
        case REVISION_OP_NODE_ATTRIBUTE:
            edit.target = NodeOf(mesh, ReadInt32Le(p + 1), p[5] != 0);
            edit.value = p[6];
            edit.operation = p[7];
            if (edit.target < 0) {
                return false;
            }
            break;
        case REVISION_OP_ADD_LINK:
            edit.target = LinkOf(mesh, ReadInt32Le(p + 1), true);
            edit.template_ = LinkOf(mesh, ReadInt32Le(p + 5), false);
            edit.fromNode = NodeOf(mesh, ReadInt32Le(p + 9), p[13] != 0);
            edit.toNode = NodeOf(mesh, ReadInt32Le(p + 14), p[18] != 0);
            if (edit.target < 0 || edit.template_ < 0 || edit.fromNode < 0 || edit.toNode < 0) {
                return false;
            }
            if (linkAdded[static_cast<std::size_t>(edit.target - mesh.FirstAddedLink())]) {
                return false;
            }
            linkAdded[static_cast<std::size_t>(edit.target - mesh.FirstAddedLink())] = true;
            break;
        case REVISION_OP_LINK_ATTRIBUTE:
            edit.target = LinkOf(mesh, ReadInt32Le(p + 1), p[5] != 0);
            edit.value = ReadUInt16Le(p + 6);
            edit.operation = p[8];
            if (edit.target < 0) {
                return false;
            }
            break;
        default:
            continue; // a byte that is no opcode changes nothing
        }
        edits->push_back(edit);
    }
    return true;
}

template <typename T>
T Operate(T word, T value, std::uint8_t operation) {
    switch (operation) {
    case REVISION_SET:
        return value;
    case REVISION_OR:
        return static_cast<T>(word | value);
    case REVISION_AND:
        return static_cast<T>(word & value);
    default:
        return word;
    }
}

} // namespace

void CRouteEngine::OpenRevisionFile(CString path) {
    m_RevisionPath = path;
    ReadRevisionIndex(m_RevisionPath);
}

void CRouteEngine::ReadRevisionIndex(const CString& path) {
    CloseRevisionFile();
    FILE* file = _wfopen(path, u"rb");
    if (file == nullptr) {
        return;
    }
    const std::int64_t fileSize = StreamSize(file);
    std::uint8_t count[4] = {};
    try {
        std::vector<std::uint8_t> header(REVISION_HEADER_SIZE);
        if (fileSize < REVISION_INDEX_START || !ReadExactly(file, header.data(), header.size()) ||
            !ReadExactly(file, count, sizeof count)) {
            std::fclose(file);
            return;
        }
        // The index must lie in the file before anything is allocated for it.
        const std::uint64_t entries = ReadUInt32Le(count);
        const std::uint64_t indexBytes = entries * REVISION_INDEX_ENTRY_SIZE;
        std::vector<std::uint8_t> index;
        if (entries > INT32_MAX || indexBytes > static_cast<std::uint64_t>(fileSize - REVISION_INDEX_START)) {
            std::fclose(file);
            return;
        }
        index.resize(static_cast<std::size_t>(indexBytes));
        if (!ReadExactly(file, index.data(), index.size())) {
            std::fclose(file);
            return;
        }
        m_RevisionHeader = std::move(header);
        m_RevisionIndex = std::move(index);
    } catch (CMemoryException& e) {
        e.Delete();
        std::fclose(file);
        return;
    }
    m_pRevisionFile = file;
    m_nRevisionCount = static_cast<std::int32_t>(m_RevisionIndex.size() / REVISION_INDEX_ENTRY_SIZE);
    m_nRevisionFileSize = static_cast<std::uint64_t>(fileSize);
}

void CRouteEngine::CloseRevisionFile() {
    if (m_pRevisionFile == nullptr) {
        return;
    }
    m_RevisionIndex = {};
    m_RevisionHeader = {};
    m_nRevisionCount = 0;
    m_nRevisionFileSize = 0;
    std::fclose(m_pRevisionFile);
    m_pRevisionFile = nullptr;
}

bool CRouteEngine::FindRevisionEntry(std::uint32_t meshCode, RevisionIndexEntry* entry) const {
    if (m_pRevisionFile == nullptr || m_nRevisionCount <= 0) {
        return false;
    }
    std::int32_t low = 0;
    std::int32_t high = m_nRevisionCount - 1;
    const auto codeAt = [&](std::int32_t i) {
        return ReadUInt32Le(m_RevisionIndex.data() + static_cast<std::size_t>(i) * REVISION_INDEX_ENTRY_SIZE);
    };
    while (low < high) {
        const std::int32_t middle = low + (high - low) / 2;
        if (codeAt(middle) < meshCode) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (codeAt(low) != meshCode) {
        return false;
    }
    *entry = DecodeRevisionIndexEntry(m_RevisionIndex.data() +
                                      static_cast<std::size_t>(low) * REVISION_INDEX_ENTRY_SIZE);
    return true;
}

void CRouteEngine::GetRevisionCounts(std::uint32_t meshCode, std::int32_t* addedNodes,
                                     std::int32_t* addedLinks) {
    *addedNodes = 0;
    *addedLinks = 0;
    RevisionIndexEntry entry{};
    if (FindRevisionEntry(meshCode, &entry)) {
        // A negative count reserves nothing: records that need room then fail their check.
        *addedNodes = std::max<std::int32_t>(entry.addedNodes, 0);
        *addedLinks = std::max<std::int32_t>(entry.addedLinks, 0);
    }
}

std::vector<std::uint32_t> CRouteEngine::RevisedMeshes() const {
    std::vector<std::uint32_t> meshes;
    if (m_pRevisionFile == nullptr) {
        return meshes;
    }
    for (std::int32_t i = 0; i < m_nRevisionCount; ++i) {
        meshes.push_back(
            ReadUInt32Le(m_RevisionIndex.data() + static_cast<std::size_t>(i) * REVISION_INDEX_ENTRY_SIZE));
    }
    return meshes;
}

bool CRouteEngine::RevisionMatchesRoadData(const CRoadNetwork* road) const {
    if (road == nullptr || m_RevisionHeader.size() < REVISION_VERSION_SIZE) {
        return false;
    }
    const std::uint8_t* header = m_RevisionHeader.data();
    return ReadUInt32Le(header) == road->GetVersionWord() &&
           ReadUInt16Le(header + 4) == road->GetVersionHalf() &&
           static_cast<std::int8_t>(header[6]) == road->GetVersionByte();
}

std::int32_t CRouteEngine::ApplyRevision(SearchNetwork* network, NetworkMesh* mesh) {
    if (m_pRevisionFile == nullptr) {
        return 0;
    }
    if (!RevisionMatchesRoadData(network->roadNetwork)) {
        return ROUTE_ERR_REVISION_VERSION;
    }
    RevisionIndexEntry entry{};
    if (!FindRevisionEntry(mesh->meshCode, &entry) || entry.recordCount == 0 ||
        entry.offset > m_nRevisionFileSize) {
        return 0;
    }
    std::vector<RevisionEdit> edits;
    try {
        // The records are read in one go: no more than the longest records could need, and no more than the
        // file holds behind the offset.
        const std::uint64_t wanted = std::min<std::uint64_t>(
            std::uint64_t{entry.recordCount} * REVISION_LONGEST_RECORD, m_nRevisionFileSize - entry.offset);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(wanted));
        if (!ReadStreamAt(m_pRevisionFile, m_nRevisionFileSize, entry.offset, bytes.data(), bytes.size()) ||
            !DecodeRevisionEdits(bytes, entry.recordCount, *mesh, &edits)) {
            return 0;
        }
    } catch (CMemoryException& e) {
        e.Delete();
        return 0;
    }
    for (const RevisionEdit& edit : edits) {
        switch (edit.opcode) {
        case REVISION_OP_COPY_NODE:
            CopyNode(edit.target, edit.template_, network);
            break;
        case REVISION_OP_NODE_ATTRIBUTE: {
            RoadNode node{};
            if (network->GetNode(edit.target, &node)) {
                node.attribute = Operate<std::uint8_t>(node.attribute, static_cast<std::uint8_t>(edit.value),
                                                       edit.operation);
                network->PutNode(edit.target, node);
            }
            break;
        }
        case REVISION_OP_ADD_LINK:
            AddLinkLike(edit.target, edit.fromNode, edit.toNode, edit.template_, network);
            break;
        case REVISION_OP_LINK_ATTRIBUTE: {
            RoadLink link{};
            if (network->GetLink(edit.target, &link)) {
                // Setting and ANDing with the 16-bit value clear the upper half of the word.
                link.attribute = Operate<std::uint32_t>(link.attribute, edit.value, edit.operation);
                network->PutLink(edit.target, link);
            }
            break;
        }
        default:
            break;
        }
    }
    return 0;
}
