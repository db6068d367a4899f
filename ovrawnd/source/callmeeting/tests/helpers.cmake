# A conference created in Velmora.exe, driven from outside as mainpanel-run
# starts it, with two conf_peer.exe processes; it takes the desktop, the
# machine's login.ini and the demo conference port, so it runs alone.
if(TARGET ovrawnd_callmeeting_tests AND TARGET conf_peer AND TARGET zqvsim)
  velmora_conf_app_driver(ovrawnd_callmeeting_e2e_driver CreateConferenceEndToEnd
                          ${CMAKE_CURRENT_SOURCE_DIR}/callmeeting/tests/endtoend/CreateConferenceEndToEnd.cpp)
endif()
