// What the chat-group tests share: a recording list, recording middleware
// requests, a page that counts its updates, and group records.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatrecord/tests/MsgMgrViewRecorder.h"
#include "chatgroup/ChatGroupLogic.h"
#include "log/StandInLog.h"

namespace cgkit {

// This is the jid that the request recorder answers with in GetSelfJid. Tests that need an own
// member row also copy it into the contact account, so that both sources agree on who "self" is.
inline const char* const kSelfJid = "demo1@demo.velmora";

// Builds a group record from a cleared one. The room id copy leaves the last byte alone, so a
// longer id is cut and its end relies on ClearChatGroupInfo having zeroed the field.
inline TChatGroupInfo Group(const char* pszRoom, const wchar_t* pszName, bool bPersist, int nType = 1)
{
    TChatGroupInfo t;
    ClearChatGroupInfo(t);
    strncpy(t.achRoomId, pszRoom, sizeof(t.achRoomId) - 1);
    PutUtf8Field(t.achName, pszName);
    t.bPersistent = bPersist ? 1 : 0;
    t.nRoomType = nType;
    return t;
}

inline bool Has(const std::vector<std::string>& v, const std::string& s)
{
    for (const std::string& e : v)
        if (e == s)
            return true;
    return false;
}

// Turns each call into one line of text: the verb, the room id, then the arguments, with flags
// written as 1 or 0. SetChatGroupIcon for room "r" with true and false gives "Icon r 1 0". One
// shared vector keeps the order across different methods, so a test can compare whole sequences.
class CRecordingList : public IChatGroupInterface
{
public:
    void AddChatGroup(const TChatGroupInfo& t) override { Note(L"Add " + FieldText(t.achRoomId)); }
    void RemoveChatGroup(const CUIString& s) override { Note(L"Remove " + W(s)); }
    void RenameChatGroup(const CUIString& s, const CUIString& n) override { Note(L"Rename " + W(s) + L" " + W(n)); }
    void SetChatGroupIcon(const CUIString& s, bool p, bool sh) override
    {
        Note(L"Icon " + W(s) + (p ? L" 1" : L" 0") + (sh ? L" 1" : L" 0"));
    }
    void StartFlash(const CUIString& s) override { Note(L"StartFlash " + W(s)); }
    void StopFlash(const CUIString& s) override { Note(L"StopFlash " + W(s)); }
    void SetUnreadCount(const CUIString& s, int n) override { Note(L"Unread " + W(s) + L" " + std::to_wstring(n)); }
    void ClearUnreadCount(const CUIString& s) override { Note(L"ClearUnread " + W(s)); }
    void ReloadChatGroups() override { Note(L"Reload"); }
    void SetSearchMode(bool b) override { Note(b ? L"SearchMode 1" : L"SearchMode 0"); }
    void ShowSearchResult(const CUIString& s) override { Note(L"Search " + W(s)); }
    void MoveChatGroupToTop(const CUIString& s) override { Note(L"Top " + W(s)); }
    std::vector<std::wstring> calls;

private:
    // Copies the text, so a recorded line does not depend on the caller's string staying alive.
    static std::wstring W(const CUIString& s) { return static_cast<const wchar_t*>(s); }
    void Note(const std::wstring& s) { calls.push_back(s); }
};

class CCountingPage : public IChatGroupPageInterface
{
public:
    void UpdateChatGroupPageState() override { ++updates; }
    int updates = 0;
};

// Keeps a copy of each request instead of sending it and answers 1. A test therefore sees what the
// model asked for, and has to feed in the resulting notifications itself.
class CRecordingRequests : public IChatGroupRequests
{
public:
    int CreateMultiChat(const TChatGroupInfo& t) override
    {
        creates.push_back(t);
        return 1;
    }
    int AddMultiChatMember(const TChatGroupMemberReq& t) override
    {
        adds.push_back(t);
        return 1;
    }
    int DelMultiChatMember(const TChatGroupMemberReq& t) override
    {
        dels.push_back(t);
        return 1;
    }
    int DestroyMultiChat(const char* psz) override
    {
        // A std::string is built from the pointer here, so callers must pass a real string and not
        // null.
        destroys.push_back(psz);
        return 1;
    }
    int ScreenChatroomCmd(const TScreenChatroomReq& t) override
    {
        screens.push_back(t);
        return 1;
    }
    int ReNameChatGroup(const TRoomConfigNtf& t) override
    {
        renames.push_back(t);
        return 1;
    }
    bool GetScreenedChatrooms(TScreenedChatrooms& t) override
    {
        // Until a test sets bHasBlock the answer is false and the caller's record is left
        // untouched. To supply a list, fill block and set the flag together.
        if (!bHasBlock)
            return false;
        t = block;
        return true;
    }
    void SetChatGroupLoadFin() override { ++loadFin; }
    std::string GetSelfJid() override { return kSelfJid; }
    bool StartChatGroupLoader() override
    {
        // Only counts the start and reports success. No loading follows from it, so the groups in
        // the model are those a test adds.
        ++loaderStarts;
        return true;
    }
    std::vector<TChatGroupInfo> creates;
    std::vector<TChatGroupMemberReq> adds, dels;
    std::vector<std::string> destroys;
    std::vector<TScreenChatroomReq> screens;
    std::vector<TRoomConfigNtf> renames;
    TScreenedChatrooms block = {};
    bool bHasBlock = false;
    int loadFin = 0;
    int loaderStarts = 0;
};

class CQuietAttention : public IChatAttention
{
public:
    void PlayNotifySound(int) override {}
    void ShowNewMsgNotify(const CUIString&, const TImChatMsg&, bool) override {}
    void ShowWndShakeNotify(const tagTImMemberInfo_Api&) override {}
    void AddContactToLauncher(const tagTImMemberInfo_Api&, const CUIString&) override {}
    void AddGroupToLauncher(const TChatGroupInfo&, const CUIString&) override {}
    bool IsGroupInLauncher(const TChatGroupInfo&) override { return false; }
    void CheckInLauncher(const CUIString&, bool) override {}
    void FlashWindow(HWND) override {}
};

// Dispatches this thread's messages for at least dwMs milliseconds. The body runs before the time
// check, so Pump(0) still empties the queue once. The unsigned subtraction stays right when the
// tick count wraps: a start of 0xFFFFFFF0 and a present of 0x10 give 32.
inline void Pump(DWORD dwMs)
{
    const DWORD dwStart = GetTickCount();
    do
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    } while (GetTickCount() - dwStart < dwMs);
}

