# Window capture figures: a window's picture, and the video writer's CPU and bit rate.
add_executable(norvex_window_capture_bench ${CMAKE_CURRENT_LIST_DIR}/WindowCaptureBench.cpp)
target_link_libraries(norvex_window_capture_bench PRIVATE
  norvex_platform_x11 norvex_platform_media norvex_test_desktop)
