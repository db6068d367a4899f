// What the end-to-end drivers share: the run's folder, whole-file reads and
// writes, waiting on a condition, the screen's pixels under a window, and the
// main panel's places in the main window.
#pragma once
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../../login/tests/LoginDriver.h"
#include "ZqvSimChat.h"

namespace PanelDriver {

inline std::wstring Env(const wchar_t* pszName)
{
    wchar_t sz[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableW(pszName, sz, MAX_PATH);
    return n && n < MAX_PATH ? std::wstring(sz) : std::wstring();
}

inline std::wstring Work() { return Env(L"MAINPANEL_WORK") + L"\\"; }

inline std::wstring ExeFolder()
{
    wchar_t sz[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring path = sz;
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

inline std::string ReadAll(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool WriteAll(const std::wstring& path, const std::string& text)
{
    // Written beside and moved, so a reader never sees half of it.
    const std::wstring strTemp = path + L".part";
    {
        std::ofstream out(strTemp.c_str(), std::ios::binary);
        out << text;
        if (!out)
            return false;
    }
    // A reader holding the file a moment keeps the rename out: try again a while.
    for (const DWORD t0 = GetTickCount();; Sleep(20))
    {
        if (MoveFileExW(strTemp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
            return true;
        const DWORD dwErr = GetLastError();
        if ((dwErr != ERROR_SHARING_VIOLATION && dwErr != ERROR_ACCESS_DENIED) || GetTickCount() - t0 > 5000)
            return false;
    }
}

template <class F>
bool WaitFor(F done, DWORD dwMs)
{
    const DWORD dwStart = GetTickCount();
    while (!done())
    {
        if (GetTickCount() - dwStart > dwMs)
            return false;
        Sleep(50);
    }
    return true;
}

inline RECT RectOf(HWND hWnd)
{
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    return rc;
}

// The screen's pixels under a window, as the user sees them.
class CGrab
{
public:
    explicit CGrab(HWND hWnd) : CGrab(RectOf(hWnd)) {}
    // The pixels of a place of the screen.
    explicit CGrab(const RECT& rcScreen) : m_rc(rcScreen)
    {
        m_nWidth = m_rc.right - m_rc.left;
        m_nHeight = m_rc.bottom - m_rc.top;
        if (m_nWidth <= 0 || m_nHeight <= 0)
            return;
        HDC hScreen = GetDC(nullptr);
        HDC hMem = CreateCompatibleDC(hScreen);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = m_nWidth;
        bi.bmiHeader.biHeight = -m_nHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* pBits = nullptr;
        HBITMAP hBmp = CreateDIBSection(hScreen, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
        HGDIOBJ hOld = SelectObject(hMem, hBmp);
        BitBlt(hMem, 0, 0, m_nWidth, m_nHeight, hScreen, m_rc.left, m_rc.top, SRCCOPY);
        GdiFlush();
        const DWORD* p = static_cast<const DWORD*>(pBits);
        m_pixels.assign(p, p + static_cast<size_t>(m_nWidth) * m_nHeight);
        SelectObject(hMem, hOld);
        DeleteObject(hBmp);
        DeleteDC(hMem);
        ReleaseDC(nullptr, hScreen);
    }
    // 0x00RRGGBB at a point of the window.
    DWORD At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
            return 0xFFFFFFFF;
        return m_pixels[static_cast<size_t>(y) * m_nWidth + x] & 0xFFFFFF;
    }
    // The pixels of a box, to compare two grabs.
    std::vector<DWORD> Box(int x, int y, int cx, int cy) const
    {
        std::vector<DWORD> box;
        for (int j = y; j < y + cy; ++j)
            for (int i = x; i < x + cx; ++i)
                box.push_back(At(i, j));
        return box;
    }
    // Kept as a picture when the run asks for its output.
    void Save(const wchar_t* pszName) const
    {
        const std::wstring strOut = Env(L"VELMORA_TEST_OUT");
        if (strOut.empty() || m_pixels.empty())
            return;
        BITMAPFILEHEADER fh = {};
        BITMAPINFOHEADER ih = {};
        ih.biSize = sizeof(ih);
        ih.biWidth = m_nWidth;
        ih.biHeight = -m_nHeight;
        ih.biPlanes = 1;
        ih.biBitCount = 32;
        const DWORD dwBytes = static_cast<DWORD>(m_pixels.size() * 4);
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof(fh) + sizeof(ih);
        fh.bfSize = fh.bfOffBits + dwBytes;
        std::ofstream out((strOut + L"\\" + pszName + L".bmp").c_str(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(&fh), sizeof(fh));
        out.write(reinterpret_cast<const char*>(&ih), sizeof(ih));
        std::vector<DWORD> opaque(m_pixels);
        for (DWORD& px : opaque)
            px |= 0xFF000000;
        out.write(reinterpret_cast<const char*>(opaque.data()), dwBytes);
    }

private:
    RECT m_rc = {};
    int m_nWidth = 0, m_nHeight = 0;
    std::vector<DWORD> m_pixels;
};

// The panel's places: it fills the right 265 pixels of the main window's
// client area under the frame's title bar (35).
const int kPanelWidth = 265;
const int kTitle = 35;
inline int PanelLeft(HWND hMain)
{
    RECT rc = {};
    GetClientRect(hMain, &rc);
    return rc.right - kPanelWidth;
}
// The tabs, 66 wide under the own-account area; the current one is underlined.
const int kTabWidth = 66;
const int kTabTop = kTitle + 80;
const int kTabUnderlineY = kTabTop + 37;

inline bool IsBlue(DWORD rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return b > 150 && b > r + 60 && g < b;
}

// The tab whose underline shows, -1 for none or more than one.
inline int CurrentTab(const CGrab& grab, int nPanelLeft)
{
    int nCurrent = -1, nFound = 0;
    for (int i = 0; i < 4; ++i)
    {
        int nBlue = 0;
        for (int x = nPanelLeft + i * kTabWidth + 20; x < nPanelLeft + i * kTabWidth + 46; ++x)
            for (int y = kTabUnderlineY - 2; y <= kTabUnderlineY + 2; ++y)
                nBlue += IsBlue(grab.At(x, y)) ? 1 : 0;
        if (nBlue > 20)
        {
            nCurrent = i;
            ++nFound;
        }
    }
    return nFound == 1 ? nCurrent : -1;
}

// Clicks a tab until its underline shows, as a user clicks again when the
// first click came while the window was still busy (after the login, or as it
// comes back from the tray); false if it never became current.
inline bool ShowTab(HWND hMain, int nTab, DWORD dwMs)
{
    DWORD dwLastClick = 0;
    return WaitFor(
        [&] {
            const int nLeft = PanelLeft(hMain);
            if (CurrentTab(CGrab(hMain), nLeft) == nTab)
                return true;
            if (!dwLastClick || GetTickCount() - dwLastClick > 3000)
            {
                LoginDriver::ClickAt(hMain, nLeft + nTab * kTabWidth + kTabWidth / 2, kTabTop + 20, 0);
                dwLastClick = GetTickCount();
            }
            return false;
        },
        dwMs);
}

// The more tab, then one of its buttons (a point of the page, from the
// panel's left); the dialog of the class it opens, or null after three tries.
inline HWND OpenFromMorePage(HWND hMain, DWORD dwPid, POINT ptButton, const wchar_t* pszDialogClass)
{
    HWND hDlg = nullptr;
    for (int nTry = 0; nTry < 3 && !hDlg; ++nTry)
    {
        ShowTab(hMain, 3, 10000);
        Sleep(600);  // the slide
        LoginDriver::ClickAt(hMain, PanelLeft(hMain) + ptButton.x, ptButton.y);
        hDlg = LoginDriver::WaitWindow(dwPid, 0, pszDialogClass, 10000);
    }
    return hDlg;
}

// A start as a user meets it: through the guide to the login panel (only the
// first start shows the guide), the account typed in and the login clicked.
// The main window; null, and why, when a step failed.
inline HWND TypeLogin(DWORD dwPid, DWORD dwStepMs, std::string* pWhy, const wchar_t* pszAccount,
                      const wchar_t* pszPassword, DWORD dwGuideMs = 10000)
{
    if (HWND hGuide = LoginDriver::WaitWindow(dwPid, 0, L"CVlStartDlg", dwGuideMs))
        for (int nClick = 0; nClick < 8 && IsWindow(hGuide) && IsWindowVisible(hGuide); ++nClick)
            LoginDriver::ClickAt(hGuide, 229, 278, 400);
    HWND hMain = LoginDriver::WaitWindow(dwPid, 0, L"CMainFrameWnd", dwStepMs);
    if (!hMain)
    {
        *pWhy = "the main window never showed";
        return nullptr;
    }
    Sleep(500);
    if (!LoginDriver::FillLoginForm(hMain, pszAccount, pszPassword))
    {
        *pWhy = LoginDriver::TypeAtWhy();
        return nullptr;
    }
    LoginDriver::ClickAt(hMain, LoginDriver::kLoginButton.x, LoginDriver::kLoginButton.y, 0);
    return hMain;
}

inline HWND TypeDemo1Login(DWORD dwPid, DWORD dwStepMs, std::string* pWhy)
{
    return TypeLogin(dwPid, dwStepMs, pWhy, L"demo1", L"Demo-123");
}

// The shipped demo world, with the router's port in its chat section; empty
// when it cannot be read or has a chat section already.
inline std::string DemoWorldWithRouter(uint16_t wPort)
{
    std::string world = ReadAll(std::wstring(VELMORA_BIN_DIR) + L"\\platform.json");
    const size_t nOpen = world.find('{');
    if (nOpen == std::string::npos || world.find("\"chat\"") != std::string::npos)
        return std::string();
    return world.insert(nOpen + 1, "\n  \"chat\": {\"router\": " + std::to_string(wPort) + "},");
}

// Starts the IM router and writes the demo world naming it into the run's
// folder, where mainpanel-run waits for it; the world's path, empty when a
// step failed.
inline std::wstring WriteWorldWithRouter()
{
    if (Env(L"MAINPANEL_WORK").empty())
        return std::wstring();
    const uint16_t wPort = ZqvSimChat_StartRouter();
    const std::string world = wPort ? DemoWorldWithRouter(wPort) : std::string();
    const std::wstring strWorld = Work() + L"world.json";
    return !world.empty() && WriteAll(strWorld, world) ? strWorld : std::wstring();
}

// chat_peer.exe as demo2 on the world, following a script; its report file
// is in the driver's folder.
class CPeer
{
public:
    ~CPeer()
    {
        if (!m_pi.hProcess)
            return;
        if (WaitForSingleObject(m_pi.hProcess, 20000) != WAIT_OBJECT_0)
            TerminateProcess(m_pi.hProcess, 9);
        CloseHandle(m_pi.hProcess);
    }
    // Says what failed: a start that failed showed only "false", with nothing of
    // which step it was or what the system answered.
    ::testing::AssertionResult Start(const std::wstring& strWorld, const std::string& script)
    {
        const std::wstring strScript = Work() + L"peer-script.txt";
        m_strReport = Work() + L"peer-report.txt";
        if (!WriteAll(strScript, script))
            return ::testing::AssertionFailure() << "the peer's script was not written (error " << GetLastError() << ")";
        std::wstring cmd = L"\"" + ExeFolder() + L"chat_peer.exe\" \"" + strWorld + L"\" demo2 Demo-456 \"" +
                           strScript + L"\" \"" + m_strReport + L"\"";
        // Wine can fail to start a process now and then on a loaded machine
        // with a new prefix (wine-run starts a test program again for it): a
        // user would start it again.
        DWORD dwErr = 0;
        for (int nTry = 0; nTry < 3; ++nTry)
        {
            if (nTry)
                Sleep(500);
            STARTUPINFOW si = {};
            si.cb = sizeof(si);
            std::wstring line = cmd;
            if (CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_pi))
            {
                CloseHandle(m_pi.hThread);
                return ::testing::AssertionSuccess();
            }
            dwErr = GetLastError();
        }
        return ::testing::AssertionFailure() << "chat_peer.exe did not start in 3 tries (error " << dwErr << ")";
    }
    std::string Report() const { return ReadAll(m_strReport); }
    const std::wstring& ReportPath() const { return m_strReport; }
    bool WaitEnd(DWORD dwMs) const { return m_pi.hProcess && WaitForSingleObject(m_pi.hProcess, dwMs) == WAIT_OBJECT_0; }
    // A whole line of the report.
    bool WaitLine(const std::string& line, DWORD dwMs) const
    {
        return WaitFor([&] { return ("\n" + Report()).find("\n" + line + "\n") != std::string::npos; }, dwMs);
    }
    bool WaitText(const std::string& text, DWORD dwMs) const
    {
        return WaitFor([&] { return Report().find(text) != std::string::npos; }, dwMs);
    }

private:
    PROCESS_INFORMATION m_pi = {};
    std::wstring m_strReport;
};

inline bool WaitProcessEnd(DWORD dwPid, DWORD dwMs)
{
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, dwPid);
    if (!h)
        return true;  // gone already
    const bool bEnded = WaitForSingleObject(h, dwMs) == WAIT_OBJECT_0;
    CloseHandle(h);
    return bEnded;
}

// The close button asks; "Quit software" and OK. False when the question did not show.
inline bool ChooseQuit(HWND hMain, DWORD dwPid)
{
    RECT rc = {};
    GetClientRect(hMain, &rc);
    LoginDriver::ClickAt(hMain, rc.right - 3 - 14, 4 + 14);
    HWND hQuit = LoginDriver::WaitWindow(dwPid, 0, L"CQuitDlg", 10000);
    if (!hQuit)
        return false;
    LoginDriver::ClickAt(hQuit, 1 + 40 + 30, 51 + 6 + 28 + 28 + 14);                 // "Quit software"
    LoginDriver::ClickAt(hQuit, 400 - 1 - 15 - 99 - 10 - 50, 250 - 1 - 18 - 16, 0);  // OK
    return true;
}

// The quit as above, and the program's end.
inline bool QuitProgram(HWND hMain, DWORD dwPid, DWORD dwMs)
{
    return ChooseQuit(hMain, dwPid) && WaitProcessEnd(dwPid, dwMs);
}

}  // namespace PanelDriver
