# Count-downs and modal boxes run their real seconds.
set_tests_properties(ovrawnd_popup_tests PROPERTIES TIMEOUT 600)
