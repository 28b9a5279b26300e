# The lister's scan benchmark: a Windows program run by bench/lister_bench.sh in a
# throwaway prefix, never by ctest. Its memo is brakkon's own form class (bench_memo.h),
# from its library, built from brakkon's form description, with brakkon's resources.
add_benchmark(lister_bench ${CMAKE_CURRENT_LIST_DIR}/lister_bench.cpp)
target_link_libraries(lister_bench PRIVATE lister_form brakkon_resources psapi)

# The lister's write of its list against one WM_SETTEXT of the same text: run by
# bench/huge_bench.sh.
add_benchmark(lister_write ${CMAKE_CURRENT_LIST_DIR}/lister_write.cpp)
target_link_libraries(lister_write PRIVATE lister_form brakkon_resources psapi)
