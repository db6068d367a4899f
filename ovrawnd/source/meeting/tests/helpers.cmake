# The module stand-ins the tests derive from need the dispatch base's own definitions.
if(TARGET ovrawnd_meeting_tests)
  target_link_libraries(ovrawnd_meeting_tests PRIVATE ovrawnd_test_support)
endif()
