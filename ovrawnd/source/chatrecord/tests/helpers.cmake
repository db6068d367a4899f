# The file tests start the real watchdog, which registers full files.
if(TARGET vlwatcher)
  add_dependencies(ovrawnd_chatrecord_tests vlwatcher)
endif()
