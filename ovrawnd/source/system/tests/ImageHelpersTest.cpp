// Picture types by signature and by name, conversions read back by their
// signatures, and bitmaps made from picture files.
#include <gtest/gtest.h>

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <string>
#include <vector>

#include "system/AppPaths.h"
#include "system/ImageHelpers.h"

namespace image_helpers_test {

// Widens the name char by char, which is correct for ASCII text; a gtest test name is a C++
// identifier, so that holds here.
std::wstring TestName()
{
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return std::wstring(name.begin(), name.end());
}

// Gives the comparisons a std::wstring, so that EXPECT_EQ compares characters and not pointers.
std::wstring W(const CUIString& s)
{
    return static_cast<const wchar_t*>(s);
}

// Starts GDI+ for each test and gives it a folder of its own. Files get their names through
// Path(), which records them, and TearDown deletes what was recorded. A file made under a name
// that bypasses Path() would stay behind and keep the folder from being removed.
class ImageHelpers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&m_token, &input, nullptr));
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps parallel runs of the test program apart, and the test name keeps
        // the tests of one run apart.
        m_dir = std::wstring(temp) + L"vlimagehelpers_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                TestName();
        CreateDirectoryW(m_dir.c_str(), nullptr);
    }
    void TearDown() override
    {
        // The files go first because RemoveDirectoryW fails on a folder that is not empty. Some
        // recorded names never became files; deleting those just fails, and the result is ignored.
        for (const std::wstring& f : m_files)
            DeleteFileW(f.c_str());
        RemoveDirectoryW(m_dir.c_str());
        Gdiplus::GdiplusShutdown(m_token);
    }
    // Reserves a name for clean-up without creating the file. A name recorded twice does no harm,
    // since the second delete finds nothing.
    std::wstring Path(const std::wstring& name)
    {
        std::wstring p = m_dir + L"\\" + name;
        m_files.push_back(p);
        return p;
    }
    // An empty vector skips the write and leaves a file of zero bytes, which the "empty.jpg" case
    // needs. CREATE_ALWAYS replaces an older file of the same name.
    std::wstring WriteBytes(const std::wstring& name, const std::vector<BYTE>& bytes)
    {
        std::wstring p = Path(name);
        HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        if (!bytes.empty())
            WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        // The file was opened with share mode 0, so nothing else can open it until this handle is
        // closed.
        CloseHandle(h);
        return p;
    }
    // A 24-bit bitmap of the given size, one colour.
    static HBITMAP MakeBitmap(int width, int height, COLORREF colour)
    {
        HDC screen = GetDC(nullptr);
        // Made from the screen DC, not the memory DC: a new memory DC holds a monochrome bitmap,
        // and a bitmap compatible with it would have no colour.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(colour);
        RECT rc = {0, 0, width, height};
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
        // The bitmap must be out of the DC before the DC is deleted and before the bitmap is used
        // elsewhere, as GDI allows it in one DC at a time. The caller owns the returned handle and
        // frees it with DeleteObject.
        SelectObject(dc, old);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return bitmap;
    }
    // Makes a source picture through SaveHBitmapToFile, so tests that use it also depend on that
    // function. The check is an EXPECT because ASSERT macros cannot be used in a function that
    // returns a value; the path comes back even if the save failed.
    std::wstring SavedPng(const std::wstring& name, int width = 6, int height = 4)
    {
        HBITMAP bitmap = MakeBitmap(width, height, RGB(200, 30, 40));
        std::wstring p = Path(name);
        EXPECT_EQ(1, SaveHBitmapToFile(bitmap, (m_dir + L"\\" + name).c_str())) << name;
        DeleteObject(bitmap);
        return p;
    }

    ULONG_PTR m_token = 0;
    std::wstring m_dir;
    std::vector<std::wstring> m_files;
};

