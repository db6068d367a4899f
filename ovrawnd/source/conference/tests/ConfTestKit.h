// What the conference tests share: a conference module that answers as a test sets it, recording
// modules, and a hidden window that counts the messages it receives.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "app/OvrawndApp.h"
#include "chatdlg/ChatMsgFields.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "conference/ConfNoticeLog.h"
#include "conference/tests/ModuleStubs.h"
#include "log/StandInLog.h"

namespace conftest {

// Gives the expected text by the key the product uses, so a test does not repeat the wording. It
// reads the shared translator, which UseEnglishTexts must have loaded first.
inline std::wstring English(const wchar_t* pszKey) { return GetLanPtr()->GetText(pszKey); }

inline void UseEnglishTexts()
{
    LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    LumoraCore::CPaintManagerUI::SetResourceDll(GetResourceModule());
    // VELMORA_BIN_DIR has to be a string literal, since it is joined to the rest of the path at
    // compile time.
    GetLanPtr()->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
}

// Builds a terminal record from the fields the tests care about; the others keep what the default
// constructor gives. Mt(1, 5, L"", L"13800000000", 1) is terminal 5 of MCU 1 without an alias,
// which the notice log names as a phone.
inline TConfMtInfo Mt(uint32_t dwMcu, uint32_t dwTer, const wchar_t* pszAlias, const wchar_t* pszE164, uint32_t dwType = 0)
{
    TConfMtInfo t;
    t.m_dwMcuId = dwMcu;
    t.m_dwTerId = dwTer;
    t.m_strAlias = pszAlias;
    t.m_strE164Name = pszE164;
    t.m_emMtType = dwType;
    return t;
}

// The conference module as a test sets it; commands are recorded by name.
class CFakeConf : public CConfStub
{
public:
    // A test writes these flags directly and the getters read them at each call, so a change takes
    // effect at once, even in the middle of a test. No command changes them: after EndP2PConf,
    // bP2P stays as it was.
    int bCalling = 0, bWait = 0, bP2P = 0, bMConf = 0, bChair = 0, bAudio = 0, bActive = 0, bLocalHangup = 0;
    int bJoinPending = 0, bSpeaker = 0, bSeeing = 0, bPolling = 0, bAutoVmp = 0, bCustomVmp = 0;
    uint32_t dwMakeCallStatus = 0;
    // The getters for the first three hand out the address of the member itself, so the code under
    // test sees later changes and must not keep the pointer beyond the fake's life. tPeer is
    // returned as a copy.
    TConfMtInfo tSelf, tChair, tSpeaker, tPeer;
    std::vector<TConfMtInfo> vtMembers;
    tagTMtConfInfo_Api tInfo = {};
    TCustomVmpParam tCustom = {};
    std::vector<std::string> calls;
    // Shared by MakeCall and Invite, so it holds the address of whichever ran last; the entries in
    // calls tell which one that was.
    TMtCallAddr tLastAddr = {};

