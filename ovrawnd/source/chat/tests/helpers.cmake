# The face picker reads the built-in faces and their tips from the program's own folder, as in the product.
if(TARGET ovrawnd_chat_tests AND TARGET ovraresource_files)
  add_dependencies(ovrawnd_chat_tests ovraresource_files)
  add_custom_command(TARGET ovrawnd_chat_tests POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_directory ${VELMORA_BIN}/Face ${VELMORA_TEST_BIN}/Face)
endif()
