/*
 * Each function throws one exception type by value, so a `catch (CException&)` handler receives
 * it; only the file variant carries details.
 */
#include "platform/base/exceptions.h"

void AfxThrowMemoryException() {
    throw CMemoryException();
}
void AfxThrowUserException() {
    throw CUserException();
}
void AfxThrowInvalidArgException() {
    throw CInvalidArgException();
}
void AfxThrowNotSupportedException() {
    throw CNotSupportedException();
}
void AfxThrowFileException(int cause, LONG osError, const CString& fileName) {
    throw CFileException(cause, osError, fileName);
}
