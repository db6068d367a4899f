# The middleware list the tests derive from needs the dispatch base's own definitions.
if(TARGET ovrawnd_v4_tests)
  target_sources(ovrawnd_v4_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/conference/tests/ModuleBase.cpp)
endif()
