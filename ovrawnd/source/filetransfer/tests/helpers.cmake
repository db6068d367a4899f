# The rows' pictures come from the resource library and the program's own icon
# stands for a registered file type's.
if(TARGET ovrawnd_filetransfer_tests)
  velmora_test_runs_program(ovrawnd_filetransfer_tests)
  if(TARGET ovraresource_files)
    add_dependencies(ovrawnd_filetransfer_tests ovraresource_files)
  endif()
endif()