// Points the paint manager at the resource module and the translator at the English texts.
// Expected strings are looked up through the same translator, so a test that compares captions
// must run this first.
inline void UseEnglishTexts()
{
    LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    LumoraCore::CPaintManagerUI::SetResourceDll(GetResourceModule());
    if (ITranslator* p = GetLanPtr())
        p->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
}

// Dereferences the translator directly, so GetLanPtr must already give one.
inline std::wstring English(const wchar_t* pszKey) { return GetLanPtr()->GetText(pszKey); }

// The model empty, its list and requests recorded, the chat registry quiet.
class CChatGroupFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseEnglishTexts();
        // A failure here leaves SetUp at once. The framework then skips the test body but still
        // runs TearDown, which must therefore cope with a half-finished set-up.
        ASSERT_NE(0, InitVerAde());
        // With 1 the chat windows are tabbed together. A test that needs a window for each pane
        // installs a source returning 0 after this.
        SetChatDlgCombineSource([] { return 1; });
        SetChatAttention(&m_quiet);
        // The model is emptied before the recorders are attached, so leftovers of an earlier test
        // are dropped before this test's recorders listen.
        L().ResetForTest();
        SetChatGroupRequests(&m_req);
        L().SetChatGroupInterface(&m_list);
        TakeStandInCalls();
    }
    void TearDown() override
    {
        // Panes are closed first, while the requests and the attention object are still installed.
        // The globals are then cleared because they point into this fixture, and the final Pump
        // handles messages left by the closing while the members still exist.
        C().CloseAllChat();
        L().ResetForTest();
        SetChatGroupRequests(nullptr);
        SetChatDlgCombineSource(nullptr);
        SetChatAttention(nullptr);
        Pump(20);
    }
    static CChatGroupLogic& L() { return CChatGroupLogic::Instance(); }
    static CChatDialogContainer& C() { return CChatDialogContainer::Instance(); }
    // Creates the pane with 0 as the second argument; tests that want it on screen pass 1. The
    // pane can be found through the container afterwards.
    static void Park(const TChatGroupInfo& t) { C().CreateMultiChat(&t, 0); }
    static std::vector<std::wstring> Order()
    {
        std::vector<std::wstring> v;
        for (CChatGroup* p : L().GetChatGroupList())
            v.push_back(static_cast<const wchar_t*>(p->GetRoomId()));
        return v;
    }
    // SetUp registers the list, the requests and the attention object. It does not register m_view
    // or m_page, so a test that needs those hooks them up itself.
    CRecordingList m_list;
    CMsgMgrViewRecorder m_view;
    CRecordingRequests m_req;
    CCountingPage m_page;
    CQuietAttention m_quiet;
};

}  // namespace cgkit

