# The end-to-end cases start Velmora.exe, which writes the machine's own login.ini, and a conference
# peer over this test's conference server: the program runs alone, as the login tests do.
if(TARGET ovrawnd_conference_tests)
  target_include_directories(ovrawnd_conference_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/login/tests)
  velmora_test_runs_program(ovrawnd_conference_tests)
  # The notice window is built from the product's layout.
  target_link_libraries(ovrawnd_conference_tests PRIVATE ovrawnd_test_support)
  target_include_directories(ovrawnd_conference_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests)
  if(TARGET ovraresource_files)
    add_dependencies(ovrawnd_conference_tests ovraresource_files)
  endif()
  # The end-to-end cases find and type at the program's console.
  target_link_libraries(ovrawnd_conference_tests PRIVATE iphlpapi ws2_32)
  if(TARGET zqvsim)
    target_link_libraries(ovrawnd_conference_tests PRIVATE zqvsim)
  endif()
  if(TARGET conf_peer)
    add_dependencies(ovrawnd_conference_tests conf_peer)
  endif()
  if(TEST ovrawnd_conference_tests)
    set_tests_properties(ovrawnd_conference_tests PROPERTIES TIMEOUT 900 RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                          RUN_SERIAL TRUE)
  endif()
endif()

# The meeting-management host's tests start the real confdesk.exe and its engine; without it a start waits
# forever in the shell. The program's folder joins the build after this one: its targets are named, not looked up.
if(TARGET ovrawnd_conference_tests AND EXISTS ${CMAKE_SOURCE_DIR}/confdesk/CMakeLists.txt AND TARGET wke)
  add_dependencies(ovrawnd_conference_tests confdesk wke)
endif()
