# The main window is made and closed a few dozen times under Wine.
if(TEST ovrawnd_mainframe_tests)
  # Its windows carry the instance mark a starting program looks for.
  # Alone: beside a loaded pass it once crashed switching views.
  set_tests_properties(ovrawnd_mainframe_tests PROPERTIES TIMEOUT 900 RESOURCE_LOCK VelmoraDesktop RUN_SERIAL TRUE)
endif()

# Log-out and quit as a user meets them: the client in a fresh prefix on the demo world with the IM router,
# chat_peer.exe writing to it; a driver program that ctest does not run by itself. It takes the desktop.
if(TEST ovrawnd_mainframe_tests AND TARGET chat_peer)
  add_executable(ovrawnd_quit_e2e_driver ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests/endtoend/QuitEndToEnd.cpp)
  set_target_properties(ovrawnd_quit_e2e_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  target_link_libraries(ovrawnd_quit_e2e_driver PRIVATE ${ovrawnd_links} zqvsim GTest::gtest_main)
  target_include_directories(ovrawnd_quit_e2e_driver PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  velmora_wine_path(quit_wbin "${VELMORA_BIN}")
  target_compile_definitions(ovrawnd_quit_e2e_driver PRIVATE "VELMORA_BIN_DIR=L\"${quit_wbin}\"")
  velmora_test_runs_program(ovrawnd_quit_e2e_driver)
  add_dependencies(ovrawnd_quit_e2e_driver chat_peer)
  add_test(NAME QuitEndToEnd
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/mainpanel/tests/endtoend/mainpanel-run ${CMAKE_BINARY_DIR}
                   $<TARGET_FILE:ovrawnd_quit_e2e_driver>)
  set_tests_properties(QuitEndToEnd PROPERTIES TIMEOUT 900 RESOURCE_LOCK "DetectAir;VelmoraDesktop" RUN_SERIAL TRUE)
endif()
