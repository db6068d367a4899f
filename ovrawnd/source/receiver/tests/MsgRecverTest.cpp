// The session receiver: each notification to the message, parameters and
// send-or-post at a fake main window; the server-state and refusal texts;
// hints and short messages; null records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "VerAdeUiMsg.h"
#include "app/OvrawndApp.h"
#include "confdlg/tests/FakeMonitor.h"
#include "conference/ConfNoticeLog.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "mainframe/ToolLibrary.h"
#include "receiver/MsgRecver.h"
#include "receiver/RecverInstance.h"
#include "system/FileHelpers.h"
#include "system/SysHelpers.h"
#include "video/VideoCtrlLogic.h"
#include "IMtcConfig.h"
#include "VerAde.h"
#include "mainpanel/tests/ThreadWindows.h"

namespace {

// The text is copied into strText when the message is recorded, because wParam is a bare pointer
// and the test looks at it later. bSent tells which code made the record: FakeMainProc sets it
// true and Drain sets it false.
struct TSeen
{
    UINT uMsg;
    WPARAM wParam;
    LPARAM lParam;
    bool bSent;
    std::wstring strText;  // wParam read as text, for the text messages
};
// A window procedure has no access to the fixture, so its records go to this shared list. Notify
// empties it before sending; a test that sends by itself has to clear it first, as the port test
// does.
std::vector<TSeen> g_seen;

// These are the messages whose wParam is read as a wchar_t pointer. Elsewhere wParam is a plain
// number such as 5, and reading text at that address would crash, so a message belongs here only
// if it carries a pointer or null.
bool IsTextMessage(UINT uMsg) { return uMsg == WM_LOGIN_ERROR_TEXT || uMsg == WM_MTC_CHANGE_SERVER_STATE; }

LRESULT CALLBACK FakeMainProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Messages below 2000 and the registered ones from 0xC000 up go to DefWindowProcW. That
    // matters from the start: WM_NCCREATE has to return TRUE, and answering it with 0 would make
    // CreateWindowExW fail.
    if (uMsg >= 2000 && uMsg < 0xC000)
    {
        TSeen seen = {uMsg, wParam, lParam, true, L""};
        // A null wParam leaves strText empty, since building a std::wstring from a null pointer is
        // undefined.
        if (IsTextMessage(uMsg) && wParam)
            seen.strText = reinterpret_cast<const wchar_t*>(wParam);
        g_seen.push_back(seen);
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// The class keeps FakeMainProc as its procedure, so whatever such a window is sent lands in
// g_seen. The fixture calls this for every test with the same class name; registering it again
// fails, which does no harm because the first registration still stands.
HWND MakeWindow(const wchar_t* pszClass)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = FakeMainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = pszClass;
    RegisterClassW(&wc);
    return CreateWindowExW(0, pszClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

// Posted messages reach the window only through the loop; the record of a
// sent one is made while the receiver's handler runs.
void Drain(HWND hWnd, std::vector<TSeen>* pPosted)
{
    // Messages are taken off the queue and not dispatched, so FakeMainProc doesn't see them and
    // they can't turn up in g_seen as sent. The window filter leaves messages posted to the
    // receiver where they are.
    MSG msg;
    // Only the program's own messages: a shown window's paint stays queued.
    while (PeekMessageW(&msg, hWnd, 2000, 0xBFFF, PM_REMOVE))
    {
        TSeen seen = {msg.message, msg.wParam, msg.lParam, false, L""};
        // A posted text is read here after the receiver's handler has returned, so its buffer has
        // to outlive the handler. A sent text needs to last only for the call.
        if (IsTextMessage(msg.message) && msg.wParam)
            seen.strText = reinterpret_cast<const wchar_t*>(msg.wParam);
        pPosted->push_back(seen);
    }
}

// Expected texts come from the same translator that SetUp loads, so the tests follow the language
// file instead of repeating its wording. It has to be called after Init, which holds for the case
// tables because they are built inside the test bodies.
std::wstring English(const wchar_t* pszKey) { return GetLanPtr()->GetText(pszKey); }

// Lets a test switch the conference state through m_bInConf while the other seam calls keep what
// IMtcSeam gives them.
class CConfSeam : public IMtcSeam
{
public:
    bool IsInConf() override { return m_bInConf; }
    bool m_bInConf = false;
};

class MsgRecverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The UI instance, the resource module and the language are set before any window is made,
        // and the main logic knows its window before the receiver is created.
        LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        LumoraCore::CPaintManagerUI::SetResourceDll(GetResourceModule());
        GetLanPtr()->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
        m_hMain = MakeWindow(L"MsgRecverTestMain");
        g_pMainLogic = new CMainLogic();
        g_pMainLogic->SetMainWnd(m_hMain);
        m_hRecver = CMsgRecver::Instance()->Create(nullptr, L"CMsgRecver", RECVER_WND_STYLE, RECVER_WND_EXSTYLE);
        // A failure here skips the test body, but gtest still runs TearDown, so TearDown has to
        // cope with a receiver that was not created.
        ASSERT_NE(nullptr, m_hRecver);
        SetMtcSeam(&m_seam);
    }
    void TearDown() override
    {
        // The seam is a member of the fixture, so its pointer is withdrawn before the fixture
        // goes. The receiver is destroyed next, while the main logic and the main window it
        // forwards to still exist.
        SetMtcSeam(nullptr);
        CMsgRecver::DestroyInstance();
        delete g_pMainLogic;
        g_pMainLogic = nullptr;
        DestroyWindow(m_hMain);
    }
    // Sends the notification; what reached the main window, sent first.
    void Notify(UINT uId, WPARAM wParam, LPARAM lParam, std::vector<TSeen>* pSent, std::vector<TSeen>* pPosted)
    {
        g_seen.clear();
        // The receiver belongs to this thread, so SendMessageW calls its procedure directly and
        // returns when the handler is done. By then g_seen holds the sent messages, and the posted
        // ones wait in the queue for Drain.
        SendMessageW(m_hRecver, uId, wParam, lParam);
        *pSent = g_seen;
        pPosted->clear();
        Drain(m_hMain, pPosted);
    }
    // Dispatches messages until the receiver has handled uMsg (10 s at most).
    bool PumpUntilRecverGets(UINT uMsg)
    {
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to
        // 0x100 it gives 0x200, which is 512 ms.
        for (const DWORD t0 = GetTickCount(); GetTickCount() - t0 < 10000;)
        {
            MSG msg;
            // There is no window filter, so messages for all windows of this thread are
            // dispatched, dialogs raised by the receiver included. Only posted messages can be
            // matched, because PeekMessageW handles sent ones without returning them.
            if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            {
                // The wait ends after 20 ms even when nothing arrives, so the deadline is checked
                // again without spinning.
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
                continue;
            }
            DispatchMessageW(&msg);
            // The comparison follows the dispatch, so on true the receiver's handler has finished
            // and its effects, such as a tip window, can be examined.
            if (msg.hwnd == m_hRecver && msg.message == uMsg)
                return true;
        }
        return false;
    }
    HWND m_hMain = nullptr;
    HWND m_hRecver = nullptr;
    CConfSeam m_seam;
};

}  // namespace

