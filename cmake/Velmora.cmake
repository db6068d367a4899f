# Project-wide compile and link settings, and the helpers every folder uses.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
endif()

# One folder laid out like the installed product; import libraries and test
# programs stay out of it.
set(VELMORA_BIN ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${VELMORA_BIN})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${VELMORA_BIN})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_IMPORT_LIBRARY_PREFIX "")
set(CMAKE_IMPORT_LIBRARY_SUFFIX ".lib")

# msvcrt semantics for the printf family: %s in a wide format takes a wide text.
add_compile_definitions(UNICODE _UNICODE __USE_MINGW_ANSI_STDIO=0
                        WINVER=0x0601 _WIN32_WINNT=0x0601 _WIN32_IE=0x0800 NOMINMAX)
add_compile_options(-Wall -Wno-unknown-pragmas -Wno-unused-function
                    $<$<COMPILE_LANGUAGE:CXX>:-Wno-invalid-offsetof>
                    # The 64-bit test flavour must see the same code: no pointer
                    # may pass through a narrower integer.
                    $<$<COMPILE_LANGUAGE:C>:-Werror=pointer-to-int-cast> -Werror=int-to-pointer-cast)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(VELMORA_FLAVOUR 64)
else()
  set(VELMORA_FLAVOUR 32)
endif()
# The 64-bit flavour ships nothing: its libraries only carry the tests, and at
# -O1 they compile in about 60 % of the time -O3 takes. Benchmarks run in the
# 32-bit product; -DVELMORA_PRODUCT_OPT=-O3 gives a 64-bit tree release code.
if(VELMORA_FLAVOUR EQUAL 64)
  set(VELMORA_PRODUCT_OPT -O1 CACHE STRING "Optimisation level of the product's own code in this tree")
else()
  set(VELMORA_PRODUCT_OPT -O3 CACHE STRING "Optimisation level of the product's own code in this tree")
