# Annotator benchmarks, run by bench/annotator_bench.sh; not part of ctest.
#   annotator_bench   the annotation pass on an in-memory line list (both trees)
#   annotator_drive   a press of the real velmora.exe, driven from outside (Windows tree)
add_executable(annotator_bench ${CMAKE_CURRENT_LIST_DIR}/annotator_bench.cpp)
target_link_libraries(annotator_bench PRIVATE annotator_pass)

if(WIN32)
  add_executable(annotator_drive ${CMAKE_CURRENT_LIST_DIR}/annotator_drive.cpp)
  target_include_directories(annotator_drive PRIVATE ${PROJECT_SOURCE_DIR})
  if(MINGW)
    target_link_options(annotator_drive PRIVATE -municode)
  endif()
endif()
