// Version resources of files. The one file that carries a version resource is the program's own module
// (GetModuleFileNameW); its strings lie under "\StringFileInfo\041104b0\" (Japanese, Unicode):
// "ProductVersion" and "FileVersion" in the form "1, 0, 0, 0" with the four figures of the version that
// the build compiles in, and "ProductName".
#pragma once

#include "platform/base/wintypes.h"

// The last error of a file that exists but carries no version resource.
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;

using PUINT = UINT*;

// Bytes of the file's version information (handle receives 0); 0 with the last error set when the file
// carries none (ERROR_RESOURCE_TYPE_NOT_FOUND).
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, DWORD* handle);
// Copies the version information into a block of at least the size above. FALSE with the last error set
// when the file carries none, or with ERROR_INSUFFICIENT_BUFFER when the block is smaller.
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD size, LPVOID data);
// Finds a string value by its path, "\StringFileInfo\<language and code page>\<name>" (any case): value
// receives a pointer into the block, to the NUL-terminated text, and length its characters with the NUL.
// FALSE, a null value and a length of 0 when the block holds no such value.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* value, PUINT length);
