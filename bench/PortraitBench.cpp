// Head pictures: decoding a 512 x 512 portrait into its strips, drawing it
// into 32 x 32 (the small strip) and 100 x 100 (the large strip), and the
// portrait module's look-up of 10,000 cached user ids.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Picture.h"
#include "modules/PicManager.h"
#include "system/MtcPaths.h"

namespace
{
// Gives seconds as a fraction, counter ticks divided by ticks per second, so callers multiply a
// difference by 1000 for milliseconds or by 1e6 for microseconds.
double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// A w x h 24-bit BMP with a gradient, so that the decoder has real work.
std::string Bmp(int w, int h)
{
    // BMP rows are padded to a multiple of 4 bytes. A width of 5 needs 15 bytes and gets 16, while
    // 512 needs 1536 and stays there.
    int row = (w * 3 + 3) & ~3;
    std::string b(54 + static_cast<size_t>(row) * h, '\0');
    // Stores the value low byte first, as BMP header fields require, whatever the alignment of the
    // offset.
    auto put32 = [&](size_t at, unsigned v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<unsigned>(b.size()));
    // Pixels begin after the 14-byte file header and the 40-byte info header, hence 54 here and in
    // the buffer size.
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<unsigned>(w));
    put32(22, static_cast<unsigned>(h));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            size_t at = 54 + static_cast<size_t>(y) * row + x * 3;
            // Bytes go in blue, green, red order. The casts keep the low 8 bits, so in a 512-pixel
            // picture the gradient repeats after 256.
            b[at] = static_cast<char>(x);
            b[at + 1] = static_cast<char>(y);
            b[at + 2] = static_cast<char>(x ^ y);
        }
    return b;
}

void Write(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
}
}

int main()
{
    wchar_t tmp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, tmp);
    std::wstring big = std::wstring(tmp) + L"velmora-bench-portrait.bmp";
    Write(big, Bmp(512, 512));

    CPicture pic;
    const int kLoads = 20;
    double t0 = Now();
    for (int i = 0; i < kLoads; ++i)
        pic.Load(big.c_str());
    double t1 = Now();
    printf("CPicture::Load 512x512: %.2f ms per picture\n", (t1 - t0) * 1000.0 / kLoads);

    HDC hScreen = GetDC(nullptr);
    HDC hDC = CreateCompatibleDC(hScreen);
    HBITMAP hBmp = CreateCompatibleBitmap(hScreen, 128, 128);
    HGDIOBJ hOld = SelectObject(hDC, hBmp);
    for (int side : {32, 100})
    {
        const int kDraws = 500;
        RECT rc = {0, 0, side, side};
        double s = Now();
        for (int i = 0; i < kDraws; ++i)
            pic.Render(hDC, rc, i & 1, 255);
        double e = Now();
        printf("CPicture::Render %dx%d: %.1f us per draw\n", side, side, (e - s) * 1e6 / kDraws);
    }
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(hDC, hOld);
    DeleteObject(hBmp);
    DeleteDC(hDC);
    ReleaseDC(nullptr, hScreen);
    DeleteFileW(big.c_str());

    // 10,000 users with a small portrait each, decoded once, then looked up.
    CreateDirectoryW(GetPicDir(), nullptr);
    std::string tiny = Bmp(8, 8);
    const int kUsers = 10000;
    std::vector<CUIString> ids;
    for (int i = 0; i < kUsers; ++i)
    {
        wchar_t sz[32];
        _snwprintf(sz, 31, L"bench%05d", i);
        // _snwprintf writes no terminator when the text fills the count, so the last element is
        // set by hand.
        sz[31] = 0;
        ids.push_back(sz);
        Write(std::wstring(GetPicDir()) + sz + L".jpg", tiny);
    }
    {
        // This first pass stays outside the timing, so the measured rounds find each id already
        // looked up once.
        CPicManager pics;
        for (const CUIString& id : ids)
            pics.GetUserPortrait(id);
        const int kRounds = 10;
        double s = Now();
        size_t hits = 0;
        for (int r = 0; r < kRounds; ++r)
            for (const CUIString& id : ids)
                hits += pics.GetUserPortrait(id) != pics.GetDefaultPic();
        // A hit is a result other than the default picture. Ten rounds over 10,000 ids can sum to
        // 100,000, which the division by kRounds brings back to 10,000 per pass.
        double e = Now();
        printf("CPicManager::GetUserPortrait of %d cached ids: %.2f ms per pass (%u hits)\n", kUsers,
               (e - s) * 1000.0 / kRounds, static_cast<unsigned>(hits / kRounds));
    }
    for (const CUIString& id : ids)
        DeleteFileW(GetPicDir() + id + L".jpg");
    return 0;
}