// These arrays are file heads with no picture data after them, so the signature functions have to
// decide from the leading bytes alone.
const std::vector<BYTE> kBmpHead = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const std::vector<BYTE> kJpgHead = {0xFF, 0xD8, 0xFF, 0xE0};
const std::vector<BYTE> kPngHead = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
const std::vector<BYTE> kGif89 = {'G', 'I', 'F', '8', '9', 'a'};
const std::vector<BYTE> kGif87 = {'G', 'I', 'F', '8', '7', 'a'};

TEST_F(ImageHelpers, SignaturesAndExtensions)
{
    // bySignature is the type expected from the contents and byExtension the one expected from the
    // name. The two are independent: "a.jpeg" is a JPG by its bytes and has no type by its name.
    struct Case
    {
        const wchar_t* name;
        std::vector<BYTE> bytes;
        int bySignature;
        int byExtension;
    } cases[] = {
        {L"a.bmp", kBmpHead, IMAGE_TYPE_BMP, IMAGE_TYPE_BMP},
        {L"a.JPG", kJpgHead, IMAGE_TYPE_JPG, IMAGE_TYPE_JPG},
        {L"a.png", kPngHead, IMAGE_TYPE_PNG, IMAGE_TYPE_PNG},
        {L"png.jpg", kPngHead, IMAGE_TYPE_PNG, IMAGE_TYPE_JPG},
        {L"a.gif", kGif89, IMAGE_TYPE_GIF, IMAGE_TYPE_GIF},
        {L"b.Gif", kGif87, IMAGE_TYPE_GIF, IMAGE_TYPE_GIF},
        {L"gif88.gif", {'G', 'I', 'F', '8', '8', 'a'}, IMAGE_TYPE_NONE, IMAGE_TYPE_GIF},
        {L"short.bmp", {'B', 'M', 0, 0}, IMAGE_TYPE_NONE, IMAGE_TYPE_BMP},  // fewer than 14 bytes
        {L"short.png", {0x89, 'P', 'N', 'G'}, IMAGE_TYPE_NONE, IMAGE_TYPE_PNG},
        {L"empty.jpg", {}, IMAGE_TYPE_NONE, IMAGE_TYPE_JPG},
        {L"a.jpeg", kJpgHead, IMAGE_TYPE_JPG, IMAGE_TYPE_NONE},
        {L"noext", kPngHead, IMAGE_TYPE_PNG, IMAGE_TYPE_NONE},
        {L"pic.png.txt", kPngHead, IMAGE_TYPE_PNG, IMAGE_TYPE_NONE},
    };
    for (const Case& c : cases)
    {
        CUIString path = WriteBytes(c.name, c.bytes).c_str();
        EXPECT_EQ(c.bySignature, GetImageFileType(path)) << c.name;
        EXPECT_EQ(c.byExtension, GetImageTypeByExtension(path)) << c.name;
        // The four predicates follow the contents, not the name. Each row runs through all four,
        // so "png.jpg" must be a PNG and must also be refused as a JPG.
        EXPECT_EQ(c.bySignature == IMAGE_TYPE_BMP, IsBmpFile(path)) << c.name;
        EXPECT_EQ(c.bySignature == IMAGE_TYPE_JPG, IsJpgFile(path)) << c.name;
        EXPECT_EQ(c.bySignature == IMAGE_TYPE_PNG, IsPngFile(path)) << c.name;
        EXPECT_EQ(c.bySignature == IMAGE_TYPE_GIF, IsGifFile(path)) << c.name;
        // An unknown extension is no mismatch, whatever the contents. "png.jpg" (JPG against PNG)
        // and "short.bmp" (BMP against NONE) are mismatches; "a.jpeg" and "noext" are not.
        const bool mismatch = c.byExtension != IMAGE_TYPE_NONE && c.byExtension != c.bySignature;
        EXPECT_EQ(mismatch, IsImageExtensionMismatch(c.bySignature, path)) << c.name;
    }
    // A file that cannot be opened has no type; it is not reported as a separate error.
    EXPECT_FALSE(IsPngFile((m_dir + L"\\missing.png").c_str()));
    EXPECT_EQ(IMAGE_TYPE_NONE, GetImageFileType((m_dir + L"\\missing.png").c_str()));
}

