/*
 * Maps a language identifier to its two-character prefix; an unlisted language gives an empty
 * string.
 */
#include "common/common_services.h"

CString CCommonServices::GetLanguagePrefixOf(std::int32_t language) {
    switch (language) {
    case LANG_JAPANESE:
        return u"J_";
    case LANG_ENGLISH:
        return u"E_";
    case LANG_CHINESE:
        return u"C_";
    default:
        return CString();
    }
}
