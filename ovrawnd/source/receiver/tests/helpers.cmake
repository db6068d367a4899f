# A window of another process, for the receivers that find windows by title.
add_executable(foreignwnd WIN32 ${CMAKE_CURRENT_LIST_DIR}/foreignwnd/ForeignWindow.cpp)
set_target_properties(foreignwnd PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
target_link_options(foreignwnd PRIVATE -municode)
target_link_libraries(foreignwnd PRIVATE shell32 user32)
add_dependencies(ovrawnd_receiver_tests foreignwnd)

# The conference stand-in modules keep the module base's members in the test program.
target_sources(ovrawnd_receiver_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../conference/tests/ModuleBase.cpp)