TEST(ImageExtension, ReplaceCutsAtTheLastDot)
{
    // The cut is at the last dot, so "pic.tar.gz" keeps ".tar". IMAGE_TYPE_NONE and the unlisted
    // type 7 remove the extension together with its dot and add nothing. The last path has no dot,
    // and it stays as it was instead of gaining ".png".
    struct Case { int type; const wchar_t* path; const wchar_t* result; } cases[] = {
        {IMAGE_TYPE_BMP, L"C:\\a.b\\pic.jpg", L"C:\\a.b\\pic.bmp"},
        {IMAGE_TYPE_JPG, L"pic.png", L"pic.jpg"},
        {IMAGE_TYPE_PNG, L"pic.tar.gz", L"pic.tar.png"},
        {IMAGE_TYPE_GIF, L"pic.", L"pic.gif"},
        {IMAGE_TYPE_NONE, L"pic.png", L"pic"},
        {7, L"pic.png", L"pic"},
        {IMAGE_TYPE_PNG, L"C:\\pics\\noext", L"C:\\pics\\noext"},
    };
    for (const Case& c : cases)
    {
        // The function changes its argument in place, so each row works on a copy of the literal.
        CUIString path(c.path);
        ReplaceImageExtension(c.type, path);
        EXPECT_EQ(c.result, W(path)) << c.path << " " << c.type;
    }
}

TEST_F(ImageHelpers, BitmapsAreSavedInTheFormatTheExtensionNames)
{
    HBITMAP bitmap = MakeBitmap(8, 5, RGB(10, 120, 240));
    // The extension is compared with case: "shot.bmp" gives a BMP, while "shot.BMP" counts as
    // unknown and falls back to PNG, like ".dat" or no extension.
    struct Case { const wchar_t* name; int type; } cases[] = {
        {L"shot.bmp", IMAGE_TYPE_BMP}, {L"shot.BMP", IMAGE_TYPE_PNG}, {L"shot.jpg", IMAGE_TYPE_JPG},
        {L"shot.png", IMAGE_TYPE_PNG}, {L"shot.gif", IMAGE_TYPE_GIF}, {L"shot.dat", IMAGE_TYPE_PNG},
        {L"shot", IMAGE_TYPE_PNG},
    };
    for (const Case& c : cases)
    {
        std::wstring p = Path(c.name);
        ASSERT_EQ(1, SaveHBitmapToFile(bitmap, p.c_str())) << c.name;
        // Has to be read inside the loop. "shot.bmp" and "shot.BMP" name the same file on a
        // Windows volume that ignores case, so the second save replaces the first.
        EXPECT_EQ(c.type, GetImageFileType(p.c_str())) << c.name;
    }
    // A null bitmap, a null path and a folder that does not exist each give 0.
    EXPECT_EQ(0, SaveHBitmapToFile(nullptr, Path(L"null.png").c_str()));
    EXPECT_EQ(0, SaveHBitmapToFile(bitmap, nullptr));
    EXPECT_EQ(0, SaveHBitmapToFile(bitmap, (m_dir + L"\\no\\such\\folder\\x.png").c_str()));
    DeleteObject(bitmap);
}

TEST_F(ImageHelpers, EncodersAreFoundByMimeType)
{
    CLSID png = {}, bmp = {};
    EXPECT_EQ(1, GetEncoderClsid(L"image/png", &png));
    EXPECT_EQ(1, GetEncoderClsid(L"image/bmp", &bmp));
    // Two types must lead to two encoders; a lookup that returned the same one for any known type
    // would pass the checks above.
    EXPECT_NE(0, memcmp(&png, &bmp, sizeof(CLSID)));
    CLSID none = {};
    EXPECT_EQ(0, GetEncoderClsid(L"image/x-velmora", &none));
    EXPECT_EQ(0, GetEncoderClsid(L"IMAGE/PNG", &none)) << "the MIME type is compared as written";
    EXPECT_EQ(0, GetEncoderClsid(nullptr, &none));
}