TEST_F(MsgRecverTest, ForwardsEachNotificationWithItsParametersSentOrPosted)
{
    // Each row gives the notification with its parameters, then the expected message with its own.
    // Nonzero inputs show whether values are passed on or dropped: the address change goes in with
    // 1 and 1 and has to come out with 0 and 0.
    struct
    {
        UINT uId;
        WPARAM w;
        LPARAM l;
        UINT uMain;
        WPARAM wMain;
        LPARAM lMain;
        bool bSent;
    } cases[] = {
        {MTC_UI_VIDEO_DEVICE_CHECK, 1, 7, WM_VIDEO_DEVICE_CHECK, 1, 7, true},
        {MTC_UI_AUDIO_DEVICE_CHECK, 0, 3, WM_AUDIO_DEVICE_CHECK, 0, 3, true},
        {MTC_UI_ALL_DEVICE_LIST_NTF, 5, 6, MTC_UI_ALL_DEVICE_LIST_NTF, 0, 0, true},
        {MTC_UI_QTKEY_ERROR, 2, 3, WM_QTKEY_ERROR, 2, 3, false},
        {MTC_UI_P2P_PEER_NOT_QTCALL, 4, 5, WM_P2P_PEER_NOT_QTCALL, 4, 5, false},
        {MTC_UI_DEVICE_PERFORMANCE_REQ, 8, 9, MTC_UI_DEVICE_PERFORMANCE_REQ, 8, 9, false},
        {MTC_UI_IM_IP_CHANGE_NTF, 1, 1, WM_IM_DISCONNECTED, 0, 0, false},
        {MTC_UI_START_LOGIN_APS, 1, 2, WM_LOGINING, 0, 0, true},
        {MTC_UI_START_LOGIN_PV4, 1, 2, WM_LOGINING, 0, 0, true},
        {MTC_UI_LOGIN_APS_FAILED, 1, 2, WM_LOGIN_FAILED, 1, 2, true},
        {MTC_UI_LOGIN_PV4_FAILED, 3, 4, WM_LOGIN_FAILED, 3, 4, true},
        {MTC_UI_CHANGE_V4_ALIAS_RESTART, 6, 7, WM_V4_ALIAS_RESTART_TIP, 6, 7, true},
        {MTC_UI_CHANGE_V4_ALIAS, 0, 9, WM_UPDATE_SELF_INFO, 0, 9, true},
        {MTC_UI_SECURE_TEST_RESULT, 1, 2, WM_SECURE_TEST_RESULT, 1, 2, false},
        {MTC_UI_QUANTUM_LOGIN_RESULT, 3, 4, WM_QUANTUM_LOGIN_RESULT, 3, 4, false},
        {MTC_UI_QUANTUM_UKEY_CHECK_RESULT, 5, 6, WM_QUANTUM_UKEY_CHECK_RESULT, 5, 6, false},
        {MTC_UI_CONNECTED, 0, 0, WM_IM_CONNECTED, 0, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "notification " << c.uId);
        std::vector<TSeen> sent, posted;
        Notify(c.uId, c.w, c.l, &sent, &posted);
        const std::vector<TSeen>& got = c.bSent ? sent : posted;
        // The count is asserted, not merely expected, because got[0] would be out of range on an
        // empty list.
        ASSERT_EQ(1u, got.size());
        EXPECT_TRUE((c.bSent ? posted : sent).empty()) << "sent or posted, never both";
        EXPECT_EQ(c.uMain, got[0].uMsg);
        EXPECT_EQ(c.wMain, got[0].wParam);
        EXPECT_EQ(c.lMain, got[0].lParam);
    }
}

