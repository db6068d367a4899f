# The face picker reads the built-in faces and their tips from the program's own folder, as in the product.
if(TARGET ovrawnd_chat_tests AND TARGET ovraresource_files)
  add_dependencies(ovrawnd_chat_tests ovraresource_files)
  velmora_faces_beside(ovrawnd_chat_tests ${VELMORA_TEST_BIN})
endif()
