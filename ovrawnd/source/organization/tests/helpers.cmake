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

# The contact list the same way, with the IM router this driver starts and
# chat_peer.exe as demo2, whose presence demo2's row follows.
if(TARGET ovrawnd_organization_tests AND TEST ovrawnd_organization_tests AND TARGET chat_peer)
  add_executable(ovrawnd_contactlist_e2e_driver
                 ${CMAKE_CURRENT_SOURCE_DIR}/organization/tests/endtoend/ContactListEndToEnd.cpp)
  set_target_properties(ovrawnd_contactlist_e2e_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  target_link_libraries(ovrawnd_contactlist_e2e_driver PRIVATE ${ovrawnd_links} zqvsim GTest::gtest_main)
  target_include_directories(ovrawnd_contactlist_e2e_driver PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  velmora_wine_path(contactlist_wbin "${VELMORA_BIN}")
  target_compile_definitions(ovrawnd_contactlist_e2e_driver PRIVATE "VELMORA_BIN_DIR=L\"${contactlist_wbin}\"")
  velmora_test_runs_program(ovrawnd_contactlist_e2e_driver)
  add_dependencies(ovrawnd_contactlist_e2e_driver chat_peer)
  add_test(NAME ContactListEndToEnd
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/mainpanel/tests/endtoend/mainpanel-run ${CMAKE_BINARY_DIR}
                   $<TARGET_FILE:ovrawnd_contactlist_e2e_driver>)
  set_tests_properties(ContactListEndToEnd PROPERTIES TIMEOUT 600 RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                       RUN_SERIAL TRUE)
endif()

# The directory end to end in this process: a main window of this process logs
# in on the demo world beside chat_peer.exe. The login writes the machine's
# login.ini, which other programs' middleware reads, so the program runs alone.
if(TARGET ovrawnd_organization_tests)
  velmora_inprocess_client_test(ovrawnd_directory_e2e_tests TIMEOUT 900 PEERS chat_peer
                                SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/organization/tests/endtoend/ContactListInProcessTest.cpp
                                        ${CMAKE_CURRENT_SOURCE_DIR}/organization/tests/endtoend/AddContactInProcessTest.cpp
                                        ${CMAKE_CURRENT_SOURCE_DIR}/organization/tests/endtoend/OrgPageInProcessTest.cpp)
  # The organisation page's run takes the demo world with a company of
  # 20,000 from genworld.py; the hundred-thousand company's times are the
  # benchmarks' (OrgBench, OrgPageBench), and this run keeps to what a large
  # company does.
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  set(orgworld ${VELMORA_TEST_BIN}/orgworld-20k.json)
  set(orgworld_py ${CMAKE_CURRENT_SOURCE_DIR}/organization/tests/endtoend/orgworld.py)
  set(orgworld_tools ${CMAKE_SOURCE_DIR}/platform/sdk/tools)
  add_custom_command(OUTPUT ${orgworld}
                     COMMAND ${Python3_EXECUTABLE} ${orgworld_py} ${CMAKE_SOURCE_DIR}/resource/demo/platform.json
                             ${orgworld_tools} ${orgworld} 1000 20000 2000
                     DEPENDS ${orgworld_py} ${orgworld_tools}/genworld.py ${CMAKE_SOURCE_DIR}/resource/demo/platform.json
                     VERBATIM)
  add_custom_target(ovrawnd_orgworld DEPENDS ${orgworld})
  add_dependencies(ovrawnd_directory_e2e_tests ovrawnd_orgworld)
  # The pinyin table lies beside the program, as beside Velmora.exe: without
  # it a search finds names by their characters only.
  if(TARGET ovrawnd_pinyin)
    add_dependencies(ovrawnd_directory_e2e_tests ovrawnd_pinyin)
    add_custom_command(TARGET ovrawnd_directory_e2e_tests POST_BUILD
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VELMORA_BIN}/pytable.txt
                               $<TARGET_FILE_DIR:ovrawnd_directory_e2e_tests>/pytable.txt
                       VERBATIM)
  endif()
  # A prefix of its own, as a new machine: in the lane's shared prefix, after
  # other programs, the large company's world loaded the demo world's five.
  velmora_test_names(entries ovrawnd_directory_e2e_tests)
  foreach(entry IN LISTS entries)
    set_property(TEST ${entry} APPEND PROPERTY ENVIRONMENT
                 "WINEPREFIX=${CMAKE_BINARY_DIR}/test-prefixes/own-${entry}")
  endforeach()
endif()

# Adding a contact in Velmora.exe, driven from outside as mainpanel-run starts
# it, with chat_peer.exe as demo2 hearing of it; it takes the desktop and the
# machine's login.ini, so it runs alone.
if(TARGET ovrawnd_organization_tests AND TEST ovrawnd_organization_tests AND TARGET chat_peer)
  add_executable(ovrawnd_addcontact_e2e_driver
                 ${CMAKE_CURRENT_SOURCE_DIR}/organization/tests/endtoend/AddContactEndToEnd.cpp)
  set_target_properties(ovrawnd_addcontact_e2e_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  target_link_libraries(ovrawnd_addcontact_e2e_driver PRIVATE ${ovrawnd_links} zqvsim GTest::gtest_main)
  target_include_directories(ovrawnd_addcontact_e2e_driver PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  velmora_wine_path(addcontact_wbin "${VELMORA_BIN}")
  target_compile_definitions(ovrawnd_addcontact_e2e_driver PRIVATE "VELMORA_BIN_DIR=L\"${addcontact_wbin}\"")
  velmora_test_runs_program(ovrawnd_addcontact_e2e_driver)
  add_dependencies(ovrawnd_addcontact_e2e_driver chat_peer)
  add_test(NAME AddContactEndToEnd
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/mainpanel/tests/endtoend/mainpanel-run ${CMAKE_BINARY_DIR}
                   $<TARGET_FILE:ovrawnd_addcontact_e2e_driver>)
  set_tests_properties(AddContactEndToEnd PROPERTIES TIMEOUT 600 RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                       RUN_SERIAL TRUE)
endif()

# The older platform's middleware list of the removal tests needs the dispatch base's own definitions.
if(TARGET ovrawnd_organization_tests)
  target_link_libraries(ovrawnd_organization_tests PRIVATE ovrawnd_test_support)
endif()
