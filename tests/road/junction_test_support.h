// The crossing that the junction layers' tests drive through, and what they need to open a layer on it.
//
//                 F
//                 |
//         A---B---C---D---E
//                 |
//                 G---H
//
// The route comes from A through B to the crossing C, turns right to G and goes on to H. The ways out of C,
// approached from B, are F (left), D (straight on) and G, or H through G (right).
#pragma once

#include "common/navi_common.h"
#include "route/route_record_node_points.h"
#include "tests/fixtures/sketch_route.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/attribute_file_writer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

inline constexpr std::uint32_t kCrossingMesh = 533946;

inline const CRoadSketch& Crossing() {
    static const CRoadSketch sketch(R"(
                F
                |
        A---B---C---D---E
                |
                G---H
    )",
                                    "ABCDE\nCF\nCG\nGH", RoadSketchGrid{kCrossingMesh, {500, 500}, 100});
    return sketch;
}

class JunctionLayerTest : public testing::Test {
protected:
    // A node of the crossing as the files name it.
    static NodeRef Ref(const char* letter) {
        const RoadNodeRef node = Crossing().Node(letter);
        return NodeRef{node.node, static_cast<std::int32_t>(node.meshCode)};
    }
    static std::int32_t NodeOf(const char* letter) { return Ref(letter).node; }

    // The route point that carries a letter's node, -1 when the route does not pass it.
    std::int32_t PointOf(const char* letter) const { return RoutePointAt(m_route, Crossing().Point(letter)); }
    std::int32_t LastPoint() const { return m_route.PointCount() - 1; }

    void Drive(const char* nodes) { m_route = SketchRoute(Crossing(), nodes); }

    template <class Layer>
    std::unique_ptr<Layer> Open(const char16_t* path, const ByteVector& bytes) {
        m_device.WriteFile(path, std::string(bytes.begin(), bytes.end()));
        return std::make_unique<Layer>(&m_common, CString(path));
    }

    // The path key of a way out of C approached from B: "B-C" and the nodes after C, as node indexes.
    static CString PathKey(std::initializer_list<const char*> after) {
        CString key;
        key.Format(u"%d-%d", NodeOf("B"), NodeOf("C"));
        for (const char* letter : after) {
            key.AppendFormat(u"-%d", NodeOf(letter));
        }
        return key;
    }

    CTempDevice m_device;
    CNaviCommon m_common;
    RouteRecord m_route = SketchRoute(Crossing(), "ABCGH");
    CRouteRecordNodePoints m_points{&m_route};
};
