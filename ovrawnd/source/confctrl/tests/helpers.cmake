# The member dialog is driven as a user drives it, with the product's layouts and pictures, over the
# conference tests' stand-in modules.
if(TARGET ovrawnd_confctrl_tests)
  target_link_libraries(ovrawnd_confctrl_tests PRIVATE ovrawnd_test_support)
  target_include_directories(ovrawnd_confctrl_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests)
  if(TARGET ovraresource)
    add_dependencies(ovrawnd_confctrl_tests ovraresource)
  endif()
endif()
if(TEST ovrawnd_confctrl_tests)
  # The member dialog's menus close when any other program's window takes the foreground.
  set_tests_properties(ovrawnd_confctrl_tests PROPERTIES RUN_SERIAL TRUE)
endif()

# The member management end to end: Velmora.exe driven from outside as mainpanel-run starts it, with two
# conf_peer.exe processes; it takes the desktop, the machine's login.ini and the demo world, so it runs alone.
if(TARGET ovrawnd_confctrl_tests AND TARGET conf_peer AND TARGET zqvsim)
  velmora_conf_app_driver(ovrawnd_confctrl_e2e_driver ConfCtrlEndToEnd
                          ${CMAKE_CURRENT_SOURCE_DIR}/confctrl/tests/endtoend/ConfCtrlEndToEnd.cpp)
endif()
