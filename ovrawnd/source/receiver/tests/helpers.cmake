# A window of another process, for the receivers that find windows by title.
add_executable(foreignwnd WIN32 ${CMAKE_CURRENT_LIST_DIR}/foreignwnd/ForeignWindow.cpp)
set_target_properties(foreignwnd PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
target_link_options(foreignwnd PRIVATE -municode)
target_link_libraries(foreignwnd PRIVATE shell32 user32)
add_dependencies(ovrawnd_receiver_tests foreignwnd)

# The conference stand-in modules keep the module base's members in the test program.
target_link_libraries(ovrawnd_receiver_tests PRIVATE ovrawnd_test_support)

# The receivers end to end in this process: a main window of this process logs in as demo1 with a conference
# server of its own, and conf_peer.exe as demo2.
if(TARGET ovrawnd_receiver_tests)
  velmora_inprocess_client_test(ovrawnd_receiver_e2e_tests TIMEOUT 900 PEERS conf_peer
                                SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/receiver/tests/endtoend/RecverEndToEndTest.cpp)
endif()
