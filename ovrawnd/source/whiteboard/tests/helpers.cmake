# The bridge starts a stand-in whiteboard program; the saving questions are answered by the tests.
if(TARGET ovrawnd_whiteboard_tests)
  target_sources(ovrawnd_whiteboard_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests/MainFrameTestSupport.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/conference/tests/ModuleBase.cpp)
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
if(TEST ovrawnd_whiteboard_tests AND TARGET wb_peer AND TARGET zqvsim)
  add_executable(ovrawnd_whiteboard_e2e_driver ${CMAKE_CURRENT_SOURCE_DIR}/whiteboard/tests/endtoend/WhiteboardEndToEnd.cpp)
  set_target_properties(ovrawnd_whiteboard_e2e_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  target_link_libraries(ovrawnd_whiteboard_e2e_driver PRIVATE ${ovrawnd_links} zqvsim GTest::gtest_main)
  target_include_directories(ovrawnd_whiteboard_e2e_driver PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  velmora_wine_path(whiteboard_wbin "${VELMORA_BIN}")
  target_compile_definitions(ovrawnd_whiteboard_e2e_driver PRIVATE "VELMORA_BIN_DIR=L\"${whiteboard_wbin}\"")
  velmora_test_runs_program(ovrawnd_whiteboard_e2e_driver)
  add_dependencies(ovrawnd_whiteboard_e2e_driver wb_peer)
  add_test(NAME WhiteboardEndToEnd
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/mainpanel/tests/endtoend/mainpanel-run ${CMAKE_BINARY_DIR}
                   $<TARGET_FILE:ovrawnd_whiteboard_e2e_driver>)
  set_tests_properties(WhiteboardEndToEnd PROPERTIES TIMEOUT 600 RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                       RUN_SERIAL TRUE)
endif()
