# The chat groups end to end: a main window of this process logs in on the demo
# world beside chat_peer.exe; the login writes the machine's login.ini, which
# other programs' middleware reads, so the program runs alone.
if(TARGET ovrawnd_chatgroup_tests)
  target_link_libraries(ovrawnd_chatgroup_tests PRIVATE ovrawnd_test_support)
  target_include_directories(ovrawnd_chatgroup_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests)
  # The test starts the IM router and names the world of both processes.
  target_link_libraries(ovrawnd_chatgroup_tests PRIVATE zqvsim)
  if(TARGET chat_peer)
    add_dependencies(ovrawnd_chatgroup_tests chat_peer)
  endif()
  velmora_test_runs_program(ovrawnd_chatgroup_tests)
  # Faces and tip pictures are read from the program's own folder, as in the product.
  if(TARGET ovraresource_files)
    add_dependencies(ovrawnd_chatgroup_tests ovraresource_files)
    velmora_faces_beside(ovrawnd_chatgroup_tests ${VELMORA_TEST_BIN})
  endif()
  if(TEST ovrawnd_chatgroup_tests)
    set_tests_properties(ovrawnd_chatgroup_tests PROPERTIES TIMEOUT 900 RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                          RUN_SERIAL TRUE)
  endif()
endif()

# The same group made in Velmora.exe, driven from outside as mainpanel-run
# starts it; it takes the desktop and the machine's login.ini, so it runs alone.
if(TARGET ovrawnd_chatgroup_tests AND TARGET chat_peer AND TARGET zqvsim)
  add_executable(ovrawnd_chatgroup_e2e_driver ${CMAKE_CURRENT_SOURCE_DIR}/chatgroup/tests/endtoend/ChatGroupAppEndToEnd.cpp)
  set_target_properties(ovrawnd_chatgroup_e2e_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  # The program's own stores read the group's chat-record file back.
  target_link_libraries(ovrawnd_chatgroup_e2e_driver PRIVATE ovrawnd_core ${ovrawnd_links} zqvsim GTest::gtest_main)
  target_include_directories(ovrawnd_chatgroup_e2e_driver PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  velmora_wine_path(chatgroup_wbin "${VELMORA_BIN}")
  target_compile_definitions(ovrawnd_chatgroup_e2e_driver PRIVATE "VELMORA_BIN_DIR=L\"${chatgroup_wbin}\"")
  velmora_test_runs_program(ovrawnd_chatgroup_e2e_driver)
  add_dependencies(ovrawnd_chatgroup_e2e_driver chat_peer)
  add_test(NAME ChatGroupAppEndToEnd
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/mainpanel/tests/endtoend/mainpanel-run ${CMAKE_BINARY_DIR}
                   $<TARGET_FILE:ovrawnd_chatgroup_e2e_driver>)
  set_tests_properties(ChatGroupAppEndToEnd PROPERTIES TIMEOUT 600 RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                       RUN_SERIAL TRUE)
endif()
