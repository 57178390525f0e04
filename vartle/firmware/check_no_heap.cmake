# Fails when one of OBJECTS (object files or archives) refers to a heap
# allocator.
# Usage: cmake -DNM=<nm> "-DOBJECTS=<file>[;<file>...]" -P check_no_heap.cmake
execute_process(COMMAND ${NM} --undefined-only ${OBJECTS}
                OUTPUT_VARIABLE undefined RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${OBJECTS}")
endif()

set(allocators malloc calloc realloc reallocarray free aligned_alloc memalign posix_memalign
    valloc strdup strndup _malloc_r _calloc_r _realloc_r _free_r _sbrk _sbrk_r sbrk)
set(found "")
foreach(allocator IN LISTS allocators)
  if(undefined MATCHES "(^|\n)[ \t]*U ${allocator}(\n|$)")
    list(APPEND found ${allocator})
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "the firmware's own code must not use the heap, but refers to: ${found}")
endif()
