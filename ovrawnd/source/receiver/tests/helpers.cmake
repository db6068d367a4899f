# A window of another process, for the receivers that find windows by title.
add_executable(foreignwnd WIN32 ${CMAKE_CURRENT_LIST_DIR}/foreignwnd/ForeignWindow.cpp)
set_target_properties(foreignwnd PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
target_link_options(foreignwnd PRIVATE -municode)
target_link_libraries(foreignwnd PRIVATE shell32 user32)
add_dependencies(ovrawnd_receiver_tests foreignwnd)

# The conference stand-in modules keep the module base's members in the test program.
target_sources(ovrawnd_receiver_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../conference/tests/ModuleBase.cpp)

# The receivers end to end in this process: a main window of this process logs in as demo1 on the demo world with a
# conference server of its own, and conf_peer.exe as demo2. The login writes the machine's login.ini: it runs alone.
if(TARGET ovrawnd_receiver_tests)
  velmora_test(NAME ovrawnd_receiver_e2e_tests
               SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/receiver/tests/endtoend/RecverEndToEndTest.cpp
                       ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests/MainFrameTestSupport.cpp
                       ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests/InProcessClient.cpp
                       $<TARGET_OBJECTS:ovrawnd_objs>
               LIBS ${ovrawnd_links} zqvsim TIMEOUT 900)
  target_include_directories(ovrawnd_receiver_e2e_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                             ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests)
  foreach(t ovraresource_files conf_peer)
    if(TARGET ${t})
      add_dependencies(ovrawnd_receiver_e2e_tests ${t})
    endif()
  endforeach()
  velmora_test_runs_program(ovrawnd_receiver_e2e_tests)
  if(TEST ovrawnd_receiver_e2e_tests)
    set_tests_properties(ovrawnd_receiver_e2e_tests PROPERTIES RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                         RUN_SERIAL TRUE)
  endif()
endif()
