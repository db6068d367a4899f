# The login tests share the main window's test fixtures and make main windows; the
# started program takes the watchdog's machine-wide event as the start-up tests do.
# Velmora.exe and the in-process platform changes write the machine's own login.ini,
# which other programs' middleware reads: they run alone.
if(TARGET ovrawnd_login_tests)
  target_sources(ovrawnd_login_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests/MainFrameTestSupport.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests/InProcessClient.cpp)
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

# A new user's first run: the client in a fresh prefix of its own, started as
# `make run` starts it, driven by a program that ctest does not run by itself.
if(TARGET ovrawnd_login_tests AND TEST ovrawnd_login_tests)
  add_executable(ovrawnd_newuser_driver ${CMAKE_CURRENT_SOURCE_DIR}/login/tests/newuser/NewUserTest.cpp)
  set_target_properties(ovrawnd_newuser_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  target_link_libraries(ovrawnd_newuser_driver PRIVATE ${ovrawnd_links} GTest::gtest_main)
  target_include_directories(ovrawnd_newuser_driver PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  velmora_test_runs_program(ovrawnd_newuser_driver)
  add_test(NAME ovrawnd_newuser_tests
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/login/tests/newuser/newuser-run ${CMAKE_BINARY_DIR}
                   $<TARGET_FILE:ovrawnd_newuser_driver>)
  set_tests_properties(ovrawnd_newuser_tests PROPERTIES TIMEOUT 600 LABELS codepage
                       RESOURCE_LOCK "DetectAir;VelmoraDesktop")
endif()

# The conference test runs this test's conference server and a conference peer.
if(TARGET ovrawnd_login_tests AND TARGET zqvsim)
  target_link_libraries(ovrawnd_login_tests PRIVATE zqvsim)
  if(TARGET conf_peer)
    add_dependencies(ovrawnd_login_tests conf_peer)
  endif()
endif()

# A user whose stored server is wrong sets it in the server settings before
# login: the client in a fresh prefix, driven like the new user's run.
if(TARGET ovrawnd_login_tests AND TEST ovrawnd_login_tests)
  add_executable(ovrawnd_serverconfig_driver ${CMAKE_CURRENT_SOURCE_DIR}/login/tests/serverconfig/ServerConfigDriver.cpp)
  set_target_properties(ovrawnd_serverconfig_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  target_link_libraries(ovrawnd_serverconfig_driver PRIVATE ${ovrawnd_links} GTest::gtest_main)
  target_include_directories(ovrawnd_serverconfig_driver PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  velmora_test_runs_program(ovrawnd_serverconfig_driver)
  add_test(NAME ovrawnd_serverconfig_tests
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/login/tests/serverconfig/serverconfig-run ${CMAKE_BINARY_DIR}
                   $<TARGET_FILE:ovrawnd_serverconfig_driver>)
  set_tests_properties(ovrawnd_serverconfig_tests PROPERTIES TIMEOUT 600 RESOURCE_LOCK "DetectAir;VelmoraDesktop")
endif()
