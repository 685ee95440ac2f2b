// The icon, mask and arrow names of one row of the highway facility list.
#include "mainmap/dlg_main_map.h"
#include "platform/base/text_format.h"

namespace {

bool IsRightTurn(const CString& code) {
    return code == CString(u"R") || code == CString(u"RD") || code == CString(u"RB") ||
           code == CString(u"RW");
}

bool IsLeftTurn(const CString& code) {
    return code == CString(u"L") || code == CString(u"LD") || code == CString(u"LB") ||
           code == CString(u"LW");
}

} // namespace

// Returns the width for the icon picture, 100 with names and 0 without. Kind 2 in style 0 gives
// img_type_highway_info_07_00.bmp behind the language prefix, and a mask with _mask added before
// the extension.
int CDlgMainMap::GetHighWayFacilityImages(int style, int kind, const CString& directionCode, CString& icon,
                                          CString& iconMask, CString& arrow) {
    int number = -1;
    // Set for kinds 1, 2 and 9 only; the other icons are named without the language prefix.
    bool language = false;
    switch (kind) {
    case 1:
        number = 0;
        language = true;
        break;
    case 2:
        number = 7;
        language = true;
        break;
    case 3:
        // Kind 3 takes its icon from the turn: 1 for right, 2 for left, 8 otherwise.
        number = IsRightTurn(directionCode) ? 1 : IsLeftTurn(directionCode) ? 2 : 8;
        break;
    case 4:
    case 5:
        number = 3;
        break;
    case 6:
        number = 5;
        break;
    case 9:
        number = 6;
        language = true;
        break;
    case 10:
        number = 4;
        break;
    default:
        // Kinds 13 to 19 map to the numbers 9 to 15, so kind 15 gives 11.
        if (kind >= 13 && kind <= 19)
            number = kind - 4;
        break;
    }
    // A kind without an icon, such as 11, clears all three names, so nothing from an earlier call
    // stays in the caller's strings.
    if (number < 0) {
        icon = CString();
        iconMask = CString();
        arrow = CString();
        return 0;
    }
    try {
        const CString prefix = language ? m_Common->GetLanguagePrefix() : CString();
        icon = prefix + u"img_type_highway_info_" + CString(FormatText(u"%02d_%02d.bmp", number, style));
        iconMask =
            prefix + u"img_type_highway_info_" + CString(FormatText(u"%02d_%02d_mask.bmp", number, style));
        // The arrow follows the turn code alone, whatever the kind or style.
        arrow = IsRightTurn(directionCode)  ? CString(u"img_highway_arrow1.bmp")
                : IsLeftTurn(directionCode) ? CString(u"img_highway_arrow2.bmp")
                                            : CString(u"img_highway_arrow0.bmp");
    } catch (CException& e) {
        // Out of memory: the screen is asked to close, which it does only while it is closing anyway.
        e.Delete();
        SendMessage(WM_CLOSE);
        return 0;
    }
    return 100;
}