    int IsCalling() override { return bCalling; }
    int IsWaitAnswer() override { return bWait; }
    int IsInP2PConf() override { return bP2P; }
    int IsInMConf() override { return bMConf; }
    // Derived from the two kinds of conference and without a flag of its own: setting bP2P or
    // bMConf is enough, and the three answers cannot contradict each other.
    int IsInConf() override { return bP2P || bMConf; }
    int IsChairman() override { return bChair; }
    int IsSpeaker() override { return bSpeaker; }
    int IsAudioCall() override { return bAudio; }
    int IsActiveCall() override { return bActive; }
    int IsLocalHangup() override { return bLocalHangup; }
    int IsJoinPending() override { return bJoinPending; }
    int IsConfSeeingTer() override { return bSeeing; }
    int IsPolling() override { return bPolling; }
    int IsAutoVMP() override { return bAutoVmp; }
    int IsCustomVMP() override { return bCustomVmp; }
    TConfMtInfo* GetSelfLabel() override { return &tSelf; }
    TConfMtInfo* GetChairmanLabel() override { return &tChair; }
    TConfMtInfo* GetSpeakerLabel() override { return &tSpeaker; }
    TConfMtInfo GetCallPeerInfo() override { return tPeer; }
    std::vector<TConfMtInfo>* GetConfMtList() override { return &vtMembers; }
    tagTMtConfInfo_Api* GetConfInfo() override { return &tInfo; }
    // Both ids must match, and the first match wins. An unknown terminal is no error: the caller
    // gets a record with just the two ids filled in. With only 1:1 in the list, asking for 1:5
    // returns 1:5 with default names.
    TConfMtInfo GetMtByLabel(uint32_t dwMcuId, uint32_t dwTerId) override
    {
        for (const TConfMtInfo& t : vtMembers)
            if (t.m_dwMcuId == dwMcuId && t.m_dwTerId == dwTerId)
                return t;
        TConfMtInfo t;
        t.m_dwMcuId = dwMcuId;
        t.m_dwTerId = dwTerId;
        return t;
    }
    // Unlike GetMtByLabel this one tells whether the terminal was found. On 1 the whole record is
    // overwritten from the list; on 0 tMt is left as it came.
    int FillMtInfo(TConfMtInfo& tMt) override
    {
        for (const TConfMtInfo& t : vtMembers)
            if (t.IsSame(tMt))
            {
                tMt = t;
                return 1;
            }
        return 0;
    }
    TCustomVmpParam* ConfGetCurCustomVmpParam(TCustomVmpParam* p) override
    {
        *p = tCustom;
        return p;
    }
    // Keeps a copy of the address, so the test can look at it after the caller's own is gone; p
    // must not be null. The other two arguments are not recorded. Set dwMakeCallStatus to have the
    // call return another status than 0.
    uint32_t MakeCall(const TMtCallAddr* p, int, uint16_t) override
    {
        tLastAddr = *p;
        calls.push_back("MakeCall");
        return dwMakeCallStatus;
    }
    uint32_t Invite(TMtCallAddr t) override
    {
        tLastAddr = t;
        calls.push_back("Invite");
        return 0;
    }
    uint32_t Accept() override { return Note("Accept"); }
    uint32_t CancelCalling() override { return Note("CancelCalling"); }
    uint32_t EndP2PConf() override { return Note("EndP2PConf"); }
    // The argument becomes part of the recorded name, so a test asks for "NegativeCalling 3" and
    // not for the bare command.
    uint32_t NegativeCalling(uint32_t dw) override { return Note("NegativeCalling " + std::to_string(dw)); }
    uint32_t QuitConf(uint32_t dw) override { return Note("QuitConf " + std::to_string(dw)); }
    uint32_t RevokeChairman() override { return Note("RevokeChairman"); }
    uint32_t RevokeSpeaker() override { return Note("RevokeSpeaker"); }
    uint32_t ReqSpeaker() override { return Note("ReqSpeaker"); }
    // These entries hold the terminal id alone, so terminals with the same id under two MCUs look
    // alike. The Accept commands below record both ids.
    uint32_t SpecifyChairman(TConfMtInfo t) override { return Note("SpecifyChairman " + std::to_string(t.m_dwTerId)); }
    uint32_t SpecifySpeaker(TConfMtInfo t) override { return Note("SpecifySpeaker " + std::to_string(t.m_dwTerId)); }
    uint32_t DropConfMt(TConfMtInfo t) override { return Note("DropConfMt " + std::to_string(t.m_dwTerId)); }
    uint32_t ConfGetSpecTerStatusCmd(TConfMtInfo t) override { return Note("Status " + std::to_string(t.m_dwTerId)); }
    uint32_t ReqConfDetailInfo(CUIString, int) override { return Note("ReqConfDetailInfo"); }
    uint32_t InputConfPwd(CUIString s) override { return Note("InputConfPwd " + Utf8Of(s)); }
    uint32_t InputDynamicPwd(CUIString s) override { return Note("InputDynamicPwd " + Utf8Of(s)); }
    uint32_t CancelDynamicPwd() override { return Note("CancelDynamicPwd"); }
    // The pending applications by kind, and the chairman's answers with both ids.
    std::vector<TConfMtInfo> vtChairReq, vtSpeakReq, vtChimeReq;
    std::vector<TConfMtInfo>* GetChairReqList() override { return &vtChairReq; }
    std::vector<TConfMtInfo>* GetSpeakReqList() override { return &vtSpeakReq; }
    std::vector<TConfMtInfo>* GetChimeReqList() override { return &vtChimeReq; }
    // Empties the list as well as recording the command, so the pointer from GetChairReqList then
    // shows an empty list. Accepting or refusing only records and leaves the list as it was.
    void ClearChairReqList() override { Clear(vtChairReq, "ClearChairReqList"); }
    void ClearSpeakReqList() override { Clear(vtSpeakReq, "ClearSpeakReqList"); }
    void ClearChimeReqList() override { Clear(vtChimeReq, "ClearChimeReqList"); }
    uint32_t AcceptChairman(TConfMtInfo t) override { return Note("AcceptChairman " + Ids(t)); }
    uint32_t AcceptSpeak(TConfMtInfo t) override { return Note("AcceptSpeak " + Ids(t)); }
    uint32_t AcceptChime(TConfMtInfo t) override { return Note("AcceptChime " + Ids(t)); }
    void RefuseChairman() override { Note("RefuseChairman"); }
    void RefuseSpeak() override { Note("RefuseSpeak"); }
    void RefuseChime() override { Note("RefuseChime"); }
    // Watching and polling: the terminals watched and polled by TerId, the poll state as reported.
    std::vector<uint32_t> vtSeeing, vtPolled;
    // Reported as they stand until a test changes them. StartPoll, PausePoll and ResumePoll do not
    // update them, so a test sets the new state itself.
    uint32_t dwPollMedia = 3, dwPollAction = 2;
    uint16_t wPollInterval = 5;
    // Compares the terminal id only; the MCU id plays no part.
    int IsSeeingTer(const TConfMtInfo& t) override { return Has(vtSeeing, t.m_dwTerId); }
    int IsInPollList(const TConfMtInfo& t) override { return Has(vtPolled, t.m_dwTerId); }
    uint32_t GetPollMediaType() override { return dwPollMedia; }
    uint16_t GetPollInterval() override { return wPollInterval; }
    uint32_t GetPollAction() override { return dwPollAction; }
    uint32_t ReqConfSendThisTer(const TConfMtInfo& t, uint32_t dwMedia, int bRemote) override
    {
        return Note("See " + std::to_string(t.m_dwTerId) + " media " + std::to_string(dwMedia) + " remote " +
                    std::to_string(bRemote));
    }
    uint32_t CancelConfSeeTer() override { return Note("CancelSee"); }
    uint32_t StartPoll(uint32_t dwMedia, uint16_t wInterval, const std::vector<TConfMtInfo>& vt) override
    {
        // Media 3, interval 5 and terminals 7 and 8 give "StartPoll 3 5 7 8". The order of the
        // list is kept, and an empty list ends after the interval.
        std::string s = "StartPoll " + std::to_string(dwMedia) + " " + std::to_string(wInterval);
        for (const TConfMtInfo& t : vt)
            s += " " + std::to_string(t.m_dwTerId);
        return Note(s);
    }
    uint32_t StopPoll() override { return Note("StopPoll"); }
    uint32_t PausePoll() override { return Note("PausePoll"); }
    uint32_t ResumePoll() override { return Note("ResumePoll"); }

