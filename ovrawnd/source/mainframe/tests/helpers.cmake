# The main window is made and closed a few dozen times under Wine.
if(TEST ovrawnd_mainframe_tests)
  set_tests_properties(ovrawnd_mainframe_tests PROPERTIES TIMEOUT 900)
endif()
