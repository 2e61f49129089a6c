# The start-up benchmark's probe (bench/startup_bench.sh runs it).
if(TARGET mixora_desktop AND NOT TARGET startup_probe)
  add_executable(startup_probe ${CMAKE_CURRENT_LIST_DIR}/startup_probe.cpp)
  target_link_libraries(startup_probe PRIVATE mixora_desktop)
endif()
