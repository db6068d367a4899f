# The video view is driven in a window of the test's own, with the product's layouts and pictures.
if(TARGET ovrawnd_video_tests)
  target_sources(ovrawnd_video_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests/MainFrameTestSupport.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/conference/tests/ModuleBase.cpp)
  target_include_directories(ovrawnd_video_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests)
  if(TARGET ovraresource_files)
    add_dependencies(ovrawnd_video_tests ovraresource_files)
  endif()
endif()
if(TEST ovrawnd_video_tests)
  # The panel's menus close when any other program's window takes the foreground.
  set_tests_properties(ovrawnd_video_tests PROPERTIES RUN_SERIAL TRUE)
endif()
