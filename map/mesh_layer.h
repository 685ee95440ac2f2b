// CMeshLayer: the base of every data layer that reads its data mesh by mesh (the vector maps, the road
// network and its attribute layers, the elevation grids, the point layers and the route engine).
//
// Each layer keeps a cache of loaded meshes, one MeshCacheEntry per mesh, guarded by a per-layer lock. Lock
// answers an access token that every cache operation must present: the critical section keeps other threads
// out, the token proves that the caller is the current holder, so that a token kept after Unlock, or hidden
// by a nested Lock, is refused. The derived layer loads a mesh in LoadMeshData; the base decides which entry
// it goes into, when entries are reused or released, and retries a load that ran out of memory once, after
// memory has been given back.
//
// The class also carries the program-wide vehicle-mark table as static members (map/vehicle_mark.cpp).
#pragma once

#include "map/vehicle_mark.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry_types.h"
#include "platform/base/sync.h"
#include "platform/base/wintypes.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CBrush;
class CDC;
class CFont;
class CLayerInfo;
class CMapViewport;
class CNaviCommon;
class CPen;
class CSprite;

// One cached mesh. The two blocks are heap blocks owned by the entry (map/heap_block.h).
struct MeshCacheEntry {
    std::uint32_t meshCode;      // 0 marks a free entry
    std::int32_t directoryIndex; // index in the layer's file directory; -1 = reserved, not loaded yet
    void* pData;                 // the mesh's data
    std::uint32_t size;          // byte size of pData where the layer records it; 0 otherwise
    void* pMeshInfo;             // per-feature-kind mesh info of the vector layers
    std::uint32_t inUse;         // 1 when requested or found in the current frame
};

// Results of LoadMeshData.
constexpr int MESH_LOADED = 0;
constexpr int MESH_NOT_IN_FILE = 1; // also for a mesh whose data is empty
constexpr int MESH_READ_ERROR = 2;
constexpr int MESH_OUT_OF_MEMORY = 3;
constexpr int MESH_WRONG_TOKEN = 4;

// Entry states beyond those in the table: a reserved entry has directory index -1 and no buffers.
constexpr std::int32_t MESH_ENTRY_RESERVED = -1;

class CMeshLayer {
public:
    CMeshLayer();
    virtual ~CMeshLayer();
    CMeshLayer(const CMeshLayer&) = delete;
    CMeshLayer& operator=(const CMeshLayer&) = delete;

    // ---- The derived layer's loading and release
    // Loads a mesh into the entry: a derived layer answers MESH_WRONG_TOKEN first for a token that is not
    // the current one, then finds the mesh in its directory, calls InitEntry with its directory index and
    // allocates the entry's blocks. The base version loads nothing: InitEntry with index 0, MESH_LOADED.
    virtual int LoadMeshData(std::uint32_t meshCode, MeshCacheEntry* entry, std::uint32_t token);
    // Empties the entry: mesh code 0, both blocks freed, size 0, not in use; the directory index stays.
    // Result 0; 1 for a wrong token.
    virtual int FreeEntry(MeshCacheEntry* entry, std::uint32_t token);

    // ---- Lock and access token
    // Enters the lock and answers a new token, never 0 and never one answered before. Taking the lock
    // again on the same thread hides the outer token until the inner hold is given back with Unlock.
    std::uint32_t Lock();
    // With the current token: gives back one hold of the lock, the enclosing hold's token (or none) becomes
    // current again, result 0. Any other token: result 1, the lock stays held.
    int Unlock(std::uint32_t token);

