# Compile options shared by every target of the project.
add_library(maplark_options INTERFACE)
target_compile_options(maplark_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
# GCC 12 reports false overlaps and out-of-bounds sizes inside libstdc++'s string and vector algorithms when
# optimising (GCC bugs 105329, 105651); the sanitizer build checks the real bounds.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(maplark_options INTERFACE -Wno-restrict -Wno-stringop-overread -Wno-stringop-overflow)
endif()
# clang links with lld where it is installed: the sanitized programs link in a third of the time GNU ld takes.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  find_program(MAPLARK_LLD ld.lld)
  if(MAPLARK_LLD)
    target_link_options(maplark_options INTERFACE -fuse-ld=lld)
  endif()
endif()
# GCC uses a precompiled header only where the macros match: SDL2's flags define _REENTRANT in the libraries
# from the audio up, so every file defines it where GCC's precompiled headers are used.
# The false out-of-bounds reports that GCC 12 then makes inside libstdc++ are left out of that build.
if(MAPLARK_PCH AND MAPLARK_PCH_GCC AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_definitions(maplark_options INTERFACE _REENTRANT)
  target_compile_options(maplark_options INTERFACE -Wno-array-bounds)
endif()
if(MAPLARK_WERROR)
  target_compile_options(maplark_options INTERFACE -Werror)
endif()
# The sanitized build: AddressSanitizer and UndefinedBehaviorSanitizer.
if(MAPLARK_SANITIZE)
  target_compile_options(maplark_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
  target_link_options(maplark_options INTERFACE -fsanitize=address,undefined)
endif()
# The thread build: ThreadSanitizer, which cannot be combined with AddressSanitizer. Its instrumentation makes
# GCC report false uninitialised members inside libstdc++ (optional<vector> moved by std::sort); the
# test build checks those with the other sanitizers.
# A target that is only compiled, never linked or run (the GCC check of the test files, tests/), sets its
# own property MAPLARK_UNINSTRUMENTED and is compiled without the instrumentation: the choice is the
# target's alone, so no other target that compiles the same files can take it.
if(MAPLARK_TSAN)
  set(instrumented "$<NOT:$<BOOL:$<TARGET_PROPERTY:MAPLARK_UNINSTRUMENTED>>>")
  target_compile_options(maplark_options INTERFACE "$<${instrumented}:-fsanitize=thread>"
                                                   -fno-omit-frame-pointer -Wno-maybe-uninitialized)
  target_link_options(maplark_options INTERFACE -fsanitize=thread)
endif()
# The fuzzing harnesses (clang only, on top of the sanitized build): every library and fixture also carries
# libFuzzer's coverage hooks, so that one compilation serves the unit tests, which link the sanitizers'
# runtime alone (its empty hooks answer the coverage calls), and the harnesses, which link libFuzzer itself
# (tests/fuzz/CMakeLists.txt).
if(MAPLARK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MAPLARK_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
  endif()
  target_compile_options(maplark_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# The standard headers most files include, precompiled: parsing them is a third to a half of the compile time
# of a library file. A file still includes what it uses; a build configured with -DMAPLARK_PCH=OFF checks
# that it does.
set(MAPLARK_PCH_HEADERS
    <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <filesystem> <fstream> <functional> <limits> <map> <memory> <mutex> <new> <optional> <random> <set>
    <stdexcept> <string> <string_view> <thread> <utility> <vector>)

# maplark_test_options(<target>)
# In the sanitized build, a test file's own code is assertions and set-up: optimising it and giving it
# libFuzzer's coverage hooks (no harness links it) cost most of its compile time; unoptimised it compiles in
# 40 % less and the sanitizers check it all the same. The code under test keeps -O1. So in the thread build,
# where GCC compiles a test file unoptimised in a fifth less time and ThreadSanitizer sees its accesses alike.
function(maplark_test_options target)
  if(MAPLARK_TSAN OR (MAPLARK_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
    target_compile_options(${target} PRIVATE -O0)
    if(MAPLARK_FUZZ)
      target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
    endif()
  endif()
endfunction()

# maplark_precompile(<target> [TESTS])
# Gives the target the precompiled standard headers under clang; a test program (TESTS) also GoogleTest's,
# most of what clang parses in a test file. Every target shares one precompiled header, compiled once for
# the code and once for the tests (a macro that a target defines beyond it is allowed; the header itself
# defines none). GCC's builds (the thread build, the Release build) do without unless MAPLARK_PCH_GCC asks
# for them: GCC 12 reports false out-of-bounds accesses inside libstdc++'s strings when their headers come
# precompiled, and keeping its warnings as they are is what those builds are for, beside their own checks.
# ./run.sh asks for them: a first build of the program takes 40 % less there.
function(maplark_precompile target)
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  set(clang FALSE)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(clang TRUE)
  endif()
  if(NOT MAPLARK_PCH OR NOT (clang OR MAPLARK_PCH_GCC))
    return()
  endif()
  set(shared maplark_pch)
  if(ARG_TESTS)
    set(shared maplark_test_pch)
  endif()
  if(NOT TARGET ${shared})
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/${shared}.cpp CONTENT "")
    add_library(${shared} OBJECT ${PROJECT_BINARY_DIR}/${shared}.cpp)
    target_link_libraries(${shared} PRIVATE maplark_options)
    if(ARG_TESTS)
      target_link_libraries(${shared} PRIVATE GTest::gtest GTest::gmock)
      target_precompile_headers(${shared} PRIVATE ${MAPLARK_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
      maplark_test_options(${shared})
    else()
      target_precompile_headers(${shared} PRIVATE ${MAPLARK_PCH_HEADERS})
    endif()
    # Without the time stamp in the precompiled header ccache can cache the files that use it (with sloppiness
    # pch_defines,time_macros, which test.sh sets).
    if(clang)
      target_compile_options(${shared} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${shared})
  if(clang)
    target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
endfunction()

# maplark_library(<folder> [DEPENDS <targets>...])
# One static library per subsystem folder, named maplark_<folder>, built from every .cpp below the folder
# (a part of a folder passes its own name: platform/base/ builds maplark_platform_base).
# Headers are included by their path from the project root: #include "platform/base/cstring.h".
function(maplark_library folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(maplark_${folder} STATIC ${sources})
  target_include_directories(maplark_${folder} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(maplark_${folder} PUBLIC maplark_options ${ARG_DEPENDS})
  maplark_precompile(maplark_${folder})
endfunction()
