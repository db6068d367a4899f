// Helpers shared by the library's tests: a scratch folder and file writers.
#pragma once
#include <windows.h>
#include <string>

namespace LumoraTest {

// A fresh folder under the temp folder, removed with its files on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::wstring& Path() const { return m_path; }  // ends in a backslash
    std::wstring Write(const wchar_t* name, const void* data, size_t size) const;
    std::wstring WriteText(const wchar_t* name, const std::string& bytes) const {
        return Write(name, bytes.data(), bytes.size());
    }

private:
    std::wstring m_path;
};

std::string ReadFileBytes(const std::wstring& path);
std::wstring DataPath(const wchar_t* name);

}  // namespace LumoraTest

namespace LumoraTest {

// A 32-bit top-down bitmap selected into a memory DC, filled with one colour.
class Canvas {
public:
    Canvas(int cx, int cy, COLORREF fill = RGB(255, 255, 255));
    ~Canvas();
    HDC DC() const { return m_hdc; }
    // The pixel as 0xRRGGBB.
    unsigned Pixel(int x, int y) const;
    RECT Rect() const { return RECT{0, 0, m_cx, m_cy}; }

private:
    HDC m_hdc;
    HBITMAP m_bmp;
    HGDIOBJ m_old;
    unsigned* m_bits;
    int m_cx, m_cy;
};

// The premultiplied pixel of a loaded picture as 0xAARRGGBB.
unsigned ImagePixel(HBITMAP hBitmap, int x, int y);

}  // namespace LumoraTest