    // ---- Cache operations, each refused with a token other than the current one
    // Frees every entry (through FreeEntry) and the table. Result 0; 1 for a wrong token.
    int ClearCache(std::uint32_t token);
    // Prepares an entry for a load: frees its blocks, stores the mesh code and directory index, marks it in
    // use. Result 0; 1 for a wrong token.
    int InitEntry(MeshCacheEntry* entry, std::uint32_t meshCode, std::int32_t directoryIndex,
                  std::uint32_t token);
    // The cached mesh, loaded on first use; null for a wrong token, a mesh that could not be loaded, or a
    // failed load found again in the same frame. A load that runs out of memory is tried once more after
    // the image cache and every mesh of this layer have given their memory back. The entry stays valid until
    // the next GetMeshData, RequestMesh, ReleaseUnused or ClearCache. Mesh code 0 (a free entry's) is no
    // mesh: null, nothing changes.
    MeshCacheEntry* GetMeshData(std::uint32_t meshCode, std::uint32_t token);
    // Marks a mesh as wanted in this frame, reserving an entry for it (mesh code 0: nothing). Result 0; 1 for
    // a wrong token; MESH_OUT_OF_MEMORY when the table could not grow (nothing changed).
    int RequestMesh(std::uint32_t meshCode, std::uint32_t token);
    // End-of-frame sweep: frees every entry not used since the last sweep and clears the flags of the rest;
    // frees the table when nothing was used. Result 0; 1 for a wrong token.
    int ReleaseUnused(std::uint32_t token);

    // Scratch screen points for drawing one feature, with room for 2 x count points (the bird's-eye cut of
    // a polyline may add points). Only grows. Null, and no buffer, when memory is short. Called under the
    // lock.
    POINT* GetPointBuffer(int count);

    // ---- Vehicle-mark table (program-wide; every operation holds g_VehicleMarkLock for its whole run)
    // Builds the default arrow for every heading once; does nothing when the table exists (or, leaving it
    // unbuilt, when memory is short).
    static void BuildVehicleMarks();
    // Replaces the polygon of every heading with a copy of the caller's 360 polygons of n points each; the
    // table of polygon pointers keeps its address. Nothing changes when the table is not built, the shape is
    // empty, or memory is short: FALSE then.
    static BOOL SetVehicleMarkShape(POINT** polygons, int pointCount);
    static void FreeVehicleMarks();
    // The table of 360 polygon pointers and the point count of every polygon; null and 0 when not built. A
    // count copied from here is stale after a reshape: drawing reads the mark through PlaceVehicleMark.
    static void GetVehicleMarks(POINT*** polygons, int* pointCount);
    // Copies the mark of a heading in whole degrees (any value, taken modulo 360) into out, moved to the
    // position. Answers the number of points written, the count of the table at this moment; 0 when the
    // table is not built or the mark has more points than the capacity.
    static int PlaceVehicleMark(int heading, POINT position, POINT* out, int capacity);

