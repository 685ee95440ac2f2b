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
if(MAPLARK_TSAN)
  target_compile_options(maplark_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer
                                                   -Wno-maybe-uninitialized)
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

# The standard headers most files include, precompiled once per target: parsing them is a third to a half of
# the compile time of a library file. A file still includes what it uses; a build configured with
# -DMAPLARK_PCH=OFF checks that it does.
set(MAPLARK_PCH_HEADERS
    <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <filesystem> <fstream> <functional> <limits> <map> <memory> <mutex> <new> <optional> <random> <set>
    <stdexcept> <string> <string_view> <thread> <utility> <vector>)

# maplark_precompile(<target> [<more headers>...])
# Gives the target a precompiled header of MAPLARK_PCH_HEADERS and the headers named.
function(maplark_precompile target)
  if(NOT MAPLARK_PCH)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${MAPLARK_PCH_HEADERS} ${ARGN})
  # Without the time stamp in the precompiled header ccache can cache the files that use it (with sloppiness
  # pch_defines,time_macros, which test.sh sets).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
endfunction()

# maplark_library(<folder> [DEPENDS <targets>...])
# One static library per subsystem folder, named maplark_<folder>, built from every .cpp below the folder.
# Headers are included by their path from the project root: #include "platform/cstring.h".
function(maplark_library folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(maplark_${folder} STATIC ${sources})
  target_include_directories(maplark_${folder} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(maplark_${folder} PUBLIC maplark_options ${ARG_DEPENDS})
  maplark_precompile(maplark_${folder})
endfunction()
