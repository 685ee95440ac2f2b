// CRoadNetwork: the road network layer (layer 52). It keeps the road data file and the road name file open
// for its whole life, holds the mesh directory in memory, and reads a mesh's tables either into its mesh
// cache, table by table and level by level (LoadTables, for the readers on the user-interface thread), or
// straight into a caller's buffers (ReadTables, for the route search's network build). Single records
// (node positions and names, link shapes, sections, link and road names) are read straight from the files.
//
// Two locks, always in this order: the layer's cache lock (CMeshLayer::Lock) may be held when the file lock
// is taken, never the reverse. The file lock guards the road data file's position from each seek to the
// last read of one operation. The road name file has no lock: only the user-interface thread reads it.
//
// Every offset, count and length taken from the files is checked against the table and the file before it
// is used: a damaged mesh answers a read error (tables) or 0 (records), never a read outside its bytes.
#pragma once

#include "common/map_point.h"
#include "map/mesh_layer.h"
#include "platform/base/cstring.h"
#include "platform/base/sync.h"
#include "road/map_matching.h"
#include "road/match_candidate.h"
#include "road/road_format.h"
#include "road/road_records.h"

#include <cstdint>
#include <cstdio>
#include <vector>

class CDC;
class CLayerInfo;
class CMapViewport;

constexpr int LAYER_ROAD = 52;

// One table of a cached mesh: its bytes (a heap block of map/heap_block.h), null when absent.
struct RoadTableBlock {
    std::uint8_t* bytes;
    std::uint32_t size;
};

// The data of one cached mesh, pointed to by its MeshCacheEntry and owned by it. Every table present was
// read at the one level stored here; an absent table, or one without records at that level, is null.
struct RoadMeshData {
    RoadTableBlock tables[ROAD_TABLE_COUNT]; // in table order
    std::int32_t level;                      // 0 before the first table load

    CRoadTable Table(int tableIndex) const {
        return CRoadTable(tables[tableIndex].bytes, tables[tableIndex].size);
    }
    CRoadTable Nodes() const { return Table(0); }
    CRoadTable Links() const { return Table(1); }
    CRoadTable LinkExtras() const { return Table(2); }
    CRoadTable BorderJoins() const { return Table(3); }
    CRoadTable Regulations() const { return Table(4); }
    CRoadTable TurnAngles() const { return Table(5); }
    CRoadTable NodeInfos() const { return Table(6); }
    CRoadTable Shapes() const { return Table(7); }
    CRoadTable Sections() const { return Table(8); }
};

// The RoadMeshData of a cache entry of the road network; null when the entry holds none.
inline RoadMeshData* RoadMeshDataOf(const MeshCacheEntry* entry) {
    return entry != nullptr ? static_cast<RoadMeshData*>(entry->pData) : nullptr;
}

// The tables of a cached mesh that the road queries walk, fetched together; valid until the next table load
// or cache call (a load may move or free the tables of other meshes).
struct RoadMeshTables {
    MeshCacheEntry* entry = nullptr;
    CRoadTable nodes;
    CRoadTable links;
    CRoadTable linkExtras;
    CRoadTable borderJoins;
    CRoadTable turnAngles; // only when asked for
    CRoadTable nodeInfos;
    CRoadTable shapes;
};

// A point inside a second-level mesh, in map units from its south-west corner.
struct MeshLocalPoint {
    std::int32_t x;
    std::int32_t y;
};

class CRoadNetwork : public CMeshLayer {
public:
    // Opens both files and reads the header and the mesh directory. Throws the framework's user exception
    // (AfxThrowUserException) when either file cannot be opened or read; nothing stays open then.
    CRoadNetwork(CNaviCommon* common, const CString& dataPath, const CString& namePath);
    ~CRoadNetwork() override;

    // ---- The files
    // Opens the road data file and fills the header, the mesh count and the directory; null on failure,
    // with nothing kept open or allocated.
    FILE* OpenDataFile(const CString& path);
    // Opens the road name file and reads past its header; null on failure.
    FILE* OpenNameFile(const CString& path);
    // Close a stream (null is ignored); closing the data file also frees the directory.
    void CloseDataFile(FILE* file);
    void CloseNameFile(FILE* file);

    // ---- The directory, read without a lock (it never changes after construction)
    // The directory index of a mesh, or -1.
    std::int32_t FindMesh(std::uint32_t meshCode) const;
    // The number of meshes; -1 without a directory.
    std::int32_t GetMeshCount() const;
    // The mesh code at a directory index; 0 for an index outside the directory.
    std::uint32_t GetMeshCode(std::int32_t directoryIndex) const;
    // The directory entry at an index, or null.
    const RoadMeshEntry* GetMeshEntry(std::int32_t directoryIndex) const;