namespace cgkit {

// With VELMORA_SHOT_DIR set, the window's picture is written there as a BMP, to be looked at.
inline void SaveShot(HWND hWnd, const wchar_t* pszName)
{
    wchar_t szDir[MAX_PATH] = {};
    // The call returns 0 when the variable is not set, so an ordinary run leaves here without
    // waiting or writing.
    if (!GetEnvironmentVariableW(L"VELMORA_SHOT_DIR", szDir, MAX_PATH))
        return;
    // Gives the window time to paint, since the picture is read from the screen and not from the
    // window.
    Pump(100);
    // With VELMORA_SHOT_HOLD the window stays up that many milliseconds, for a look from outside.
    wchar_t szHold[16] = {};
    if (GetEnvironmentVariableW(L"VELMORA_SHOT_HOLD", szHold, 16))
        Pump(static_cast<DWORD>(_wtoi(szHold)));
    RECT rc;
    GetWindowRect(hWnd, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    HDC hScreen = GetDC(nullptr);
    HDC hMem = CreateCompatibleDC(hScreen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    // A positive height makes a bottom-up bitmap, the row order a BMP file uses, so the pixels can
    // be written unchanged.
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    // At 32 bits a row is w * 4 bytes and needs no padding. That is why w * h * 4 is the full
    // pixel size below: 300 by 200 gives 240000 bytes.
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hBmp = CreateDIBSection(hMem, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = SelectObject(hMem, hBmp);
    // What the screen shows, as a person sees it.
    BitBlt(hMem, 0, 0, w, h, hScreen, rc.left, rc.top, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first. pBits belongs to hBmp and stays valid until DeleteObject, after the file is
    // written.
    SelectObject(hMem, hOld);
    std::wstring path = std::wstring(szDir) + L"\\" + pszName + L".bmp";
    // An earlier picture of the same name is replaced. If the file cannot be created, the writing
    // is skipped and the GDI objects are still released.
    HANDLE hFile = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (hFile != INVALID_HANDLE_VALUE)
    {
        BITMAPFILEHEADER fh = {};
        fh.bfType = 0x4D42;
        // The pixels start right after the two headers, 14 + 40 = 54 bytes in. A 10 by 10 picture
        // thus has a file size of 54 + 400 = 454.
        fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
        fh.bfSize = fh.bfOffBits + static_cast<DWORD>(w * h * 4);
        DWORD n = 0;
        WriteFile(hFile, &fh, sizeof(fh), &n, nullptr);
        WriteFile(hFile, &bi.bmiHeader, sizeof(bi.bmiHeader), &n, nullptr);
        WriteFile(hFile, pBits, static_cast<DWORD>(w * h * 4), &n, nullptr);
        CloseHandle(hFile);
    }
    DeleteObject(hBmp);
    DeleteDC(hMem);
    ReleaseDC(nullptr, hScreen);
}

// A top-level window whose messages its paint manager handles, holding one control on a white page.
inline LRESULT CALLBACK HostWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The user data is zero while the window is being created and again once Destroy has cleared
    // it. Messages in those phases go straight to DefWindowProc.
    auto* pm = reinterpret_cast<LumoraCore::CPaintManagerUI*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    LRESULT lRes = 0;
    if (pm && pm->MessageHandler(uMsg, wParam, lParam, lRes))
        return lRes;
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

class CHostWindow
{
public:
    HWND Create(int w, int h)
    {
        // Loaded once per process and shared by later hosts. As a data file it supplies resources
        // only; none of its code runs.
        static HMODULE s_hResources =
            LoadLibraryExW(VELMORA_BIN_DIR L"\\ovraresource.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        LumoraCore::CPaintManagerUI::SetResourceDll(s_hResources);
        LumoraCore::CPaintManagerUI::SetResourceIndexFileName(L"..\\..\\bin\\res\\resource.ini");
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostWndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VelmoraChatGroupHost";
        // Registering again for a second host fails because the class exists already. The result
        // is ignored, as the first registration still serves.
        RegisterClassW(&wc);
        m_hWnd = CreateWindowExW(0, wc.lpszClassName, L"host", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        // The manager is initialised before its address is stored in the window, so HostWndProc
        // never hands a message to one that is not ready.
        m_pm.Init(m_hWnd);
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_pm));
        m_pm.SetDefaultFont(L"微软雅黑", 12, false, false, false);
        m_pm.AddFont(L"微软雅黑", 12, false, false, false);
        m_pm.AddFont(L"微软雅黑", 14, false, false, false);
        m_pm.AddFont(L"微软雅黑", 12, false, false, false);
        return m_hWnd;
    }
    // Detaches the paint manager before destroying the window, so the closing messages do not
    // reach it. Call this before the object goes out of scope, as the window holds the address of
    // m_pm. A second call does nothing.
    void Destroy()
    {
        if (!m_hWnd)
            return;
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }
    LumoraCore::CPaintManagerUI m_pm;
    HWND m_hWnd = nullptr;
};

}  // namespace cgkit
