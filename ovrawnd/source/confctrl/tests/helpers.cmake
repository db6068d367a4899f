# The member dialog is driven as a user drives it, with the product's layouts and pictures, over the
# conference tests' stand-in modules.
if(TARGET ovrawnd_confctrl_tests)
  target_sources(ovrawnd_confctrl_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests/MainFrameTestSupport.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/conference/tests/ModuleBase.cpp)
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
  add_executable(ovrawnd_confctrl_e2e_driver ${CMAKE_CURRENT_SOURCE_DIR}/confctrl/tests/endtoend/ConfCtrlEndToEnd.cpp)
  set_target_properties(ovrawnd_confctrl_e2e_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  target_link_libraries(ovrawnd_confctrl_e2e_driver PRIVATE ${ovrawnd_links} zqvsim GTest::gtest_main)
  target_include_directories(ovrawnd_confctrl_e2e_driver PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  velmora_wine_path(confctrl_wbin "${VELMORA_BIN}")
  target_compile_definitions(ovrawnd_confctrl_e2e_driver PRIVATE "VELMORA_BIN_DIR=L\"${confctrl_wbin}\"")
  velmora_test_runs_program(ovrawnd_confctrl_e2e_driver)
  add_dependencies(ovrawnd_confctrl_e2e_driver conf_peer)
  add_test(NAME ConfCtrlEndToEnd
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/mainpanel/tests/endtoend/mainpanel-run ${CMAKE_BINARY_DIR}
                   $<TARGET_FILE:ovrawnd_confctrl_e2e_driver>)
  set_tests_properties(ConfCtrlEndToEnd PROPERTIES TIMEOUT 600 RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                       RUN_SERIAL TRUE)
endif()
