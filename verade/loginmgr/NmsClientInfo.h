// The terminal's hardware description the NMS collects: Windows name and
// edition, processor, clock, memory and processor count.
#pragma once

#include <stddef.h>
#include "ZqvMtNms.h"

TZqvNmsClientHwInfo BuildNmsClientHwInfo();

// A text as UTF-8 into a fixed field of n bytes: cut on a character
// boundary, always NUL-terminated, the rest zeroed.
void PutUtf8Field(char* pDst, size_t n, const wchar_t* pszSrc);
