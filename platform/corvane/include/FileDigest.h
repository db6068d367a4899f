#pragma once
#include "CorvaneApi.h"

extern "C" {

// Digests of a whole file as lower-case hexadecimal text: MD5 needs 33 bytes,
// SM3 65. FALSE, with an empty text, when the file cannot be read.
CORVANE_API BOOL MD5FileHex(const wchar_t* pszPath, char* pszOut, int nOutSize);
CORVANE_API BOOL SM3FileHex(const wchar_t* pszPath, char* pszOut, int nOutSize);

}
