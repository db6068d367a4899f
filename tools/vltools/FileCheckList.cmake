# Writes the file check list of the files NAMES in DIR to OUT: one section per
# file with its name, its path below the program folder and its MD5 digest.
string(REPLACE "|" ";" NAMES "${NAMES}")
set(text "[Summary]\r\n")
list(LENGTH NAMES count)
string(APPEND text "FileCount=${count}\r\nResult=SUCCEED\r\n")
set(i 0)
foreach(name IN LISTS NAMES)
  file(MD5 "${DIR}/${name}" md5)
  string(APPEND text "[File${i}]\r\nFileName=${name}\r\nFilePath=.\\${name}\r\nIsCodec=0\r\nIgnoreMd5=0\r\nMD5=${md5}\r\n")
  math(EXPR i "${i} + 1")
endforeach()
file(WRITE "${OUT}.tmp" "${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
