# The login tests share the main window's test fixtures and make main windows.
if(TARGET ovrawnd_login_tests)
  target_sources(ovrawnd_login_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests/MainFrameTestSupport.cpp)
  target_include_directories(ovrawnd_login_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests)
  if(TEST ovrawnd_login_tests)
    set_tests_properties(ovrawnd_login_tests PROPERTIES TIMEOUT 900 RESOURCE_LOCK VelmoraDesktop)
  endif()
endif()
