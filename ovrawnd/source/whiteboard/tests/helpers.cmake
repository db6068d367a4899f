# The bridge starts a stand-in whiteboard program; the saving questions are answered by the tests.
if(TARGET ovrawnd_whiteboard_tests)
  target_link_libraries(ovrawnd_whiteboard_tests PRIVATE ovrawnd_test_support)
  target_include_directories(ovrawnd_whiteboard_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests)
  if(TARGET ovraresource_files)
    add_dependencies(ovrawnd_whiteboard_tests ovraresource_files)
  endif()
  add_executable(wb_standin WIN32 ${CMAKE_CURRENT_SOURCE_DIR}/whiteboard/tests/standin/WbStandIn.cpp)
  set_target_properties(wb_standin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  target_link_options(wb_standin PRIVATE -municode)
  add_dependencies(ovrawnd_whiteboard_tests wb_standin)
endif()

# The whiteboard as a user meets it: the client in a fresh prefix on the demo
# world, started by the main panel's run script, and wb_peer.exe as demo2; a
# driver program that ctest does not run by itself. It takes the desktop: it
# runs alone.
if(TEST ovrawnd_whiteboard_tests AND TARGET wb_peer AND TARGET chat_peer AND TARGET zqvsim)
  velmora_chat_app_driver(ovrawnd_whiteboard_e2e_driver WhiteboardEndToEnd
                          ${CMAKE_CURRENT_SOURCE_DIR}/whiteboard/tests/endtoend/WhiteboardEndToEnd.cpp)
  add_dependencies(ovrawnd_whiteboard_e2e_driver wb_peer)
endif()
