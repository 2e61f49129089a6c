# The start-up benchmark's probes (bench/startup_bench.sh runs them): the game
# up to its first puzzle, and the floor it is compared with, a bare Qt
# Widgets window in a program linked to nothing else.
if(TARGET mixora_desktop AND NOT TARGET startup_probe)
  add_executable(startup_probe ${CMAKE_CURRENT_LIST_DIR}/startup_probe.cpp)
  target_link_libraries(startup_probe PRIVATE mixora_desktop)
  target_compile_definitions(startup_probe PRIVATE
    MIXORA_SOUND_MODULE_PATH="$<TARGET_FILE:mixora_sound_sdl>"
    MIXORA_PRINT_MODULE_PATH="$<TARGET_FILE:mixora_print_qt>")
  add_dependencies(startup_probe mixora_sound_sdl mixora_print_qt)

  add_executable(startup_empty ${CMAKE_CURRENT_LIST_DIR}/startup_empty.cpp)
  target_include_directories(startup_empty PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(startup_empty PRIVATE Qt6::Widgets)
endif()

# The progress window's probe (bench/progress_startup_bench.sh runs it beside
# the game's).
if(TARGET mixora_qt_progress_desktop AND NOT TARGET progress_probe)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(progress_probe ${CMAKE_CURRENT_LIST_DIR}/progress_probe.cpp)
  target_link_libraries(progress_probe PRIVATE mixora_qt_progress_desktop Qt6::Test)
  target_compile_definitions(progress_probe PRIVATE MIXORA_PRINT_MODULE_PATH="$<TARGET_FILE:mixora_print_qt>")
endif()
