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

# The start-up and shut-down tests start the program many times over.
set_tests_properties(ovrawnd_app_tests PROPERTIES TIMEOUT 600)
