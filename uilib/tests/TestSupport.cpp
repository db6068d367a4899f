/*
 * Gives the tests throwaway files on disk and pixels they can read back from memory. A scratch
 * folder is made on construction and emptied on destruction, so the paths its writer returns are
 * good only while the object lives. The canvas pairs a memory DC with a bitmap whose bits stay
 * mapped, so drawing goes through the DC and checks read the bits directly.
 */
#include "TestSupport.h"
#include <shellapi.h>
#include <stdio.h>

namespace LumoraTest {

TempDir::TempDir() {
    wchar_t base[MAX_PATH];
    ::GetTempPathW(MAX_PATH, base);
    wchar_t name[64];
    static int counter = 0;
    // The process id keeps test processes apart and the counter keeps folders within one process
    // apart: the second folder of process 42 is lumora_42_2\. The trailing backslash lets file
    // names be appended as they are.
    swprintf(name, 64, L"lumora_%lu_%d\\", ::GetCurrentProcessId(), ++counter);
    m_path = std::wstring(base) + name;
    ::CreateDirectoryW(m_path.c_str(), NULL);
}

TempDir::~TempDir() {
    std::wstring pattern = m_path + L"*";
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW(pattern.c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            // The directory test also skips the "." and ".." entries that the pattern matches.
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ::DeleteFileW((m_path + fd.cFileName).c_str());
        } while (::FindNextFileW(h, &fd));
        ::FindClose(h);
    }
    ::RemoveDirectoryW(m_path.c_str());
}

std::wstring TempDir::Write(const wchar_t* name, const void* data, size_t size) const {
    std::wstring path = m_path + name;
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD written = 0;
    // A size of zero skips the write and leaves an empty file.
    if (size) ::WriteFile(h, data, static_cast<DWORD>(size), &written, NULL);
    ::CloseHandle(h);
    return path;
}

std::string ReadFileBytes(const std::wstring& path) {
    std::string out;
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, NULL);
    // A file that can't be opened gives the same empty string as an empty file.
    if (h == INVALID_HANDLE_VALUE) return out;
    char buf[4096];
    DWORD got = 0;
    while (::ReadFile(h, buf, sizeof(buf), &got, NULL) && got) out.append(buf, got);
    ::CloseHandle(h);
    return out;
}

std::wstring DataPath(const wchar_t* name) { return std::wstring(VELMORA_TEST_DATA) + L"\\" + name; }

}  // namespace LumoraTest

namespace LumoraTest {

Canvas::Canvas(int cx, int cy, COLORREF fill) : m_cx(cx), m_cy(cy) {
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    // A negative height puts the top row first in memory, which the y * m_cx + x index in Pixel
    // relies on.
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    m_bits = NULL;
    m_bmp = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), NULL, 0);
    m_hdc = ::CreateCompatibleDC(NULL);
    // The previous object is kept because a bitmap has to be selected out of its DC before it can
    // be deleted.
    m_old = ::SelectObject(m_hdc, m_bmp);
    RECT rc = {0, 0, cx, cy};
    HBRUSH br = ::CreateSolidBrush(fill);
    ::FillRect(m_hdc, &rc, br);
    ::DeleteObject(br);
    ::GdiFlush();
}

Canvas::~Canvas() {
    ::SelectObject(m_hdc, m_old);
    ::DeleteObject(m_bmp);
    ::DeleteDC(m_hdc);
}

// GDI batches drawing calls, so the flush has to come before the bits are read. The mask drops the
// unused top byte, so pure red reads as 0xFF0000.
unsigned Canvas::Pixel(int x, int y) const {
    ::GdiFlush();
    return m_bits[y * m_cx + x] & 0x00FFFFFF;
}

// Needs a 32-bit DIB section, since the bits are read in place as whole pixels. Unlike
// Canvas::Pixel it keeps the top byte, which holds the alpha.
unsigned ImagePixel(HBITMAP hBitmap, int x, int y) {
    DIBSECTION ds = {};
    ::GetObjectW(hBitmap, sizeof(ds), &ds);
    const unsigned* bits = static_cast<const unsigned*>(ds.dsBm.bmBits);
    return bits[y * ds.dsBm.bmWidth + x];
}

}  // namespace LumoraTest
