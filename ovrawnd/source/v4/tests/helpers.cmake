# The middleware list the tests derive from needs the dispatch base's own definitions.
if(TARGET ovrawnd_v4_tests)
  target_sources(ovrawnd_v4_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/conference/tests/ModuleBase.cpp)
endif()

# Two older-platform terminals end to end: this program's window logged in as demo1 at the demo world's gatekeeper
# over a conference server of its own, and a second run of the program as demo2. The logins write the machine's
# login.ini and the windows take the desktop: it runs alone.
if(TARGET ovrawnd_v4_tests)
  velmora_test(NAME ovrawnd_v4_e2e_tests
               SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/v4/tests/endtoend/V4ShortMessagesEndToEndTest.cpp
                       ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests/MainFrameTestSupport.cpp
                       ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests/InProcessClient.cpp
                       $<TARGET_OBJECTS:ovrawnd_objs>
               LIBS ${ovrawnd_links} zqvsim TIMEOUT 900)
  target_include_directories(ovrawnd_v4_e2e_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                             ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests)
  if(TARGET ovraresource_files)
    add_dependencies(ovrawnd_v4_e2e_tests ovraresource_files)
  endif()
  velmora_test_runs_program(ovrawnd_v4_e2e_tests)
  if(TEST ovrawnd_v4_e2e_tests)
    set_tests_properties(ovrawnd_v4_e2e_tests PROPERTIES RESOURCE_LOCK "DetectAir;VelmoraDesktop" RUN_SERIAL TRUE)
  endif()
endif()