    // The data version: header bytes 0-3, 4-5 and 6 (signed); 0xFFFFFFFF, 65535 and -1 while the road data
    // file is not open.
    std::uint32_t GetVersionWord() const;
    std::uint16_t GetVersionHalf() const;
    std::int8_t GetVersionByte() const;

    // ---- Mesh tables
    // The sum of the first L of five per-level values; 0 for L of 0 or less, all five above 5.
    static std::int32_t SumLevelCounts(const std::uint32_t* perLevel, int level);
    static std::int32_t SumLevelSizes(const std::uint32_t* perLevel, int level);
    // The byte size of one table of a mesh up to a level (the level is ignored for the tables read whole);
    // 0 for a value that is not one table bit or an index outside the directory; -1 for a size that cannot
    // be a table (beyond 2^31 bytes).
    std::int32_t GetTableSize(std::int32_t directoryIndex, int tableBit, int level) const;
    // Whether one table of a mesh up to a level lies inside the road data file, as a read of it needs (an
    // empty table does); false for a value that is not one table bit or an index outside the directory.
    bool IsTableInFile(std::int32_t directoryIndex, int tableBit, int level) const;

    // Slot 1: a mesh entering the cache gets an empty RoadMeshData (level 0, no tables); the file is not
    // read. MESH_LOADED, MESH_NOT_IN_FILE, MESH_OUT_OF_MEMORY or MESH_WRONG_TOKEN.
    int LoadMeshData(std::uint32_t meshCode, MeshCacheEntry* entry, std::uint32_t token) override;
    // Slot 2: frees the entry's tables and RoadMeshData. 0; 1 for a wrong token.
    int FreeEntry(MeshCacheEntry* entry, std::uint32_t token) override;

    // Reads the tables of the mask (ROAD_TABLE_* bits) of a cached mesh at a level (0: the level it has).
    // A different level frees all its tables first; tables already present are not read again. A table that
    // does not fit in memory is tried once more after every other cached mesh has given its tables back.
    // MESH_LOADED when every asked table with records is present, MESH_READ_ERROR when one could not be read
    // (a damaged directory entry included), MESH_OUT_OF_MEMORY, MESH_WRONG_TOKEN. Tables read before a
    // failure stay; later ones are not tried. Table pointers of other meshes must be fetched again from
    // their entries afterwards: their tables may be gone and their RoadMeshData moved.
    int LoadTables(MeshCacheEntry* entry, int tableMask, int level, std::uint32_t token);
    // The same for a reader that picks its links by class and by index: a mesh cached at a higher level holds
    // every link of the lower one at the same index, and is not read again at the lower.
    int LoadTablesAtLeast(MeshCacheEntry* entry, int tableMask, int level, std::uint32_t token);
    // Frees the tables of the mask; the RoadMeshData may move to a lower address. 0; 1 for a wrong token.
    int FreeTables(MeshCacheEntry* entry, int tableMask, std::uint32_t token);
    // Frees every table of every cached mesh but the one at the directory index. 0; 1 for a wrong token.
    int ReleaseOtherTables(std::int32_t directoryIndex, std::uint32_t token);

    // Reads the tables of a mesh up to a level straight into the caller's buffers, each sized with
    // GetTableSize beforehand; a null buffer is not read. No cache, token or layer lock is involved.
    // 0, or MESH_READ_ERROR when a read failed.
    int ReadTables(std::int32_t directoryIndex, int level, void* nodes, void* links, void* linkExtras,
                   void* borderJoins, void* regulations, void* turnAngles, void* nodeInfo, void* shapes,
                   void* sections);

    // ---- Single records, straight from the files (1 when read, 0 otherwise)
    // A node's mesh-local position and intersection name; each output may be null. A negative offset, or a
    // record outside the mesh's NodeInfo table, sets x = y = 0 and an empty name.
    int ReadNodeInfo(std::int32_t directoryIndex, std::int32_t nodeInfoOffset, std::int32_t* x,
                     std::int32_t* y, CString* name);
    // A link's shape head and, when points is given, up to maxPoints points; 0 when the shape has more
    // points than that (the first maxPoints are read).
    int ReadLinkShape(std::int32_t directoryIndex, std::int32_t shapeOffset, LinkShapeHeader* header,
                      LinkShapePoint* points, int maxPoints);
    // A link's section count and, when sections is given (room for 255), its sections.
    int ReadLinkSections(std::int32_t directoryIndex, std::int32_t sectionOffset, std::uint8_t* count,
                         LinkSection* sections);
    // The junction name 0 or 1 of a link's shape.
    int ReadLinkName(std::int32_t directoryIndex, std::int32_t shapeOffset, int which, CString* name);
    // A RoadName record of the road name file; each output may be null. A negative offset, or a record
    // outside the file, sets code 0 and an empty name.
    int ReadName(std::int32_t nameOffset, std::uint16_t* code, CString* name);