TEST_F(MsgRecverTest, LoginRefusalsAndLinkLossSendTheirTexts)
{
    std::vector<TSeen> sent, posted;
    // The IM server could not be reached: its text, then the failure.
    Notify(MTC_UI_IM_DISCONNECT_IND, 1, 0, &sent, &posted);
    ASSERT_EQ(2u, sent.size());
    // Both messages are sent, so their places in the list are the order in which the window
    // handled them: the text has to be there before the failure.
    EXPECT_EQ(static_cast<UINT>(WM_LOGIN_ERROR_TEXT), sent[0].uMsg);
    EXPECT_EQ(English(L"STRING_CHECK_SERVER_ADDR"), sent[0].strText);
    EXPECT_EQ(0, sent[0].lParam);
    EXPECT_EQ(static_cast<UINT>(WM_LOGIN_FAILED), sent[1].uMsg);
    EXPECT_EQ(0u, sent[1].wParam);

    // The link dropped after login: the own state shows off-line at once.
    Notify(MTC_UI_IM_DISCONNECT_IND, 0, 0, &sent, &posted);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(static_cast<UINT>(WM_UPDATE_SELF_INFO), sent[0].uMsg);
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(static_cast<UINT>(WM_IM_DISCONNECTED), posted[0].uMsg);

    // A refusal code without a text of its own: the translator's text, posted.
    Notify(MTC_UI_LOGIN_IM_NACK, 987654, 0, &sent, &posted);
    // Here the text is posted while the failure is sent, so the main window handles the failure
    // first, the reverse of the unreachable-server case above.
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(static_cast<UINT>(WM_LOGIN_ERROR_TEXT), posted[0].uMsg);
    EXPECT_EQ(English(L"STRING_CHECK_USERNAME_PSW"), posted[0].strText);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(static_cast<UINT>(WM_LOGIN_FAILED), sent[0].uMsg);

    Notify(MTC_UI_QUERY_DOMAIN_ERROR, 0, 0, &sent, &posted);
    ASSERT_EQ(1u, posted.size());
    // strText is filled for text messages alone, so a match also shows that the posted message was
    // one of those two.
    EXPECT_EQ(English(L"STRING_LOGIN_FAIL"), posted[0].strText);

    Notify(MTC_UI_NETWORK_CHANGE_RESTART, 0, 0, &sent, &posted);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(static_cast<UINT>(WM_MTC_CHANGE_SERVER_STATE), sent[0].uMsg);
    EXPECT_EQ(English(L"STRING_NETCHANGE_RESTART_TIP"), sent[0].strText);
}

