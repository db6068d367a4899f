# The middleware list the tests derive from needs the dispatch base's own definitions.
if(TARGET ovrawnd_v4_tests)
  target_link_libraries(ovrawnd_v4_tests PRIVATE ovrawnd_test_support)
endif()

# Two older-platform terminals end to end: this program's window logged in as demo1 at the demo world's gatekeeper
# over a conference server of its own, and a second run of the program as demo2. The logins write the machine's
# login.ini and the windows take the desktop: it runs alone.
if(TARGET ovrawnd_v4_tests)
  velmora_inprocess_client_test(ovrawnd_v4_e2e_tests TIMEOUT 900
                                SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/v4/tests/endtoend/V4ShortMessagesEndToEndTest.cpp)
endif()
