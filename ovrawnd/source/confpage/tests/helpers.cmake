# The module stand-ins the tests derive from need the dispatch base's own definitions.
if(TARGET ovrawnd_confpage_tests)
  target_sources(ovrawnd_confpage_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/conference/tests/ModuleBase.cpp)
endif()
