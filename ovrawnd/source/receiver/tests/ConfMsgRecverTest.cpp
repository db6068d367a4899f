// The conference receiver as a window: each notification's route (the neighbours' calls in order and what reached
// the main, video and conference-control windows) and the texts it chooses, with fabricated records.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "confdlg/DynamicPwdDlg.h"
#include "IMessageFilterUI.h"
#include "RecverTestKit.h"
#include "VerAdeConfMsg.h"
#include "ZqvMtCfgTypes.h"
#include "ZqvMtConfLists.h"
#include "ZqvMtConfTypes.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "conference/ConfNoticeLog.h"
#include "conference/tests/ModuleStubs.h"
#include "confdlg/tests/FakeMonitor.h"
#include "meeting/MeetingItem.h"
#include "meeting/MeetingListLogic.h"
#include "receiver/ConfMsgRecver.h"
#include "receiver/RecverInstance.h"
#include "video/VideoCtrlLogic.h"

namespace {

// Windows that note what they are sent, with their tag, among the neighbours' calls.
std::map<HWND, std::string>& ConfSpyTags()
{
    // Shared through a function because the window procedure has no fixture to ask. A handle
    // missing from the map belongs to a window whose traffic is not to be noted.
    static std::map<HWND, std::string> s_tags;
    return s_tags;
}

// Notes WM_SIZE and the messages from 5000 up to just below 0xC000 as "tag:message:wParam", in the
// same list as the neighbours' calls, so that one sequence shows the order across both. These
// messages end here with 0 whether the window is tagged or not, and lParam is not noted. WM_SIZE
// is message 5, hence an expected entry such as "main:5:0".
LRESULT CALLBACK ConfSpyProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_SIZE || (uMsg >= 5000 && uMsg < 0xC000))
    {
        auto it = ConfSpyTags().find(hWnd);
        // The main window's meeting detail notice carries its number's text for the time of the send.
        const bool bNumber = uMsg == WM_MEETING_DETAIL_UPDATED && wParam && it != ConfSpyTags().end() &&
                             it->second == "main";
        // The pointer may be read only while the sender waits, so its text is copied at once. A
        // null wParam, or the same message at another window, is noted as a decimal number
        // instead.
        const std::string strParam =
            bNumber ? std::string(reinterpret_cast<const char*>(wParam)) : std::to_string(wParam);
        if (it != ConfSpyTags().end())
            NoteStandInCall((it->second + ":" + std::to_string(uMsg) + ":" + strParam).c_str());
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// The tag is entered once the window exists, so the messages of its creation leave no note.
HWND MakeConfSpy(const char* pszTag)
{
    HWND h = recvkit::MakeWindowOf(L"ConfRecvSpyWnd", ConfSpyProc);
    ConfSpyTags()[h] = pszTag;
    return h;
}

// The video module takes every new set of windows, so the video logic tells its window.
class CHandleMonitor : public conftest::CFakeMonitor
{
public:
    int SetVideoHandle(HWND, HWND, HWND) override { return 1; }
};

class CRecvConf : public CConfStub
{
public:
    // Kept apart from the shared list of noted calls, so that a test can demand exactly one mode
    // change over a whole run of notifications.
    std::vector<std::string> calls;
    CUIString strRoomE164;
    uint32_t SetConfShareMode(int bTellUI) override
    {
        calls.push_back("SetConfShareMode " + std::to_string(bTellUI));
        return 0;
    }
    CUIString GetVirtualConfE164() override { return strRoomE164; }
    // Each entry holds the raw bytes of one TMGInstantConf, as RecvRunningConf builds them. The
    // receiver is handed a pointer to this vector, not a copy.
    std::vector<std::vector<uint8_t>> running;
    // Governs two answers at once: with 0 the module reports no conference and a null info
    // pointer, otherwise it hands out tInfo.
    int bInMConf = 0;
    tagTMtConfInfo_Api tInfo = {};
    std::vector<std::vector<uint8_t>>* GetMeetingConfList() override { return &running; }
    int IsInMConf() override { return bInMConf; }
    tagTMtConfInfo_Api* GetConfInfo() override { return bInMConf ? &tInfo : nullptr; }
};

// One running conference as the meeting manager lists it.
std::vector<uint8_t> RecvRunningConf(const char* pszNumber, const char* pszName)
{
    // The record is zeroed first so that unset fields read as empty. The copies are unbounded, so
    // number and name must fit their fields with the terminator. The returned vector owns its
    // bytes and outlives this local.
    TMGInstantConf t = {};
    strcpy(t.achConfName, pszName);
    strcpy(t.achConfId, pszNumber);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&t);
    return std::vector<uint8_t>(p, p + sizeof(t));
}

