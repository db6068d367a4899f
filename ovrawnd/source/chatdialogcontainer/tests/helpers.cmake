# The chat windows are real windows under Xvfb.
if(TEST ovrawnd_chatdialogcontainer_tests)
  set_tests_properties(ovrawnd_chatdialogcontainer_tests PROPERTIES TIMEOUT 600)
endif()
