# bench/engine/extra.cmake: the generated collections are written with the collection writer.
target_link_libraries(bench_engine PRIVATE vm_spritewriter)