class CRecvContact : public CContactStub
{
public:
    std::string strKnownKey;
    // The answer for the known key; every other key gets 0. With 2 the notices use the show name,
    // while the invitation test sets 1 to make them fall back to the address text.
    int nPlace = 2;
    int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api*) override
    {
        // The null test has to come first, since comparing a std::string with a null pointer is
        // undefined.
        return pszKey && strKnownKey == pszKey ? nPlace : 0;
    }
    // The blanks around the name are deliberate: the notices are expected to say "Wang Lei", so
    // the receiver has to trim what it gets.
    CUIString GetContactShowName(const tagTImMemberInfo_Api*) override { return L"  Wang Lei "; }
};

class CRecvConfig : public CConfigStub
{
public:
    int bBestIpOk = 1;
    TMtLoginAccount tStored = {};
    int nStores = 0;
    int GetBestIP(CUIString& strBestIp) override
    {
        // A failing query still writes a text, so a receiver that ignored the result would store
        // "garbage" and be caught by the address test.
        strBestIp = bBestIpOk ? L"10.1.2.3" : L"garbage";
        return bBestIpOk;
    }
    void GetLoginAccountInfo(TMtLoginAccount* pt) override { *pt = tStored; }
    // Keeps the whole record for the next GetLoginAccountInfo, so that successive notifications
    // build on each other, and counts the stores to tell "stored the same" from "not stored".
    void SetLoginAccountInfo(const TMtLoginAccount* pt) override
    {
        tStored = *pt;
        ++nStores;
    }
};

// Sees what the receiver's map left unhandled.
class CUnhandledSpy : public LumoraCore::IMessageFilterUI
{
public:
    LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool&) override
    {
        // Only the range of the conference notifications counts, both ends excluded; ordinary
        // window messages pass through this filter too and would blur the list. The handled flag
        // is left as it came.
        if (uMsg > 12000 && uMsg < 12400)
            seen.push_back(uMsg);
        return 0;
    }
    std::vector<UINT> seen;
};

std::vector<std::wstring>& ConfTips()
{
    // Static because the receiver takes its tip sink as a plain function pointer, which cannot
    // carry a fixture. The list outlives a test, so SetUp and the table loops empty it.
    static std::vector<std::wstring> s_tips;
    return s_tips;
}
void NoteConfTip(const wchar_t* psz) { ConfTips().push_back(psz); }
// Read through RecvTestIsV4 at the moment the receiver asks, so a test can switch the platform
// between two sends.
bool g_bRecvTestV4 = false;
bool RecvTestIsV4() { return g_bRecvTestV4; }

