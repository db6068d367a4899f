# The main panel as a user meets it: the client in a fresh prefix, started as
# `make run` starts it on the demo world with the IM router, and chat_peer.exe
# as a second user; a driver program that ctest does not run by itself.
# It writes the machine's login.ini and takes the desktop: it runs alone.
if(TARGET ovrawnd_mainpanel_tests AND TEST ovrawnd_mainpanel_tests AND TARGET chat_peer)
  add_executable(ovrawnd_mainpanel_e2e_driver ${CMAKE_CURRENT_SOURCE_DIR}/mainpanel/tests/endtoend/MainPanelEndToEnd.cpp)
  set_target_properties(ovrawnd_mainpanel_e2e_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  target_link_libraries(ovrawnd_mainpanel_e2e_driver PRIVATE ${ovrawnd_links} zqvsim GTest::gtest_main)
  target_include_directories(ovrawnd_mainpanel_e2e_driver PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  velmora_wine_path(mainpanel_wbin "${VELMORA_BIN}")
  target_compile_definitions(ovrawnd_mainpanel_e2e_driver PRIVATE "VELMORA_BIN_DIR=L\"${mainpanel_wbin}\"")
  velmora_test_runs_program(ovrawnd_mainpanel_e2e_driver)
  add_dependencies(ovrawnd_mainpanel_e2e_driver chat_peer)
  add_test(NAME MainPanelEndToEnd
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/mainpanel/tests/endtoend/mainpanel-run ${CMAKE_BINARY_DIR}
                   $<TARGET_FILE:ovrawnd_mainpanel_e2e_driver>)
  set_tests_properties(MainPanelEndToEnd PROPERTIES TIMEOUT 600 RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                       RUN_SERIAL TRUE)
endif()

# The conference stand-in modules keep the module base's members in the test program.
if(TARGET ovrawnd_mainpanel_tests)
  target_link_libraries(ovrawnd_mainpanel_tests PRIVATE ovrawnd_test_support)
endif()
