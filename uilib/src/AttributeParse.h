// Readers of layout attribute values: lenient decimal numbers, lists separated
// by one character, hexadecimal colours and the exact "true".
#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {
namespace AttributeParse {

bool IsTrue(LPCWSTR pstrValue);
int ReadInt(LPCWSTR pstrValue);
// Reads up to count numbers; returns the position after the last one read.
LPCWSTR ReadInts(LPCWSTR pstrValue, int* pValues, int count);
RECT ReadRect(LPCWSTR pstrValue);
SIZE ReadSize(LPCWSTR pstrValue);
// A colour with an optional leading "#".
DWORD ReadColor(LPCWSTR pstrValue);
// A background colour: blanks and control characters before it and one "#" are skipped.
DWORD ReadBkColor(LPCWSTR pstrValue);

}  // namespace AttributeParse
}  // namespace LumoraCore