TEST_F(MsgRecverTest, ServerStateTextFollowsTheImAndGatekeeperStates)
{
    // The pair of states decides the text. With ImRelogin, GKInit names chat and conference as
    // unavailable, while GKLoginSuccess leaves chat alone in the text. The last row matches no
    // text, yet a message is still expected.
    struct
    {
        const char* pszIm;
        const char* pszGk;
        const wchar_t* pszKey;  // null: empty text
    } cases[] = {
        {"ImRelogin", "GKInit", L"STRING_CHAT_CONF_UNAVAILABLE_RETRY"},
        {"ImKeepAlive", "GKKeepAlive", L"STRING_CHAT_CONF_UNAVAILABLE_RETRY"},
        {"ImRelogin", "GKLoginSuccess", L"STRING_CHAT_UNAVAILABLE_RETRY"},
        {"ImLoginSuccess", "GKInit", L"STRING_NO_CONF_RIGHT"},  // no contact module: no right
        {"ImOther", "GKRelogin", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pszIm << " / " << c.pszGk);
        TMtcServerStateBlock tBlock = {};
        // strncpy adds no terminator when the source fills the count. Copying one byte less than
        // the field into a zeroed block keeps the last byte 0.
        strncpy(tBlock.achImState, c.pszIm, sizeof(tBlock.achImState) - 1);
        strncpy(tBlock.achGkState, c.pszGk, sizeof(tBlock.achGkState) - 1);
        std::vector<TSeen> sent, posted;
        // The block is on the stack and is passed by address, which works because Notify sends the
        // notification and the handler ends before the block does.
        Notify(MTC_UI_CHANGE_SERVER_STATE, reinterpret_cast<WPARAM>(&tBlock), 0, &sent, &posted);
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(static_cast<UINT>(WM_MTC_CHANGE_SERVER_STATE), sent[0].uMsg);
        // For the row without a key an empty text and a null wParam both pass, as either leaves
        // strText empty.
        EXPECT_EQ(c.pszKey ? English(c.pszKey) : std::wstring(), sent[0].strText);
    }
    // A null block ends the handler.
    std::vector<TSeen> sent, posted;
    Notify(MTC_UI_CHANGE_SERVER_STATE, 0, 0, &sent, &posted);
    EXPECT_TRUE(sent.empty() && posted.empty());
}

