# The prompt windows are driven as a user drives them, with the product's layouts and pictures.
if(TARGET ovrawnd_confdlg_tests)
  target_sources(ovrawnd_confdlg_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests/MainFrameTestSupport.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/conference/tests/ModuleBase.cpp)
  target_include_directories(ovrawnd_confdlg_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mainframe/tests)
  if(TARGET ovraresource_files)
    add_dependencies(ovrawnd_confdlg_tests ovraresource_files)
  endif()
endif()
