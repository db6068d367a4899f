# The rows' pictures come from the resource library and the program's own icon
# stands for a registered file type's. The end-to-end test logs a main window
# of this process in on the demo world beside chat_peer.exe; the login writes
# the machine's login.ini, which other programs' middleware reads, so the
# program runs alone.
if(TARGET ovrawnd_filetransfer_tests)
  target_link_libraries(ovrawnd_filetransfer_tests PRIVATE ovrawnd_test_support)
  target_include_directories(ovrawnd_filetransfer_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests)
  target_link_libraries(ovrawnd_filetransfer_tests PRIVATE zqvsim)
  if(TARGET chat_peer)
    add_dependencies(ovrawnd_filetransfer_tests chat_peer)
  endif()
  velmora_test_runs_program(ovrawnd_filetransfer_tests)
  if(TARGET ovraresource_files)
    add_dependencies(ovrawnd_filetransfer_tests ovraresource_files)
  endif()
  if(TEST ovrawnd_filetransfer_tests)
    set_tests_properties(ovrawnd_filetransfer_tests PROPERTIES TIMEOUT 600 RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                          RUN_SERIAL TRUE)
  endif()
endif()

# The same file received in Velmora.exe, driven from outside as mainpanel-run
# starts it.
if(TARGET ovrawnd_filetransfer_tests AND TARGET chat_peer AND TARGET zqvsim)
  velmora_chat_app_driver(ovrawnd_filetransfer_e2e_driver FileTransferAppEndToEnd
                          ${CMAKE_CURRENT_SOURCE_DIR}/filetransfer/tests/endtoend/FileTransferAppEndToEnd.cpp)
endif()
