// The framework's exception types.
//
// How they are thrown and caught, everywhere in the program:
// - They are thrown by value and caught by reference: `catch (CException& e) { e.Delete(); ... }`.
//   `Delete()` is kept so that handlers read as on the device; it does nothing, the object is the catch's
//   own.
// - Every allocation failure is a `CMemoryException`. The layer replaces the global operator new so that a
//   failed allocation anywhere (a `new`, a std container) throws one. It derives from std::bad_alloc as
//   well, so standard code that expects bad_alloc still sees one, and a `catch (CException&)` handler of a
//   screen or of the start-up sees every allocation failure.
#pragma once

#include "platform/base/cstring.h"

#include <new>
#include <stdexcept>

class CException {
public:
    virtual ~CException() = default;
    // The exception object belongs to the catch clause; kept for handlers written as on the device.
    void Delete() {}
    virtual const char* What() const noexcept { return "framework exception"; }
};

class CMemoryException : public CException, public std::bad_alloc {
public:
    const char* What() const noexcept override { return "out of memory"; }
    const char* what() const noexcept override { return What(); }
};

class CUserException : public CException {
public:
    const char* What() const noexcept override { return "user exception"; }
};

// An index outside a growable array, or a bad argument to a framework call.
class CInvalidArgException : public CException {
public:
    const char* What() const noexcept override { return "invalid argument"; }
};

class CNotSupportedException : public CException {
public:
    const char* What() const noexcept override { return "not supported"; }
};

class CFileException : public CException {
public:
    enum Cause {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    CFileException() = default;
    CFileException(int cause, LONG osError, const CString& fileName = CString())
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
    const char* What() const noexcept override { return "file exception"; }

    int m_cause = none;
    LONG m_lOsError = -1;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, const CString& fileName = CString());
