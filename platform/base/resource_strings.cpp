/*
 * Finds texts by number in two layers: a mutex-guarded table filled at run time through
 * SetResourceString, then a fixed switch of built-in texts. LoadResourceString asks the table
 * first, so an entry there overrides the built-in text of the same number.
 */
#include "platform/base/resource_strings.h"

#include <map>
#include <mutex>

namespace {

struct Table {
    std::mutex mutex;
    std::map<UINT, CString> texts;
};

// Built on first use, so even a static initialiser can enter texts.
Table& ProgramTable() {
    static Table table;
    return table;
}

const char16_t* FrameworkText(UINT id) {
    switch (id) {
    case AFX_IDS_UNTITLED:
        return u"無題";
    case AFX_IDP_FAILED_TO_CREATE_DOC:
        return u"空のドキュメントの作成に失敗しました。";
    default:
        return nullptr;
    }
}

} // namespace

void SetResourceString(UINT id, const CString& text) {
    Table& table = ProgramTable();
    std::lock_guard lock(table.mutex);
    table.texts[id] = text;
}

BOOL LoadResourceString(UINT id, CString& text) {
    {
        Table& table = ProgramTable();
        std::lock_guard lock(table.mutex);
        if (auto found = table.texts.find(id); found != table.texts.end()) {
            text = found->second;
            return TRUE;
        }
    }
    if (const char16_t* own = FrameworkText(id)) {
        text = own;
        return TRUE;
    }
    text.Empty();
    return FALSE;
}
