// What the travel guide's detail view shows of one item: the text assembled from the item's detail record
// (a heading for its category, then a block for each part the record states, every block after an empty
// line), and where its photo lies on the screen.
#pragma once

#include "engine/travel_record.h"
#include "platform/base/cstring.h"

// The record the view hands to the engine for an item of the category: every text empty and every number
// not stated, so that a record the engine cannot read shows nothing but the category heading. Nothing for
// a category other than sightseeing, lodging and hot spring.
TravelDetail EmptyGuidebookDetail(int category);

// The detail text of the record; empty for no record.
CString GuidebookDetailText(const TravelDetail& detail);

// The photo's caption: a hot spring's own, empty for the other categories. An empty record has none.
CString GuidebookPhotoCaption(const TravelDetail& detail);

// The place of a photo of width x height in the area from areaTop down to the bottom of the 800 x 480
// screen: centred, and when it is larger than the area shrunk to fit it, keeping its proportions. A photo
// that fits is never enlarged.
struct GuidebookPhotoPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
GuidebookPhotoPlace PlaceGuidebookPhoto(int width, int height, int areaTop);