endif()
set(CMAKE_C_FLAGS_RELEASE "${VELMORA_PRODUCT_OPT} -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "${VELMORA_PRODUCT_OPT} -DNDEBUG")
# No compiler runtime DLL beside the deliverables: libgcc, libstdc++ and
# winpthread go into each binary.
add_link_options(-static -static-libgcc -static-libstdc++)
# Sections on page boundaries in the file let the loader map them instead of
# reading each image whole into private memory, so that only the pages a
# process touches stay resident. The debug sections the static runtime brings
# are loaded with the image and read by nothing we ship: the crash reporter
# writes minidumps of addresses only.
add_link_options(LINKER:--file-alignment=4096 LINKER:--strip-debug)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c65001")

# The emulator carries its build folder, so ctest picks the right Wine and
# prefix whichever flavour it runs.
set(CMAKE_CROSSCOMPILING_EMULATOR env VELMORA_BUILD=${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/scripts/wine-run)
file(WRITE ${CMAKE_BINARY_DIR}/velmora-flavour "${VELMORA_FLAVOUR}\n")
set(VELMORA_TEST_BIN ${CMAKE_BINARY_DIR}/tests)

# The product's one version value, stamped into the version resources of
# Velmora.exe and ovra_verade.dll, which read it from there.
set(VELMORA_PRODUCT_VERSION 5.2.0.3.0.20181011 CACHE INTERNAL "")
# velmora_version_source(file): the source that keeps the value for objects
# linked into programs without the resource; it compiles outside the unity batches.
function(velmora_version_source file)
  set_source_files_properties(${file} PROPERTIES
    COMPILE_DEFINITIONS "VELMORA_PRODUCT_VERSION_TEXT=\"${VELMORA_PRODUCT_VERSION}\"" SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
# velmora_version_rc(out NAME DESCRIPTION): a version resource for a deliverable.
function(velmora_version_rc out name description)
  string(REPLACE "." ";" parts "${VELMORA_PRODUCT_VERSION}")
  list(APPEND parts 0 0 0 0)
  list(SUBLIST parts 0 4 four)
  string(REPLACE ";" "," VELMORA_VERSION_COMMAS "${four}")
  set(VELMORA_VERSION_FILE "${name}")
  set(VELMORA_VERSION_DESCRIPTION "${description}")
  configure_file(${CMAKE_SOURCE_DIR}/cmake/version.rc.in ${CMAKE_BINARY_DIR}/gen/version_${name}.rc @ONLY)
  set(${out} ${CMAKE_BINARY_DIR}/gen/version_${name}.rc PARENT_SCOPE)
endfunction()
set(VELMORA_TEST_TIMEOUT 180 CACHE STRING "Seconds before a hung test program fails")

# VELMORA_UNITY=OFF with VELMORA_PCH=OFF compiles every source on its own,
# which shows an include missing that a batch or the shared headers hid.
option(VELMORA_UNITY "Compile the sources in unity batches" ON)
set(CMAKE_UNITY_BUILD ${VELMORA_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)

# What the test programs compile themselves (their sources, their shared
# helpers, their drivers and GoogleTest) builds without optimisation in the
# 32-bit tree: at -O1 code generation took more than half of each test batch,
# and nothing ships it. The product's libraries they link keep their own flags.
# In the 64-bit tree the many more sections of -O0 objects cost the linker
# as much as the compiles save: it stays at -O1.
if(VELMORA_FLAVOUR EQUAL 64)
  set(VELMORA_TEST_OPT -O1 CACHE STRING "Optimisation level of the test programs' own code")
else()
  set(VELMORA_TEST_OPT -O0 CACHE STRING "Optimisation level of the test programs' own code")
endif()

# GoogleTest from Debian's sources, built for the target.
if(EXISTS /usr/src/googletest/CMakeLists.txt)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Only test programs link it: their level, not the product's.
  foreach(t gtest gtest_main gmock gmock_main)
    if(TARGET ${t})
      target_compile_options(${t} PRIVATE ${VELMORA_TEST_OPT})
    endif()
  endforeach()
endif()

# The system and standard headers nearly every source includes took more than
# half of a unity batch's compile. They are compiled once for the product's
# flags and once for the test programs' (their level, with GoogleTest and the
# heavier system headers their batches take: the shell, GDI+ and common
# controls declarations, streams, deques and maths), and every
# target of that kind reuses the result. Only headers from outside the project
# go in, so no target's export macros reach them. VELMORA_PCH=OFF builds
# without.
option(VELMORA_PCH "Precompile the common system headers" ON)
# winsock2.h before windows.h, which would otherwise bring the old winsock.h.
set(VELMORA_PCH_HEADERS <winsock2.h> <windows.h> <algorithm> <cstdint> <cstdio> <cstdlib> <cstring>
    <cwchar> <functional> <map> <memory> <new> <set> <string> <utility> <vector>)
if(VELMORA_PCH)
  # ccache sees through the headers only if the compile keeps the #include.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
  add_library(velmora_pch OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
  target_precompile_headers(velmora_pch PRIVATE ${VELMORA_PCH_HEADERS})
  if(TARGET GTest::gtest)
    add_library(velmora_test_pch OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
    target_compile_options(velmora_test_pch PRIVATE ${VELMORA_TEST_OPT})
    target_link_libraries(velmora_test_pch PRIVATE GTest::gtest)
    target_precompile_headers(velmora_test_pch PRIVATE ${VELMORA_PCH_HEADERS} <gtest/gtest.h>
                              <objidl.h> <gdiplus.h> <shlobj.h> <commctrl.h>
                              <cmath> <deque> <fstream> <list> <sstream>)
  endif()
endif()
# velmora_targets_below(out dir): the targets of the folder and of every folder below it.
function(velmora_targets_below out dir)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    velmora_targets_below(more ${sub})
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
# velmora_image_bases(dir): each of the product's libraries below dir loads
# at an address of its own. The linker's bases, hashed from the names, meet
# one another and the system libraries' in a 32-bit process; a library the
# loader moves keeps every page it patches as private memory. Slots of 8 MB
# from 0x40000000 in name order stay below the system libraries' range.
function(velmora_image_bases dir)
  if(NOT VELMORA_FLAVOUR EQUAL 32)
    return()
  endif()
  velmora_targets_below(targets ${dir})
  set(libs)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      get_target_property(outdir ${t} RUNTIME_OUTPUT_DIRECTORY)
      if(outdir STREQUAL VELMORA_BIN)
        list(APPEND libs ${t})
      endif()
    endif()
  endforeach()
  list(SORT libs)
  set(slot 0)
  foreach(t IN LISTS libs)
    math(EXPR base "0x40000000 + ${slot} * 0x800000" OUTPUT_FORMAT HEXADECIMAL)
    target_link_options(${t} PRIVATE LINKER:--image-base=${base})
    math(EXPR slot "${slot} + 1")
  endforeach()
endfunction()
# velmora_code_kinds(dir): every C++ target of the folder and those below it
# compiles as test code or as product code. Test code links GoogleTest and
# builds at the test programs' level: the test programs and their helpers, and
# the drivers built into the test folder (end-to-end drivers and the like, not
# declared with velmora_test). It takes the test programs' shared headers, the
# product the product's.
function(velmora_code_kinds dir)
  velmora_targets_below(targets ${dir})
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(srcs ${t} SOURCES)
    if(NOT srcs MATCHES "\\.(cpp|cxx|cc)(;|$)")
      continue()
    endif()
    get_target_property(opts ${t} COMPILE_OPTIONS)
    get_target_property(links ${t} LINK_LIBRARIES)
    get_target_property(outdir ${t} RUNTIME_OUTPUT_DIRECTORY)
    set(gtest OFF)
    if("GTest::gtest_main" IN_LIST links OR "GTest::gtest" IN_LIST links)
      set(gtest ON)
    endif()
    if(gtest AND type STREQUAL "EXECUTABLE" AND outdir STREQUAL VELMORA_TEST_BIN
       AND NOT "${VELMORA_TEST_OPT}" IN_LIST opts)
      target_compile_options(${t} PRIVATE ${VELMORA_TEST_OPT})
      list(APPEND opts ${VELMORA_TEST_OPT})
    endif()
    if(NOT VELMORA_PCH)
      continue()
    endif()
    if(TARGET velmora_test_pch AND gtest AND "${VELMORA_TEST_OPT}" IN_LIST opts)
      target_precompile_headers(${t} REUSE_FROM velmora_test_pch)
    elseif(NOT "${VELMORA_TEST_OPT}" IN_LIST opts)
      target_precompile_headers(${t} REUSE_FROM velmora_pch)
    endif()
  endforeach()
endfunction()

# The Windows form of a build-machine path, as a test under Wine sees it.
# A path inside the clone goes by the drive S:, which every prefix of the
# clone maps to the clone's folder (scripts/wine-env): a program compiled with
# it is the same in every clone, so a new clone's build finds it in ccache.
function(velmora_wine_path out path)
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${path}")
  if(IS_ABSOLUTE "${path}" AND NOT rel MATCHES "^\\.\\.")
    string(REPLACE "/" "\\\\" win "${rel}")
    set(${out} "S:\\\\${win}" PARENT_SCOPE)
  else()
    string(REPLACE "/" "\\\\" win "${path}")
    set(${out} "Z:${win}" PARENT_SCOPE)
  endif()
endfunction()

# Where a flavour's tests cannot run (32-bit code on a machine without it),
# its test programs are declared but left out of the build.
option(VELMORA_TESTS "Build and register the test programs" ON)

# Programs that handle 8-bit text (conversions, the string class, markup and
# skins, settings files, logs, configuration, language files): make test runs
# them again under the English and Japanese ANSI code pages. The platform's
# GBK texts (simulated platform, login, modules) and the console's echoes too.
set(VELMORA_CODEPAGE_TESTS corvane_tests corelite_tests lumora_tests lexora_tests
    verade_config_tests verade_log_tests ovrawnd_setting_tests ovrawnd_log_tests ovrawnd_login_tests
    sdk_tests verade_loginmgr_tests verade_modules_tests verade_console_tests ovrawnd_receiver_tests)
list(APPEND VELMORA_CODEPAGE_TESTS ovrawnd_organization_tests)  # pinyin of GBK names on every code page
list(APPEND VELMORA_CODEPAGE_TESTS ovrawnd_callmeeting_tests)  # recent conference names on every code page

# Programs whose windows take the foreground: one that activates a window
# beside another's open menu closes that menu. They hold the lock "VelmoraDesktop"
# one at a time, as do the programs whose main windows carry the instance mark
# (their own folders add the lock).
set(VELMORA_DESKTOP_TESTS mirvo_tests probita_tests tallux_tests mfc_tests ovrawnd_controls_tests
    ovrawnd_popup_tests ovrawnd_receiver_tests ovrawnd_selfcheck_tests ovrawnd_mainpanel_tests
    ovrawnd_chat_tests ovrawnd_chatdlg_tests ovrawnd_organization_tests)
# The whiteboard engine's tests move and confine the cursor.
list(APPEND VELMORA_DESKTOP_TESTS inkcore_tests)
# The contact page's card waits for the real pointer to rest on a row.
list(APPEND VELMORA_DESKTOP_TESTS ovrawnd_contact_tests)
# The display has one pointer: these move it (SetCursorPos, SendInput) or hover where their rules read it
# back (GetCursorPos), and open menus a foreign activation closes. Beside one another in a pass their
# hovers, pop-ups and menus met the others' pointer moves and windows (the room information, volume and
# menus of the live view, the video window's volume panel, the older platform's info tips).
list(APPEND VELMORA_DESKTOP_TESTS ovrawnd_live_tests ovrawnd_confdlg_tests ovrawnd_v4_tests ovrawnd_video_tests
     ovrawnd_chatgroup_tests snapgrab_tests lumora_tests inkpanel_tests)

# The picture generator keeps what it drew in this folder, named after its own
# text, so that another build tree or flavour copies the pictures instead of
# drawing them again; empty, every tree draws its own.
set(VELMORA_IMAGE_CACHE "" CACHE PATH "Folder where the picture generator keeps its pictures for other build trees")
set(VELMORA_GENIMAGES_CACHE)
if(VELMORA_IMAGE_CACHE)
  set(VELMORA_GENIMAGES_CACHE --cache ${VELMORA_IMAGE_CACHE})
endif()
# velmora_skin_rc(target): the target compiles one of the generator's resource
# scripts of the skin, which name their files relative to these folders.
function(velmora_skin_rc target)
  target_include_directories(${target} PRIVATE $<$<COMPILE_LANGUAGE:RC>:${CMAKE_BINARY_DIR}/resource/gen>
                             $<$<COMPILE_LANGUAGE:RC>:${CMAKE_SOURCE_DIR}/resource>)
endfunction()

# Every test program prints a trace of where it crashed (tests/support/CrashTrace.cpp).
add_library(velmora_crash_trace OBJECT EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/support/CrashTrace.cpp)
set_target_properties(velmora_crash_trace PROPERTIES UNITY_BUILD OFF)

# velmora_test(NAME name SOURCES ... [LIBS ...] [DATA dir] [TIMEOUT s] [SHARDS n])
# One GoogleTest program, run by ctest under Wine. DATA names a fixture folder,
# reachable in the test as the wide text VELMORA_TEST_DATA. SHARDS splits a
# program of independent cases into n ctest entries name.1 .. name.n, each
# running every n-th case (GoogleTest's sharding), so that lanes share them
# and none runs as long as the whole; velmora_test_names gives the entries.
function(velmora_test)
  cmake_parse_arguments(T "" "NAME;DATA;TIMEOUT;SHARDS" "SOURCES;LIBS" ${ARGN})
  if(VELMORA_TESTS)
    add_executable(${T_NAME} ${T_SOURCES})
  else()
    add_executable(${T_NAME} EXCLUDE_FROM_ALL ${T_SOURCES})
  endif()
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_TEST_BIN})
  target_compile_options(${T_NAME} PRIVATE ${VELMORA_TEST_OPT})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main velmora_crash_trace)
  # The support every test program may take (scratch folders).
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  if(T_DATA)
    get_filename_component(data "${T_DATA}" ABSOLUTE)
    velmora_wine_path(wdata "${data}")
    target_compile_definitions(${T_NAME} PRIVATE "VELMORA_TEST_DATA=L\"${wdata}\"")
  endif()
  velmora_wine_path(wbin "${VELMORA_BIN}")
  target_compile_definitions(${T_NAME} PRIVATE "VELMORA_BIN_DIR=L\"${wbin}\"")
  if(NOT VELMORA_TESTS)
    return()
  endif()
  set(names ${T_NAME})
  if(T_SHARDS GREATER 1)
    set(names)
    foreach(i RANGE 1 ${T_SHARDS})
      math(EXPR index "${i} - 1")
      add_test(NAME ${T_NAME}.${i} COMMAND ${T_NAME})
      set_tests_properties(${T_NAME}.${i} PROPERTIES
                           ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${index}")
      list(APPEND names ${T_NAME}.${i})
    endforeach()
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  endif()
  set_property(GLOBAL PROPERTY VELMORA_TEST_NAMES_${T_NAME} ${names})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${VELMORA_TEST_TIMEOUT})
  endif()
  set_tests_properties(${names} PROPERTIES TIMEOUT ${T_TIMEOUT})
  # The runner stops a hung program itself just before ctest would, so that
  # its output and a picture of the display are kept. Callers often set the
  # time-out after this: read it once the folder is done.
  foreach(n IN LISTS names)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL velmora_run_limit [[${n}]])")
  endforeach()
  if(T_NAME IN_LIST VELMORA_DESKTOP_TESTS)
    set_property(TEST ${names} APPEND PROPERTY RESOURCE_LOCK VelmoraDesktop)
  endif()
  if(T_NAME IN_LIST VELMORA_CODEPAGE_TESTS)
    set_tests_properties(${names} PROPERTIES LABELS codepage)
  endif()
endfunction()

# velmora_test_support(NAME name SOURCES ... [LIBS ...]): sources that many
# test programs share, compiled once with the test programs' flags into a
# static library they link instead. Each source stays an object of its own, so
# a program takes only those it uses, and one that compiles a source itself
# takes none of the library's copy.
function(velmora_test_support)
  cmake_parse_arguments(S "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${S_NAME} STATIC EXCLUDE_FROM_ALL ${S_SOURCES})
  set_target_properties(${S_NAME} PROPERTIES UNITY_BUILD OFF)
  target_compile_options(${S_NAME} PRIVATE ${VELMORA_TEST_OPT})
  target_link_libraries(${S_NAME} PUBLIC ${S_LIBS} PRIVATE GTest::gtest_main)
  target_include_directories(${S_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  velmora_wine_path(wbin "${VELMORA_BIN}")
  target_compile_definitions(${S_NAME} PRIVATE "VELMORA_BIN_DIR=L\"${wbin}\"")
endfunction()

function(velmora_run_limit name)
  get_test_property(${name} TIMEOUT timeout)
  if(timeout GREATER 20)
    math(EXPR limit "${timeout} - 10")
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "VELMORA_RUN_LIMIT=${limit}")
  endif()
endfunction()

# velmora_test_names(out name): the ctest entries of the test program name (its
# shards, or the one entry of its own name); empty where none was registered.
function(velmora_test_names out name)
  get_property(names GLOBAL PROPERTY VELMORA_TEST_NAMES_${name})
  if(NOT names AND TEST ${name})
    set(names ${name})
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# velmora_test_runs_program(name): the test program starts Velmora.exe and its
# watchdog or loads the tool libraries; building it alone must not leave them
# missing or stale. The watchdog's folder comes later in the build, so its
# dependency is named by folder, not by an existing target.
function(velmora_test_runs_program name)
  foreach(t Velmora mirvo probita tallux picembed)
    if(TARGET ${t})
      add_dependencies(${name} ${t})
    endif()
  endforeach()
  if(EXISTS ${CMAKE_SOURCE_DIR}/vlwatcher/CMakeLists.txt)
    add_dependencies(${name} vlwatcher)
  endif()
endfunction()

# velmora_faces_beside(name folder): the program reads the chat faces from
# its own folder, as the product does. One copy for each folder, however many
# programs share it: copies into one folder side by side in a build fail.
function(velmora_faces_beside name folder)
  if(NOT TARGET ovraresource_files)
    return()
  endif()
  string(MD5 key "${folder}")
  set(copy velmora_faces_${key})
  if(NOT TARGET ${copy})
    add_custom_target(${copy} COMMAND ${CMAKE_COMMAND} -E copy_directory ${VELMORA_BIN}/Face ${folder}/Face
                      COMMENT "Copying the chat faces beside the programs of ${folder}")
    add_dependencies(${copy} ovraresource_files)
  endif()
  add_dependencies(${name} ${copy})
endfunction()

# velmora_bench(NAME name SOURCES ... [LIBS ...]): a benchmark program for `make bench`.
function(velmora_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  # Built by `make bench` only, not by every test run.
  add_executable(${B_NAME} EXCLUDE_FROM_ALL ${B_SOURCES})
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS})
  set_property(GLOBAL APPEND PROPERTY VELMORA_BENCHES ${B_NAME})
endfunction()

# velmora_existing_targets(out name...): the names among the given ones that are
# targets already, for libraries a deliverable links once they exist.
function(velmora_existing_targets out)
  set(found)
  foreach(t IN LISTS ARGN)
    if(TARGET ${t})
      list(APPEND found ${t})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# velmora_late_library(lib): beside lib's import library, a delay-import one
# (target lib_late). A program linked with it loads the DLL at its first call
# into it, not with the program; the program's delay-load hook (LateLoad.h in
# corelite) takes the file from the program's own folder.
function(velmora_late_library lib)
  set(def ${CMAKE_CURRENT_BINARY_DIR}/${lib}.def)
  set(late ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/lib${lib}_late.a)
  # The linker's own list of the exports: their names exactly as the callers'
  # import references spell them.
  target_link_options(${lib} PRIVATE -Wl,--output-def,${def})
  set(stubs ${CMAKE_CURRENT_BINARY_DIR}/${lib}_late_stubs.c)
  add_custom_command(OUTPUT ${late} ${stubs}
                     COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --dllname $<TARGET_FILE_NAME:${lib}>
                             --output-delaylib ${late}
                     COMMAND ${CMAKE_COMMAND} -DDEF=${def} -DOUT=${stubs} -DNAME=${lib}
                             -P ${CMAKE_SOURCE_DIR}/cmake/LateStubs.cmake
                     DEPENDS ${lib} $<TARGET_FILE:${lib}> ${CMAKE_SOURCE_DIR}/cmake/LateStubs.cmake
                     COMMENT "Delay-import library of ${lib}" VERBATIM)
  add_custom_target(${lib}_late_archive DEPENDS ${late} ${stubs})
  # The stubs' references, an object of their own in every module linked
  # with the library.
  add_library(${lib}_late_stubs OBJECT ${stubs})
  set_target_properties(${lib}_late_stubs PROPERTIES UNITY_BUILD OFF)
  add_dependencies(${lib}_late_stubs ${lib}_late_archive)
  add_library(${lib}_late INTERFACE)
  target_link_libraries(${lib}_late INTERFACE $<TARGET_OBJECTS:${lib}_late_stubs> ${late})
  target_include_directories(${lib}_late INTERFACE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
  add_dependencies(${lib}_late ${lib}_late_archive)
endfunction()

# velmora_late_system_library(name): a delay-import form (target name_late) of
# the system library name.dll, made from its import library, for a program
# that needs it only after its first window stands.
function(velmora_late_system_library name)
  if(TARGET ${name}_late)
    return()
  endif()
  execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=lib${name}.a
                  OUTPUT_VARIABLE implib OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${implib}" OR NOT EXISTS "${implib}")
    message(FATAL_ERROR "no import library lib${name}.a")
  endif()
  set(out ${CMAKE_BINARY_DIR}/late-system)
  file(MAKE_DIRECTORY ${out})
  set(killat OFF)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(killat ON)
  endif()
  add_custom_command(OUTPUT ${out}/lib${name}_late.a ${out}/${name}_late_stubs.c
                     COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DDLLTOOL=${CMAKE_DLLTOOL} -DIMPLIB=${implib}
                             -DDLL=${name}.dll -DNAME=${name} -DOUT=${out} -DKILLAT=${killat}
                             -P ${CMAKE_SOURCE_DIR}/cmake/LateSystemLib.cmake
                     DEPENDS ${implib} ${CMAKE_SOURCE_DIR}/cmake/LateSystemLib.cmake
                     COMMENT "Delay-import library of ${name}.dll" VERBATIM)
  add_custom_target(${name}_late_archive DEPENDS ${out}/lib${name}_late.a ${out}/${name}_late_stubs.c)
  add_library(${name}_late_stubs OBJECT ${out}/${name}_late_stubs.c)
  set_target_properties(${name}_late_stubs PROPERTIES UNITY_BUILD OFF)
  add_dependencies(${name}_late_stubs ${name}_late_archive)
  add_library(${name}_late INTERFACE)
  target_link_libraries(${name}_late INTERFACE $<TARGET_OBJECTS:${name}_late_stubs> ${out}/lib${name}_late.a)
  add_dependencies(${name}_late ${name}_late_archive)
endfunction()

# velmora_late_links(out lib... LINKS link...): the links with each named
# library in its delay-import form, where it has one.
function(velmora_late_links out)
  cmake_parse_arguments(arg "" "" "LINKS" ${ARGN})
  set(links ${arg_LINKS})
  foreach(lib IN LISTS arg_UNPARSED_ARGUMENTS)
    if(TARGET ${lib}_late)
      list(TRANSFORM links REPLACE "^${lib}$" "${lib}_late")
    endif()
  endforeach()
  set(${out} ${links} PARENT_SCOPE)
endfunction()
