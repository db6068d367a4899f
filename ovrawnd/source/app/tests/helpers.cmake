# A resource-only library with the image cache's pictures except 1351 (the
# telephone row icon), all drawn from one small picture.
set(imagecache_ids 1286 1287 1285 2227 2226 2231 2229 2232 2230 2179 2180 2181
                   2046 1349 1350 1353 1352 1354 1355 1356 1397 2168 2169
                   1668 1669 1670 1671 1672 1228 1912 1715 1716 1723 1724)
set(imagecache_rc "")
foreach(id IN LISTS imagecache_ids)
  string(APPEND imagecache_rc "${id} PNG \"${CMAKE_CURRENT_LIST_DIR}/data/cachepicture.png\"\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/imagecache_pictures.rc CONTENT "${imagecache_rc}")
add_library(imagecache_pictures MODULE ${CMAKE_CURRENT_BINARY_DIR}/imagecache_pictures.rc)
set_target_properties(imagecache_pictures PROPERTIES PREFIX "" SUFFIX ".dll" LINKER_LANGUAGE C
                      LIBRARY_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN} RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
target_link_options(imagecache_pictures PRIVATE -nostdlib -Wl,-e,0)
add_dependencies(ovrawnd_app_tests imagecache_pictures)

# A crashing stand-in of the program, with a recording stand-in watchdog
# beside it, in a folder of their own.
set(crashapp_dir ${VELMORA_TEST_BIN}/crashapp)
set(crashapp_all "")
if(NOT VELMORA_TESTS)
  set(crashapp_all EXCLUDE_FROM_ALL)
endif()
add_executable(crashchild ${crashapp_all} ${CMAKE_CURRENT_LIST_DIR}/crashapp/CrashChild.cpp)
set_target_properties(crashchild PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${crashapp_dir})
target_link_libraries(crashchild PRIVATE ovrawnd_core)
add_executable(crashwatcher WIN32 ${crashapp_all} ${CMAKE_CURRENT_LIST_DIR}/crashapp/WatcherStandIn.cpp)
set_target_properties(crashwatcher PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${crashapp_dir} OUTPUT_NAME vlwatcher)
target_link_options(crashwatcher PRIVATE -municode)
# The crash tests run them; a minidump each makes them a program of their own.
velmora_test(NAME ovrawnd_crash_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/crashapp/CrashTest.cpp LIBS corelite
             TIMEOUT 420)
if(TARGET ovrawnd_crash_tests)
  add_dependencies(ovrawnd_crash_tests crashchild crashwatcher)
  target_include_directories(ovrawnd_crash_tests PRIVATE ${CMAKE_SOURCE_DIR}/platform/kestrun/include)
endif()

# The start-up and shut-down tests start the program many times over.
if(TEST ovrawnd_app_tests)
  # The watchdog's tests hold "DetectAir", one name for the whole machine; a
  # main window the main-window tests make is taken for a running instance.
  # The console tests switch console control, one value in the user's hive.
  set_tests_properties(ovrawnd_app_tests PROPERTIES TIMEOUT 600 RESOURCE_LOCK "DetectAir;VelmoraDesktop;ConsoleControl")
endif()
# The start-up tests launch the program and its watchdog and load the tool libraries.
velmora_test_runs_program(ovrawnd_app_tests)
