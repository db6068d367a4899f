// A host of the call-meeting logic that answers from fixtures, and the
// records the tests build.
#pragma once
#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ITranslator.h"
#include "callmeeting/CallMeetingLogic.h"

namespace CallMeetingTest
{
inline std::string N(const CUIString& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out.push_back(s[i] < 128 ? static_cast<char>(s[i]) : '#');
    return out;
}

inline tagTImMemberInfo_Api Member(const char* jid, int type, const char* name, const char* e164 = "",
                                   const char* mobile = "", const char* ext = "", const char* email = "")
{
    tagTImMemberInfo_Api t;
    memset(&t, 0, sizeof(t));
    strncpy(t.achMemberSn, jid, sizeof(t.achMemberSn) - 1);
    strncpy(t.achJid, jid, sizeof(t.achJid) - 1);
    t.dwContactType = static_cast<uint32_t>(type);
    strncpy(t.tAccount.achName, name, sizeof(t.tAccount.achName) - 1);
    strncpy(t.tAccount.achE164, e164, sizeof(t.tAccount.achE164) - 1);
    strncpy(t.tAccount.achMobileNum, mobile, sizeof(t.tAccount.achMobileNum) - 1);
    strncpy(t.tAccount.achExtNum, ext, sizeof(t.tAccount.achExtNum) - 1);
    strncpy(t.tAccount.achentMail, email, sizeof(t.tAccount.achentMail) - 1);
    strncpy(t.tAccount.achJid, jid, sizeof(t.tAccount.achJid) - 1);
    return t;
}

inline TContactGroupInfo Group(const char* sn, const char* name)
{
    TContactGroupInfo g;
    memset(&g, 0, sizeof(g));
    strncpy(g.achGroupSn, sn, sizeof(g.achGroupSn) - 1);
    strncpy(g.achGroupName, name, sizeof(g.achGroupName) - 1);
    return g;
}

class CTestHost : public ICallMeetingHost
{
public:
    bool IsLoginV4() override { return bV4; }
    TContactGroupList GetContactGroups() override { return groups; }
    TContactMemberList GetGroupMembers(const char* pszGroupSn) override { return members[pszGroupSn]; }
    TContactState GetContactState(const char* pszJid) override
    {
        TContactState t;
        memset(&t, 0, sizeof(t));
        strncpy(t.achJid, pszJid, sizeof(t.achJid) - 1);
        auto it = states.find(pszJid);
        t.dwState = it == states.end() ? 2 : it->second;
        return t;
    }
    TV4ContactList GetV4Contacts() override { return v4; }
    std::string GetSelfE164() override { return selfE164; }
    bool FindContact(const char* pszKey) override { return known.count(pszKey) != 0; }
    CUIString GetUserDir() override { return userDir.c_str(); }
    std::string GetLoginAccount() override { return account; }
    void RequestPubTemplateList(const void*) override { requests.push_back("pub"); }
    void RequestPerTemplateList(const void*) override { requests.push_back("per"); }
    std::vector<std::vector<uint8_t>> GetNewPerTemplateList() override { return perList; }

    bool bV4 = false;
    TContactGroupList groups;
    std::map<std::string, TContactMemberList> members;
    std::map<std::string, uint32_t> states;
    TV4ContactList v4;
    std::string selfE164;
    std::map<std::string, int> known;
    std::wstring userDir;
    std::string account = "demo1";
    std::vector<std::string> requests;
    std::vector<std::vector<uint8_t>> perList;
};

// A message-only window that keeps what the logic sends it.
class CMessageSink
{
public:
    struct TMsg
    {
        UINT uMsg;
        WPARAM wParam;
        LPARAM lParam;
    };
    CMessageSink()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &CMessageSink::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"CallMeetingTestSink";
        RegisterClassW(&wc);
        m_hWnd = CreateWindowW(L"CallMeetingTestSink", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CMessageSink() { DestroyWindow(m_hWnd); }
    HWND Wnd() const { return m_hWnd; }
    std::vector<TMsg> msgs;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT u, WPARAM w, LPARAM l)
    {
        if ((u >= 5000 && u < 6000) || u == WM_CLOSE)
            if (auto* p = reinterpret_cast<CMessageSink*>(GetWindowLongPtrW(h, GWLP_USERDATA)))
                p->msgs.push_back({u, w, l});
        if (u == WM_CLOSE)
            return 0;
        return DefWindowProcW(h, u, w, l);
    }
    HWND m_hWnd = nullptr;
};

// Each test starts from a logic with no groups, default template and this host.
class CallMeetingFixture
{
public:
    CallMeetingFixture()
    {
        GetLanPtr()->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
        CCallMeetingLogic::Instance().SetHost(&host);
        CCallMeetingLogic::Instance().Reset();
    }
    ~CallMeetingFixture()
    {
        CCallMeetingLogic::Instance().Reset();
        CCallMeetingLogic::Instance().SetCallMeetingWnd(nullptr);
        CCallMeetingLogic::Instance().SetHost(nullptr);
    }
    CTestHost host;
};
}  // namespace CallMeetingTest
