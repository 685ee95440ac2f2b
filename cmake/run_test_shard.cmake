# cmake -DPROGRAM=<test program> -DSHARD=<index> -DSHARDS=<count> -P run_test_shard.cmake
# Runs the SHARD-th of SHARDS shares of a GoogleTest program's tests (every SHARDS-th test in the order the
# program lists them, from the SHARD-th) in one process, and fails when the program fails. The share is
# passed as --gtest_filter, not by GoogleTest's sharding variables, which the program's own child processes
# would inherit (a test that starts its program again for one helper test would find it sharded away).
# A filter in GTEST_FILTER still applies: the listing follows it.
foreach(variable PROGRAM SHARD SHARDS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "run_test_shard.cmake: ${variable} is not set")
  endif()
endforeach()

execute_process(COMMAND ${PROGRAM} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed: ${result}")
endif()

# The listing gives each suite ("Suite." at the line's start) and then its tests, indented; parameterised
# ones carry their parameters in a comment after a '#', which may hold anything (semicolons and brackets,
# which a CMake list would take for its own) and goes first.
string(REGEX REPLACE "#[^\n]*" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(index 0)
set(names)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #]+)")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ #]+)")
    math(EXPR share "${index} % ${SHARDS}")
    if(share EQUAL SHARD)
      list(APPEND names "${suite}${CMAKE_MATCH_1}")
    endif()
    math(EXPR index "${index} + 1")
  endif()
endforeach()

if(NOT names)
  message(STATUS "${PROGRAM}: no tests in shard ${SHARD} of ${SHARDS}")
  return()
endif()
list(JOIN names ":" filter)
execute_process(COMMAND ${PROGRAM} --gtest_filter=${filter} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM}, shard ${SHARD} of ${SHARDS}, failed: ${result}")
endif()
