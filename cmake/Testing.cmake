include(GoogleTest)

# add_gtest(<name> SOURCES <files...> LIBRARIES <targets...> [FIXTURES <names...>]
#           [PREFIX <text>])
# PREFIX goes before each case's name, for one test source built into several binaries.
# Natively the cases are discovered by running the binary. A Windows build cannot run it at
# build time, so there the cases are read from the sources, and each runs under the Wine
# runner in the private prefix that the wine_prefix fixture sets up.
function(add_gtest name)
  cmake_parse_arguments(ARG "" "PREFIX" "SOURCES;LIBRARIES;FIXTURES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
  if(CMAKE_CROSSCOMPILING)
    gtest_add_tests(TARGET ${name} SOURCES ${ARG_SOURCES} TEST_LIST cases
      TEST_PREFIX "${ARG_PREFIX}")
    set_tests_properties(${cases} PROPERTIES
      FIXTURES_REQUIRED "wine_prefix;${ARG_FIXTURES}" TIMEOUT 300)
  else()
    gtest_discover_tests(${name} TEST_PREFIX "${ARG_PREFIX}")
  endif()
endfunction()
