cmake_minimum_required(VERSION 3.25)
# cmake -DDEF=lib.def -DOUT=stubs.c -P LateStubs.cmake: a C file that refers
# to the call stub of every export in the linker's export list. The 32-bit
# linker drops a delay-import member's code (the stub and the loader thunk
# the import slot starts on) when nothing calls the stub by name, and callers
# that import by slot never do: the slot would then lead nowhere.
file(STRINGS ${DEF} lines)
set(names)
set(exports FALSE)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "EXPORTS")
    set(exports TRUE)
  elseif(exports AND NOT line MATCHES " DATA( |$)" AND line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)( |$)")
    list(APPEND names ${CMAKE_MATCH_1})
  endif()
endforeach()
set(text "/* Generated from the export list; see cmake/LateStubs.cmake. */\n")
foreach(n IN LISTS names)
  string(APPEND text "extern char ${n};\n")
endforeach()
string(APPEND text "void* const velmora_late_stubs_${NAME}[] = {\n")
foreach(n IN LISTS names)
  string(APPEND text "    &${n},\n")
endforeach()
string(APPEND text "};\n")
file(WRITE ${OUT}.tmp "${text}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