class ConfMsgRecverTest : public ::testing::Test
{
protected:
    // Windows, modules and sinks are in place before the receiver's window is created, so that
    // whatever creation calls already meets them. The logs and lists are emptied last, which drops
    // the traffic of the creation, and each test starts from nothing.
    void SetUp() override
    {
        recvkit::UseEnglishTexts();
        m_hMain = MakeConfSpy("main");
        m_hVideo = MakeConfSpy("video");
        m_hSide = MakeConfSpy("side");
        m_logic.SetMainWnd(m_hMain);
        // Points into the fixture, so TearDown has to clear it before the fixture goes.
        g_pMainLogic = &m_logic;
        CVideoCtrlLogic::Instance().SetMainWnd(m_hVideo);
        CVideoCtrlLogic::SetMonitorForTest(&m_monitor);
        SetConfModules(&m_conf, &m_contact, &m_config, nullptr);
        CConfMsgRecver::SetTipSink(&NoteConfTip);
        CConfMsgRecver::SetPlatformSource(&RecvTestIsV4);
        g_bRecvTestV4 = false;
        m_hRecver = CConfMsgRecver::Instance()->Create(nullptr, L"CConfMsgRecver", RECVER_WND_STYLE, RECVER_WND_EXSTYLE);
        ASSERT_NE(nullptr, m_hRecver);
        CConfMsgRecver::Instance()->GetPaintManagerPtr()->AddMessageFilter(&m_unhandled);
        CConfNoticeLog::Instance().Clear();
        ConfTips().clear();
        TakeStandInCalls();
    }
    // Undoes SetUp while the fixture's members still exist: first the filter, as the paint manager
    // holds its address, then the receiver, and only then the modules and windows it may still
    // call while it closes.
    void TearDown() override
    {
        CConfMsgRecver::Instance()->GetPaintManagerPtr()->RemoveMessageFilter(&m_unhandled);
        CConfMsgRecver::DestroyInstance();
        CConfMsgRecver::SetTipSink(nullptr);
        CConfMsgRecver::SetPlatformSource(nullptr);
        CVideoCtrlLogic::SetMonitorForTest(nullptr);
        // The slots belong to an object that outlives the test and would otherwise keep the handle
        // of a destroyed side window.
        if (CConfCtrlLogic* p = CConfCtrlLogic::Instance())
        {
            p->SetSlot(SLOT_DUAL_NOTIFY, nullptr);
            p->SetSlot(SLOT_CTRL_DLG, nullptr);
        }
        SetConfModules(nullptr, nullptr, nullptr, nullptr);
        CVideoCtrlLogic::Instance().SetMainWnd(nullptr);
        g_pMainLogic = nullptr;
        for (HWND h : {m_hMain, m_hVideo, m_hSide})
        {
            // Untagged before it is destroyed, so the closing leaves no note and the map keeps no
            // dead handle.
            ConfSpyTags().erase(h);
            DestroyWindow(h);
        }
    }
    // SendMessageW returns only after the receiver's handler has finished, so parameters may point
    // to the caller's locals and the list is complete when it is taken. Taking it also empties it
    // for the next send. Posted messages are not in it; they wait in the queue until a test drains
    // them.
    std::vector<std::string> Send(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        SendMessageW(m_hRecver, uMsg, wParam, lParam);
        return TakeStandInCalls();
    }
    std::vector<std::wstring> Notices() const
    {
        std::vector<std::wstring> out;
        for (const CUIString& s : CConfNoticeLog::Instance().GetLines())
            out.push_back(static_cast<const wchar_t*>(s));
        return out;
    }
    // The notice log stamps each line and ends it: the text stands before the line break.
    static bool EndsWith(std::wstring str, const std::wstring& strTail)
    {
        // Every trailing line break is dropped, then only the end is compared, because the stamp
        // in front varies. The length is tested first: for a text shorter than the tail the
        // subtraction would wrap around and compare would throw.
        while (!str.empty() && (str.back() == L'\n' || str.back() == L'\r'))
            str.pop_back();
        return str.size() >= strTail.size() && str.compare(str.size() - strTail.size(), strTail.size(), strTail) == 0;
    }
    CMainLogic m_logic;
    CRecvConf m_conf;
    CRecvContact m_contact;
    CRecvConfig m_config;
    CUnhandledSpy m_unhandled;
    HWND m_hMain = nullptr, m_hVideo = nullptr, m_hSide = nullptr, m_hRecver = nullptr;
    CHandleMonitor m_monitor;
};

struct TConfRoute
{
    UINT uId;
    WPARAM wParam;
    LPARAM lParam;
    std::vector<std::string> calls;  // in this order, among possibly others
};

}  // namespace