    // ---- Drawing helpers shared by the layers (map/layer_drawing.cpp); they need neither the lock nor the
    // mesh cache.
    // Selects the GDI objects of a style item for a pass ("PLplMmCc"; a letter and its partner of the other
    // case behave alike): primary 1 the item's first pen, brush and font, else its second pen and brush. A
    // missing pen or brush is replaced by the stock NULL_PEN or NULL_BRUSH; the objects found are also
    // written out. 0 when the item has nothing to draw in the pass, else 1. What the DC held before is
    // neither returned nor restored.
    int SelectDrawObjects(CLayerInfo* sheet, char pass, CDC* dc, int pos, int item, int primary, CPen** pen,
                          CBrush** brush, CFont** font, int unused, int* penStyle, std::int8_t* penPattern);
    // Whether a style item is drawn in a pass: it is visible and of that pass, or the pass is "*".
    static bool IsDrawnInPass(const CLayerInfo* sheet, int pos, int item, char pass);
    // Draws a text label of the item next to its symbol, in a box when boxFlag is 1 and a box brush is
    // given, outlined when the item's font is. The font and background mode are the DC's.
    void DrawLabel(CLayerInfo* sheet, CDC* dc, int pos, int item, int boxFlag, CSprite* symbol,
                   CBrush* boxBrush, CString text, POINT* anchor, int which);
    // The rectangle DrawLabel draws the text in, measured with the DC's font; false when it draws none (an
    // empty text, or the item has no label placement).
    bool PlaceLabelText(CLayerInfo* sheet, CDC* dc, int pos, int item, CSprite* symbol, const CString& text,
                        POINT* anchor, int which, RECT* out);
    // The box a symbol covers with its hot spot at the point; false without a symbol.
    static bool GetSymbolBox(CSprite* symbol, POINT at, RECT* out);
    // A text with its symbol at the anchor: the symbol, then the label as DrawLabel draws it, both kept in
    // the frame's label boxes. With keepClear (the item is kept to a label grid) nothing is drawn when the
    // symbol's or the label's box would cover a name or a symbol drawn before in the frame: false then.
    bool DrawClearLabel(CLayerInfo* sheet, CDC* dc, int pos, int item, int boxFlag, CSprite* symbol,
                        CBrush* boxBrush, const CString& text, POINT* anchor, int which, bool keepClear);
    // The rectangle of a label of w x h pixels placed against the symbol drawn at the anchor (no symbol: a
    // point) by the item's placement (which 1: the second placement). 1, or 0 when the item has no label
    // placement.
    int PlaceLabel(CLayerInfo* sheet, int pos, int item, int width, int height, CSprite* symbol,
                   POINT* anchor, int which, RECT* out);
    // Grows the view's map rectangle by the margins (kept in the view) and answers the mesh of the view's
    // centre at the level, the centre's place in it, and the column and row offsets from it to the meshes of
    // the grown rectangle's lower-left and upper-right corners. Result 1.
    int GetVisibleMeshRange(CMapViewport* view, int level, std::uint32_t* centreMesh, std::int32_t* x,
                            std::int32_t* y, std::int32_t* minColumn, std::int32_t* minRow,
                            std::int32_t* maxColumn, std::int32_t* maxRow, int xMargin, int unused1,
                            int unused2, int yMargin);

protected:
    // True when the token is the current one and the calling thread holds the lock.
    bool HoldsToken(std::uint32_t token) const;
    // The current token when the calling thread holds the lock, else 0: for an operation that runs inside
    // its caller's hold without being handed the token.
    std::uint32_t CurrentToken() const;
    // Called before the single retry of a load that ran out of memory (and before taking an entry back
    // when the table cannot grow): the image cache of the common services gives back its device bitmaps.
    // A layer without the common services has only its own meshes to give back.
    virtual void ReleaseImageMemory();

    CNaviCommon* m_pCommon = nullptr;  // set by the derived constructor
    std::int32_t m_nItemKindCount = 0; // used by derived layers only

    std::int32_t m_nEntryCount = 0;
    MeshCacheEntry* m_pEntries = nullptr;
    std::int32_t m_nLastHit = -1;
    POINT* m_pPointBuffer = nullptr;
    std::int32_t m_nPointCapacity = 0;
    void* m_pDrawRecords = nullptr; // heap block of per-mesh draw records, filled by derived layers
    CCriticalSection m_Lock;        // entered by Lock, left by Unlock

private:
    // Adds one entry at the end of the table; its index, or -1 when memory is short.
    std::int32_t GrowTable(const MeshCacheEntry& initial);
    // The memory release before the single retry: image cache first, then every mesh of this layer.
    void ReleaseForMemory(std::uint32_t token);
    // An entry for a mesh that found no reserved entry and no reusable one: a new one at the end of the
    // table, or, when the table cannot grow, the last entry after the memory release. -1 when none.
    std::int32_t TakeNewEntry(std::uint32_t token);
    void FreeTable();

    std::atomic<std::uint32_t> m_dwAccessToken{0};
    std::atomic<DWORD> m_dwHolderThread{0};
    std::vector<std::uint32_t> m_OuterTokens; // tokens of the enclosing holds of a nested Lock
};
