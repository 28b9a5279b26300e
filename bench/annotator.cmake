# Annotator benchmarks, run by bench/annotator_bench.sh and bench/huge_bench.sh; not part
# of ctest.
#   annotator_bench   the annotation pass on an in-memory line list (both trees)
#   press_drive       a press of the real velmora.exe on a huge text, driven from outside
#   wall_drive        the same on texts of growing size, to find where a press fails
#   annotator_floor   velmora's window whose press only reads and rewrites the box: the floor
add_benchmark(annotator_bench ${CMAKE_CURRENT_LIST_DIR}/annotator_bench.cpp)
target_link_libraries(annotator_bench PRIVATE annotator_pass)

if(WIN32)
  add_benchmark(press_drive ${CMAKE_CURRENT_LIST_DIR}/press_drive.cpp)
  target_link_libraries(press_drive PRIVATE annotator_pass psapi driver)
  target_compile_definitions(press_drive PRIVATE UNICODE _UNICODE NOMINMAX)
  if(MINGW)
    target_link_options(press_drive PRIVATE -municode)
  endif()

  # One press of velmora or its floor on a text of a given size, for bench/wall_bench.sh.
  add_benchmark(wall_drive ${CMAKE_CURRENT_LIST_DIR}/wall_drive.cpp)
  target_link_libraries(wall_drive PRIVATE annotator_pass driver)
  target_compile_definitions(wall_drive PRIVATE UNICODE _UNICODE NOMINMAX)
  if(MINGW)
    target_link_options(wall_drive PRIVATE -municode)
  endif()

  # velmora's own form class, from its library, with velmora's resources: its form, and its
  # manifest, so that the box is the same themed edit control of the common controls.
  add_benchmark(annotator_floor WIN32 ${CMAKE_CURRENT_LIST_DIR}/annotator_floor.cpp)
  target_link_libraries(annotator_floor PRIVATE annotator_form velmora_resources)
  vcl_gui_program(annotator_floor)

  # The cost of the memo's two ways of writing back, in velmora's themed box: run by hand
  # (bench/write_cost.exe LINES...) when the memo's choice between them is to be set again.
  add_benchmark(write_cost ${CMAKE_CURRENT_LIST_DIR}/write_cost.cpp)
  target_link_libraries(write_cost PRIVATE annotator_form velmora_resources)
endif()
