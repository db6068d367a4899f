# The module stand-ins the tests derive from need the dispatch base's own definitions.
if(TARGET ovrawnd_confpage_tests)
  target_link_libraries(ovrawnd_confpage_tests PRIVATE ovrawnd_test_support)
endif()
if(TEST ovrawnd_confpage_tests)
  # The hover cases rest the real pointer on a row: no other program may move it meanwhile.
  set_tests_properties(ovrawnd_confpage_tests PROPERTIES RUN_SERIAL TRUE)
endif()

# The conference tab as a user meets it: the client in a fresh prefix on the
# demo world, started by the main panel's run script; a driver program that
# ctest does not run by itself. It takes the desktop: it runs alone.
if(TEST ovrawnd_confpage_tests AND TARGET chat_peer)
  add_executable(ovrawnd_meetings_e2e_driver ${CMAKE_CURRENT_SOURCE_DIR}/confpage/tests/endtoend/MeetingsEndToEnd.cpp)
  set_target_properties(ovrawnd_meetings_e2e_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  target_link_libraries(ovrawnd_meetings_e2e_driver PRIVATE ${ovrawnd_links} zqvsim GTest::gtest_main)
  target_include_directories(ovrawnd_meetings_e2e_driver PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  velmora_wine_path(meetings_wbin "${VELMORA_BIN}")
  target_compile_definitions(ovrawnd_meetings_e2e_driver PRIVATE "VELMORA_BIN_DIR=L\"${meetings_wbin}\"")
  velmora_test_runs_program(ovrawnd_meetings_e2e_driver)
  # demo2 creates the conference the user joins.
  if(TARGET conf_peer)
    add_dependencies(ovrawnd_meetings_e2e_driver conf_peer)
  endif()
  add_test(NAME MeetingsEndToEnd
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/mainpanel/tests/endtoend/mainpanel-run ${CMAKE_BINARY_DIR}
                   $<TARGET_FILE:ovrawnd_meetings_e2e_driver>)
  set_tests_properties(MeetingsEndToEnd PROPERTIES TIMEOUT 600 RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                       RUN_SERIAL TRUE)
endif()

# The settings dialog's cases pump and find windows with the main frame's test helpers.
if(TARGET ovrawnd_confpage_tests)
  target_link_libraries(ovrawnd_confpage_tests PRIVATE ovrawnd_test_support)
  target_include_directories(ovrawnd_confpage_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests)
  if(TARGET ovraresource)
    add_dependencies(ovrawnd_confpage_tests ovraresource)
  endif()
endif()

# The settings dialog on the conference server: a main window of this process with a conference server of its own
# and a conf_peer.exe.
if(TARGET ovrawnd_confpage_tests)
  velmora_inprocess_client_test(ovrawnd_confinfo_e2e_tests TIMEOUT 900 PEERS conf_peer
                                SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/confpage/tests/endtoend/ConfInfoServerTest.cpp
                                        ${CMAKE_CURRENT_SOURCE_DIR}/confpage/tests/endtoend/LiveTabServiceTest.cpp)
endif()
