# The thread build's choice of test files. ThreadSanitizer can find a race only where a second thread runs,
# and compiling a test file under it costs as much as compiling the code it tests, so the thread build takes
# only the test files that reach a thread. Both builds make the choice here: the thread build compiles what it
# takes, and the test build checks, as its tests run, that every test that reached a thread came from a file
# taken (tests/thread_choice).
#
# A test file is taken when its code names one of the entries below as a whole word, or includes a header of
# the tests (tests/..., or one beside it) that does, or a fixture header whose source beside it
# (tests/fixtures/<name>.cpp) does, at any depth. Comments and string and character literals are left out
# before the names are looked for, so a name said only in a comment takes nothing in; a file whose literals
# cannot be told apart with certainty (a raw string with a delimiter) is read whole, so that in doubt it is
# taken. An entry ending in * stands for every name that begins with what precedes it.
#
# The entries: every call through which a test starts a thread or hands work to one that runs for the whole
# process, from the calls that start one up to the program-level calls that lead there. Each of those calls
# also counts itself (NoteThreadReached, platform/base/thread_reach.h), which is how the test build finds a
# test that reaches a thread by a name missing here.
set(MAPLARK_THREAD_ENTRIES
    # a thread of the test's own, and the fixtures that start one (the pseudo-terminal's talker)
    std::thread std::jthread std::async pthread_create
    # the framework's worker threads
    AfxBeginThread CWinThread
    # the audio engine, whose thread delivers the wave callbacks and whose sinks render on a clock thread or
    # on SDL's audio thread
    CAudioEngine CAudioBackend CNullAudioSink CSdlAudioOutput SetAudioBackend UseSdlAudio WaitForWaveCallbacks
    waveOut* mixer* PlaySound* sndPlaySound KeepAudioLevels StopKeepingAudioLevels
    # the watches of the close signals, of a second start and of the storage card, and the application run
    # that installs the card's watch (AfxWinMain, also under an input script)
    InstallCloseSignals CreateInstanceMutex ActivateRunningInstance InstallStorageCardWatch AfxWinMain
    RunHeadlessScript
    # the voice players, the button click and the volume, on the audio engine and voice worker threads
    PlayVoice PlayVoiceList StopVoice StopVoiceList PlayClickSound LoadClickSound FreeClickSound GetVolume
    SetVolume GetSpeakerMute SetSpeakerMute GetWaveOutMute SetWaveOutMute OpenMixer CloseMixer
    # the route searches on a worker thread, from the route engine, the map engine and the controller, whose
    # guidance searches again on the fixes that follow (a route to the goal, a reroute off the route)
    StartSearch StartReroute SearchRoute Reroute StartRouteSearch RequestReroute StartCarGuidance
    StartCarGuidanceFrom StartWalkGuidance StartTestRun ResumeGuidance
    # the map engine's drawing thread
    DrawMapAsync)

# The regular expression of the entries: one of their names bounded by characters that cannot belong to a
# name.
function(maplark_thread_entries_pattern variable)
  set(names)
  foreach(entry IN LISTS MAPLARK_THREAD_ENTRIES)
    string(REGEX REPLACE "([.+?^$()|])" "\\\\\\1" name "${entry}")
    string(REGEX REPLACE "\\*$" "[A-Za-z0-9_]*" name "${name}")
    list(APPEND names "${name}")
  endforeach()
  list(JOIN names "|" names)
  set(${variable} "(^|[^A-Za-z0-9_])(${names})([^A-Za-z0-9_]|$)" PARENT_SCOPE)
endfunction()

# The code of a source text without its comments and its string and character literals (each becomes a
# space). Digit separators (1'000) go first, so that they are not read as character literals.
function(maplark_strip_comments_and_literals text variable)
  set(c "[^'\\\\\n]")
  set(raw_string "R\"\\([^)]*\\)+([^)\"][^)]*\\)+)*\"")
  set(string_literal "\"[^\"\\\\\n]*(\\\\.[^\"\\\\\n]*)*\"")
  set(char_literal "'(${c}${c}?${c}?${c}?|\\\\[^\n]${c}?${c}?${c}?${c}?${c}?${c}?${c}?${c}?)'")
  set(line_comment "//[^\n]*")
  set(block_comment "/\\*[^*]*\\*+([^*/][^*]*\\*+)*/")
  string(REGEX REPLACE "([0-9A-Fa-f])'([0-9A-Fa-f])" "\\1\\2" text "${text}")
  string(REGEX REPLACE "([0-9A-Fa-f])'([0-9A-Fa-f])" "\\1\\2" text "${text}")
  string(REGEX REPLACE "${raw_string}|${string_literal}|${char_literal}|${line_comment}|${block_comment}" " "
                       text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# What one file says for itself: whether its code names an entry, and the files of the tests it includes (by
# their path from the project's root, or beside it) with the source of a fixture header. Includes are read
# from the whole text: one inside a comment is followed too. Kept for the rest of the run.
function(maplark_thread_file_facts file tests_root names_entry included)
  get_property(known GLOBAL PROPERTY "MAPLARK_THREAD_NAMES_ENTRY:${file}" SET)
  if(NOT known)
    file(READ ${file} text)
    if(text MATCHES "R\"[^(]")
      set(code "${text}")
    else()
      maplark_strip_comments_and_literals("${text}" code)
    endif()
    maplark_thread_entries_pattern(pattern)
    set(names FALSE)
    if(code MATCHES "${pattern}")
      set(names TRUE)
    endif()
    get_filename_component(folder ${file} DIRECTORY)
    get_filename_component(root "${tests_root}" DIRECTORY)
    string(REGEX MATCHALL "#[ \t]*include[ \t]*[\"<][^\">\n]+[\">]" includes "${text}")
    set(files)
    foreach(include IN LISTS includes)
      string(REGEX REPLACE "^#[ \t]*include[ \t]*[\"<]([^\">\n]+)[\">]$" "\\1" path "${include}")
      foreach(candidate "${root}/${path}" "${folder}/${path}")
        get_filename_component(candidate "${candidate}" ABSOLUTE)
        string(FIND "${candidate}" "${tests_root}/" at)
        if(at EQUAL 0 AND EXISTS "${candidate}")
          list(APPEND files "${candidate}")
          get_filename_component(candidate_folder "${candidate}" DIRECTORY)
          get_filename_component(stem "${candidate}" NAME_WLE)
          if(candidate_folder STREQUAL "${tests_root}/fixtures" AND EXISTS "${candidate_folder}/${stem}.cpp")
            list(APPEND files "${candidate_folder}/${stem}.cpp")
          endif()
        endif()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES files)
    set_property(GLOBAL PROPERTY "MAPLARK_THREAD_NAMES_ENTRY:${file}" ${names})
    set_property(GLOBAL PROPERTY "MAPLARK_THREAD_INCLUDED:${file}" "${files}")
  endif()
  get_property(names GLOBAL PROPERTY "MAPLARK_THREAD_NAMES_ENTRY:${file}")
  get_property(files GLOBAL PROPERTY "MAPLARK_THREAD_INCLUDED:${file}")
  set(${names_entry} ${names} PARENT_SCOPE)
  set(${included} "${files}" PARENT_SCOPE)