TEST_F(ImageHelpers, ConversionsReadBackBySignature)
{
    // The source is a PNG, so the "out.png" row covers a copy without a change of format. The
    // targets follow the same extension rule as saved bitmaps, with PNG as the fallback.
    std::wstring source = SavedPng(L"source.png");
    struct Case { const wchar_t* target; int type; } cases[] = {
        {L"out.bmp", IMAGE_TYPE_BMP}, {L"out.BMP", IMAGE_TYPE_PNG}, {L"out.jpg", IMAGE_TYPE_JPG},
        {L"out.gif", IMAGE_TYPE_GIF}, {L"out.png", IMAGE_TYPE_PNG}, {L"out.webp", IMAGE_TYPE_PNG},
        {L"out", IMAGE_TYPE_PNG},
    };
    for (const Case& c : cases)
    {
        std::wstring target = Path(c.target);
        ASSERT_EQ(1, SaveImageFileToAnother(source.c_str(), target.c_str())) << c.target;
        EXPECT_EQ(c.type, GetImageFileType(target.c_str())) << c.target;
    }
    EXPECT_EQ(0, SaveImageFileToAnother(source.c_str(), CUIString()));
    std::wstring bad = WriteBytes(L"bad.png", {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Recorded for clean-up, but it must not come into being: neither a source that is no picture
    // nor a missing source may leave a target file. The attribute check comes after both attempts
    // and so covers both.
    std::wstring never = Path(L"never.bmp");
    EXPECT_EQ(0, SaveImageFileToAnother(bad.c_str(), never.c_str()));
    EXPECT_EQ(0, SaveImageFileToAnother((m_dir + L"\\missing.png").c_str(), never.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(never.c_str()));
}

TEST_F(ImageHelpers, LoadedBitmapHasThePictureSize)
{
    // Width and height differ, so swapping them would be noticed.
    std::wstring png = SavedPng(L"pic.png", 13, 7);
    HBITMAP bitmap = LoadImageAsBitmap(png.c_str());
    ASSERT_NE(nullptr, bitmap);
    BITMAP info = {};
    ASSERT_EQ(static_cast<int>(sizeof(info)), GetObjectW(bitmap, sizeof(info), &info));
    EXPECT_EQ(13, info.bmWidth);
    EXPECT_EQ(7, info.bmHeight);
    // The picture was drawn into it.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // (6, 3) is the middle of a 13 by 7 picture. PNG is lossless, so the colour SavedPng painted
    // must come back exactly.
    COLORREF pixel = GetPixel(dc, 6, 3);
    // Taken out of the DC first, because DeleteObject fails on a bitmap that is still selected.
    // The test owns the loaded bitmap and frees it.
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(RGB(200, 30, 40), pixel);
    DeleteObject(bitmap);

    EXPECT_EQ(nullptr, LoadImageAsBitmap((m_dir + L"\\missing.png").c_str()));
    EXPECT_EQ(nullptr, LoadImageAsBitmap(WriteBytes(L"text.png", {'h', 'e', 'l', 'l', 'o'}).c_str()));
}

TEST(TipPictures, TypesNameTheirIcons)
{
    // Types 4 and -1 have no picture of their own and get the one of type 2.
    struct Case { int type; const wchar_t* file; } cases[] = {
        {0, L"SuccessPic.png"}, {1, L"FailurePic.png"}, {2, L"InfoPic.png"},
        {3, L"LzMsgRecv.png"},  {4, L"InfoPic.png"},    {-1, L"InfoPic.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(W(GetProgramDir()) + L"Face\\" + c.file, W(GetTipPicPath(c.type))) << c.type;
}

}  // namespace image_helpers_test
