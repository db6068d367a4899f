// The user's logo picture that the video encoder lays over the outgoing
// image, and the BMP writer behind it.
#pragma once

#include <windows.h>

#include "UIString.h"

const int kLogoWidth = 1134;
const int kLogoHeight = 68;

// Depth of the file for a display of `displayBits` and a requested depth;
// `tableEntries` receives the colour-table size (0 without a table).
WORD ChooseBitmapDepth(int displayBits, int requestedBits, int* tableEntries);

// Writes the bitmap as an uncompressed BMP file. 1 when written, else 0.
int SaveBitmapToFile(HBITMAP bitmap, const wchar_t* path, int requestedBits);

// Draws the text on black in one line (right-aligned unless position is 0
// or 2) and writes "mylogo.bmp" in the per-user folder. Always 1. A saved
// logo drawn the same way from the same text is kept as it is ("mylogo.key"
// beside it says what it was drawn from): every login sets the logo again.
int MakeLogoBitmap(int position, CUIString text);
// The same drawn with GDI, for callback-mode hosts.
int MakeLogoBitmapGdi(int position, CUIString text);

// Where the logo file goes.
CUIString GetLogoBitmapPath();
