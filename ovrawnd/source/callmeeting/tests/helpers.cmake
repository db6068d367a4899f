# Conferences created in Velmora.exe, driven from outside as mainpanel-run starts it, with conf_peer.exe
# processes; they take the desktop, the machine's login.ini and the demo conference port, so they run alone.
if(TARGET ovrawnd_callmeeting_tests AND TARGET conf_peer AND TARGET zqvsim)
  # demo1 adds demo2 and demo3 from the organisation tab and calls them.
  velmora_conf_app_driver(ovrawnd_callmeeting_e2e_driver CreateConferenceEndToEnd
                          ${CMAKE_CURRENT_SOURCE_DIR}/callmeeting/tests/endtoend/CreateConferenceEndToEnd.cpp)
  # demo1 saves the parameters as a template and calls demo2 with them.
  velmora_conf_app_driver(ovrawnd_confparams_e2e_driver ConfParametersEndToEnd
                          ${CMAKE_CURRENT_SOURCE_DIR}/callmeeting/tests/endtoend/ConfParametersEndToEnd.cpp)
endif()
