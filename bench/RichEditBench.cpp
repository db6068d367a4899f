// The chat history box: 1,000 chat lines holding 100 pictures appended to a
// rich edit, then the whole content read back with its markers.
// Prints one line per measure.
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <string>

#include "BenchClock.h"
#include "PaintManagerUI.h"
#include "RichEditUI.h"

using namespace LumoraCore;

namespace {

// Shape of both exports fetched from the DLL below, which take no arguments and return an HRESULT.
typedef HRESULT(WINAPI* RegisterFn)();

// A 32 x 32 picture written beside the benchmark for the run.
std::wstring WritePicture() {
    wchar_t dir[MAX_PATH];
    ::GetTempPathW(MAX_PATH, dir);
    std::wstring path = std::wstring(dir) + L"rich_bench.bmp";
    const int cx = 32, cy = 32;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof(ih);
    ih.biWidth = cx;
    ih.biHeight = cy;
    ih.biPlanes = 1;
    ih.biBitCount = 32;
    // The bytes of "BM" as a little-endian word.
    fh.bfType = 0x4d42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    // 54 bytes of headers plus 32 * 32 * 4 = 4096 bytes of pixels make 4150. Rows of 4-byte pixels
    // need no padding.
    fh.bfSize = fh.bfOffBits + cx * cy * 4;
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD n = 0;
    ::WriteFile(h, &fh, sizeof(fh), &n, NULL);
    ::WriteFile(h, &ih, sizeof(ih), &n, NULL);
    for (int i = 0; i < cx * cy; ++i) {
        // Red stays at 255 and green at 128, while blue climbs from 0 to 255 and starts again
        // every 256 pixels, that is every 8 rows.
        DWORD px = 0x00ff8000 | (i & 0xff);
        ::WriteFile(h, &px, 4, &n, NULL);
    }
    ::CloseHandle(h);
    return path;
}

}  // namespace

int main() {
    ::OleInitialize(NULL);
    wchar_t exe[MAX_PATH];
    ::GetModuleFileNameW(NULL, exe, MAX_PATH);
    std::wstring bin(exe);
    bin = bin.substr(0, bin.rfind(L'\\'));
    // The first cut drops the program's name, the second its folder, so C:\x\bench\a.exe leads to
    // C:\x\bin\picembed.dll.
    bin = bin.substr(0, bin.rfind(L'\\')) + L"\\bin\\picembed.dll";
    HMODULE server = ::LoadLibraryW(bin.c_str());
    RegisterFn reg = server ? reinterpret_cast<RegisterFn>(::GetProcAddress(server, "DllRegisterServer")) : NULL;
    RegisterFn unreg = server ? reinterpret_cast<RegisterFn>(::GetProcAddress(server, "DllUnregisterServer")) : NULL;
    // Registration is tried only once both exports are found, so whatever gets registered can also
    // be unregistered at the end.
    if (!reg || !unreg || reg() != S_OK) {
        std::printf("rich_edit_bench: picembed.dll could not be registered\n");
        return 1;
    }
    std::wstring pic = WritePicture();

    HWND hWnd = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 600, 400, NULL, NULL, NULL, NULL);
    CPaintManagerUI pm;
    pm.Init(hWnd);
    CRichEditUI* re = new CRichEditUI;
    re->SetManager(&pm, NULL, false);
    re->Init();
    re->SetPos(RECT{0, 0, 600, 400});

    const int kLines = 1000, kPictures = 100;
    int inserted = 0;
    double t0 = BenchNowMs();
    for (int i = 0; i < kLines; ++i) {
        wchar_t line[128];
        swprintf(line, 128, L"user%03d 12:%02d:%02d  chat line number %d with some words in it\r", i % 50,
                 (i / 60) % 60, i % 60, i);
        re->AppendText(line);
        if (i % (kLines / kPictures) == 0) {
            re->SetSel(-1, -1);
            inserted += re->InsertPic(pic.c_str(), i, 1);
        }
    }
    double t1 = BenchNowMs();
    CStdString content = re->GetContent();
    double t2 = BenchNowMs();

    std::printf("rich_edit_append lines=%d pictures=%d total_ms=%.1f per_line_ms=%.3f\n", kLines, inserted, t1 - t0,
                (t1 - t0) / kLines);
    std::printf("rich_edit_get_content chars=%d ms=%.1f\n", content.GetLength(), t2 - t1);

    // The control goes before its host window, and the picture server is unregistered only after
    // both are gone.
    delete re;
    ::DestroyWindow(hWnd);
    unreg();
    ::DeleteFileW(pic.c_str());
    ::OleUninitialize();
    // Success requires the sum of InsertPic's results to equal 100, so a run with missing pictures
    // fails even though its timings were printed.
    return inserted == kPictures ? 0 : 1;
}
