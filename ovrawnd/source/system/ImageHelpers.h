// Recognising, converting and saving pictures, for the chat window, the
// face manager and the snapshot window. None keeps state; GDI+ is started
// by the program.
#pragma once

#include <windows.h>

#include "UIString.h"

enum
{
    IMAGE_TYPE_NONE = 0,
    IMAGE_TYPE_BMP = 1,
    IMAGE_TYPE_JPG = 2,
    IMAGE_TYPE_PNG = 3,
    IMAGE_TYPE_GIF = 4,
};

// True when the file begins with that format's signature.
bool IsBmpFile(const CUIString& path);
bool IsJpgFile(const CUIString& path);
bool IsPngFile(const CUIString& path);
bool IsGifFile(const CUIString& path);
// The type by signature, BMP, JPEG, PNG, GIF tried in that order.
int GetImageFileType(const CUIString& path);
// The type named by the extension (any case); IMAGE_TYPE_NONE otherwise.
int GetImageTypeByExtension(const CUIString& path);
// True when the extension names a known type other than `type`.
bool IsImageExtensionMismatch(int type, const CUIString& path);
// Replaces the text after the last dot with the type's extension.
void ReplaceImageExtension(int type, CUIString& path);

// Writes the source picture in the format the target's extension names
// ("png", "jpg", "bmp", "gif", as written; anything else PNG).
int SaveImageFileToAnother(const CUIString& source, const CUIString& target);
// Writes the bitmap with the encoder the extension names (as written;
// anything else PNG).
int SaveHBitmapToFile(HBITMAP bitmap, const wchar_t* path);
// Non-zero when an installed encoder has the MIME type.
int GetEncoderClsid(const wchar_t* mimeType, CLSID* clsid);
// A screen-compatible bitmap of the picture, owned by the caller; null for
// a missing or unreadable file.
HBITMAP LoadImageAsBitmap(const CUIString& path);

enum
{
    TIP_PIC_SUCCESS = 0,
    TIP_PIC_FAILURE = 1,
    TIP_PIC_MSG_RECV = 3,
};
// program folder + "Face\" + the tip icon's file name.
CUIString GetTipPicPath(int tipType);
