# Count-downs and modal boxes run their real seconds.
if(TEST ovrawnd_popup_tests)
  set_tests_properties(ovrawnd_popup_tests PROPERTIES TIMEOUT 600)
endif()

# The notices and hot keys in Velmora.exe, driven from outside as mainpanel-run
# starts it; it takes the desktop and the machine's login.ini, so it runs alone.
if(TARGET ovrawnd_popup_tests AND TARGET chat_peer AND TARGET zqvsim)
  add_executable(ovrawnd_popups_e2e_driver ${CMAKE_CURRENT_SOURCE_DIR}/popup/tests/endtoend/PopupsEndToEnd.cpp)
  set_target_properties(ovrawnd_popups_e2e_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  target_link_libraries(ovrawnd_popups_e2e_driver PRIVATE ${ovrawnd_links} zqvsim GTest::gtest_main)
  target_include_directories(ovrawnd_popups_e2e_driver PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  velmora_wine_path(popups_wbin "${VELMORA_BIN}")
  target_compile_definitions(ovrawnd_popups_e2e_driver PRIVATE "VELMORA_BIN_DIR=L\"${popups_wbin}\"")
  velmora_test_runs_program(ovrawnd_popups_e2e_driver)
  add_dependencies(ovrawnd_popups_e2e_driver chat_peer)
  add_test(NAME PopupsEndToEnd
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/mainpanel/tests/endtoend/mainpanel-run ${CMAKE_BINARY_DIR}
                   $<TARGET_FILE:ovrawnd_popups_e2e_driver>)
  set_tests_properties(PopupsEndToEnd PROPERTIES TIMEOUT 600 RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                       RUN_SERIAL TRUE)
endif()
