# The video view is driven in a window of the test's own, with the product's layouts and pictures.
if(TARGET ovrawnd_video_tests)
  target_link_libraries(ovrawnd_video_tests PRIVATE ovrawnd_test_support)
  target_include_directories(ovrawnd_video_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests)
  if(TARGET ovraresource_files)
    add_dependencies(ovrawnd_video_tests ovraresource_files)
  endif()
  # The tests copy it under a presentation program's name.
  add_executable(show_standin WIN32 ${CMAKE_CURRENT_SOURCE_DIR}/video/tests/standin/ShowStandIn.cpp)
  set_target_properties(show_standin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  target_link_options(show_standin PRIVATE -municode)
  add_dependencies(ovrawnd_video_tests show_standin)
endif()
if(TEST ovrawnd_video_tests)
  # The panel's menus close when any other program's window takes the foreground.
  set_tests_properties(ovrawnd_video_tests PROPERTIES RUN_SERIAL TRUE)
endif()

# The conference buttons end to end: Velmora.exe driven from outside as mainpanel-run starts it, with a
# conf_peer.exe as demo2; it takes the desktop, the machine's login.ini and the demo world, so it runs alone.
if(TARGET ovrawnd_video_tests AND TARGET conf_peer AND TARGET zqvsim)
  velmora_conf_app_driver(ovrawnd_video_e2e_driver ConfControlsEndToEnd
                          ${CMAKE_CURRENT_SOURCE_DIR}/video/tests/endtoend/ConfControlsEndToEnd.cpp)
endif()
