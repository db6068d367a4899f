# A conference created in Velmora.exe, driven from outside as mainpanel-run
# starts it, with two conf_peer.exe processes; it takes the desktop, the
# machine's login.ini and the demo conference port, so it runs alone.
if(TARGET ovrawnd_callmeeting_tests AND TARGET conf_peer AND TARGET zqvsim)
  add_executable(ovrawnd_callmeeting_e2e_driver
                 ${CMAKE_CURRENT_SOURCE_DIR}/callmeeting/tests/endtoend/CreateConferenceEndToEnd.cpp)
  set_target_properties(ovrawnd_callmeeting_e2e_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  target_link_libraries(ovrawnd_callmeeting_e2e_driver PRIVATE ${ovrawnd_links} zqvsim GTest::gtest_main)
  target_include_directories(ovrawnd_callmeeting_e2e_driver PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  velmora_wine_path(callmeeting_wbin "${VELMORA_BIN}")
  target_compile_definitions(ovrawnd_callmeeting_e2e_driver PRIVATE "VELMORA_BIN_DIR=L\"${callmeeting_wbin}\"")
  velmora_test_runs_program(ovrawnd_callmeeting_e2e_driver)
  add_dependencies(ovrawnd_callmeeting_e2e_driver conf_peer)
  add_test(NAME CreateConferenceEndToEnd
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/mainpanel/tests/endtoend/mainpanel-run ${CMAKE_BINARY_DIR}
                   $<TARGET_FILE:ovrawnd_callmeeting_e2e_driver>)
  set_tests_properties(CreateConferenceEndToEnd PROPERTIES TIMEOUT 600
                       RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                       RUN_SERIAL TRUE)
endif()
