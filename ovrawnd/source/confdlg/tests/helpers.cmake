# The prompt windows are driven as a user drives them, with the product's layouts and pictures.
if(TARGET ovrawnd_confdlg_tests)
  target_link_libraries(ovrawnd_confdlg_tests PRIVATE ovrawnd_test_support)
  target_include_directories(ovrawnd_confdlg_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests)
  if(TARGET ovraresource_files)
    add_dependencies(ovrawnd_confdlg_tests ovraresource_files)
  endif()
endif()

# The camera panel closes and its held button stops when another window takes the activation, as do the
# video window's menus: beside other programs on one display every try of a hold lost it, so the program
# runs alone.
if(TEST ovrawnd_confdlg_tests)
  set_tests_properties(ovrawnd_confdlg_tests PROPERTIES RUN_SERIAL TRUE)
endif()

# A protected conference joined in this process: a main window of this process with a conference server of its own.
if(TARGET ovrawnd_confdlg_tests)
  velmora_inprocess_client_test(ovrawnd_confsecure_e2e_tests TIMEOUT 900 PEERS conf_peer
                                SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/confdlg/tests/endtoend/ConfSecureInProcessTest.cpp)
endif()

# The chairman's conference windows end to end: Velmora.exe driven from outside as mainpanel-run starts it,
# with two conf_peer.exe processes; it takes the desktop and the demo world, so it runs alone.
if(TARGET ovrawnd_confdlg_tests AND TARGET conf_peer AND TARGET zqvsim)
  velmora_conf_app_driver(ovrawnd_confdlg_e2e_driver ConfWindowsEndToEnd
                          ${CMAKE_CURRENT_SOURCE_DIR}/confdlg/tests/endtoend/ConfWindowsEndToEnd.cpp)
endif()
