# Checks the thread build's choice of test files (cmake/ThreadTestChoice.cmake) on sample files written into
# WORK/tests/: a file that uses an entry is taken, for every entry; one that names it only in a comment, a
# literal or inside a longer name is not; a use after such a mention is still seen; a use in a header of the
# tests, at any depth, or in the source of a fixture header takes in the files that include it. Then checks
# that every place in the program and the fixtures that starts a thread counts itself (NoteThreadReached),
# which the test build's check of the choice relies on.
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_ROOT}/cmake/ThreadTestChoice.cmake)

set(tests ${WORK}/tests)
file(REMOVE_RECURSE ${WORK})
set(problems)

# expect(<taken or out> <file>...): the choice over each file alone.
function(expect outcome)
  foreach(file IN LISTS ARGN)
    set(files ${tests}/${file})
    maplark_thread_test_files(files ${tests})
    if(outcome STREQUAL "taken" AND NOT files)
      set(problem "${file} was left out")
    elseif(outcome STREQUAL "out" AND files)
      set(problem "${file} was taken")
    else()
      continue()
    endif()
    file(READ ${tests}/${file} text)
    string(APPEND problems "${problem}:\n${text}\n")
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

# Every entry, as a call and as a type. An entry that stands for the names that begin with it is tried with
# one of them, and no longer name ending in it takes a file in.
set(index 0)
foreach(entry IN LISTS MAPLARK_THREAD_ENTRIES)
  math(EXPR index "${index} + 1")
  string(REPLACE "*" "Sample" name "${entry}")
  set(longer "${name}Like")
  if(entry MATCHES "\\*$")
    set(longer "Other${name}")
  endif()
  file(WRITE ${tests}/entry/uses_${index}_test.cpp "// Reaches a thread.\nTEST(EntryTest, Uses) {\n    ${name}(nullptr);\n}\n")
  file(WRITE ${tests}/entry/declares_${index}_test.cpp "TEST(EntryTest, Declares) {\n    ${name} object;\n}\n")
  file(WRITE ${tests}/entry/says_${index}_test.cpp
       "// ${name}(nullptr) would start a thread.\n/* so would\n   ${name} */\n"
       "TEST(EntryTest, Says) {\n    const char* text = \"${name}(nullptr)\";\n    Other${name}Call();\n"
       "    ${longer}();\n    const char quote = '\"';\n}\n")
  file(WRITE ${tests}/entry/says_then_uses_${index}_test.cpp
       "// ${name} in a comment first.\nTEST(EntryTest, SaysThenUses) {\n"
       "    Log(\"see http://example/${name}\", 1'000); ${name}(nullptr); // and after\n}\n")
  expect(taken entry/uses_${index}_test.cpp entry/declares_${index}_test.cpp
         entry/says_then_uses_${index}_test.cpp)
  expect(out entry/says_${index}_test.cpp)
endforeach()