// Sends the whole table to one receiver and one set of windows, so state left by a row carries
// into the next. A row lists only the calls that must appear, in their order; others may stand
// between them.
TEST_F(ConfMsgRecverTest, EachRouteReachesItsNeighboursInOrder)
{
    // A window of its own in this slot lets the tag tell its message from those of the main and
    // video windows.
    CConfCtrlLogic::Instance()->SetSlot(SLOT_DUAL_NOTIFY, m_hSide);
    const std::string kSide = "side:5234:";
    // A row with an empty list still proves something: its notification must not turn up among the
    // unhandled ones checked after the loop.
    const TConfRoute routes[] = {
        {12008, 0, 0, {kSide + "5239", "CVideoCtrlLogic::DualVideoStartMsg"}},
        {12009, 0, 0, {"CVideoCtrlLogic::DualVideoStopMsg", "main:5:0"}},
        {12010, 0, 0, {"CVideoCtrlLogic::DualVideoSendMsg"}},
        {12011, 0, 0, {"CVideoCtrlLogic::RecvDualIndMsg"}},
        {12014, 0, 0, {"CVideoCtrlLogic::ChangeDisplayRes"}},
        {12023, 0, 0, {"video:5232:0"}},
        {12028, 0, 0, {"main:12028:0"}},
        {12036, 7, 0, {"video:5227:7"}},
        {12039, 0, 0, {"CConfLogic::MtChanged"}},
        {12041, 0, 0, {"video:5231:0"}},
        {12045, 0, 0, {"main:5196:0"}},
        {12046, 0, 0, {}},
        {12047, 0, 0, {"video:5221:0"}},
        {12066, 0, 0, {"video:5223:0", "video:5224:0"}},
        {12068, 0, 0, {"video:5224:0"}},
        {12092, 5, 0, {}},
        {12111, 2, 0, {"video:5288:2"}},
        {12131, 4, 0, {"main:12131:4"}},
        {12140, 0, 0, {}},
        {12142, 9, 0, {"main:12142:9"}},
    };
    for (const TConfRoute& r : routes)
    {
        SCOPED_TRACE(r.uId);
        const std::vector<std::string> calls = Send(r.uId, r.wParam, r.lParam);
        // Each expected call must be found behind the one before. For 12066, "video:5223:0" has to
        // lie above -1 and "video:5224:0" above that position. A missing call is reported as -1,
        // which is never greater than nAt and so fails.
        int nAt = -1;
        for (const std::string& strCall : r.calls)
        {
            const int n = recvkit::IndexOf(calls, strCall);
            EXPECT_GT(n, nAt) << strCall;
            nAt = n;
        }
    }
    // The streamed part is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(m_unhandled.seen.empty()) << m_unhandled.seen.front();
    // Checked over the whole table: exactly one row may set the share mode, with 1, and the last
    // pop-up must be the one announcing the automatic start.
    EXPECT_EQ(std::vector<std::string>{"SetConfShareMode 1"}, m_conf.calls);
    ASSERT_FALSE(m_logic.GetPopNotices().empty());
    EXPECT_EQ(recvkit::English(L"STRING_SHARE_MODE_AUTO_START"),
              static_cast<const wchar_t*>(m_logic.GetPopNotices().back().strText));
}

TEST_F(ConfMsgRecverTest, RoomRefreshIsPostedAndTemplateAnswersStayUnhandled)
{
    // The result is dropped on purpose: a posted message has not reached the spy when Send
    // returns, so it is read from the queue instead.
    Send(12115);
    const std::vector<recvkit::TSeen> posted = recvkit::DrainPosted(m_hMain);
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(5195u, posted[0].uMsg);
    // None of these carries a record. The list compared below must match exactly, which also shows
    // that 12115 before them was handled.
    for (UINT uId : {12093u, 12094u, 12095u, 12096u, 12099u, 12100u, 12110u})
        Send(uId);
    EXPECT_EQ((std::vector<UINT>{12093, 12094, 12095, 12096, 12099, 12100, 12110}), m_unhandled.seen);
}

