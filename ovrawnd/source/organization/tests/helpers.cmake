# The organisation page as a user meets it: the client in a fresh prefix,
# started as `make run` starts it on the demo world, driven from outside; run
# by the main panel's script, which makes the prefix and starts the client.
# It writes the machine's login.ini and takes the desktop: it runs alone.
if(TARGET ovrawnd_organization_tests AND TEST ovrawnd_organization_tests)
  add_executable(ovrawnd_orgpage_e2e_driver ${CMAKE_CURRENT_SOURCE_DIR}/organization/tests/endtoend/OrgPageEndToEnd.cpp)
  set_target_properties(ovrawnd_orgpage_e2e_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  target_link_libraries(ovrawnd_orgpage_e2e_driver PRIVATE ${ovrawnd_links} GTest::gtest_main)
  target_include_directories(ovrawnd_orgpage_e2e_driver PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  velmora_wine_path(orgpage_wbin "${VELMORA_BIN}")
  target_compile_definitions(ovrawnd_orgpage_e2e_driver PRIVATE "VELMORA_BIN_DIR=L\"${orgpage_wbin}\"")
  velmora_test_runs_program(ovrawnd_orgpage_e2e_driver)
  add_test(NAME OrgPageEndToEnd
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/mainpanel/tests/endtoend/mainpanel-run ${CMAKE_BINARY_DIR}
                   $<TARGET_FILE:ovrawnd_orgpage_e2e_driver>)
  set_tests_properties(OrgPageEndToEnd PROPERTIES TIMEOUT 600 RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                       RUN_SERIAL TRUE)
endif()
