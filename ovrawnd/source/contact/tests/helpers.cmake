# The conference module's stand-in in the command tests needs the module base's members.
if(TARGET ovrawnd_contact_tests)
  target_link_libraries(ovrawnd_contact_tests PRIVATE ovrawnd_test_support)
endif()

# The contact list's menus in Velmora.exe, driven from outside as mainpanel-run
# starts it, with chat_peer.exe as demo2; it takes the desktop and the
# machine's login.ini, so it runs alone.
if(TARGET ovrawnd_contact_tests AND TEST ovrawnd_contact_tests AND TARGET chat_peer)
  add_executable(ovrawnd_contactmenus_e2e_driver
                 ${CMAKE_CURRENT_SOURCE_DIR}/contact/tests/endtoend/ContactMenusEndToEnd.cpp)
  set_target_properties(ovrawnd_contactmenus_e2e_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  target_link_libraries(ovrawnd_contactmenus_e2e_driver PRIVATE ${ovrawnd_links} zqvsim GTest::gtest_main)
  target_include_directories(ovrawnd_contactmenus_e2e_driver PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  velmora_wine_path(contactmenus_wbin "${VELMORA_BIN}")
  target_compile_definitions(ovrawnd_contactmenus_e2e_driver PRIVATE "VELMORA_BIN_DIR=L\"${contactmenus_wbin}\"")
  velmora_test_runs_program(ovrawnd_contactmenus_e2e_driver)
  add_dependencies(ovrawnd_contactmenus_e2e_driver chat_peer)
  add_test(NAME ContactMenusEndToEnd
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/mainpanel/tests/endtoend/mainpanel-run ${CMAKE_BINARY_DIR}
                   $<TARGET_FILE:ovrawnd_contactmenus_e2e_driver>)
  set_tests_properties(ContactMenusEndToEnd PROPERTIES TIMEOUT 600 RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                       RUN_SERIAL TRUE)
endif()

# The history file and the console's listing through Velmora.exe, started a
# second time by the driver; alone, like the menus' run.
if(TARGET ovrawnd_contact_tests AND TEST ovrawnd_contact_tests AND TARGET chat_peer)
  add_executable(ovrawnd_contactpage_e2e_driver
                 ${CMAKE_CURRENT_SOURCE_DIR}/contact/tests/endtoend/ContactPageEndToEnd.cpp)
  set_target_properties(ovrawnd_contactpage_e2e_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  target_link_libraries(ovrawnd_contactpage_e2e_driver PRIVATE ${ovrawnd_links} zqvsim GTest::gtest_main)
  target_include_directories(ovrawnd_contactpage_e2e_driver PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(ovrawnd_contactpage_e2e_driver PRIVATE "VELMORA_BIN_DIR=L\"${contactmenus_wbin}\"")
  velmora_test_runs_program(ovrawnd_contactpage_e2e_driver)
  add_dependencies(ovrawnd_contactpage_e2e_driver chat_peer)
  add_test(NAME ContactPageEndToEnd
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/mainpanel/tests/endtoend/mainpanel-run ${CMAKE_BINARY_DIR}
                   $<TARGET_FILE:ovrawnd_contactpage_e2e_driver>)
  set_tests_properties(ContactPageEndToEnd PROPERTIES TIMEOUT 900 RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                       RUN_SERIAL TRUE)
endif()

# The page against chat_peer.exe (and, for the group call, conf_peer.exe) in this process.
if(TARGET ovrawnd_contact_tests)
  velmora_inprocess_client_test(ovrawnd_contactpage_e2e_tests TIMEOUT 900 PEERS chat_peer conf_peer
                                SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/contact/tests/endtoend/ContactPageInProcessTest.cpp)
endif()
