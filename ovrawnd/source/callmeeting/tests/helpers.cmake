# Conferences created in Velmora.exe, driven from outside as mainpanel-run starts it, with conf_peer.exe
# processes; they take the desktop, the machine's login.ini and the demo conference port, so they run alone.
if(TARGET ovrawnd_callmeeting_tests AND TARGET conf_peer AND TARGET zqvsim)
  velmora_wine_path(callmeeting_wbin "${VELMORA_BIN}")
  function(callmeeting_e2e test driver source)
    add_executable(${driver} ${CMAKE_CURRENT_SOURCE_DIR}/callmeeting/tests/endtoend/${source})
    set_target_properties(${driver} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
    target_link_libraries(${driver} PRIVATE ${ovrawnd_links} zqvsim GTest::gtest_main)
    target_include_directories(${driver} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(${driver} PRIVATE "VELMORA_BIN_DIR=L\"${callmeeting_wbin}\"")
    velmora_test_runs_program(${driver})
    add_dependencies(${driver} conf_peer)
    add_test(NAME ${test}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/mainpanel/tests/endtoend/mainpanel-run ${CMAKE_BINARY_DIR}
                     $<TARGET_FILE:${driver}>)
    set_tests_properties(${test} PROPERTIES TIMEOUT 600 RESOURCE_LOCK "DetectAir;VelmoraDesktop" RUN_SERIAL TRUE)
  endfunction()
  # demo1 adds demo2 and demo3 from the organisation tab and calls them.
  callmeeting_e2e(CreateConferenceEndToEnd ovrawnd_callmeeting_e2e_driver CreateConferenceEndToEnd.cpp)
  # demo1 saves the parameters as a template and calls demo2 with them.
  callmeeting_e2e(ConfParametersEndToEnd ovrawnd_confparams_e2e_driver ConfParametersEndToEnd.cpp)
endif()
