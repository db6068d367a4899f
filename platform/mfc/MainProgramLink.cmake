# The main program's folder links a fixed list of libraries and is configured
# before some of them exist; a library of the main program's own set joins its
# targets here, once the whole tree has been read.
function(velmora_link_into_main_now lib)
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR}/ovrawnd/source PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    if(t STREQUAL "ovrawnd_objs" OR t STREQUAL "ovrawnd_core")
      target_link_libraries(${t} PUBLIC ${lib})
    elseif(t STREQUAL "Velmora" OR t MATCHES "^ovrawnd_.*_tests$")
      target_link_libraries(${t} PRIVATE ${lib})
    endif()
  endforeach()
endfunction()

macro(velmora_link_into_main lib)
  if(EXISTS ${CMAKE_SOURCE_DIR}/ovrawnd/source/CMakeLists.txt)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL velmora_link_into_main_now ${lib})
  endif()
endmacro()
