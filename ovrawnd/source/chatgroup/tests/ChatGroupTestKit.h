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
#include "chatgroup/tests/GroupRequestsRecorder.h"
#include "chatgroup/tests/WindowShot.h"

namespace cgkit {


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
    static std::wstring W(const CUIString& s) { return static_cast<const wchar_t*>(s); }
    void Note(const std::wstring& s) { calls.push_back(s); }
};

class CCountingPage : public IChatGroupPageInterface
{
public:
    void UpdateChatGroupPageState() override { ++updates; }
    int updates = 0;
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

inline void Pump(DWORD dwMs) { PumpWindowMessages(dwMs); }

inline void UseEnglishTexts()
{
    LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    LumoraCore::CPaintManagerUI::SetResourceDll(GetResourceModule());
    if (ITranslator* p = GetLanPtr())
        p->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
}

inline std::wstring English(const wchar_t* pszKey) { return GetLanPtr()->GetText(pszKey); }

// The model empty, its list and requests recorded, the chat registry quiet.
class CChatGroupFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseEnglishTexts();
        ASSERT_NE(0, InitVerAde());
        SetChatDlgCombineSource([] { return 1; });
        SetChatAttention(&m_quiet);
        L().ResetForTest();
        SetChatGroupRequests(&m_req);
        L().SetChatGroupInterface(&m_list);
        TakeStandInCalls();
    }
    void TearDown() override
    {
        C().CloseAllChat();
        L().ResetForTest();
        SetChatGroupRequests(nullptr);
        SetChatDlgCombineSource(nullptr);
        SetChatAttention(nullptr);
        Pump(20);
    }
    static CChatGroupLogic& L() { return CChatGroupLogic::Instance(); }
    static CChatDialogContainer& C() { return CChatDialogContainer::Instance(); }
    static void Park(const TChatGroupInfo& t) { C().CreateMultiChat(&t, 0); }
    static std::vector<std::wstring> Order()
    {
        std::vector<std::wstring> v;
        for (CChatGroup* p : L().GetChatGroupList())
            v.push_back(static_cast<const wchar_t*>(p->GetRoomId()));
        return v;
    }
    CRecordingList m_list;
    CMsgMgrViewRecorder m_view;
    CRecordingRequests m_req;
    CCountingPage m_page;
    CQuietAttention m_quiet;
};

}  // namespace cgkit

namespace cgkit {

// A top-level window whose messages its paint manager handles, holding one control on a white page.
inline LRESULT CALLBACK HostWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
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
        static HMODULE s_hResources =
            LoadLibraryExW(VELMORA_BIN_DIR L"\\ovraresource.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        LumoraCore::CPaintManagerUI::SetResourceDll(s_hResources);
        LumoraCore::CPaintManagerUI::SetResourceIndexFileName(L"..\\..\\bin\\res\\resource.ini");
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostWndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VelmoraChatGroupHost";
        RegisterClassW(&wc);
        m_hWnd = CreateWindowExW(0, wc.lpszClassName, L"host", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        m_pm.Init(m_hWnd);
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_pm));
        m_pm.SetDefaultFont(L"微软雅黑", 12, false, false, false);
        m_pm.AddFont(L"微软雅黑", 12, false, false, false);
        m_pm.AddFont(L"微软雅黑", 14, false, false, false);
        m_pm.AddFont(L"微软雅黑", 12, false, false, false);
        return m_hWnd;
    }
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
