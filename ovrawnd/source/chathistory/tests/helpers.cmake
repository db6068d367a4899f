# The history end to end: a main window of this process logs in on the demo
# world beside chat_peer.exe; the login writes the machine's login.ini, so the
# program runs alone.
if(TARGET ovrawnd_chathistory_tests)
  # The main frame's helpers, the in-process client, and the module base the settings' stand-in module needs.
  target_link_libraries(ovrawnd_chathistory_tests PRIVATE ovrawnd_test_support)
  target_include_directories(ovrawnd_chathistory_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests)
  target_link_libraries(ovrawnd_chathistory_tests PRIVATE zqvsim)
  if(TARGET chat_peer)
    add_dependencies(ovrawnd_chathistory_tests chat_peer)
  endif()
  velmora_test_runs_program(ovrawnd_chathistory_tests)
  # Faces are read from the program's own folder, as in the product.
  if(TARGET ovraresource_files)
    add_dependencies(ovrawnd_chathistory_tests ovraresource_files)
    velmora_faces_beside(ovrawnd_chathistory_tests ${VELMORA_TEST_BIN})
  endif()
  if(TEST ovrawnd_chathistory_tests)
    set_tests_properties(ovrawnd_chathistory_tests PROPERTIES TIMEOUT 900 RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                          RUN_SERIAL TRUE)
  endif()
endif()

# The same history exported from Velmora.exe, driven from outside as
# mainpanel-run starts it.
if(TARGET ovrawnd_chathistory_tests AND TARGET chat_peer AND TARGET zqvsim)
  velmora_chat_app_driver(ovrawnd_chathistory_e2e_driver ChatHistoryAppEndToEnd
                          ${CMAKE_CURRENT_SOURCE_DIR}/chathistory/tests/endtoend/ChatHistoryAppEndToEnd.cpp)
endif()