TEST_F(ConfMsgRecverTest, ScreenLayoutAnswersShowTheirBoxes)
{
    // bOk travels in wParam and bCustom in lParam. A refresh is the video window's 5223. Only a
    // failed custom start (12059 with 0 and 1) goes without it; 12060 refreshes on success and
    // failure alike, and 12012 and 12061 never do. A null tip means that no box may appear.
    struct
    {
        UINT uId;
        WPARAM bOk;
        LPARAM bCustom;
        bool bRefresh;
        const wchar_t* pszTip;
    } cases[] = {
        {12059, 0, 1, false, L"STRING_CANNOT_START_CUSTOM_VMP"},
        {12059, 0, 0, true, L"STRING_CANNOT_START_VMP"},
        {12059, 1, 1, true, nullptr},
        {12060, 0, 0, true, L"STRING_CANNOT_STOP_VMP"},
        {12060, 1, 0, true, nullptr},
        {12012, 0, 0, false, L"STRING_MODIFY_DUAL_MODE_FAIL"},
        {12012, 1, 0, false, nullptr},
        {12061, 0, 0, false, L"STRING_CONF_NAME_EXIST"},
        {12061, 1, 0, false, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.uId << " ok " << c.bOk << " custom " << c.bCustom);
        ConfTips().clear();
        const std::vector<std::string> calls = Send(c.uId, c.bOk, c.bCustom);
        EXPECT_EQ(c.bRefresh, recvkit::Contains(calls, "video:5223:0"));
        if (c.pszTip)
            EXPECT_EQ(std::vector<std::wstring>{recvkit::English(c.pszTip)}, ConfTips());
        else
            EXPECT_TRUE(ConfTips().empty());
    }
}

// Follows two flags in the receiver, one for announcing a start and one for a stop. The running
// total of notices goes 1, 1, 3, 5, 5, so each step depends on the ones before and cannot be
// moved.
TEST_F(ConfMsgRecverTest, DiscussionAnswersBecomeNoticesByTheirFlags)
{
    const std::wstring strStart = recvkit::English(L"STRING_BEGIN_DISCUSS");
    const std::wstring strStop = recvkit::English(L"STRING_STOP_DISCUSS");
    // A new receiver has the stop notice armed. The first successful stop uses it up, so the
    // second adds nothing.
    Send(12058, 1);
    Send(12058, 1);
    ASSERT_EQ(1u, Notices().size()) << "a second stop answer without a new request adds nothing";
    EXPECT_TRUE(EndsWith(Notices()[0], strStop));

    Send(12057, 1);   // a started discussion arms the stop notice again
    Send(12058, 1);
    ASSERT_EQ(3u, Notices().size());
    EXPECT_TRUE(EndsWith(Notices()[1], strStart));
    EXPECT_TRUE(EndsWith(Notices()[2], strStop));

    // The stop flag is already used up here, and both failures are still announced: failure does
    // not look at the flag.
    Send(12058, 0);
    Send(12058, 0);
    EXPECT_EQ(5u, Notices().size()) << "a failed stop is always announced";
    EXPECT_TRUE(EndsWith(Notices()[4], recvkit::English(L"STRING_STOP_DISCUSS_FAIL")));

    // The first argument picks the flag, true for start and false for stop; the second is its new
    // value. With the start flag off neither the failed nor the successful answer is announced,
    // yet the successful one still arms the stop flag.
    CConfMsgRecver::Instance()->SetDiscussFlag(true, false);
    Send(12057, 0);
    Send(12057, 1);
    EXPECT_EQ(5u, Notices().size()) << "without the start flag the start answer is not announced";
    EXPECT_TRUE(CConfMsgRecver::Instance()->GetDiscussFlag(false)) << "a successful start arms the stop notice";
}

TEST_F(ConfMsgRecverTest, JoinFailuresAddANoticeAndAPopUp)
{
    // A null key marks a reason that must stay silent. Reasons 12 and 13 share one text.
    const struct
    {
        WPARAM wReason;
        const wchar_t* pszKey;
    } cases[] = {{1, L"STRING_REMOTE_ENCRYPT_MODE_UNCONSISTENT"},
                 {12, L"STRING_CANNOT_ENTER_VMP_FOR_CHNNL_LIMIT"},
                 {13, L"STRING_CANNOT_ENTER_VMP_FOR_CHNNL_LIMIT"},
                 {2, nullptr},
                 {0, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.wReason);
        // Both logs are emptied for each reason, as the sizes below are compared with exactly 1 or
        // 0.
        CConfNoticeLog::Instance().Clear();
        m_logic.ClearPopNotices();
        Send(12064, c.wReason);
        if (!c.pszKey)
        {
            EXPECT_TRUE(Notices().empty());
            EXPECT_TRUE(m_logic.GetPopNotices().empty());
            continue;
        }
        ASSERT_EQ(1u, Notices().size());
        EXPECT_TRUE(EndsWith(Notices()[0], recvkit::English(c.pszKey)));
        ASSERT_EQ(1u, m_logic.GetPopNotices().size());
        EXPECT_EQ(recvkit::English(c.pszKey), static_cast<const wchar_t*>(m_logic.GetPopNotices()[0].strText));
        EXPECT_EQ(recvkit::English(L"STRING_SYS_MSG"), static_cast<const wchar_t*>(m_logic.GetPopNotices()[0].strTitle));
    }
}

