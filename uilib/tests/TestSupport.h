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

#include <vector>
#include "ControlUI.h"
#include "INotifyUI.h"

namespace LumoraTest {

// Keeps what each notification said: its type, the sender's name, both
// parameters, and whether the sending control was visible when it came.
class NotifyRecorder : public LumoraCore::INotifyUI {
public:
    bool Notify(LumoraCore::TNotifyUI& msg) override {
        types.push_back(msg.sType.GetData());
        names.push_back(msg.pSender ? msg.pSender->GetName().GetData() : L"");
        wparams.push_back(msg.wParam);
        lparams.push_back(msg.lParam);
        visibleAtNotify.push_back(msg.pOrigSender ? msg.pOrigSender->IsVisible() : false);
        return false;
    }
    std::vector<std::wstring> types, names;
    std::vector<WPARAM> wparams;
    std::vector<LPARAM> lparams;
    std::vector<bool> visibleAtNotify;
};

}  // namespace LumoraTest
