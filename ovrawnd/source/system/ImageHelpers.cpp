/*
 * Tells picture formats apart by their leading bytes or by their extension, and loads, converts
 * and saves pictures through CUIImage and GDI+. The signature tests read the head of the file
 * through one helper, and GetImageFileType asks them in turn. The extension tests never open the
 * file, so the two answers can differ; IsImageExtensionMismatch compares a type found earlier with
 * the extension. When saving, the target's extension picks the format. GDI+ must be running before
 * a picture is loaded or saved, and the saving functions return 1 on success and 0 on failure.
 */
#include "system/ImageHelpers.h"

#include <objidl.h>
#include <gdiplus.h>
#include <cstring>
#include <cwchar>
#include <vector>

#include "UIImage.h"
#include "log/AppLog.h"
#include "system/AppPaths.h"

namespace image_helpers_impl {

// Reads the first `count` bytes; false when the file cannot be opened or is
// shorter.
bool ReadHead(const CUIString& path, BYTE* head, DWORD count)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // ReadFile also succeeds at the end of a file, only with fewer bytes, so the count has to be
    // compared as well. A 3-byte file asked for 4 bytes gives ok but read == 3, and the result is
    // false.
    DWORD read = 0;
    BOOL ok = ReadFile(file, head, count, &read, nullptr);
    CloseHandle(file);
    return ok && read == count;
}

// The text after the last dot, or null without a dot.
const wchar_t* ExtensionAfterDot(const CUIString& path)
{
    int dot = path.ReverseFind(L'.');
    if (dot < 0)
        return nullptr;
    // Points into the buffer of `path`, so it is valid only while that string lives unchanged.
    // "a.png" has its dot at 1 and gives "png"; a name ending in a dot gives an empty text, not
    // null.
    return static_cast<const wchar_t*>(path) + dot + 1;
}

}  // namespace image_helpers_impl

using namespace image_helpers_impl;

bool IsBmpFile(const CUIString& path)
{
    // 14 bytes is the size of the BMP file header. Only the two letters are compared, but a file
    // too short for the header is refused.
    BYTE head[14];
    return ReadHead(path, head, sizeof(head)) && head[0] == 'B' && head[1] == 'M';
}

bool IsJpgFile(const CUIString& path)
{
    BYTE head[4];
    return ReadHead(path, head, sizeof(head)) && head[0] == 0xFF && head[1] == 0xD8;
}

bool IsPngFile(const CUIString& path)
{
    static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    BYTE head[8];
    return ReadHead(path, head, sizeof(head)) && memcmp(head, kSignature, sizeof(head)) == 0;
}

bool IsGifFile(const CUIString& path)
{
    BYTE head[6];
    return ReadHead(path, head, sizeof(head)) &&
           (memcmp(head, "GIF89a", 6) == 0 || memcmp(head, "GIF87a", 6) == 0);
}

int GetImageFileType(const CUIString& path)
{
    // Each test opens the file anew, and a file that cannot be opened fails all four and ends as
    // IMAGE_TYPE_NONE.
    if (IsBmpFile(path))
        return IMAGE_TYPE_BMP;
    if (IsJpgFile(path))
        return IMAGE_TYPE_JPG;
    if (IsPngFile(path))
        return IMAGE_TYPE_PNG;
    if (IsGifFile(path))
        return IMAGE_TYPE_GIF;
    return IMAGE_TYPE_NONE;
}

int GetImageTypeByExtension(const CUIString& path)
{
    const wchar_t* ext = ExtensionAfterDot(path);
    if (!ext)
        return IMAGE_TYPE_NONE;
    // The comparison is exact apart from case: "JPG" is known, but "jpeg" is not and gives
    // IMAGE_TYPE_NONE.
    if (_wcsicmp(ext, L"png") == 0)
        return IMAGE_TYPE_PNG;
    if (_wcsicmp(ext, L"bmp") == 0)
        return IMAGE_TYPE_BMP;
    if (_wcsicmp(ext, L"jpg") == 0)
        return IMAGE_TYPE_JPG;
    if (_wcsicmp(ext, L"gif") == 0)
        return IMAGE_TYPE_GIF;
    return IMAGE_TYPE_NONE;
}

bool IsImageExtensionMismatch(int type, const CUIString& path)
{
    // An unknown or absent extension makes no claim about the content, so it is no mismatch. For
    // "a.png" and IMAGE_TYPE_JPG the result is true; for "a.dat" it is false whatever the type.
    int byExtension = GetImageTypeByExtension(path);
    return byExtension != IMAGE_TYPE_NONE && byExtension != type;
}

void ReplaceImageExtension(int type, CUIString& path)
{
    int dot = path.ReverseFind(L'.');
    if (dot < 0)
        return;
    // Indexed by type - 1, so the order must follow the IMAGE_TYPE_ values: IMAGE_TYPE_PNG is 3
    // and takes element 2, ".png". A new type needs an entry here and a wider range check below.
    static const wchar_t* const kExtensions[] = {L".bmp", L".jpg", L".png", L".gif"};
    path = path.Left(dot);
    if (type >= IMAGE_TYPE_BMP && type <= IMAGE_TYPE_GIF)
        path += kExtensions[type - 1];
}

