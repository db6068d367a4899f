# The update unpacker's stand-in, built beside the test program, and the
# simulated platform's control interface the update road is steered with.
add_executable(refitterex_standin WIN32 ${CMAKE_CURRENT_LIST_DIR}/standin/RefitterexStandIn.cpp)
set_target_properties(refitterex_standin PROPERTIES OUTPUT_NAME refitterex
                      RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
target_link_options(refitterex_standin PRIVATE -municode)
add_dependencies(ovrawnd_update_tests refitterex_standin)
if(TARGET zqvsim)
  target_link_libraries(ovrawnd_update_tests PRIVATE zqvsim)
endif()
# The update folder of the data folder is one per machine: the middleware's
# update tests and these never run at the same time; their main window is
# taken for a running instance by a started Velmora.exe.
if(TEST ovrawnd_update_tests)
  set_tests_properties(ovrawnd_update_tests PROPERTIES RESOURCE_LOCK "velmora_update_folder;VelmoraDesktop")
endif()