    // ---- Density, from the directory alone
    // The weighted mean link count up to a level of a mesh (weight 1) and its eight neighbours (0.5 for the
    // edge neighbours, 0.3 for the corner ones) that are in the directory; 0 when none is.
    std::int32_t GetRoadDensity(std::uint32_t meshCode, int level);
    // The links up to a level of every mesh that the square of +-radius around (x, y) touches.
    std::int32_t CountLinksInArea(std::int32_t x, std::int32_t y, std::int32_t radius, int level);
    // The position of the main-road node of a mesh nearest to a mesh-local point; nothing is written when
    // there is none. Mode 1 takes nodes of two-way ordinary roads; any other mode nodes of ordinary roads
    // open in some direction, then highway nodes. Runs inside the caller's hold of the layer lock.
    void FindNearestRoadNode(std::uint32_t meshCode, MeshLocalPoint point, MapPoint* out, int mode);

    // ---- The nearest link (road/nearest_link.cpp), under the layer lock for the whole search
    // The link, and the point on its shape, that best fit the position (x, y) within the radius and, unless
    // the heading is -1.0, the heading: the score is the distance plus the angle to the direction of travel
    // times the weight, 0.1 worse on a one-way link; a segment whose angle exceeds maxAngle is not taken.
    // Only links of the road classes of the mask are looked at (bit n admits class n; 0x8000 also admits
    // links closed both ways), with the tables read up to the level the mask asks for; each match narrows
    // the radius to its score. 1 when a link was found, with the twelve fields of a MatchCandidate written
    // (each output may be null); 0 when none, with nothing written.
    int FindNearestLinkEx(std::int32_t x, std::int32_t y, double heading, double headingWeight,
                          std::int32_t radius, double maxAngle, std::int16_t classMask,
                          std::int32_t* meshCode, std::int32_t* linkIndex, MapPoint* point, double* direction,
                          double* distance, double* segmentBearing, std::int32_t* segmentIndex,
                          std::int32_t* offset, std::int32_t* roadClass, std::int32_t* entryNode,
                          std::int32_t* exitNode, std::int32_t* entryOffset);
    // The same search, for callers that want only the first nine fields.
    int FindNearestLink(std::int32_t x, std::int32_t y, double heading, double headingWeight,
                        std::int32_t radius, double maxAngle, std::int16_t classMask, std::int32_t* meshCode,
                        std::int32_t* linkIndex, MapPoint* point, double* direction, double* distance,
                        double* segmentBearing, std::int32_t* segmentIndex, std::int32_t* offset,
                        std::int32_t* roadClass);
    // Stores the values of a candidate that holds nothing.
    static void ResetMatchCandidate(MatchCandidate& candidate);

    // ---- Drawing (road/road_drawing.cpp), under the layer lock for the whole call
    // The road layer's share of one pass of a map frame: every style item of layer 52 whose pass letter is
    // the pass ('*': every item) draws the links of its level or of all levels, or the node or link texts,
    // of the meshes in view, in sub-pass 0 with the item's second pen and in sub-pass 1 with its first.
    // Meshes in view are requested and loaded at level 5; those no longer in view are released at the end.
    // viewMode 1 warps everything for the bird's-eye view; the draw flags are not used. 0 when the current
    // style record does not list the layer (nothing locked or drawn), else 1.
    int DrawMap(CDC* dc, CMapViewport* view, CLayerInfo* sheet, int viewMode, int drawFlags, char pass);

