// What the receiver tests share: a fake main window that records what reaches it (sent while the handler runs,
// posted when drained), the English texts and a temporary folder.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "app/OvrawndApp.h"
#include "log/StandInLog.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainLogic.h"
#include "TestFolder.h"

namespace recvkit {

struct TSeen
{
    UINT uMsg;
    WPARAM wParam;
    LPARAM lParam;
    bool bSent;
    std::wstring strText;  // wParam read as text, for the text messages
};

inline std::vector<TSeen>& Seen()
{
    static std::vector<TSeen> s_seen;
    return s_seen;
}

inline bool IsTextMessage(UINT uMsg) { return uMsg == WM_LOGIN_ERROR_TEXT; }

// Sent messages are also noted in the stand-in record, so their order against the neighbours' calls shows.
inline LRESULT CALLBACK FakeMainProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg >= 1024 && uMsg < 0xC000)
    {
        TSeen seen = {uMsg, wParam, lParam, true, L""};
        if (IsTextMessage(uMsg) && wParam)
            seen.strText = reinterpret_cast<const wchar_t*>(wParam);
        Seen().push_back(seen);
        NoteStandInCall(("main:" + std::to_string(uMsg)).c_str());
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// A small window of its own class and procedure.
inline HWND MakeWindowOf(const wchar_t* pszClass, WNDPROC pfnProc, DWORD dwStyle = WS_POPUP, const wchar_t* pszTitle = L"")
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = pfnProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = pszClass;
    RegisterClassW(&wc);
    return CreateWindowExW(0, pszClass, pszTitle, dwStyle, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
}

inline HWND MakeFakeWindow(const wchar_t* pszClass, const wchar_t* pszTitle = L"")
{
    return MakeWindowOf(pszClass, FakeMainProc, WS_POPUP, pszTitle);
}

// The posted messages of the window, in order.
inline std::vector<TSeen> DrainPosted(HWND hWnd)
{
    std::vector<TSeen> posted;
    MSG msg;
    while (PeekMessageW(&msg, hWnd, 1024, 0xBFFF, PM_REMOVE))
    {
        TSeen seen = {msg.message, msg.wParam, msg.lParam, false, L""};
        if (IsTextMessage(msg.message) && msg.wParam)
            seen.strText = reinterpret_cast<const wchar_t*>(msg.wParam);
        posted.push_back(seen);
    }
    return posted;
}

// Runs the thread's queue for what a window posted to itself.
inline void PumpOwn(HWND hWnd)
{
    MSG msg;
    while (PeekMessageW(&msg, hWnd, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

inline std::wstring English(const wchar_t* pszKey) { return GetLanPtr()->GetText(pszKey); }

// The text with its places filled in order, the way a reader of the language file would.
inline std::wstring FilledText(const std::wstring& str, const std::vector<std::wstring>& vecValues)
{
    std::wstring out;
    size_t nFrom = 0, nValue = 0;
    for (size_t nAt; (nAt = str.find(L"%s", nFrom)) != std::wstring::npos; nFrom = nAt + 2)
        out += str.substr(nFrom, nAt - nFrom) + (nValue < vecValues.size() ? vecValues[nValue++] : L"");
    return out + str.substr(nFrom);
}

inline void UseEnglishTexts()
{
    LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    LumoraCore::CPaintManagerUI::SetResourceDll(GetResourceModule());
    GetLanPtr()->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
}

inline bool Contains(const std::vector<std::string>& calls, const std::string& name)
{
    for (const std::string& c : calls)
        if (c == name)
            return true;
    return false;
}

inline int IndexOf(const std::vector<std::string>& calls, const std::string& name)
{
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i] == name)
            return static_cast<int>(i);
    return -1;
}

// A folder of its own under the temporary folder, removed with its files.
class CTempFolder
{
public:
    explicit CTempFolder(const wchar_t* pszTag)
    {
        wchar_t szTmp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTmp);
        m_strDir = std::wstring(szTmp) + L"recvtest_" + pszTag + L"_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(m_strDir.c_str(), nullptr);
    }
    ~CTempFolder() { RemoveAll(m_strDir); }
    std::wstring Path(const wchar_t* pszName) const { return m_strDir + pszName; }

private:
    static void RemoveAll(const std::wstring& strDir) { VelmoraTest::RemoveFolderTree(strDir); }
    std::wstring m_strDir;
};

}  // namespace recvkit
