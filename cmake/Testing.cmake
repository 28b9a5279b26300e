include(GoogleTest)

# The Wine runner and the folder of its prefixes, for the Windows tests of this tree.
set(WINE_RUNNER ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh)
set(WINE_STATE ${CMAKE_BINARY_DIR}/wine)
# Servers whose programs run in another locale, and so in another ANSI code page: Wine takes
# it from LANG when a program starts. The others run in C.UTF-8, which gives Windows-1252.
set(WINE_SERVER_LOCALE_cp932 ja_JP.UTF-8)

# GoogleTest for the tests. A native tree links Debian's built copy (libgtest-dev) when it
# has one; a cross tree builds it from source (GOOGLETEST_SOURCE_DIR) with its own compiler.
macro(find_googletest)
  if(NOT CMAKE_CROSSCOMPILING)
    find_package(GTest CONFIG QUIET)
  endif()
  if(NOT TARGET GTest::gtest_main)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # Its speed does not matter, but unoptimised it leaves every inline function in a
    # section of its own, and each test binary's link then takes seconds to sort them out:
    # -Og costs a second once and saves two in every link.
    if(NOT MSVC)
      target_compile_options(gtest PRIVATE -Og)
    endif()
  endif()
endmacro()

# add_gtest(<name> SOURCES <files...> LIBRARIES <targets...> [PREFIX <text>]
#           [SERVER <name>] [LOCK <names...>] [QUIET <regex>...]
#           [PLACE <regex> <server> ...] [TIMEOUT <regex> <seconds> ...])
# One call per test binary. Natively every case of it becomes one ctest test, discovered by
# running the binary; PREFIX goes before each case's name, for one test source built into
# several binaries. A Windows build cannot run it at build time, so there the cases are read
# from the sources and run in batches (one ctest test per server and time limit, named
# "<name>@<server>", or after its case when it holds one), and a test "<name>.listed"
# checks under Wine that the binary lists exactly those cases (a case made by a helper
# macro would otherwise never run). Each case runs under the Wine runner on the Wine
# server SERVER (default "main"): servers run side by side, each with its own prefix (a
# copy made once per run) and its own display. LOCK names resources of that server that
# the cases take one at a time ("desktop": windows that take the foreground; "hkcr": keys
# that every scan reads). Cases whose name matches one of the QUIET regexes need a server
# where nothing else runs (tight registry loops, full scans, keys at the registry's limits):
# they run on the "quiet" server, one at a time, once the other servers have started.
# PLACE moves the cases matching a regex to another server (with the same locks there), so
# that long chains of locked cases run side by side. A case may run for 300 seconds, or for
# as long as TIMEOUT gives the cases matching a regex. Every regex of QUIET, PLACE and
# TIMEOUT must match at least one case, or the configuration stops: a renamed case never
# changes its server or its time limit unseen. Give QUIET one regex per case (not one
# alternation), so that each is checked.
# value_for_case(<out> <case> <default> [<regex> <value> ...]): the value of the last regex
# that the case's name matches, else the default.
function(value_for_case out case default)
  set(value ${default})
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs regex candidate)
    if(case MATCHES "${regex}")
      set(value ${candidate})
    endif()
  endwhile()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# gtest_cases_in_sources(<out> <sources...>): the cases that the sources define, as a