TEST_F(MsgRecverTest, HintsAndShortMessagesBecomeNoticesByKind)
{
    // 0x10000 | 30 is 0x1001E, whose low word is 30, and the text for 30 is expected, so the upper
    // bits must not change the choice. Hint 20 and kind 3 must produce no notice at all.
    struct
    {
        UINT uId;
        WPARAM w;
        std::wstring strText;  // empty: no notice
    } cases[] = {
        {MTC_UI_CONF_HINT_IND, 5, English(L"STRING_ERROR_CONF_5")},
        {MTC_UI_CONF_HINT_IND, 0x10000 | 30, English(L"STRING_ERROR_CONF_30")},
        {MTC_UI_CONF_HINT_IND, 20, L""},
        {MTC_UI_SHORT_MSG_RECVED, 1, English(L"STRING_NO_CAM_THEN_SEND_STATIC")},
        {MTC_UI_SHORT_MSG_RECVED, 3, L""},
        {MTC_UI_SHORT_MSG_RECVED, 0, L""},  // kind 0 without its record
    };
    for (const auto& c : cases)
    {
        // Notices pile up in the main logic, so without clearing, one from an earlier row would be
        // counted here.
        g_pMainLogic->ClearPopNotices();
        std::vector<TSeen> sent, posted;
        Notify(c.uId, c.w, 0, &sent, &posted);
        const auto& notices = g_pMainLogic->GetPopNotices();
        if (c.strText.empty())
        {
            EXPECT_TRUE(notices.empty()) << c.uId << " " << c.w;
            continue;
        }
        ASSERT_EQ(1u, notices.size()) << c.uId << " " << c.w;
        EXPECT_EQ(c.strText, std::wstring(notices[0].strText));
        EXPECT_EQ(English(L"STRING_SYS_MSG"), std::wstring(notices[0].strTitle));
        EXPECT_EQ(2, notices[0].nPopType);
        EXPECT_EQ(3000, notices[0].nStayMs);
    }

    // Kind 0 with its record, and kind 2 naming the caller.
    TConfShortMsg tMsg = {};
    // The two Chinese characters are written as UTF-8 bytes, so the input doesn't depend on how
    // the compiler reads this source.
    strcpy(tMsg.achText, "\xE4\xBD\xA0\xE5\xA5\xBD meeting at 3");  // "你好 meeting at 3"
    g_pMainLogic->ClearPopNotices();
    std::vector<TSeen> sent, posted;
    // The low byte of 0x100 is 0, so this has to count as kind 0 although the whole wParam is not
    // zero. The record travels in lParam; the table above has the same kind with a null lParam and
    // expects nothing.
    Notify(MTC_UI_SHORT_MSG_RECVED, 0x100, reinterpret_cast<LPARAM>(&tMsg), &sent, &posted);
    ASSERT_EQ(1u, g_pMainLogic->GetPopNotices().size());
    EXPECT_EQ(std::wstring(L"你好 meeting at 3"), std::wstring(g_pMainLogic->GetPopNotices()[0].strText));
    g_pMainLogic->ClearPopNotices();
    // The caller's name comes in GBK whatever the machine runs.
    const struct
    {
        const char* pszCaller;
        const wchar_t* pszShown;
    } callers[] = {{"bob", L"bob"}, {"\xD5\xC5\xC8\xFD", L"\x5F20\x4E09"}};
    for (const auto& c : callers)
    {
        SCOPED_TRACE(c.pszCaller);
        g_pMainLogic->ClearPopNotices();
        char achCaller[16] = {};
        strcpy(achCaller, c.pszCaller);
        Notify(MTC_UI_SHORT_MSG_RECVED, 2, reinterpret_cast<LPARAM>(achCaller), &sent, &posted);
        ASSERT_EQ(1u, g_pMainLogic->GetPopNotices().size());
        // The name is searched for, not compared, because it stands inside a longer text.
        EXPECT_NE(std::wstring::npos, std::wstring(g_pMainLogic->GetPopNotices()[0].strText).find(c.pszShown));
    }
}

TEST_F(MsgRecverTest, ConferenceAndSettingsRelaysNeedTheirTargets)
{
    std::vector<TSeen> sent, posted;
    m_seam.m_bInConf = false;
    Notify(MTC_UI_DIAGNOSE_AUDIO_POWER_IN, 1, 2, &sent, &posted);
    EXPECT_TRUE(sent.empty() && posted.empty()) << "outside a conference nothing";
    m_seam.m_bInConf = true;
    Notify(MTC_UI_DIAGNOSE_AUDIO_POWER_IN, 1, 2, &sent, &posted);
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(static_cast<UINT>(MTC_UI_DIAGNOSE_AUDIO_POWER_IN), posted[0].uMsg);

    // The certificate results go to the settings window only while it stands.
    Notify(MTC_UI_GET_CA_ID_LIST_END, 1, 2, &sent, &posted);
    EXPECT_TRUE(sent.empty() && posted.empty());

    // Only this process's port test window takes the port result.
    HWND hPort = MakeWindow(L"CNetPortDlg");
    ASSERT_TRUE(hPort);
    g_seen.clear();
    SendMessageW(m_hRecver, MTC_UI_NET_PORT_TEST_RESULT, 0, 0);
    ASSERT_EQ(1u, g_seen.size());
    EXPECT_EQ(2024u, g_seen[0].uMsg);
    // Destroyed so that the window can't be found as a target by a later test in this process.
    DestroyWindow(hPort);
}

