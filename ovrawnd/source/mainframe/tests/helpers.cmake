# The main window is made and closed a few dozen times under Wine.
set_tests_properties(ovrawnd_mainframe_tests PROPERTIES TIMEOUT 900)