namespace {
TMtCallAddr InviteAddr(uint32_t dwType, const char* pszText)
{
    // Zeroed and filled up to one byte short of the field, so the text stays terminated whatever
    // its length.
    TMtCallAddr t = {};
    t.dwType = dwType;
    strncpy(t.achAlias, pszText, sizeof(t.achAlias) - 1);
    return t;
}

// Replaces the first "%s" as plain text instead of formatting, so a value such as "%s%n" appears
// unchanged in the expected notice. A text without "%s" comes back as it is.
std::wstring Filled(const wchar_t* pszKey, const std::wstring& strValue)
{
    std::wstring str = recvkit::English(pszKey);
    const size_t n = str.find(L"%s");
    if (n != std::wstring::npos)
        str.replace(n, 2, strValue);
    return str;
}
}  // namespace

TEST_F(ConfMsgRecverTest, InvitationFailuresNameTheParty)
{
    m_contact.strKnownKey = "known@example";
    // Kind 3 is named by its number with a text for each reason, and kind 1 by the contact's show
    // name, else by its own trimmed text, else by a notice without a name. Reason 23 gives the
    // same text whatever the kind, and kind 9 gives nothing for other reasons. The "%s%n" row
    // checks that a party's text is never used as a format.
    const struct
    {
        uint32_t dwKind;
        const char* pszText;
        LPARAM lReason;
        std::wstring strNotice;  // empty: none
    } cases[] = {
        {3, "5551234", 0, Filled(L"STRING_INVITE_PHONE_REMOTE_BUSY", L"5551234")},
        {3, "5551234", 2, Filled(L"STRING_INVITE_PHONE_REMOTE_REFUSE", L"5551234")},
        {3, "5551234", 5, Filled(L"STRING_INVITE_PHONE_REMOTE_LOST", L"5551234")},
        {3, "5551234", 7, Filled(L"STRING_INVITE_PHONE_REMOTE_OUT_SERVER", L"5551234")},
        {3, "5551234", 20, Filled(L"STRING_INVITE_PHONE_REMOTE_TIMEOUT", L"5551234")},
        {3, "%s%n", 2, Filled(L"STRING_INVITE_PHONE_REMOTE_REFUSE", L"%s%n")},
        {3, "5551234", 23, recvkit::English(L"STRING_INVITE_EXCEED_CONF_MAX_MT")},
        {1, "known@example", 23, recvkit::English(L"STRING_INVITE_EXCEED_CONF_MAX_MT")},
        {9, "x", 23, recvkit::English(L"STRING_INVITE_EXCEED_CONF_MAX_MT")},
        {1, "known@example", 4, Filled(L"STRING_SOMEONE_DENY_INVITE", L"Wang Lei")},
        {1, " stranger@example ", 4, Filled(L"STRING_SOMEONE_DENY_INVITE", L"stranger@example")},
        {1, "   ", 4, recvkit::English(L"STRING_INVITE_DENIED")},
        {9, "x", 4, L""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dwKind << " " << c.pszText << " " << c.lReason);
        CConfNoticeLog::Instance().Clear();
        // Passed by address in wParam; it may be a local because Send returns only after the
        // handler is done.
        const TMtCallAddr t = InviteAddr(c.dwKind, c.pszText);
        Send(12054, reinterpret_cast<WPARAM>(&t), c.lReason);
        if (c.strNotice.empty())
        {
            EXPECT_TRUE(Notices().empty());
            continue;
        }
        ASSERT_EQ(1u, Notices().size());
        EXPECT_TRUE(EndsWith(Notices()[0], c.strNotice));
    }
    // A contact found in the places 0 and 1 is not named by the contact module.
    m_contact.nPlace = 1;
    CConfNoticeLog::Instance().Clear();
    const TMtCallAddr t = InviteAddr(1, "known@example");
    Send(12054, reinterpret_cast<WPARAM>(&t), 4);
    ASSERT_EQ(1u, Notices().size());
    EXPECT_TRUE(EndsWith(Notices()[0], Filled(L"STRING_SOMEONE_DENY_INVITE", L"known@example")));
}