    // The commands so far, "; " after each, and whether one of them was exactly this.
    std::string CallList() const
    {
        std::string s;
        for (const std::string& c : calls)
            s += c + "; ";
        return s;
    }
    // The separators on both sides make the match exact. After "QuitConf 12" the text is ";
    // QuitConf 12; ", in which "; QuitConf 1;" is not found. The "; " put in front lets the first
    // command match too.
    bool WasCalled(const std::string& c) const { return ("; " + CallList()).find("; " + c + ";") != std::string::npos; }
    static std::string Utf8Of(const CUIString& s)
    {
        const wchar_t* p = s;
        // With -1 as length the count includes the terminating null: "abc" gives 4, and the last
        // resize cuts the string to 3. If the conversion fails, n is 0 and the buffer gets one
        // byte, so size() - 1 cannot wrap around and the result is empty.
        const int n = WideCharToMultiByte(CP_UTF8, 0, p, -1, nullptr, 0, nullptr, nullptr);
        std::string out(static_cast<size_t>(n > 0 ? n : 1), '\0');
        if (n > 0)
            WideCharToMultiByte(CP_UTF8, 0, p, -1, &out[0], n, nullptr, nullptr);
        out.resize(out.size() - 1);
        return out;
    }

private:
    static std::string Ids(const TConfMtInfo& t) { return std::to_string(t.m_dwMcuId) + ":" + std::to_string(t.m_dwTerId); }
    void Clear(std::vector<TConfMtInfo>& vt, const char* pszName)
    {
        vt.clear();
        Note(pszName);
    }
    static int Has(const std::vector<uint32_t>& vt, uint32_t dw)
    {
        for (uint32_t x : vt)
            if (x == dw)
                return 1;
        return 0;
    }
    // Returns 0 so that a command can record itself and answer in a single statement.
    uint32_t Note(const std::string& s)
    {
        calls.push_back(s);
        return 0;
    }
};

// The chat module's requests of the conference chat group.
class CFakeChat : public CChatStub
{
public:
    std::vector<TChatGroupInfo> creates;
    std::vector<std::string> quits, removes;
    int CreateMultiChat(const TChatGroupInfo* p) override
    {
        creates.push_back(*p);
        return 0;
    }
    int QuitMultiChat(int32_t, const char* psz) override
    {
        // A std::string must not be built from a null pointer, so a missing name is kept as an
        // empty one. The call still counts as an entry.
        quits.push_back(psz ? psz : "");
        return 0;
    }
    void RemoveChatRoom(const char* psz) override { removes.push_back(psz ? psz : ""); }
};

// Settings held in memory: what the code under test stores through a setter, the matching getter
// gives back, and a test can preset or read the same members directly.
class CFakeConfig : public CConfigStub
{
public:
    int bFirewall = 0, bShowRemain = 1;
    CUIString strRecordPath;
    CUIString GetRecordPath() override { return strRecordPath; }
    void SetRecordPath(const CUIString& strPath) override { strRecordPath = strPath; }
    int GetCallFirewall() override { return bFirewall; }
    int GetShowConfRemainTime() override { return bShowRemain; }
    CUIString strRecallText;
    int bRecallDial = 1;
    CUIString GetRecallDialText() override { return strRecallText; }
    int GetRecallDial() override { return bRecallDial; }
    int ConfSetRecallDial(int n) override
    {
        bRecallDial = n;
        return 0;
    }
    std::vector<int> recallAnswers;
    // Only records the answer, in order; bRecallDial changes through ConfSetRecallDial alone.
    int ConfDetermineRecallDial(int n) override
    {
        recallAnswers.push_back(n);
        return 0;
    }
};

// A hidden window that keeps every message it is sent, wParam with it.
class CMessageCounter
{
public:
    CMessageCounter()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ConfTestCounter";
        // The class stays registered for the life of the process, so this call fails for a second
        // counter. The result is not needed, as the window is created by the class name.
        RegisterClassW(&wc);
        m_hWnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
        // Proc finds the object through this pointer. Messages sent during creation come before it
        // is set and go to the default handling. As the window holds the object's address, a
        // counter must not be copied or moved.
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CMessageCounter() { DestroyWindow(m_hWnd); }
    HWND Wnd() const { return m_hWnd; }
    // "msg:wParam" of each message, in order.
    std::vector<std::string> got;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        CMessageCounter* p = reinterpret_cast<CMessageCounter*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        // Only messages from WM_USER up are kept, which leaves out the system's own, such as those
        // for creating and destroying the window. Message 5263 with wParam 2 is stored as
        // "5263:2"; lParam is dropped.
        if (p && m >= WM_USER)
        {
            p->got.push_back(std::to_string(m) + ":" + std::to_string(static_cast<unsigned long long>(w)));
            return 0;
        }
        return DefWindowProcW(h, m, w, l);
    }
    HWND m_hWnd = nullptr;
};

