# The rows' pictures come from the resource library. The end-to-end test logs
# a main window of this process in on the demo world beside chat_peer.exe;
# the login writes the machine's login.ini, which other programs' middleware
# reads, so the program runs alone.
if(TARGET ovrawnd_msgbox_tests)
  target_link_libraries(ovrawnd_msgbox_tests PRIVATE ovrawnd_test_support)
  target_include_directories(ovrawnd_msgbox_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests)
  target_link_libraries(ovrawnd_msgbox_tests PRIVATE zqvsim)
  if(TARGET chat_peer)
    add_dependencies(ovrawnd_msgbox_tests chat_peer)
  endif()
  velmora_test_runs_program(ovrawnd_msgbox_tests)
  if(TARGET ovraresource_files)
    add_dependencies(ovrawnd_msgbox_tests ovraresource_files)
  endif()
  if(TEST ovrawnd_msgbox_tests)
    set_tests_properties(ovrawnd_msgbox_tests PROPERTIES TIMEOUT 600 RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                          RUN_SERIAL TRUE)
  endif()
endif()

# The same messages to Velmora.exe, driven from outside as mainpanel-run
# starts it.
if(TARGET ovrawnd_msgbox_tests AND TARGET chat_peer AND TARGET zqvsim)
  velmora_chat_app_driver(ovrawnd_msgbox_e2e_driver UnreadBoxAppEndToEnd
                          ${CMAKE_CURRENT_SOURCE_DIR}/msgbox/tests/endtoend/UnreadBoxAppEndToEnd.cpp)
endif()
