# The video view is driven in a window of the test's own, with the product's layouts and pictures.
if(TARGET ovrawnd_video_tests)
  target_sources(ovrawnd_video_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests/MainFrameTestSupport.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/conference/tests/ModuleBase.cpp)
  target_include_directories(ovrawnd_video_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests)
  if(TARGET ovraresource_files)
    add_dependencies(ovrawnd_video_tests ovraresource_files)
  endif()
endif()
