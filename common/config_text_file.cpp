/*
 * Reads and writes the settings store as lines of text. Load turns each line into an entry through
 * AppendLoaded, and Write turns each entry back into a line in the same order. The constructor
 * loads, and the destructor writes unsaved changes back.
 */
#include "common/config_text_file.h"

#include "common/safe_file_save.h"
#include "common/text_file.h"

CConfigTextFile::CConfigTextFile(const CString& path) {
    m_Path = path;
    Load(path);
    m_Dirty = 0;
}

CConfigTextFile::~CConfigTextFile() {
    SaveChangesAndClear();
}

int CConfigTextFile::Load(const CString& path) {
    Clear();
    CTextFile file;
    if (!file.Open(path, CTextFile::kRead, CTextFile::kLineEndLf) &&
        !file.Open(TemporaryPathOf(path), CTextFile::kRead, CTextFile::kLineEndLf))
        return 0;
    CString line;
    while (file.ReadLine(line)) {
        const int equals = line.Find(u'=');
        // An empty line has no "=", so the first test settles it and line[0] is not read. "a=b=c"
        // gives the key "a" and the value "b=c".
        if (equals < 0 || line[0] == u'#')
            AppendLoaded(line, CString(), false);
        else
            AppendLoaded(line.Left(equals), line.Mid(equals + 1), true);
    }
    file.Close();
    EndLoad(path);
    return 1;
}

int CConfigTextFile::Write(const CString& path) const {
    return SaveThroughTemporaryFile(
               path,
               [this](const CString& temporary) -> BOOL {
                   CTextFile file;
                   if (!file.Open(temporary, CTextFile::kWrite, CTextFile::kLineEndLf))
                       return FALSE;
                   for (const ConfigPair& pair : m_Pairs) {
                       // An empty value still gets its "=", so that the entry does not come back
                       // as a comment.
                       if (!file.WriteLine(pair.hasValue ? pair.key + u'=' + pair.value : pair.key))
                           return FALSE;
                   }
                   // The result of Close counts as well: a failure there fails the save.
                   return file.Close();
               })
               ? 1
               : 0;
}
