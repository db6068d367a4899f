# Count-downs and modal boxes run their real seconds.
if(TEST ovrawnd_popup_tests)
  set_tests_properties(ovrawnd_popup_tests PROPERTIES TIMEOUT 600)
endif()
