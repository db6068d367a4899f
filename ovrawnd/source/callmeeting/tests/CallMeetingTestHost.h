// A host of the call-meeting logic that answers from fixtures, and the
// records the tests build.
#pragma once
#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ITranslator.h"
#include "ZqvMtOrgTypes.h"
#include "callmeeting/CallMeetingLogic.h"
#include "callmeeting/MemberEntry.h"

namespace CallMeetingTest
{
// Narrows a UI string so that it compares with plain literals. A character outside ASCII becomes
// #, which keeps the length and shows where it stood.
inline std::string N(const CUIString& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out.push_back(s[i] < 128 ? static_cast<char>(s[i]) : '#');
    return out;
}

// Builds a contact record. The zero fill and the copies of at most size minus one leave each text
// ended, even if it was cut. The jid goes into three fields, and texts not given stay empty.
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

// Answers from public fields that a test fills, and notes list requests without sending any reply.
// The lookups build a std::string from the key, so a null key must not be passed.
class CTestHost : public ICallMeetingHost
{
public:
    bool IsLoginV4() override { return bV4; }
    TContactGroupList GetContactGroups() override { return groups; }
    // An unknown group gets an empty list, which the lookup also adds to the map.
    TContactMemberList GetGroupMembers(const char* pszGroupSn) override { return members[pszGroupSn]; }
    TContactState GetContactState(const char* pszJid) override
    {
        TContactState t;
        memset(&t, 0, sizeof(t));
        strncpy(t.achJid, pszJid, sizeof(t.achJid) - 1);
        auto it = states.find(pszJid);
        // A contact without an entry has state 2 in this host; in CEntryHost it is 3.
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
    bool QueryEmployee(const char* pszJid, tagTMTWbParse_Zorvik_User_Api& tOut) override
    {
        auto it = employees.find(pszJid);
        // An unknown person leaves tOut untouched.
        if (it == employees.end())
            return false;
        tOut = it->second;
        return true;
    }

    bool bV4 = false;
    TContactGroupList groups;
    std::map<std::string, TContactMemberList> members;
    std::map<std::string, uint32_t> states;
    TV4ContactList v4;
    std::string selfE164;
    std::map<std::string, int> known;
    std::wstring userDir;
    // This account appears as the owner in the header of the template file, so the template tests
    // rely on its exact text.
    std::string account = "demo1";
    std::vector<std::string> requests;
    std::vector<std::vector<uint8_t>> perList;
    std::map<std::string, tagTMTWbParse_Zorvik_User_Api> employees;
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
        // From the second sink on, this fails because the class already exists. The result is not
        // needed: the window is created from the first registration.
        RegisterClassW(&wc);
        m_hWnd = CreateWindowW(L"CallMeetingTestSink", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        // The window finds its sink through this pointer, so the object must stay at its address.
        // It is set only after creation, so messages sent during CreateWindowW find null and are
        // not kept.
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CMessageSink() { DestroyWindow(m_hWnd); }
    HWND Wnd() const { return m_hWnd; }
    std::vector<TMsg> msgs;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT u, WPARAM w, LPARAM l)
    {
        // Keeps numbers 5000 to 5999 and WM_CLOSE, so ordinary window traffic does not disturb the
        // message counts in tests.
        if ((u >= 5000 && u < 6000) || u == WM_CLOSE)
            if (auto* p = reinterpret_cast<CMessageSink*>(GetWindowLongPtrW(h, GWLP_USERDATA)))
                p->msgs.push_back({u, w, l});
        // Returning here keeps the window: the default handling of WM_CLOSE would destroy it.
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
        // The logic is one shared object that outlives each test. The host is set before Reset
        // and, in the destructor, removed after it, so Reset has a host both times. Clearing the
        // pointer matters because host is a member and ends with this fixture.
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
// The contact and conference modules as the member entry sees them: three
// demo accounts, a telephone-less one, a busy one, and what was sent.
class CEntryHost : public IMemberEntryHost
{
public:
    CEntryHost()
    {
        // The zero fill leaves every account field not named below empty or off.
        memset(&self, 0, sizeof(self));
        strcpy(self.achJid, "demo1@im.test");
        strcpy(self.achE164, "8001");
        strcpy(self.achentMail, "demo1@mail.test");
        strcpy(self.achKaid, "kaid-demo1");
        self.bEnableCall = 1;
        memset(&selfState, 0, sizeof(selfState));
        selfState.dwState = 3;
        // The own account answers lookups with 2, the other contacts with the default of 3.
        Add(Member("demo1@im.test", 1, "Demo one", "8001"), {"demo1@im.test", "8001", "demo1@mail.test"}, 2);
        // Several keys lead to one record, so this contact is found by jid, by number or by the
        // third key.
        Add(Member("demo2@im.test", 1, "Demo two", "8002", "13911112222"), {"demo2@im.test", "8002", "kaid-demo2@im.test"});
        Add(Member("demo3@im.test", 1, "Demo three", "8003"), {"demo3@im.test", "8003"});
        Add(Member("noe164@im.test", 1, "No number", "", "", "6001"), {"noe164@im.test"});
        // The record has a number, but only the jid is a key, so a lookup by 8009 finds nothing.
        Add(Member("dnd@im.test", 1, "Busy one", "8009"), {"dnd@im.test"});
        // A number of 13 digits that begins with another contact's 8002. Keys are compared whole,
        // so the two do not mix.
        Add(Member("e13@im.test", 1, "Thirteen", "8002000000000"), {"e13@im.test", "8002000000000"});
        states["dnd@im.test"] = 4;
    }
    // Keys hold the record's index, not its address, because the vector may move its elements as
    // it grows. A key added again leads to the newer record.
    void Add(const tagTImMemberInfo_Api& t, std::vector<std::string> keys, int nResult = 3)
    {
        records.push_back(t);
        for (const std::string& k : keys)
            found[k] = {nResult, records.size() - 1};
    }
    bool IsLoginV4() override { return bV4; }
    TAccountInfo GetSelfInfo() override { return self; }
    TContactState GetSelfState() override { return selfState; }
    TContactState GetContactState(const char* pszJid) override
    {
        TContactState t;
        memset(&t, 0, sizeof(t));
        auto it = states.find(pszJid);
        t.dwState = it == states.end() ? 3 : it->second;
        return t;
    }
    // Returns 0 for a null or empty key and 1 for an unknown one, leaving tOut untouched in both
    // cases. Otherwise the record is copied and the result is the one given to Add, 2 or 3 for the
    // accounts above.
    int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api& tOut) override
    {
        if (!pszKey || !*pszKey)
            return 0;
        auto it = found.find(pszKey);
        if (it == found.end())
            return 1;
        tOut = records[it->second.second];
        return it->second.first;
    }
    bool FindContactByNumber(const char*, tagTImMemberInfo_Api&) override { return false; }
    std::wstring GetContactShowName(const tagTImMemberInfo_Api& t) override
    {
        // The account name comes first, then the remark name, then the jid. Each byte is widened
        // by itself, so the names must be ASCII.
        std::string s = t.tAccount.achName[0] ? t.tAccount.achName : t.achRemarkName[0] ? t.achRemarkName : t.achJid;
        return std::wstring(s.begin(), s.end());
    }
    void SendAccountQuery(const TFuzzyQueryParam& q, HWND) override
    {
        // The condition is read as text up to its first zero byte.
        queries.push_back(reinterpret_cast<const char*>(q.abyCondition));
    }
    int GetConfScale() override { return scale; }
    size_t GetConfTerminalCount() override { return terminals; }
    // Noted as type, blank, alias: type 1 with alias 8002 gives "1 8002", so one comparison covers
    // both.
    void Invite(const TMtCallAddr& t) override { invites.push_back(std::to_string(t.dwType) + " " + t.achAlias); }
    void AddConfNotice(const std::wstring& s) override { notices.push_back(N(s.c_str())); }
    void ShowTipBox(const std::wstring& s) override { boxes.push_back(N(s.c_str())); }
    // The first entry with exactly this alias wins, upper and lower case being different. Without
    // a match tOut is untouched.
    bool FindV4ContactByAlias(const char* pszAlias, TV4ContactInfo& tOut) override
    {
        for (const TV4ContactInfo& t : v4)
            if (strcmp(t.achAlias, pszAlias) == 0)
            {
                tOut = t;
                return true;
            }
        return false;
    }

    bool bV4 = false;
    TAccountInfo self;
    TContactState selfState;
    std::vector<tagTImMemberInfo_Api> records;
    // Each key maps to the result to return and the index of its record in records.
    std::map<std::string, std::pair<int, size_t>> found;
    std::map<std::string, uint32_t> states;
    std::vector<std::string> queries, invites, notices, boxes;
    int scale = 192;
    size_t terminals = 1;
    std::vector<TV4ContactInfo> v4;
};

}  // namespace CallMeetingTest
