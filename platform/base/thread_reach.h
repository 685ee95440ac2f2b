// A count, for each thread, of the calls it made that start a thread or hand work to one that runs for the
// whole process (AfxBeginThread, the audio engine and its sinks, the watches of the close signals, of a
// second start and of the storage card). The program never reads it: the tests do, to find a test that
// reaches a thread from a test file that the thread build does not compile.
#pragma once

#include <cstdint>

void NoteThreadReached();
// The calls counted on the calling thread so far.
std::uint64_t ThreadsReachedFromThisThread();
