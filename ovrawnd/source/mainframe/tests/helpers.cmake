# The main window is made and closed a few dozen times under Wine.
if(TEST ovrawnd_mainframe_tests)
  # Its windows carry the instance mark a starting program looks for.
  # Alone: beside a loaded pass it once crashed switching views.
  set_tests_properties(ovrawnd_mainframe_tests PROPERTIES TIMEOUT 900 RESOURCE_LOCK VelmoraDesktop RUN_SERIAL TRUE)
endif()
