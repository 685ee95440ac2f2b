// Saving a file so that its previous content survives any failure: the new content goes to the path with
// "_tmp" appended, every write, the flush to the medium and the close are checked, and only then is the old
// file deleted and the new one moved into its place. A reader that cannot open the file falls back to the
// "_tmp" twin, which then holds the complete new content.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

inline constexpr const char16_t* kTemporaryFileSuffix = u"_tmp";

// path + "_tmp".
CString TemporaryPathOf(const CString& path);

// Writes the whole temporary file at the given path; TRUE only when every byte is on the medium and the
// file is closed.
using TemporaryFileWriter = std::function<BOOL(const CString& temporaryPath)>;

// Replaces the file at path with what write puts into path + "_tmp". Answers TRUE when the new content
// stands under path. FALSE when:
// - path is empty, or the temporary file could not be written completely: the partial temporary file is
//   removed and the old file is kept as it was;
// - the old file could not be deleted: the old file is kept;
// - the new file could not be moved into place after the old one was deleted: the complete new content
//   stays under path + "_tmp", where loading finds it and the next save gives it its name back.
// When path is missing but path + "_tmp" exists (a save cut short after the delete), that twin is moved to
// path first, so the only copy is never overwritten; FALSE when that move fails.
BOOL SaveThroughTemporaryFile(const CString& path, const TemporaryFileWriter& write);

// The same with a block of bytes as the new content.
BOOL SaveBytesThroughTemporaryFile(const CString& path, const void* bytes, std::size_t count);

// Removes a file saved that way together with its "_tmp" twin, so that no reader falls back to an older
// content. TRUE when neither stands any more (one that was not there counts as removed).
BOOL DeleteWithTemporaryTwin(const CString& path);

// Puts new content in place of a file that other processes may write or read at the same moment (a file of
// a program folder that several copies of the program use at once). The content goes to a temporary file
// named for this process and is then moved into place whole: a reader finds the old file, for a moment
// none, or the new one, never one cut short, and no process moves another's unfinished file into place.
// TRUE when the new content stands under path; FALSE when it could not be written whole, or the old file
// could not be deleted, or another process put its own file in place first; the temporary file is removed
// then.
BOOL ReplaceSharedFile(const CString& path, const void* bytes, std::size_t count);

// Removes what ReplaceSharedFile left of path in processes that ended between writing their temporary file
// and moving it into place: the files named path + "_tmp" + the id of a process that no longer runs. Those
// of running processes (this one's included) and names that ReplaceSharedFile never makes stay. A file that
// cannot be removed stays too.
void RemoveAbandonedSharedTemporaries(const CString& path);

// Reads the whole file: FALSE when it is missing, a folder, larger than one read takes, or cannot be read
// to its end.
BOOL ReadWholeFile(const CString& path, std::vector<std::uint8_t>& bytes);