// A device list refreshes the diagnosis window's library once something loaded it.
TEST_F(MsgRecverTest, DeviceListsReachTheDiagnosisLibraryOnceLoaded)
{
    CToolLibrary& diagnosis = CToolLibrary::Diagnosis();
    std::vector<TSeen> sent, posted;
    ASSERT_TRUE(diagnosis.LoadFrom((std::wstring(VELMORA_BIN_DIR) + L"\\").c_str()));
    typedef int (*PFN_TAKE)();
    // The cast goes through void* because the export comes back as a generic function pointer of
    // another type.
    auto pfnTake = reinterpret_cast<PFN_TAKE>(reinterpret_cast<void*>(diagnosis.Export(41)));
    ASSERT_NE(nullptr, pfnTake);
    // The result is dropped on purpose: it takes away whatever was marked before, so the last call
    // reports on the two notifications alone.
    pfnTake();
    Notify(MTC_UI_AUD_WAVEIN_DEV_LIST_NTF, 0, 0, &sent, &posted);
    Notify(MTC_UI_AUD_WAVEOUT_DEV_LIST_NTF, 0, 0, &sent, &posted);
    // Bits 1 and 3 make 10. The exact match demands that both lists left their mark and that no
    // other bit is set.
    EXPECT_EQ((1 << 1) | (1 << 3), pfnTake()) << "microphones and speakers";
}

// The older platform's account name is up to 128 bytes; the alias field holds
// 32 and its terminator, so a long name is cut before a whole character.
TEST(MsgRecverV4Account, AliasIsCutOnACharacterBoundaryAndTerminated)
{
    const std::string strHan = "\xE4\xBC\x9A";  // one 3-byte character
    const std::string strE = "\xC3\xA9";         // one 2-byte character
    auto Repeat = [](const std::string& s, int n) {
        std::string r;
        for (int i = 0; i < n; ++i)
            r += s;
        return r;
    };
    // The limit counts bytes, not characters. Eleven 3-byte characters are 33 bytes, so ten
    // remain, 30 bytes. With an "a" in front, ten characters end at byte 31 and the next would
    // need bytes 32 to 34 counted from one, so the alias stops at 31.
    struct
    {
        std::string strAccount;
        std::string strAlias;
    } cases[] = {
        {"alice", "alice"},
        {std::string(32, 'a'), std::string(32, 'a')},
        {std::string(40, 'b'), std::string(32, 'b')},
        {"ab" + Repeat(strHan, 10), "ab" + Repeat(strHan, 10)},        // exactly 32 bytes
        {Repeat(strHan, 11), Repeat(strHan, 10)},                      // 33 bytes
        {"a" + Repeat(strHan, 11), "a" + Repeat(strHan, 10)},          // a character over bytes 31 to 33
        {"a" + Repeat(strE, 16), "a" + Repeat(strE, 15)},              // a 2-byte character over bytes 31 and 32
        {std::string(128, 'c'), std::string(32, 'c')},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.strAccount);
        TLoginUserInfo tLogin = {};
        memset(&tLogin, 0x5A, sizeof tLogin);  // no terminator unless the name leaves one
        // The extra byte is the name's terminator. The longest row has 128 characters, so 129
        // bytes are copied and the 0x5A fill begins after them.
        memcpy(tLogin.achNum, c.strAccount.c_str(), c.strAccount.size() + (c.strAccount.size() < 129 ? 1 : 0));
        TMtLoginAccount tAccount;
        // The nonzero fill shows any byte that BuildV4SelfAccount leaves untouched; in a zeroed
        // record a missing terminator would go unnoticed.
        memset(&tAccount, 0x7F, sizeof tAccount);
        CMsgRecver::BuildV4SelfAccount(tLogin, L"10.1.2.3", &tAccount);

        const char* pszAlias = reinterpret_cast<const char*>(tAccount.abyHead);
        EXPECT_EQ(0, tAccount.abyHead[32]) << "the alias is terminated within its 33 bytes";
        EXPECT_EQ(c.strAlias, std::string(pszAlias));
        // The rest of the field has to be zero too, not just the byte after the alias: for a
        // 30-byte alias, bytes 30, 31 and 32.
        for (size_t i = c.strAlias.size(); i < 33; ++i)
            EXPECT_EQ(0, tAccount.abyHead[i]) << "byte " << i;
        // The address starts at offset 33, directly behind the alias field, so an alias running
        // over its 33 bytes would spoil it.
        EXPECT_STREQ("10.1.2.3", reinterpret_cast<const char*>(tAccount.abyHead + 33));
        // The cut applies to the alias alone; the account field keeps the name in full, up to 128
        // bytes.
        EXPECT_EQ(c.strAccount.substr(0, 128), std::string(tAccount.achAccount));
        EXPECT_EQ(0, tAccount.abyRest[64]);
        EXPECT_EQ(6u, tAccount.dwType);
    }
}