TEST_F(ConfMsgRecverTest, MembersJoiningAndLeavingAreNoticedBeforeTheMemberModel)
{
    // Both notifications name the same member, 1 and 7, through different records: a bare label
    // for 12062 and a TConfMtInfo for 12065. Each adds one notice, and a null pointer adds none.
    const TMtLabel tLabel = {1, 7};
    Send(12062, reinterpret_cast<WPARAM>(&tLabel));
    EXPECT_EQ(1u, Notices().size());
    TConfMtInfo tMt;
    tMt.m_dwMcuId = 1;
    tMt.m_dwTerId = 7;
    Send(12065, reinterpret_cast<WPARAM>(&tMt));
    EXPECT_EQ(2u, Notices().size());
    Send(12062, 0);
    EXPECT_EQ(2u, Notices().size()) << "no record, nothing";
}

TEST_F(ConfMsgRecverTest, DynamicPasswordResultKeepsTheErrorTipUnlessBothAccepted)
{
    // Only the value 1 counts as accepted, and both sides need it: the pair 2 and 1 keeps the tip
    // like a refusal.
    const struct
    {
        uint32_t dwMine, dwPeer;
        bool bTip;
    } cases[] = {{1, 1, false}, {1, 0, true}, {0, 1, true}, {0, 0, true}, {2, 1, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dwMine << "," << c.dwPeer);
        // Set to the opposite of what is expected, so a handler that left the flag alone would
        // fail in every row.
        CDynamicPwdDlg::SetShowErrorTip(!c.bTip);
        const TMtDynPwdRsp t = {c.dwMine, c.dwPeer};
        Send(12110, reinterpret_cast<WPARAM>(&t));
        EXPECT_EQ(c.bTip, CDynamicPwdDlg::IsShowErrorTip());
    }
    // The flag is static to the dialog and would carry over into later tests.
    CDynamicPwdDlg::SetShowErrorTip(false);
}

TEST_F(ConfMsgRecverTest, ConferenceDetailsBecomeMeetingRecordsByKind)
{
    // The listed conference takes the details of its number; the room's number is none of the list's.
    m_conf.running = {RecvRunningConf("0512345", "Listed")};
    // Loads the running conferences into the meeting list, so that there is a row for the details
    // to reach.
    Send(12045);
    TConfDetailInfo tDetail = {};
    memset(tDetail.achName, 'N', sizeof(tDetail.achName));   // unterminated: read within the field
    strcpy(tDetail.achConfE164, "0512345");
    tDetail.nScale = 192;
    // A room number that would split a character at byte 33 is cut before it.
    m_conf.strRoomE164 = L"1234567890123456789012345678901\x00E9\x00E9";
    // The kind in lParam maps to the record's own kind: 0 to 1, 1 to 4 and 2 to 3. For 2 the
    // number comes from the module's room number and not from the details.
    const struct
    {
        LPARAM lKind;
        int nKind;
        const char* pszE164;
    } cases[] = {{0, 1, "0512345"}, {1, 4, "0512345"}, {2, 3, "1234567890123456789012345678901"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lKind);
        const std::vector<std::string> calls = Send(12048, reinterpret_cast<WPARAM>(&tDetail), c.lKind);
        // The main window must hear of the update, with the number as text, before the video
        // window gets its 5221.
        const int nUpdate = recvkit::IndexOf(calls, std::string("main:5197:") + c.pszE164);
        EXPECT_GE(nUpdate, 0);
        EXPECT_GT(recvkit::IndexOf(calls, "video:5221:0"), nUpdate);
        // The room's number has no row in the list, so there is nothing further to look up.
        if (c.lKind == 2)
            continue;
        const CMeetingItem* p = CMeetingListLogic::Instance().GetMeeting(L"0512345");
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.nKind, p->GetInfo().nKind);
        EXPECT_EQ(std::string(128, 'N'), p->GetInfo().achName);
        EXPECT_EQ(192, p->GetInfo().nScale);
        EXPECT_EQ(std::wstring(L"Listed"), static_cast<const wchar_t*>(p->GetName())) << "the row keeps its name";
    }
    CMeetingListLogic::Instance().ClearMeetings();
}