    // ---- Map matching (road/map_matching.cpp)
    // One matching step for a new fix: the previous candidates are followed along the roads as far as the
    // vehicle can have travelled (the travel allowance, map units from each previous matched point), every
    // link state reached is scored against the position and heading as the nearest-link search scores a
    // segment (without the one-way surcharge), and the eight best become the new candidates, the best last;
    // states that descend from the previous best have their score eased ((score - continuation offset) x
    // continuation factor, at least 0). The path of link states from the new best back to the previous best
    // goes with them. With nothing to continue from, or nothing scored, the step falls back to the nearest
    // link. 1 when out holds a candidate; 0 with out reset. The previous state is never changed, also when
    // it is out itself.
    int MatchPosition(std::int32_t x, std::int32_t y, double heading, double headingWeight,
                      std::int32_t radius, double maxAngle, std::int16_t classMask, double continuationFactor,
                      double continuationOffset, const MatchState& previous, std::int32_t travelAllowance,
                      MatchState& out);
    static void ResetMatchState(MatchState& state);
    static void ResetMatchNode(MatchNode& node);
    // The continuation step inside MatchPosition, under the caller's hold of the lock with its token:
    // whether out received candidates.
    bool ContinueMatch(std::int32_t x, std::int32_t y, double heading, double headingWeight,
                       std::int32_t radius, double maxAngle, std::int16_t classMask,
                       double continuationFactor, double continuationOffset, const MatchState& previous,
                       std::int32_t travelAllowance, MatchState& out, std::uint32_t token);
    // Scores travel on a link from the entry node against the position: the best segment's distance plus
    // its angle to the heading times the weight, the candidate then filled; -1.0 when no segment lies
    // within the radius and the angle limit or the link's class is not in the mask.
    double MatchOnLink(MapPoint position, double heading, double headingWeight, std::int32_t radius,
                       double maxAngle, std::int16_t classMask, std::uint32_t meshCode, MapPoint origin,
                       int level, std::int32_t linkIndex, std::int32_t entryNode,
                       const RoadMeshTables& tables, MatchCandidate* out) const;
    // The node, link, link-extra, border-join, node-info and shape tables of a mesh at a level, with the
    // turn angles when asked; false when the mesh or a table cannot be had.
    // With atLeast, a mesh cached at a higher level is taken as it is (its links and nodes keep the lower
    // level's indexes) and not read again.
    bool GetMeshTables(std::uint32_t meshCode, int level, std::uint32_t token, bool withTurnAngles,
                       RoadMeshTables* tables, bool atLeast = false);
    // Where travel that reaches a node goes on: the same mesh and node, or for a node on the mesh edge the
    // neighbouring mesh and the node's counterpart there, with that mesh's tables; for a node on a mesh
    // corner the first of its counterparts with a link, in the meshes beside it first, then the mesh across
    // the corner. False when the tables cannot be had or the edge node has no counterpart.
    bool ResolveBorderNode(std::uint32_t meshCode, int level, std::int32_t node, std::uint32_t token,
                           bool withTurnAngles, RoadMeshTables* tables, std::uint32_t* continueMesh,
                           std::int32_t* continueNode, bool atLeast = false);
    // The counterpart of a node across one mesh edge (one step of a column or a row, or none), with the
    // neighbouring mesh's tables; false when the tables cannot be had or the node has no counterpart there.
    bool NodeAcrossTheEdge(std::uint32_t meshCode, int level, std::int32_t node, int columnStep, int rowStep,
                           std::uint32_t token, bool withTurnAngles, RoadMeshTables* tables,
                           std::uint32_t* continueMesh, std::int32_t* continueNode, bool atLeast);
    // The links by which travel may leave a node, out chain first, then in chain, passing over the excluded
    // link, at most maxCount: each with its far node and, when a turn-angle list of the node is given
    // (turnCount angles in units of 2 degrees, the first outChainCount for the out chain), its turn in
    // degrees. The number of exits.
    static int GetNodeExits(const CRoadTable& nodes, const CRoadTable& links, std::int32_t node,
                            std::int32_t excludedLink, int maxCount, std::int32_t* exitLinks,
                            std::int32_t* farNodes, const std::int8_t* turnAngles, int turnCount,
                            int outChainCount, std::int32_t* exitAngles);
    // The state of the same mesh, link, entry node and exit node among the first count states, or -1.
    static std::int32_t FindMatchNode(const MatchNode* nodes, int count, std::int32_t meshCode,
                                      std::int32_t linkIndex, std::int32_t entryNode, std::int32_t exitNode);

