#pragma once
// Cutting, saving, the clipboard and the log of the capture.
#include <windows.h>

#include <string>
#include <vector>

class CShape;
class CUIImage;

extern HINSTANCE g_hSnapgrabInst;

// A line of the library's log, printf-formatted; 0 when it cannot be written.
int SnapLog(const wchar_t* pszFormat, ...);
RECT NormalizeRect(RECT rc);
// The area of the frozen screen with the marks drawn on it, as a new bitmap
// (the caller frees it); null for an empty area or a failure.
HBITMAP CutBitmap(HBITMAP hLight, RECT rc, int nScreenW, int nScreenH, const std::vector<const CShape*>& shapes);
// A PNG of the resource library as an image with its alpha premultiplied;
// null when it is missing or does not load.
CUIImage* LoadCImage(HMODULE hModule, UINT nId);
// Points the UI library at the product resource library when the host has
// not, so that the capture's layouts and pictures are found.
void EnsureCatchResources();
// Saves by the path's extension, compared without case; PNG when none fits.
int SaveHBitmapToFile(HBITMAP hBmp, const wchar_t* pszPath);
// The save folder when it exists, else the library's own folder, followed by
// a new GUID and ".png"; empty when no GUID could be made.
std::wstring MakeGuidPicPath(const std::wstring& strSaveDir);
// Hands the bitmap to the clipboard; returns it when the clipboard did not
// take it (the caller still owns it), else null.
HBITMAP CopyCatchImgToClipbrd(HBITMAP hBmp);