# The headers of the tests and the fixtures' sources.
file(WRITE ${tests}/support/threaded_support.h "#pragma once\ninline void Go() { AfxBeginThread(nullptr, nullptr); }\n")
file(WRITE ${tests}/support/quiet_support.h "#pragma once\n// AfxBeginThread is not called here.\ninline void Stay() {}\n")
file(WRITE ${tests}/support/nested_support.h "#pragma once\n#include \"tests/support/threaded_support.h\"\n")
file(WRITE ${tests}/support/cycle_a.h "#pragma once\n#include \"cycle_b.h\"\n")
file(WRITE ${tests}/support/cycle_b.h "#pragma once\n#include \"cycle_a.h\"\ninline void Loop() { StartSearch(); }\n")
file(WRITE ${tests}/fixtures/talker.h "#pragma once\nclass CTalker {\npublic:\n    void Talk();\n};\n")
file(WRITE ${tests}/fixtures/talker.cpp "#include \"tests/fixtures/talker.h\"\nvoid CTalker::Talk() { std::thread([] {}).join(); }\n")
file(WRITE ${tests}/fixtures/plain.h "#pragma once\nint Plain();\n")
file(WRITE ${tests}/fixtures/plain.cpp "#include \"tests/fixtures/plain.h\"\nint Plain() { return 1; }\n")
file(WRITE ${tests}/program/threads.h "#pragma once\nvoid AfxBeginThread();\n")
file(WRITE ${tests}/sample/by_root_path_test.cpp "#include \"tests/support/threaded_support.h\"\nTEST(S, T) { Go(); }\n")
file(WRITE ${tests}/sample/by_angle_brackets_test.cpp "#include <tests/support/threaded_support.h>\nTEST(S, T) { Go(); }\n")
file(WRITE ${tests}/sample/nested_test.cpp "#include \"tests/support/nested_support.h\"\nTEST(S, T) { Go(); }\n")
file(WRITE ${tests}/sample/cycle_test.cpp "#include \"tests/support/cycle_a.h\"\nTEST(S, T) { Loop(); }\n")
file(WRITE ${tests}/sample/fixture_source_test.cpp "#include \"tests/fixtures/talker.h\"\nTEST(S, T) { CTalker().Talk(); }\n")
file(WRITE ${tests}/support/beside_test.cpp "#include \"threaded_support.h\"\nTEST(S, T) { Go(); }\n")
file(WRITE ${tests}/sample/quiet_test.cpp "#include \"tests/support/quiet_support.h\"\n#include \"tests/fixtures/plain.h\"\nTEST(S, T) { Stay(); Plain(); }\n")
# A header of the program (not of the tests) is not followed: nearly every file includes one that leads to a
# thread somewhere.
file(WRITE ${tests}/sample/program_header_test.cpp "#include \"program/threads.h\"\nTEST(S, T) {}\n")
file(MAKE_DIRECTORY ${WORK}/program)
file(RENAME ${tests}/program/threads.h ${WORK}/program/threads.h)
# A raw string with a delimiter is not taken apart: the whole text counts.
file(WRITE ${tests}/sample/raw_string_test.cpp "auto text = R\"x(a \")\" b)x\";\n// AfxBeginThread\n")
file(WRITE ${tests}/sample/plain_raw_string_test.cpp "auto text = R\"(a \" // AfxBeginThread)\";\nTEST(S, T) {}\n")
file(WRITE ${tests}/sample/raw_string_then_use_test.cpp "auto text = R\"(a \" b)\"; AfxBeginThread(nullptr, nullptr);\n")
expect(taken sample/by_root_path_test.cpp sample/by_angle_brackets_test.cpp sample/nested_test.cpp sample/cycle_test.cpp
       sample/fixture_source_test.cpp support/beside_test.cpp sample/raw_string_test.cpp
       sample/raw_string_then_use_test.cpp)
expect(out sample/quiet_test.cpp sample/program_header_test.cpp sample/plain_raw_string_test.cpp)

# Every file of the program, its tools and the fixtures that starts a thread counts itself.
set(starts "(^|[^A-Za-z0-9_])(std::j?thread[ \t]*[({]|std::j?thread[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*[({]|std::async[ \t]*\\(|pthread_create[ \t]*\\(|SDL_CreateThread[A-Za-z]*[ \t]*\\(|SDL_OpenAudio[A-Za-z]*[ \t]*\\(|SDL_AddTimer[ \t]*\\()")
file(GLOB_RECURSE sources ${SOURCE_ROOT}/platform/*.cpp ${SOURCE_ROOT}/common/*.cpp ${SOURCE_ROOT}/map/*.cpp
     ${SOURCE_ROOT}/terrain/*.cpp ${SOURCE_ROOT}/road/*.cpp ${SOURCE_ROOT}/route/*.cpp ${SOURCE_ROOT}/engine/*.cpp
     ${SOURCE_ROOT}/skin/*.cpp ${SOURCE_ROOT}/search/*.cpp ${SOURCE_ROOT}/points/*.cpp ${SOURCE_ROOT}/app/*.cpp
     ${SOURCE_ROOT}/mainmap/*.cpp ${SOURCE_ROOT}/program/*.cpp ${SOURCE_ROOT}/tools/*.cpp
     ${SOURCE_ROOT}/tests/fixtures/*.cpp)
set(starting 0)
foreach(source IN LISTS sources)
  file(READ ${source} text)
  maplark_strip_comments_and_literals("${text}" code)
  if(code MATCHES "${starts}")
    math(EXPR starting "${starting} + 1")
    if(NOT code MATCHES "NoteThreadReached[ \t]*\\(")
      string(APPEND problems "${source} starts a thread without NoteThreadReached()\n")
    endif()
  endif()
endforeach()
if(starting EQUAL 0)
  string(APPEND problems "no file of the program was seen to start a thread\n")
endif()

if(problems)
  message(FATAL_ERROR "${problems}")
endif()
message(STATUS "The thread build's choice takes every entry's use, and every thread start counts itself")
