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

# add_gtest(<name> SOURCES <files...> LIBRARIES <targets...>
#           [SERVER <name>] [LOCK <names...>] [TIMEOUT <seconds>])
# One call per test binary, and one ctest test of the same name that runs all its cases in
# one process, in every tree: under Wine a process costs a tenth of a second of processor
# time to start, and under the sanitizers a few hundredths, more than most cases take (a
# failed case is named in the test's output). In a Windows tree it runs under the Wine
# runner on the Wine server SERVER (default "main"): servers run side by side, each with its
# own prefix (a copy made once per run), its own display and, where it has one, its own
# locale. A case that needs another server goes into a binary of its own. LOCK
# names resources of that server that the binary takes while it runs ("desktop": windows
# that take the foreground; "hkcr": keys that every scan reads). The "quiet" server runs one
# binary at a time, once the other servers have started, for cases that need the registry
# and the processor to themselves. A binary may run for 300 seconds, or for TIMEOUT.
# docs/TESTING.md says which binary a new case goes into.
function(add_gtest name)
  cmake_parse_arguments(ARG "" "SERVER;TIMEOUT" "SOURCES;LIBRARIES;LOCK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
  # Each test source pulls in GoogleTest (and on Windows <windows.h>), which costs more to
  # compile than the test itself: a binary's sources compile as one unit, in less than half
  # the time.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
  test_code_options(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(NOT CMAKE_CROSSCOMPILING)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    return()
  endif()
  reuse_test_headers(${name})
  if(NOT ARG_SERVER)
    set(ARG_SERVER main)
  endif()
  wine_test_properties(${name} ${ARG_SERVER} "${ARG_LOCK}" ${ARG_TIMEOUT})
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
# layer's names would be renamed by <windows.h> with it; the end-to-end tests call the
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
  # The copy was made with GoogleTest's macros, which a target that does not link it lacks;
  # where the copy cannot be used, the headers are read again: GoogleTest's too.
  foreach(property IN ITEMS COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES)
    set_property(TARGET ${target} APPEND PROPERTY ${property}
      $<TARGET_PROPERTY:GTest::gtest,INTERFACE_${property}>)
  endforeach()
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()

# Places one test on a Wine server of this tree, taking the given locks of that server; on
# the quiet server, the whole server.
function(wine_test_properties test server locks timeout)
  wine_server(${server})
  if(server STREQUAL "quiet")
    set(locks all)
  endif()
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
