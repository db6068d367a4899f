#pragma once
// Text conversions between UTF-16 (TCHAR), UTF-8 and the local 8-bit code
// page (GBK on Chinese Windows), through the Windows code-page functions.
//
// Every function writes a NUL-terminated result into the caller's buffer,
// cut to the buffer at a character boundary (never in the middle of a UTF-8
// sequence, a double-byte character or a surrogate pair), and returns the
// number of units written without the terminator. A null source gives an
// empty result; a null or empty buffer writes nothing and returns 0.
#include <wchar.h>
#include "CorvaneApi.h"

extern "C" {

// UTF-16 -> UTF-8; dstBytes counts the terminator.
CORVANE_API int CopyTCharToUtf8(const wchar_t* src, char* dst, int dstBytes);
// UTF-8 -> UTF-16; dstChars counts the terminator. srcBytes -1: up to the NUL.
CORVANE_API int CopyUtf8ToTChar(const char* src, wchar_t* dst, int dstChars, int srcBytes = -1);
// UTF-16 -> local code page.
CORVANE_API int CopyTCharToChar(const wchar_t* src, char* dst, int dstBytes);
// Local code page -> UTF-16. srcBytes bounds a source that may lack its NUL.
CORVANE_API int CopyCharToTChar(const char* src, wchar_t* dst, int dstChars, int srcBytes = -1);

// Sizes a caller needs, terminator included (0 for a null source).
CORVANE_API int GetUtf8Size(const wchar_t* src);
CORVANE_API int GetCharSize(const wchar_t* src);

}
