/*
 * Turns the coded values of travel records into photo folders and display texts, with an empty
 * text for parking and registration codes that state nothing.
 */
#include "engine/travel_record.h"

CString TravelPhotoFolder(std::uint8_t category) {
    switch (category) {
    case TRAVEL_SIGHTSEEING:
        return u"S\\";
    case TRAVEL_LODGING:
        return u"H\\";
    default:
        return u"O\\";
    }
}

CString TravelParkingText(std::uint8_t parking, std::uint16_t capacity) {
    if (parking == TRAVEL_PARKING_NONE) {
        return u"駐車場：なし";
    }
    if (parking != TRAVEL_PARKING_AVAILABLE) {
        return CString();
    }
    CString text(u"駐車場：あり");
    // A capacity of 0 counts as stated and is shown as 0; only 0xFFFF leaves the brackets out.
    if (capacity != TRAVEL_NOT_STATED_U16) {
        text.AppendFormat(u"(%u台)", static_cast<unsigned>(capacity));
    }
    return text;
}

CString TravelSilverStarText(std::uint8_t mark) {
    switch (mark) {
    case 1:
        return u"登録あり";
    case 0:
        return u"登録なし";
    default:
        return CString();
    }
}
