# The login tests share the main window's test fixtures and make main windows; the
# started program takes the watchdog's machine-wide event as the start-up tests do.
# Velmora.exe and the in-process platform changes write the machine's own login.ini,
# which other programs' middleware reads: they run alone.
if(TARGET ovrawnd_login_tests)
  target_sources(ovrawnd_login_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests/MainFrameTestSupport.cpp)
  target_include_directories(ovrawnd_login_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests)
  if(TEST ovrawnd_login_tests)
    set_tests_properties(ovrawnd_login_tests PROPERTIES TIMEOUT 900 RESOURCE_LOCK "DetectAir;VelmoraDesktop"
                          RUN_SERIAL TRUE)
  endif()
endif()

# The Velmora.exe test starts the program and its watchdog.
if(TARGET ovrawnd_login_tests)
  velmora_test_runs_program(ovrawnd_login_tests)
endif()
