# The file tests start the real watchdog, which registers full files.
# vlwatcher is defined after this folder; a dependency may name a later target.
if(EXISTS ${CMAKE_SOURCE_DIR}/vlwatcher/CMakeLists.txt)
  add_dependencies(ovrawnd_chatrecord_tests vlwatcher)
endif()
