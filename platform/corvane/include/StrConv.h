#pragma once
// Text conversions between UTF-16 (TCHAR), UTF-8, GBK and the machine's
// 8-bit code page, through the Windows code-page functions.
//
// Which form a text takes depends on where it comes from, never on the
// machine the client runs on:
// - UTF-8: SDK records and server bodies (contacts, chat, boards, aliases).
// - GBK (code page 936, whatever the machine runs): the platform's texts that
//   come in GBK (refusal descriptions and reasons, caller names, alias
//   numbers, failure descriptions), files earlier versions wrote without a
//   mark (login.ini, config.ini, old chat rows, recent-conference names,
//   version texts), the setup settings resource and zone-position codes.
// - The machine's code page (the Char forms): local things only - paths for
//   8-bit file functions, console and log echoes, adapter descriptions and
//   tool output, CF_TEXT, texts passed between two local programs.
//
// Every function writes a NUL-terminated result into the caller's buffer,
// cut to the buffer at a character boundary (never in the middle of a UTF-8
// sequence, a double-byte character or a surrogate pair), and returns the
// number of units written without the terminator. A double-byte lead byte
// left alone at the end of a source is dropped. A null source gives an
// empty result; a null or empty buffer writes nothing and returns 0.
#include <wchar.h>
#include "CorvaneApi.h"

// The Simplified Chinese code page the platform and earlier versions speak.
#define CP_GBK 936

extern "C" {

// UTF-16 -> UTF-8; dstBytes counts the terminator.
CORVANE_API int CopyTCharToUtf8(const wchar_t* src, char* dst, int dstBytes);
// UTF-8 -> UTF-16; dstChars counts the terminator. srcBytes -1: up to the NUL.
CORVANE_API int CopyUtf8ToTChar(const char* src, wchar_t* dst, int dstChars, int srcBytes = -1);
// UTF-16 -> GBK; characters GBK lacks become '?'.
CORVANE_API int CopyTCharToGbk(const wchar_t* src, char* dst, int dstBytes);
// GBK -> UTF-16. srcBytes bounds a source that may lack its NUL.
CORVANE_API int CopyGbkToTChar(const char* src, wchar_t* dst, int dstChars, int srcBytes = -1);
// UTF-16 -> the machine's code page, for local things only.
CORVANE_API int CopyTCharToChar(const wchar_t* src, char* dst, int dstBytes);
// The machine's code page -> UTF-16, for local things only.
CORVANE_API int CopyCharToTChar(const char* src, wchar_t* dst, int dstChars, int srcBytes = -1);

// Sizes a caller needs, terminator included (0 for a null source).
CORVANE_API int GetUtf8Size(const wchar_t* src);
CORVANE_API int GetGbkSize(const wchar_t* src);
CORVANE_API int GetCharSize(const wchar_t* src);

}