# --gtest_filter names them ("Suite.Case"; a typed test "Suite/*.Case"), in source order.
# The tree is configured again when a source changes.
function(gtest_cases_in_sources out)
  set(cases)
  foreach(source IN LISTS ARGN)
    if(NOT source MATCHES "\\.(cpp|cc)$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    file(READ ${path} text)
    string(REGEX MATCHALL "(^|[^A-Za-z_0-9])(TYPED_TEST|TEST_F|TEST) *\\( *[A-Za-z_0-9]+ *, *[A-Za-z_0-9]+ *\\)"
      found "${text}")
    foreach(hit IN LISTS found)
      string(REGEX REPLACE "^[^A-Z]*([A-Z_]+) *\\( *([A-Za-z_0-9]+) *, *([A-Za-z_0-9]+).*" "\\1;\\2;\\3"
        parts "${hit}")
      list(GET parts 0 kind)
      list(GET parts 1 suite)
      list(GET parts 2 case)
      if(kind STREQUAL "TYPED_TEST")
        list(APPEND cases "${suite}/*.${case}")
      else()
        list(APPEND cases "${suite}.${case}")
      endif()
    endforeach()
  endforeach()
  set(${out} ${cases} PARENT_SCOPE)
endfunction()

# expect_every_regex_matches(<binary> <cases> <keyword> <regex> [<value>] ...): the cases'
# names are what picks their server and time limit, so a regex that matches none of them
# means a case was renamed or removed, and would then run elsewhere unseen: that stops the
# configuration. QUIET gives regexes only, PLACE and TIMEOUT regexes each with a value.
function(expect_every_regex_matches binary cases keyword)
  set(items ${ARGN})
  while(items)
    list(POP_FRONT items regex)
    if(NOT keyword STREQUAL "QUIET")
      list(POP_FRONT items)
    endif()
    set(matched FALSE)
    foreach(case IN LISTS cases)
      if(case MATCHES "${regex}")
        set(matched TRUE)
        break()
      endif()
    endforeach()
    if(NOT matched)
      message(FATAL_ERROR "add_gtest(${binary}): the ${keyword} regex \"${regex}\" matches "
        "none of its cases; a case it picked was renamed or removed. Rename the regex with "
        "the case, or remove it.")
    endif()
  endwhile()
endfunction()

function(add_gtest name)
  cmake_parse_arguments(ARG "" "PREFIX;SERVER" "SOURCES;LIBRARIES;LOCK;QUIET;PLACE;TIMEOUT"
    ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
  # Each test source pulls in GoogleTest (and on Windows <windows.h>), which costs more to
  # compile than the test itself: a binary's sources compile as one unit, in less than half
  # the time.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
  test_code_options(${name})
  # An empty TEST_PREFIX is a warning since CMake 3.31 (Debian 13): passed only when given.
  set(prefix)
  if(ARG_PREFIX)
    set(prefix TEST_PREFIX "${ARG_PREFIX}")
  endif()
  gtest_cases_in_sources(cases ${ARG_SOURCES})
  expect_every_regex_matches(${name} "${cases}" QUIET ${ARG_QUIET})
  expect_every_regex_matches(${name} "${cases}" PLACE ${ARG_PLACE})
  expect_every_regex_matches(${name} "${cases}" TIMEOUT ${ARG_TIMEOUT})
  if(NOT CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${name} ${prefix})
    return()
  endif()
  reuse_test_headers(${name})
  if(NOT ARG_SERVER)
    set(ARG_SERVER main)
  endif()
  # The cases run in batches: one Wine process per binary, server and time limit. A Wine
  # process costs a tenth of a second of processor time to start, more than most cases take,
  # and a server's cases that take its locks run one at a time anyway.
  set(batches)
  foreach(case IN LISTS cases)
    set(quiet FALSE)
    foreach(regex IN LISTS ARG_QUIET)
      if(case MATCHES "${regex}")
        set(quiet TRUE)
      endif()
    endforeach()
    if(quiet)
      set(server quiet)
      set(locks quiet)
    else()
      value_for_case(server "${case}" ${ARG_SERVER} ${ARG_PLACE})
      set(locks "${ARG_LOCK}")
    endif()
    value_for_case(timeout "${case}" 300 ${ARG_TIMEOUT})
    set(batch ${server}/${timeout})
    if(NOT batch IN_LIST batches)
      list(APPEND batches ${batch})
      set(server_of_${batch} ${server})
      set(locks_of_${batch} "${locks}")
      set(cases_of_${batch})
    endif()
    list(APPEND cases_of_${batch} ${case})
  endforeach()
  # A batch of one case is named after it; the others after the binary and the server,
  # and their time limit where the server has batches of two limits.
  foreach(batch IN LISTS batches)
    set(server ${server_of_${batch}})
    list(LENGTH cases_of_${batch} count)
    if(count EQUAL 1)
      set(test ${ARG_PREFIX}${cases_of_${batch}})
    else()
      set(test ${name}@${server})
      set(same_server ${batches})
      list(FILTER same_server INCLUDE REGEX "^${server}/")
      list(LENGTH same_server batches_of_server)
      if(batches_of_server GREATER 1)
        string(REPLACE "/" "." test "${name}@${batch}s")
      endif()
    endif()
    list(JOIN cases_of_${batch} ":" filter)
    add_test(NAME ${test} COMMAND ${name} --gtest_filter=${filter})
    string(REGEX REPLACE ".*/" "" timeout "${batch}")
    wine_test_properties(${test} ${server} "${locks_of_${batch}}" ${timeout})
  endforeach()

  # The binary's own list of cases against the one read from the sources.
  set(expected ${CMAKE_CURRENT_BINARY_DIR}/${name}.cases)
  list(JOIN cases "\n" text)
  file(WRITE ${expected} "${text}\n")
  add_test(NAME ${name}.listed COMMAND ${CMAKE_COMMAND}
    -D RUNNER=${WINE_RUNNER} -D STATE=${WINE_STATE} -D BINARY=$<TARGET_FILE:${name}>
    -D EXPECTED=${expected}
    -P ${PROJECT_SOURCE_DIR}/cmake/CheckListedTests.cmake)
  wine_test_properties(${name}.listed ${ARG_SERVER} "" 120)
endfunction()

# The code of the tests themselves (not the libraries they test, which keep the tree's
# options) needs no optimisation beyond what keeps GCC's objects small (-Og), and compiles in
# half the time. Clang's -Og is its -O1: the sanitized tree, the one clang tree, builds its
# tests at -O0 instead, in a third of the time, and they still run in about a second. Test
# code is compiled without the min and max macros of <windows.h>, one macro set for all of
# it, so that a Windows tree's test binaries can share precompiled headers
# (reuse_test_headers).
function(test_code_options target)
  if(NOT MSVC)
    target_compile_options(${target} PRIVATE $<IF:$<CXX_COMPILER_ID:Clang>,-O0,-Og>)
  endif()
  target_compile_definitions(${target} PRIVATE NOMINMAX)
endfunction()

# GoogleTest's headers cost more to compile than most test binaries' own code: a Windows
# tree parses them once, into a precompiled header that the test binaries reuse. A copy is
# usable only with the macros it was made with that the C++ and Windows headers look at:
# every test binary is compiled without the min and max macros, and without UNICODE (the
# layer's names would be renamed by <windows.h> with it; the end-to-end driver calls the
# wide functions by their own names). <windows.h> is in it: most test sources of a Windows
# tree include it, and it takes longer to parse than GoogleTest. -Winvalid-pch says so if a
# binary cannot use the copy.
function(reuse_test_headers target)
  set(headers test_headers)
  if(NOT TARGET ${headers})
    set(source ${CMAKE_BINARY_DIR}/${headers}.cpp)
    file(WRITE ${source} "")
    add_library(${headers} STATIC ${source})
    target_link_libraries(${headers} PRIVATE GTest::gtest)
    test_code_options(${headers})
    target_precompile_headers(${headers} PRIVATE <gtest/gtest.h> <windows.h> <string> <vector>)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${headers})
  # Where the copy cannot be used, the headers are read again: GoogleTest's too.
  target_include_directories(${target} PRIVATE
    $<TARGET_PROPERTY:GTest::gtest,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()

# Places one test on a Wine server of this tree, taking the given locks of that server.
function(wine_test_properties test server locks timeout)
  wine_server(${server})
  list(TRANSFORM locks PREPEND "${server}:")
  wine_server_environment(${server} env)
  set_tests_properties(${test} PROPERTIES
    FIXTURES_REQUIRED wine_${server}
    ENVIRONMENT "${env}"
    RESOURCE_LOCK "${locks}"
    TIMEOUT ${timeout})
endfunction()

# The environment of every run on a server: its lane, and its locale where it has one.
function(wine_server_environment server out)
  set(env WINE_RUN_LANE=${server})
  if(DEFINED WINE_SERVER_LOCALE_${server})
    list(APPEND env LANG=${WINE_SERVER_LOCALE_${server}} LC_ALL=${WINE_SERVER_LOCALE_${server}})
  endif()
  set(${out} "${env}" PARENT_SCOPE)
endfunction()

# A Wine server for tests, started once per test run (a copy of the tree's template prefix,
# made once per run) and stopped after its last test. Only recorded here: its start and
# stop tests are made once every test has named its server (add_wine_servers).
function(wine_server server)
  get_property(known GLOBAL PROPERTY WINE_SERVERS)
  if(NOT server IN_LIST known)
    set_property(GLOBAL APPEND PROPERTY WINE_SERVERS ${server})
  endif()
endfunction()

# The start and stop of every server that the tests named, in the top folder, after all
# the others. The quiet server starts after all the others have: each start is a burst of
# Wine processes, and the quiet cases must run where nothing else does.
function(add_wine_servers)
  get_property(servers GLOBAL PROPERTY WINE_SERVERS)
  foreach(server IN LISTS servers)
    wine_server_environment(${server} env)
    add_test(NAME wine_${server}_start COMMAND ${WINE_RUNNER} --state ${WINE_STATE} --start)
    set_tests_properties(wine_${server}_start PROPERTIES
      FIXTURES_SETUP wine_${server} FIXTURES_REQUIRED wine_template TIMEOUT 300
      ENVIRONMENT "${env};WINE_RUN_PRIVATE_DISPLAY=1")
    add_test(NAME wine_${server}_stop COMMAND ${WINE_RUNNER} --state ${WINE_STATE} --stop)
    set_tests_properties(wine_${server}_stop PROPERTIES
      FIXTURES_CLEANUP wine_${server} ENVIRONMENT "${env}")
  endforeach()
  if(quiet IN_LIST servers)
    set(others ${servers})
    list(REMOVE_ITEM others quiet)
    list(TRANSFORM others PREPEND wine_)
    list(TRANSFORM others APPEND _start)
    set_tests_properties(wine_quiet_start PROPERTIES DEPENDS "${others}")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL add_wine_servers)