    // ---- Following a road (road/road_following.cpp)
    // Moves a matched place (matched with a heading) forward along the road by a distance: through nodes
    // with one exit whatever the turn, at forks along the straightest exit when it turns by at most 40
    // degrees. 1 with the point reached and the travel bearing there; 0 with nothing written at a dead end,
    // an unclear fork, a failed load or a start without heading.
    int AdvanceOnRoad(const MatchCandidate& start, std::int32_t distance, std::int16_t classMask,
                      MapPoint* outPoint, double* outBearing);
    // The meshes a link runs on into where the road data cuts it at mesh edges, beyond either of its ends,
    // each once and not its own, the mesh read at least at the level given: a link cut at an edge goes on in
    // the neighbouring mesh as the one link at its node's counterpart there.
    std::vector<std::uint32_t> MeshesOfCutLink(std::uint32_t meshCode, std::int32_t link, int level);
    // Follows the roads of one set of classes from a place on them towards its exit node, as their one-ways
    // allow and never turning round, nearest first by their stored lengths, up to the first node that a road
    // of the exit classes (and none of the others) leaves, within the limit. True when one is found; the
    // meshes of the nodes reached on the way, that node's among them, either way.
    bool FollowToExit(const MatchCandidate& start, std::int32_t limit, std::int16_t alongClasses,
                      std::int16_t exitClasses, std::vector<std::uint32_t>* meshes);
    // On the link joining nodes a and b of a mesh: the distance from a's end of the link to the point of
    // its shape nearest to the point; -1 when no link joins them, its class is not in the mask or the mesh
    // cannot be read.
    std::int32_t GetDistanceOnLink(std::uint32_t meshCode, std::int32_t nodeA, std::int32_t nodeB,
                                   const MapPoint* point, std::int16_t classMask);
    // The exit with the smallest absolute turn (the first of equals), when that turn is at most 40 degrees;
    // -1 otherwise.
    static std::int32_t ChooseStraightExit(const std::int32_t angles[], std::int32_t count);
    // The point at a distance from the entry node along a link's shape, and the bearing of its segment. 0
    // when the link's class is not in the mask or the link cannot be read.
    int PlaceOnLink(std::int32_t distance, std::int16_t classMask, std::uint32_t meshCode, MapPoint origin,
                    int level, std::int32_t linkIndex, std::int32_t entryNode, const RoadMeshTables& tables,
                    MapPoint* outPoint, double* outBearing) const;
    // The link from node a to node b, else from b to a; -1 when none.
    static std::int32_t FindLinkBetween(const CRoadTable& nodes, const CRoadTable& links, std::int32_t nodeA,
                                        std::int32_t nodeB);
    // The distance from node a's end of a link to the point of its shape nearest to the point; -1 when the
    // link's class is not in the mask or it cannot be read.
    std::int32_t GetOffsetOnLink(MapPoint origin, const CRoadTable& links, const CRoadTable& linkExtras,
                                 const CRoadTable& shapes, std::int32_t linkIndex, std::int32_t nodeA,
                                 const MapPoint* point, std::int16_t classMask) const;

protected:
    FILE* m_pDataFile = nullptr;
    FILE* m_pNameFile = nullptr;
    std::uint32_t m_dwDrawToken = 0; // the access token of the drawing pass in progress
    CCriticalSection m_FileLock;     // the road data file's position
    std::uint8_t m_Header[ROAD_HEADER_SIZE] = {};
    RoadMeshEntry* m_pDirectory = nullptr; // heap block, sorted by mesh code
    std::uint32_t m_nMeshCount = 0;
    std::uint64_t m_nDataFileSize = 0;
    std::uint64_t m_nNameFileSize = 0;

private:
    // The byte size of a table up to a level, in 64 bits.
    std::uint64_t TableBytes(const RoadMeshEntry& entry, int tableIndex, int level) const;
    // Whether size bytes from a file offset lie inside the road data file.
    bool InDataFile(std::uint64_t offset, std::uint64_t size) const;
    // Seeks to a file offset and reads size bytes; false on a short read. Called under the file lock.
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size);
    // Where a record of a table read whole lies: its file offset, and the bytes of the table from there.
    struct RecordPlace {
        std::uint64_t fileOffset;
        std::uint64_t room;
    };
    // False when the data file is not open, the mesh is not in the directory, or the first headSize bytes
    // of the record do not lie in the table (6 node info, 7 shapes, 8 sections) and in the file.
    bool PlaceRecord(std::int32_t directoryIndex, int tableIndex, std::int32_t offset, std::uint32_t headSize,
                     RecordPlace* place) const;
    // The nearest-link search behind both forms; false when nothing qualifies.
    bool SearchNearestLink(MapPoint position, double heading, double headingWeight, std::int32_t radius,
                           double maxAngle, std::int16_t classMask, MatchCandidate* best);
    // Frees tables without moving the RoadMeshData.
    static void FreeTableBlocks(RoadMeshData* data, int tableMask);
    // The node nearest to the point among the end nodes of the links that pass the test, at a level; -1
    // when there is none. Found with its position.
    template <typename LinkTest>
    std::int32_t NearestNodeOfLinks(MeshCacheEntry* entry, int level, MeshLocalPoint point, LinkTest test,
                                    std::uint32_t token, MeshLocalPoint* position);
};
