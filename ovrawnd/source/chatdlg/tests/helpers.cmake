# The chat window end to end: a main window of this process logs in on the demo
# world beside chat_peer.exe; the login writes the machine's login.ini, which
# other programs' middleware reads, so the program runs alone.
if(TARGET ovrawnd_chatdlg_tests)
  # The main frame's helpers, the in-process client, and the module base the calls' stand-in modules need.
  target_link_libraries(ovrawnd_chatdlg_tests PRIVATE ovrawnd_test_support)
  target_include_directories(ovrawnd_chatdlg_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests)
  # The test starts the IM router and names the world of both processes.
  target_link_libraries(ovrawnd_chatdlg_tests PRIVATE zqvsim)
  if(TARGET chat_peer)
    add_dependencies(ovrawnd_chatdlg_tests chat_peer)
  endif()
  velmora_test_runs_program(ovrawnd_chatdlg_tests)
  # Faces and tip pictures are read from the program's own folder, as in the product.
  if(TARGET ovraresource_files)
    add_dependencies(ovrawnd_chatdlg_tests ovraresource_files)
    velmora_faces_beside(ovrawnd_chatdlg_tests ${VELMORA_TEST_BIN})
  endif()
  if(TEST ovrawnd_chatdlg_tests)
    set_tests_properties(ovrawnd_chatdlg_tests PROPERTIES TIMEOUT 900 RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                          RUN_SERIAL TRUE)
  endif()
endif()

# The same chats in Velmora.exe, driven from outside as mainpanel-run starts
# it, one program run per suite; it takes the desktop and the machine's
# login.ini, so it runs alone.
if(TARGET ovrawnd_chatdlg_tests AND TARGET chat_peer AND TARGET zqvsim)
  add_executable(ovrawnd_chatdlg_e2e_driver ${CMAKE_CURRENT_SOURCE_DIR}/chatdlg/tests/endtoend/ChatWindowAppEndToEnd.cpp)
  set_target_properties(ovrawnd_chatdlg_e2e_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  # The program's own stores read the chat-record files back.
  target_link_libraries(ovrawnd_chatdlg_e2e_driver PRIVATE ovrawnd_core ${ovrawnd_links} zqvsim GTest::gtest_main)
  target_include_directories(ovrawnd_chatdlg_e2e_driver PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  velmora_wine_path(chatdlg_wbin "${VELMORA_BIN}")
  target_compile_definitions(ovrawnd_chatdlg_e2e_driver PRIVATE "VELMORA_BIN_DIR=L\"${chatdlg_wbin}\"")
  velmora_test_runs_program(ovrawnd_chatdlg_e2e_driver)
  add_dependencies(ovrawnd_chatdlg_e2e_driver chat_peer)
  # The capture suite cuts its picture with the program's own screen capture.
  if(TARGET snapgrab)
    add_dependencies(ovrawnd_chatdlg_e2e_driver snapgrab)
  endif()
  foreach(suite ChatTabs ChatWindow Capture ChatMedia)
    add_test(NAME ${suite}AppEndToEnd
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/mainpanel/tests/endtoend/mainpanel-run ${CMAKE_BINARY_DIR}
                     $<TARGET_FILE:ovrawnd_chatdlg_e2e_driver>)
    set_tests_properties(${suite}AppEndToEnd PROPERTIES TIMEOUT 600 RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                         RUN_SERIAL TRUE ENVIRONMENT "GTEST_FILTER=${suite}EndToEnd.*")
  endforeach()
endif()