// The contact module's account flags as a test sets them.
class CFakeContact : public CContactStub
{
public:
    int bGuest = 0, bSelfCreateConf = 0;
    int IsGuestAccount() override { return bGuest; }
    int HasSelfCreateConfRight() override { return bSelfCreateConf; }
    // The records a look-up finds, by key, with the module's answer for a platform account (6); any other key
    // finds nothing.
    std::map<std::string, tagTImMemberInfo_Api> records;
    // Counts each look-up, including those with a null or unknown key, so a test can tell whether
    // the module was asked at all.
    int nLookUps = 0;
    int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api* ptContact) override
    {
        ++nLookUps;
        // The null test comes first because find would build a std::string from the pointer. A
        // null key is treated like an unknown one: the answer is 0 and ptContact stays untouched.
        const auto it = pszKey ? records.find(pszKey) : records.end();
        if (it == records.end() || !ptContact)
            return 0;
        *ptContact = it->second;
        return 6;
    }
    CUIString GetContactShowName(const tagTImMemberInfo_Api* ptContact) override
    {
        // Shows the account name from the record; a null record gives an empty text.
        return ptContact ? CUIString(FieldText(ptContact->tAccount.achName).c_str()) : CUIString();
    }
};

// Puts the fakes in place for one test and takes them out after.
class ConfFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseEnglishTexts();
        // The fakes go in before CConfLogic is created at the end, so the new instance finds them
        // from its first call.
        SetConfModules(&conf, &contact, &config, &chat);
        // Both logic objects are single instances that may be left from earlier code; destroying
        // them keeps their state out of this test.
        CConfLogic::DestroyInstance();
        CConfCtrlLogic::DestroyInstance();
        // The notice log is reset piece by piece, since the same instance goes on from test to
        // test.
        CConfNoticeLog::Instance().Clear();
        CConfNoticeLog::Instance().SetNoticeWnd(nullptr);
        CConfNoticeLog::Instance().SetBandwidthCheckDue(false);
        TakeStandInCalls();
        pLogic = CConfLogic::Instance();
    }
    void TearDown() override
    {
        // The logic objects go first, while the fakes are still in place for anything they call as
        // they shut down. After that the module pointers are cleared, because the fakes die with
        // the fixture.
        CConfLogic::DestroyInstance();
        CConfCtrlLogic::DestroyInstance();
        SetConfModules(nullptr, nullptr, nullptr, nullptr);
    }
    // GoogleTest builds a new fixture for each test, so the fakes start with their default flags
    // and empty records.
    CFakeConf conf;
    CFakeContact contact;
    CFakeConfig config;
    CFakeChat chat;
    CConfLogic* pLogic = nullptr;
};

}  // namespace conftest
