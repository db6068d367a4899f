# The login tests share the main window's test fixtures and make main windows; the
# started program takes the watchdog's machine-wide event as the start-up tests do.
# Velmora.exe and the in-process platform changes write the machine's own login.ini,
# which other programs' middleware reads: they run alone.
if(TARGET ovrawnd_login_tests)
  target_link_libraries(ovrawnd_login_tests PRIVATE ovrawnd_test_support)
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

# The client in a fresh prefix of its own, started as `make run` starts it and
# driven by a program that ctest does not run by itself: a new user's first
# run, and a user whose stored server is wrong setting it before login.
function(velmora_fresh_prefix_test test driver source script)
  add_executable(${driver} ${CMAKE_CURRENT_SOURCE_DIR}/login/tests/${source})
  set_target_properties(${driver} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  target_link_libraries(${driver} PRIVATE ${ovrawnd_links} GTest::gtest_main)
  target_include_directories(${driver} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  velmora_test_runs_program(${driver})
  add_test(NAME ${test}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/login/tests/${script} ${CMAKE_BINARY_DIR} $<TARGET_FILE:${driver}>)
  set_tests_properties(${test} PROPERTIES TIMEOUT 600 RESOURCE_LOCK "DetectAir;VelmoraDesktop" ${ARGN})
endfunction()
if(TARGET ovrawnd_login_tests AND TEST ovrawnd_login_tests)
  velmora_fresh_prefix_test(ovrawnd_newuser_tests ovrawnd_newuser_driver newuser/NewUserTest.cpp newuser/newuser-run
                            LABELS codepage)
  velmora_fresh_prefix_test(ovrawnd_serverconfig_tests ovrawnd_serverconfig_driver
                            serverconfig/ServerConfigDriver.cpp serverconfig/serverconfig-run)
endif()

# The conference test runs this test's conference server and a conference peer.
if(TARGET ovrawnd_login_tests AND TARGET zqvsim)
  target_link_libraries(ovrawnd_login_tests PRIVATE zqvsim)
  if(TARGET conf_peer)
    add_dependencies(ovrawnd_login_tests conf_peer)
  endif()
endif()

# Two users on one machine: two clients started as `make run` starts them, each
# in a new prefix of its own, meeting in the world's servers; the driver runs in
# each prefix, as demo1 and as demo2. The world's fixed ports: each runs alone.
function(velmora_two_users_test test driver source)
  add_executable(${driver} ${CMAKE_CURRENT_SOURCE_DIR}/login/tests/twousers/${source})
  set_target_properties(${driver} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  target_link_libraries(${driver} PRIVATE ovrawnd_core ${ovrawnd_links} zqvsim GTest::gtest)
  target_include_directories(${driver} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  velmora_wine_path(twousers_wbin "${VELMORA_BIN}")
  target_compile_definitions(${driver} PRIVATE "VELMORA_BIN_DIR=L\"${twousers_wbin}\"")
  velmora_test_runs_program(${driver})
  add_dependencies(${driver} zqvsim_world)
  add_test(NAME ${test}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/login/tests/twousers/twousers-run ${CMAKE_BINARY_DIR}
                   $<TARGET_FILE:${driver}>)
  set_tests_properties(${test} PROPERTIES TIMEOUT 900 RESOURCE_LOCK "DetectAir;VelmoraDesktop" RUN_SERIAL TRUE)
endfunction()
if(TARGET ovrawnd_login_tests AND TEST ovrawnd_login_tests AND TARGET zqvsim_world)
  velmora_two_users_test(ovrawnd_twousers_tests ovrawnd_twousers_driver TwoUsersTest.cpp)
  # A shake and a group's unread messages from one client to the other.
  velmora_two_users_test(ovrawnd_twousers_chat_tests ovrawnd_twousers_chat_driver TwoUsersChatTest.cpp)
endif()
