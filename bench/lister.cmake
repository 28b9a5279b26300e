# The lister's scan benchmark: a Windows program run by bench/lister_bench.sh in a
# throwaway prefix, never by ctest. Its memo is brakkon's own form class (bench_memo.h),
# from its library, built from brakkon's form description, which the benchmark's resource
# script carries: a linker takes no resources out of a static library.
add_benchmark(lister_bench
  ${CMAKE_CURRENT_LIST_DIR}/lister_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lister_bench.rc)
target_link_libraries(lister_bench PRIVATE lister_form psapi)
form_resource_script(${CMAKE_CURRENT_LIST_DIR}/lister_bench.rc
  ${PROJECT_SOURCE_DIR}/lister/app/Unit2.form)

# The lister's write of its list against one WM_SETTEXT of the same text: run by
# bench/huge_bench.sh. It shares the scan benchmark's resources.
add_benchmark(lister_write
  ${CMAKE_CURRENT_LIST_DIR}/lister_write.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lister_bench.rc)
target_link_libraries(lister_write PRIVATE lister_form psapi)