namespace {

// The test sets the size before it sends the notification, and the measuring thread reads it
// afterwards.
ULONGLONG g_ullFolderBytes = 0;
// Written on the measuring thread and read by the test once the answer has been pumped. Zero means
// that the measuring function has not run.
volatile DWORD g_dwFolderThread = 0;
bool MeasureFixedFolders(ULONGLONG sizes[TRecvFolderSource::FOLDER_COUNT])
{
    g_dwFolderThread = GetCurrentThreadId();
    // The whole size goes into the first folder and the others stay 0, so the total equals
    // g_ullFolderBytes exactly.
    for (int i = 0; i < TRecvFolderSource::FOLDER_COUNT; ++i)
        sizes[i] = i == 0 ? g_ullFolderBytes : 0;
    return true;
}
// The limit is in megabytes, so 1 stands for 1048576 bytes. The test uses that size, which must
// not warn, and 1048577, which must.
int OneMegabyteLimit() { return 1; }

struct TFindOwned
{
    HWND hOwner;
    HWND hFound;
};
BOOL CALLBACK FindFolderWarning(HWND hWnd, LPARAM lp)
{
    auto* p = reinterpret_cast<TFindOwned*>(lp);
    wchar_t szClass[64] = {};
    GetClassNameW(hWnd, szClass, 64);
    // EnumWindows visits top-level windows of other programs too, so the class name is not enough;
    // the owner ties the dialog to this fixture's main window.
    if (wcscmp(szClass, L"CSelfFolderOverFlowTipDlg") == 0 && GetWindow(hWnd, GW_OWNER) == p->hOwner)
        p->hFound = hWnd;
    // TRUE keeps the enumeration going to its end, so with several matches the last one is kept.
    return TRUE;
}

}  // namespace

// The main view after login warns of full user folders, owned by the main window.
TEST_F(MsgRecverTest, MainViewWarnsOnlyOfFoldersOverTheLimit)
{
    ASSERT_NE(0, InitVerAde());
    IMtcConfig* pConfig = GetConfigPtr();
    ASSERT_NE(nullptr, pConfig);
    ASSERT_EQ(1, pConfig->GetClearFolderNotify()) << "the reminder is on by default";
    SetRecvFolderSource(TRecvFolderSource{MeasureFixedFolders, OneMegabyteLimit});
    struct
    {
        ULONGLONG ullBytes;
        bool bWarned;
    } cases[] = {{1024 * 1024, false}, {1024 * 1024 + 1, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ullBytes);
        g_ullFolderBytes = c.ullBytes;
        // Reset for each row, or the thread id left by the row before would satisfy the checks
        // below even if nothing was measured.
        g_dwFolderThread = 0;
        std::vector<TSeen> sent, posted;
        Notify(MTC_UI_SWITCH_TO_MAIN_UI_SUCCESS, 0, 0, &sent, &posted);
        // The walk's answer comes back to the receiver as a posted message
        // (the firewall's comes there too).
        ASSERT_TRUE(PumpUntilRecverGets(WM_APP + 0x607));
        EXPECT_NE(0u, g_dwFolderThread);
        EXPECT_NE(GetCurrentThreadId(), g_dwFolderThread) << "the folders are walked beside the window";
        TFindOwned find = {m_hMain, nullptr};
        EnumWindows(FindFolderWarning, reinterpret_cast<LPARAM>(&find));
        EXPECT_EQ(c.bWarned, find.hFound != nullptr);
        if (find.hFound)
        {
            EXPECT_TRUE(IsWindowVisible(find.hFound));
            // The dialog has to go before the main window is used again, or a later search would
            // find the old one.
            DestroyWindow(find.hFound);
        }
    }
    // The source is global to the program, so the test's functions are taken out again before
    // other tests run.
    SetRecvFolderSource(TRecvFolderSource{nullptr, nullptr});
    // Other tips the main view may raise go with the middleware.
    for (HWND h = ThreadWindow(L"CFireWallTipDlg"); h; h = ThreadWindow(L"CFireWallTipDlg"))
        DestroyWindow(h);
    FreeVerAde();
}

