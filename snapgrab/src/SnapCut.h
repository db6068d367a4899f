#pragma once
// Cutting, saving, the clipboard and the log of the capture.
#include <windows.h>

#include <string>

// A line of the library's log, printf-formatted; 0 when it cannot be written.
int SnapLog(const wchar_t* pszFormat, ...);
// The area of the frozen screen as a new bitmap (the caller frees it); null
// for an empty area or a failure.
HBITMAP CutBitmap(HBITMAP hLight, RECT rc, int nScreenW, int nScreenH);
// Saves by the path's extension, compared without case; PNG when none fits.
int SaveHBitmapToFile(HBITMAP hBmp, const wchar_t* pszPath);
// The save folder when it exists, else the library's own folder, followed by
// a new GUID and ".png"; empty when no GUID could be made.
std::wstring MakeGuidPicPath(const std::wstring& strSaveDir);
// Hands the bitmap to the clipboard; returns it when the clipboard did not
// take it (the caller still owns it), else null.
HBITMAP CopyCatchImgToClipbrd(HBITMAP hBmp);