int SaveImageFileToAnother(const CUIString& source, const CUIString& target)
{
    if (target.IsEmpty())
        return 0;
    CUIImage image;
    if (FAILED(image.Load(source)))
    {
        UiLog("[SaveImageFileToAnother]img.Load fail, getlasterror: %d", static_cast<int>(GetLastError()));
        return 0;
    }
    // PNG stays in force when the target has no extension or one not listed. These comparisons are
    // case-sensitive, unlike GetImageTypeByExtension: "a.JPG" is written as PNG.
    const GUID* format = &Gdiplus::ImageFormatPNG;
    if (const wchar_t* ext = ExtensionAfterDot(target))
    {
        if (wcscmp(ext, L"jpg") == 0)
            format = &Gdiplus::ImageFormatJPEG;
        else if (wcscmp(ext, L"bmp") == 0)
            format = &Gdiplus::ImageFormatBMP;
        else if (wcscmp(ext, L"gif") == 0)
            format = &Gdiplus::ImageFormatGIF;
    }
    HRESULT hr = image.Save(target, *format);
    if (FAILED(hr))
    {
        UiLog("[SaveImageFileToAnother]img.Save fail, HRESULT: %d, GetLastError: %d", static_cast<int>(hr),
              static_cast<int>(GetLastError()));
        return 0;
    }
    return 1;
}

int GetEncoderClsid(const wchar_t* mimeType, CLSID* clsid)
{
    if (!mimeType || !clsid)
        return 0;
    // GDI+ is asked first for the number of encoders and the bytes they need. The size exceeds
    // count times the structure, because the strings that MimeType and the other members point to
    // lie in the same block.
    UINT count = 0;
    UINT size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return 0;
    // The block must live until the search ends, as the MimeType pointers lead into it. The CLSID
    // is copied out by value, so the caller may keep it.
    std::vector<BYTE> buffer(size);
    Gdiplus::ImageCodecInfo* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok)
        return 0;
    for (UINT i = 0; i < count; ++i)
    {
        if (codecs[i].MimeType && wcscmp(codecs[i].MimeType, mimeType) == 0)
        {
            *clsid = codecs[i].Clsid;
            return 1;
        }
    }
    return 0;
}

int SaveHBitmapToFile(HBITMAP bitmap, const wchar_t* path)
{
    if (!bitmap || !path)
        return 0;
    // FromHBITMAP returns a new object holding its own copy of the pixels. It is deleted on each
    // way out below, while the HBITMAP stays with the caller.
    Gdiplus::Bitmap* source = Gdiplus::Bitmap::FromHBITMAP(bitmap, nullptr);
    if (!source || source->GetLastStatus() != Gdiplus::Ok)
    {
        UiLog("[SaveHBitmapToFile]Bitmap::FromHBITMAP失败，GetLastError: %d", static_cast<int>(GetLastError()));
        delete source;
        return 0;
    }
    const wchar_t* mime = L"image/png";
    if (const wchar_t* dot = wcsrchr(path, L'.'))
    {
        const wchar_t* ext = dot + 1;
        if (wcscmp(ext, L"bmp") == 0)
            mime = L"image/bmp";
        else if (wcscmp(ext, L"jpg") == 0)
            mime = L"image/jpeg";
        else if (wcscmp(ext, L"gif") == 0)
            mime = L"image/gif";
        else if (wcscmp(ext, L"tiff") == 0)
            mime = L"image/tiff";
    }
    // GDI+ names an encoder by CLSID, not by extension, hence the way from extension to MIME type
    // to CLSID.
    CLSID encoder = {};
    if (!GetEncoderClsid(mime, &encoder))
    {
        // Saving with no encoder would only fail later.
        UiLog("[SaveHBitmapToFile]GetEncoderClsid失败");
        delete source;
        return 0;
    }
    Gdiplus::Status status = source->Save(path, &encoder, nullptr);
    delete source;
    if (status != Gdiplus::Ok)
    {
        UiLog("[SaveHBitmapToFile]pSrcBmp->Save失败，Gdiplus错误码：%d, GetLastError: %d", static_cast<int>(status),
              static_cast<int>(GetLastError()));
        return 0;
    }
    return 1;
}

HBITMAP LoadImageAsBitmap(const CUIString& path)
{
    // Answers a missing file before the image loader is involved.
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
        return nullptr;
    CUIImage image;
    if (FAILED(image.Load(path)) || image.IsNull())
        return nullptr;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    // The screen DC gives the bitmap its colour format. A new memory DC has a monochrome bitmap
    // selected, so a compatible bitmap made from that one would be monochrome too.
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC memory = CreateCompatibleDC(screen);
    if (bitmap && memory)
    {
        HGDIOBJ old = SelectObject(memory, bitmap);
        image.Draw(memory, 0, 0);
        // The bitmap must be out of the DC before the DC is deleted and before the caller gets it,
        // since a bitmap can be selected into only one DC at a time.
        SelectObject(memory, old);
    }
    if (memory)
        DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

CUIString GetTipPicPath(int tipType)
{
    const wchar_t* name = L"InfoPic.png";
    if (tipType == TIP_PIC_SUCCESS)
        name = L"SuccessPic.png";
    else if (tipType == TIP_PIC_FAILURE)
        name = L"FailurePic.png";
    else if (tipType == TIP_PIC_MSG_RECV)
        name = L"LzMsgRecv.png";
    // An unknown tipType, 2 for example, keeps the InfoPic.png set at the start.
    return GetProgramDir() + L"Face\\" + name;
}
