// What the road layer draws for its style items (CRoadNetwork::DrawMap, road/road_drawing.cpp): the item
// codes, and the node and link texts whose pieces the bits of an item's visibility byte choose.
#pragma once

#include "platform/base/cstring.h"

#include <cstdint>

// Item codes of the road layer's style items: 1 to 5 draw the links of that level, each as one polyline.
constexpr int ROAD_ITEM_NODE_TEXT = 6;   // a dot and a text at every node in view
constexpr int ROAD_ITEM_LINK_TEXT = 7;   // a text at the middle of every link in view
constexpr int ROAD_ITEM_ALL_LINKS = 999; // every link of levels 1 to 5, each as one polyline

// Pieces of a link text, chosen by the bits of its item's visibility byte, appended in this order.
constexpr int LINK_TEXT_INDEX = 0x01;       // the link's index in its mesh
constexpr int LINK_TEXT_ATTRIBUTE = 0x02;   // its attribute word
constexpr int LINK_TEXT_LEVEL = 0x04;       // its level 1 to 5
constexpr int LINK_TEXT_NODES = 0x08;       // its from and to node, "s%d:e%d"
constexpr int LINK_TEXT_NAMES = 0x10;       // its junction names, "[name 0-name 1]"
constexpr int LINK_TEXT_SHAPE_FIELD = 0x80; // the leading field of its shape (the road name offset)

// Pieces of a node text.
constexpr int NODE_TEXT_INDEX = 0x01;     // the node's index in its mesh
constexpr int NODE_TEXT_ATTRIBUTE = 0x02; // its attribute byte, signed
constexpr int NODE_TEXT_NAME = 0x04;      // its intersection name

// The text of a node: the pieces its bits choose, each behind a ':', the first ':' dropped.
CString RoadNodeText(int bits, std::int32_t index, std::uint8_t attribute, const CString& name);

// What a link text may show; the names are only read when LINK_TEXT_NAMES asks for them.
struct RoadLinkTextFields {
    std::int32_t index = 0;
    std::uint32_t attribute = 0;
    int level = 0;
    std::int32_t fromNode = 0;
    std::int32_t toNode = 0;
    CString name0;
    CString name1;
    std::int32_t shapeField = 0;
};

// The text of a link, built as a node's.
CString RoadLinkText(int bits, const RoadLinkTextFields& link);