TEST_F(ConfMsgRecverTest, ConferenceInfoRenamesTheListedConferenceInConferenceOnly)
{
    m_conf.running = {RecvRunningConf("0512345", "Before"), RecvRunningConf("0512346", "Other")};
    EXPECT_GE(recvkit::IndexOf(Send(12045), "main:5196:0"), 0);
    strcpy(m_conf.tInfo.achConfE164, "0512345");
    strcpy(m_conf.tInfo.achConfName, "After");
    m_conf.tInfo.wDuration = 90;
    // A missing meeting yields "(none)", so the comparison fails with a readable text instead of
    // following a null pointer.
    auto Name = [](const wchar_t* pszNumber) {
        const CMeetingItem* p = CMeetingListLogic::Instance().GetMeeting(pszNumber);
        return p ? std::wstring(p->GetName()) : std::wstring(L"(none)");
    };
    // bInMConf is still 0, so the module offers no info and the filled tInfo must have no effect.
    Send(12046);
    EXPECT_EQ(std::wstring(L"Before"), Name(L"0512345")) << "outside a conference nothing changes";
    m_conf.bInMConf = 1;
    // Now the number in tInfo selects the row: 0512345 takes the new name and the duration 90,
    // while 0512346 keeps its own.
    Send(12046);
    EXPECT_EQ(std::wstring(L"After"), Name(L"0512345"));
    EXPECT_EQ(90, CMeetingListLogic::Instance().GetMeeting(L"0512345")->GetInfo().nDuration);
    EXPECT_EQ(std::wstring(L"Other"), Name(L"0512346"));
    CMeetingListLogic::Instance().ClearMeetings();
}

TEST_F(ConfMsgRecverTest, AddressChangeStoresTheOwnAddressOnTheOlderPlatformOnly)
{
    // Fills the place of the address with no terminator, so leftovers behind a shorter new address
    // would show in the string comparison.
    memset(m_config.tStored.abyHead + 33, 'x', 129);
    Send(12349);
    EXPECT_EQ(0, m_config.nStores) << "the current platform changes nothing";

    g_bRecvTestV4 = true;
    const std::vector<std::string> calls = Send(12349);
    EXPECT_EQ(1, m_config.nStores);
    EXPECT_STREQ("10.1.2.3", reinterpret_cast<const char*>(m_config.tStored.abyHead + 33));
    EXPECT_TRUE(recvkit::Contains(calls, "main:" + std::to_string(WM_UPDATE_SELF_INFO) + ":0"));

    // A failed query stores no address, and the self information is refreshed all the same.
    m_config.bBestIpOk = 0;
    const std::vector<std::string> failed = Send(12349);
    EXPECT_EQ(2, m_config.nStores);
    EXPECT_STREQ("", reinterpret_cast<const char*>(m_config.tStored.abyHead + 33));
    EXPECT_TRUE(recvkit::Contains(failed, "main:" + std::to_string(WM_UPDATE_SELF_INFO) + ":0"));
}

TEST_F(ConfMsgRecverTest, ViewingByTheChairmanShowsItsPopUps)
{
    // 12069 announces the viewing and 12070 its end. Only the second is checked for its pop-up
    // type, 2, and its stay of 3000 ms.
    Send(12069);
    Send(12070);
    const auto& pops = m_logic.GetPopNotices();
    ASSERT_EQ(2u, pops.size());
    EXPECT_EQ(L"Viewing by chairman", std::wstring(pops[0].strText));
    EXPECT_EQ(recvkit::English(L"STRING_MGR_INSPECT"), std::wstring(pops[0].strTitle));
    EXPECT_EQ(recvkit::English(L"STRING_CANCEL_INSPECT_BY_MGR"), std::wstring(pops[1].strText));
    EXPECT_EQ(2, pops[1].nPopType);
    EXPECT_EQ(3000, pops[1].nStayMs);
}
