# The message manager end to end: a main window of this process logs in on the demo
# world beside chat_peer.exe; the login writes the machine's login.ini, so the
# program runs alone.
if(TARGET ovrawnd_msgmgr_tests)
  target_link_libraries(ovrawnd_msgmgr_tests PRIVATE ovrawnd_test_support)
  target_include_directories(ovrawnd_msgmgr_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests)
  target_link_libraries(ovrawnd_msgmgr_tests PRIVATE zqvsim)
  if(TARGET chat_peer)
    add_dependencies(ovrawnd_msgmgr_tests chat_peer)
  endif()
  velmora_test_runs_program(ovrawnd_msgmgr_tests)
  # Faces are read from the program's own folder, as in the product.
  if(TARGET ovraresource_files)
    add_dependencies(ovrawnd_msgmgr_tests ovraresource_files)
    velmora_faces_beside(ovrawnd_msgmgr_tests ${VELMORA_TEST_BIN})
  endif()
  if(TEST ovrawnd_msgmgr_tests)
    set_tests_properties(ovrawnd_msgmgr_tests PROPERTIES TIMEOUT 900 RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                          RUN_SERIAL TRUE)
  endif()
endif()

# The manager opened in Velmora.exe, driven from outside as mainpanel-run
# starts it.
if(TARGET ovrawnd_msgmgr_tests AND TARGET chat_peer AND TARGET zqvsim)
  velmora_chat_app_driver(ovrawnd_msgmgr_e2e_driver MsgMgrAppEndToEnd
                          ${CMAKE_CURRENT_SOURCE_DIR}/msgmgr/tests/endtoend/MsgMgrAppEndToEnd.cpp)
endif()