endfunction()

# Whether the file, or a file of the tests it includes at any depth, names an entry; `read` gets every file
# looked at.
function(maplark_file_reaches_thread file tests_root variable read)
  set(answer FALSE)
  set(seen ${file})
  set(queue ${file})
  while(queue)
    list(POP_FRONT queue current)
    maplark_thread_file_facts(${current} ${tests_root} names included)
    if(names)
      set(answer TRUE)
    endif()
    foreach(next IN LISTS included)
      list(FIND seen ${next} at)
      if(at EQUAL -1)
        list(APPEND seen ${next})
        list(APPEND queue ${next})
      endif()
    endforeach()
  endwhile()
  set(${variable} ${answer} PARENT_SCOPE)
  set(${read} ${seen} PARENT_SCOPE)
endfunction()

# maplark_thread_test_files(<list variable> <tests root> [READ <variable>])
# Keeps the files of the list that reach a thread; READ gets every file the choice looked at, the test files
# and the headers and fixture sources they include, for the configure step to depend on.
function(maplark_thread_test_files variable tests_root)
  cmake_parse_arguments(ARG "" "READ" "" ${ARGN})
  get_filename_component(tests_root "${tests_root}" ABSOLUTE)
  set(kept)
  set(all_read)
  foreach(file IN LISTS ${variable})
    get_filename_component(file "${file}" ABSOLUTE)
    maplark_file_reaches_thread(${file} ${tests_root} reaches read)
    list(APPEND all_read ${read})
    if(reaches)
      list(APPEND kept ${file})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES all_read)
  set(${variable} ${kept} PARENT_SCOPE)
  if(ARG_READ)
    set(${ARG_READ} ${all_read} PARENT_SCOPE)
  endif()
endfunction()

# maplark_thread_build_test_files(<list variable> <tests root> <folder> [READ <variable>])
# The test files of tests/<folder>/ that the thread build compiles: those that reach a thread, less the ones
# left out on purpose (MAPLARK_THREAD_TEST_LEFT_OUT, a regular expression).
function(maplark_thread_build_test_files variable tests_root folder)
  cmake_parse_arguments(ARG "" "READ" "" ${ARGN})
  file(GLOB_RECURSE sources ${tests_root}/${folder}/*.cpp)
  if(MAPLARK_THREAD_TEST_LEFT_OUT)
    list(FILTER sources EXCLUDE REGEX "${MAPLARK_THREAD_TEST_LEFT_OUT}")
  endif()
  maplark_thread_test_files(sources ${tests_root} READ read)
  set(${variable} ${sources} PARENT_SCOPE)
  if(ARG_READ)
    set(${ARG_READ} ${read} PARENT_SCOPE)
  endif()
endfunction()

# Run as a script (cmake -DTESTS_ROOT=<tests> -DFOLDERS=<folder>,<folder>... -DLEFT_OUT=<expression>
# -DOUTPUT=<file> -P this file), it writes the thread build's test files of those folders, by their path below
# the tests' root, one C++ string literal a line, for the test build's check (tests/thread_choice); the file
# is rewritten only when the choice changes.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)
  set(MAPLARK_THREAD_TEST_LEFT_OUT "${LEFT_OUT}")
  string(REPLACE "," ";" FOLDERS "${FOLDERS}")
  set(content "")
  foreach(folder IN LISTS FOLDERS)
    maplark_thread_build_test_files(taken ${TESTS_ROOT} ${folder})
    foreach(file IN LISTS taken)
      file(RELATIVE_PATH file ${TESTS_ROOT} ${file})
      string(APPEND content "\"${file}\",\n")
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${content}" @ONLY)
endif()