// Each statistics report checks the network from the monitor module's figures: a sent loss of 45 per cent
// tells the user that the network is poor.
TEST_F(MsgRecverTest, AStatisticsReportChecksTheNetwork)
{
    // The monitor is a local object handed over by address, so it must stay alive until
    // SetMonitorForTest(nullptr) below.
    conftest::CLossMonitor monitor(ZQVMT_STAT_VIDEO_LOSS_SEND1, 45);
    CVideoCtrlLogic::SetMonitorForTest(&monitor);
    CConfNoticeLog::SetCallLossSource(nullptr);
    // The log is one shared instance; lines from other tests would upset the count of one.
    CConfNoticeLog::Instance().Clear();
    std::vector<TSeen> sent, posted;
    Notify(MTC_UI_STATISTIC_INFO_NTF, 0, 0, &sent, &posted);
    // The lines are copied out first, so clearing the log and withdrawing the monitor come before
    // the assertions. A failed ASSERT leaves the test at once and would otherwise skip both.
    const std::vector<CUIString> lines = CConfNoticeLog::Instance().GetLines();
    CConfNoticeLog::Instance().Clear();
    CVideoCtrlLogic::SetMonitorForTest(nullptr);
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::wstring::npos,
              std::wstring(static_cast<const wchar_t*>(lines[0])).find(English(L"STRING_POOR_NET_EFFECT_AV")));
}

namespace {

// Set by the thread that runs the query and compared with the test's own thread id, as with the
// folder measurement.
volatile DWORD g_dwFirewallThread = 0;
// The answer AnswerFirewall gives, chosen per row before the notification: 0 must bring no tip, 1
// must bring one.
int g_nFirewallBlocking = 0;
int AnswerFirewall()
{
    g_dwFirewallThread = GetCurrentThreadId();
    return g_nFirewallBlocking;
}

}  // namespace

// The firewall is asked beside the window once the main view is up; its tip,
// owned by the main window, shows when the answer says it may block.
TEST_F(MsgRecverTest, TheFirewallIsAskedBesideTheWindowAndItsTipFollowsTheAnswer)
{
    ASSERT_NE(0, InitVerAde());
    IMtcConfig* pConfig = GetConfigPtr();
    ASSERT_NE(nullptr, pConfig);
    ASSERT_EQ(1, pConfig->GetFireWallTipMode()) << "the tip is wanted by default";
    SetFirewallQuery(AnswerFirewall);
    // The folder check answers with WM_APP + 0x607 after the same notification, so the pump has to
    // wait for this number; the other one says nothing about the tip.
    const UINT uAnswer = WM_APP + 0x608;  // the firewall's answer to the receiver
    struct
    {
        int nBlocking;
        bool bTip;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nBlocking);
        g_nFirewallBlocking = c.nBlocking;
        g_dwFirewallThread = 0;
        std::vector<TSeen> sent, posted;
        Notify(MTC_UI_SWITCH_TO_MAIN_UI_SUCCESS, 0, 0, &sent, &posted);
        ASSERT_TRUE(PumpUntilRecverGets(uAnswer));
        EXPECT_NE(0u, g_dwFirewallThread);
        EXPECT_NE(GetCurrentThreadId(), g_dwFirewallThread) << "the firewall is asked beside the window";
        HWND hTip = ThreadWindow(L"CFireWallTipDlg");
        EXPECT_EQ(c.bTip, hTip != nullptr);
        if (hTip)
        {
            EXPECT_EQ(m_hMain, GetWindow(hTip, GW_OWNER));
            EXPECT_TRUE(IsWindowVisible(hTip));
        }
        // The search is repeated after every DestroyWindow until none is left, so a tip from this
        // row can't be taken for one raised by the next.
        for (HWND h = ThreadWindow(L"CFireWallTipDlg"); h; h = ThreadWindow(L"CFireWallTipDlg"))
            DestroyWindow(h);
    }
    // As with the folder source, the replaced query is removed so that it doesn't answer for later
    // tests.
    SetFirewallQuery(nullptr);
    FreeVerAde();
}
