# The pinyin tables of the name search, made at build time from the Unihan
# files of Debian's unicode-data: the syllables compiled into the program and
# the initials table shipped beside it.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(VELMORA_UNIHAN_DIR /usr/share/unicode CACHE PATH "Folder of the Unihan_*.txt.bz2 files")
set(pinyin_gen ${CMAKE_CURRENT_BINARY_DIR}/gen/organization)
set(pinyin_script ${CMAKE_SOURCE_DIR}/resource/tools/genpinyin.py)
add_custom_command(
  OUTPUT ${pinyin_gen}/PinyinSyllables.inc ${VELMORA_BIN}/pytable.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${pinyin_gen}
  COMMAND ${Python3_EXECUTABLE} ${pinyin_script} ${VELMORA_UNIHAN_DIR} ${pinyin_gen}/PinyinSyllables.inc
          ${VELMORA_BIN}/pytable.txt
  DEPENDS ${pinyin_script} ${VELMORA_UNIHAN_DIR}/Unihan_Readings.txt.bz2
          ${VELMORA_UNIHAN_DIR}/Unihan_OtherMappings.txt.bz2
  COMMENT "Making the pinyin tables")
add_custom_target(ovrawnd_pinyin ALL DEPENDS ${pinyin_gen}/PinyinSyllables.inc ${VELMORA_BIN}/pytable.txt)
add_dependencies(ovrawnd_objs ovrawnd_pinyin)
target_include_directories(ovrawnd_objs PRIVATE ${pinyin_gen})
