# The stand-in for sidecar.exe, beside the test program so that the dialogs
# find it in their program folder.
add_executable(sidecar_standin WIN32 ${CMAKE_CURRENT_LIST_DIR}/standin/SidecarStandIn.cpp)
set_target_properties(sidecar_standin PROPERTIES OUTPUT_NAME sidecar RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
target_link_options(sidecar_standin PRIVATE -municode)
add_dependencies(ovrawnd_system_tests sidecar_standin)
