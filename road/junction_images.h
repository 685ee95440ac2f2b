// The junction-image layers: the name of the picture that the guidance display shows for a junction ahead on
// the route, CHighWayEnter for a highway entrance ("road_data\road.ent"), CBranch for a highway branch
// ("road_data\road.bra") and CGrade for a grade-separated crossing ("road_data\road.gra"). Their files have
// the frame of the road attribute files with node keys (a junction node); each key lists image records,
// names in UTF-16LE behind a signed byte length:
//
//     highway entrance: i32 entry node, NodeRef exit, i8 name length, i8 n (0 or below: none),
//                       n x NodeRef items from the junction on, name
//     branch:           i8 name length, u8 n, n x NodeRef items from the node after the junction on, name
//     grade crossing:   NodeRef entry, i8 name length, u8 n, n x NodeRef items from the node after the
//                       junction on, name
//
// The first record whose nodes the route follows names the picture; the display finds the bitmap under
// "ROAD\E\", "ROAD\B\" or "ROAD\G\" by that name. These layers tell the user when a block does not fit in
// memory.
#pragma once

#include "road/junction_ways.h"

#include <cstdint>

constexpr std::uint32_t ENTER_IMAGE_RECORD_HEAD_SIZE = 14;
constexpr std::uint32_t BRANCH_IMAGE_RECORD_HEAD_SIZE = 2;
constexpr std::uint32_t GRADE_IMAGE_RECORD_HEAD_SIZE = 10;

// The picture of a junction on the route. Route point indexes are -1 when unset; an empty name means no
// picture (also when a key was found but none of its records is the route's).
struct JunctionImageInfo {
    CString imageName;
    // Highway entrance and grade crossing: the node point before the junction.
    std::int32_t entryIndex = -1;
    // The junction's node point.
    std::int32_t junctionIndex = -1;
    // Highway entrance: the exit node point. Branch: the node point of the last item (the junction's when
    // the record has none). Grade crossing: the node point of the last item (-1 when none).
    std::int32_t exitIndex = -1;
};

class CHighWayEnter : public CRoadAttributeLayer {
public:
    // Opens the file; throws the framework's user exception when it cannot be opened.
    CHighWayEnter(CNaviCommon* common, const CString& path);

    // The picture of the last junction with records on the route between the first position's point and
    // the last point (walking back from the last for direction -1, forward from the first for 1). A record
    // is the route's when the node point before the junction carries its entry node and lies after the
    // first point and not after the last, the junction and the node points after it carry its items, and
    // the next one its exit. 1 when a junction's key was found, 0 otherwise.
    int GetEnterImage(RoutePosition first, std::int32_t last, std::int32_t direction,
                      const CRouteNodePoints* route, JunctionImageInfo* out);

protected:
    const char16_t* MemoryNotice() const override {
        return u"ERROR [CHighWayEnter::LoadMeshData][pCache->pData]";
    }
};

class CBranch : public CRoadAttributeLayer {
public:
    CBranch(CNaviCommon* common, const CString& path);

    // As CHighWayEnter::GetEnterImage; a record is the route's when the node points after the junction carry
    // its items. A forward walk starts after the first position's point unless its offset is exactly 0.
    int GetBranchImage(RoutePosition first, std::int32_t last, std::int32_t direction,
                       const CRouteNodePoints* route, JunctionImageInfo* out);

protected:
    const char16_t* MemoryNotice() const override { return u"ERROR [CBranch::LoadMeshData][pCache->pData]"; }
};

class CGrade : public CRoadAttributeLayer {
public:
    CGrade(CNaviCommon* common, const CString& path);

    // As CHighWayEnter::GetEnterImage; a record is the route's when the node point before the junction
    // carries its entry node and mesh and the node points after the junction its items.
    int GetGradeImage(RoutePosition first, std::int32_t last, std::int32_t direction,
                      const CRouteNodePoints* route, JunctionImageInfo* out);

protected:
    const char16_t* MemoryNotice() const override { return u"ERROR [CGrade::LoadMeshData][pCache->pData]"; }
};
