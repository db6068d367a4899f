// The platform-account receiver: refusal codes to texts, the DNS flush, token refusals sent or posted, the
// settings files brought to UTF-16 LE, the account validation's work and the device set-up after it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ValidateAccountInfo.h"
#include "ZqvMtLogin.h"
#include "chat/FaceContainerDlg.h"
#include "chat/RecentFaceDlg.h"
#include "conference/ConfdeskDlg.h"
#include "mainframe/MtcSeam.h"
#include "receiver/PivraMsgRecver.h"
#include "receiver/RecverInstance.h"
#include "system/AppPaths.h"
#include "system/TextHelpers.h"
#include "RecverTestKit.h"

namespace rk = recvkit;

namespace {

// Reset in SetUp and again before each account refusal, so a case reads exactly 0 or 1 and never a
// sum over earlier cases.
int g_nDnsFlushes = 0;
bool CountingFlush()
{
    ++g_nDnsFlushes;
    return true;
}

// Records the device set-up's calls and the thread they came on.
class CDeviceSeam : public IMtcSeam
{
public:
    void MuteLocalMic(int) override { Note("MuteLocalMic"); }
    void MuteLocalSpeaker(int) override { Note("MuteLocalSpeaker"); }
    // This query is not noted in the list. Its 40 shows up again as "UpdateInputVol 40", which
    // proves that the set-up hands back the volume it has just read.
    int GetInputVol() override { return 40; }
    void UpdateInputVol(int nVol) override { Note("UpdateInputVol " + std::to_string(nVol)); }
    void CameraGetParamReq() override { Note("CameraGetParamReq"); }
    // Both lists grow together, so entry i of m_threads belongs to entry i of m_calls.
    void Note(const std::string& str)
    {
        m_calls.push_back(str);
        m_threads.push_back(GetCurrentThreadId());
    }
    std::vector<std::string> m_calls;
    std::vector<DWORD> m_threads;
};

// The text "<missing>" keeps an absent file apart from an empty one, which gives "". Sharing is
// for reading alone, so a file that someone still holds open for writing also comes back as
// "<missing>".
std::string ReadBytes(const std::wstring& strPath)
{
    HANDLE h = CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string str(GetFileSize(h, nullptr), '\0');
    DWORD dwRead = 0;
    if (!str.empty())
        ReadFile(h, &str[0], static_cast<DWORD>(str.size()), &dwRead, nullptr);
    CloseHandle(h);
    return str;
}

void WriteBytes(const std::wstring& strPath, const std::string& strBytes)
{
    HANDLE h = CreateFileW(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // A failed ASSERT leaves this helper but not the test that called it. The test is marked as
    // failed and runs on with the file as it was.
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD dwWritten = 0;
    WriteFile(h, strBytes.data(), static_cast<DWORD>(strBytes.size()), &dwWritten, nullptr);
    CloseHandle(h);
}

// FF FE, the text's code units in little-endian order, and the final zero unit.
std::string Utf16File(const std::wstring& strText)
{
    std::string str = "\xFF\xFE";
    for (wchar_t ch : strText)
    {
        // The low byte goes first: U+5F20 becomes 20 5F. Both casts are needed because wchar_t has
        // two bytes here and the string takes one at a time.
        str += static_cast<char>(ch & 0xFF);
        str += static_cast<char>((ch >> 8) & 0xFF);
    }
    // The count constructor is needed here: appending the literal "\0\0" would add nothing, as it
    // ends at its first zero.
    str += std::string(2, '\0');
    return str;
}

// The interface language the receiver is told through TestLanguage. 0x0409 is US English.
unsigned short g_wLanguage = 0x0409;
unsigned short TestLanguage() { return g_wLanguage; }

class PivraMsgRecverTest : public ::testing::Test
{
protected:
    // The main logic and its fake window come before the receiver, whose handlers report to that
    // window. The replaceable sources are set last, before a test sends its first notification.
    void SetUp() override
    {
        rk::UseEnglishTexts();
        m_hMain = rk::MakeFakeWindow(L"PivraTestMain");
        g_pMainLogic = new CMainLogic();
        g_pMainLogic->SetMainWnd(m_hMain);
        m_hRecver = CPivraMsgRecver::Instance()->Create(nullptr, L"CPivraMsgRecver", RECVER_WND_STYLE,
                                                         RECVER_WND_EXSTYLE);
        ASSERT_NE(nullptr, m_hRecver);
        CPivraMsgRecver::SetDnsFlushSource(CountingFlush);
        CPivraMsgRecver::SetUiLanguageSource(TestLanguage);
        g_nDnsFlushes = 0;
        SetMtcSeam(&m_seam);
        TakeStandInCalls();
    }
    void TearDown() override
    {
        // m_seam is a member of the fixture and dies with it, so the global pointer to it must be
        // cleared first. The face windows are released too, because later tests ask HasInstance
        // and expect a fresh start.
        SetMtcSeam(nullptr);
        CPivraMsgRecver::SetDnsFlushSource(nullptr);
        CPivraMsgRecver::SetUiLanguageSource(nullptr);
        CPivraMsgRecver::DestroyInstance();
        CFaceContainerDlg::DestroyInstance();
        CRecentFaceDlg::DestroyInstance();
        delete g_pMainLogic;
        g_pMainLogic = nullptr;
        DestroyWindow(m_hMain);
    }
    // Sends one notification and splits what the main window got. SendMessageW runs the handler at
    // once on this thread, so whatever is in Seen afterwards was sent from inside it; the rest
    // still waits in the queue and is drained as posted. A posted text is read through its pointer
    // after the handler has returned, so the receiver must keep that text alive.
    void Notify(UINT uId, WPARAM wParam, LPARAM lParam, std::vector<rk::TSeen>* pSent, std::vector<rk::TSeen>* pPosted)
    {
        rk::Seen().clear();
        SendMessageW(m_hRecver, uId, wParam, lParam);
        *pSent = rk::Seen();
        *pPosted = rk::DrainPosted(m_hMain);
    }
    // The user's data in the test's own folder, the signed-in account demo1.
    static void SignInAsDemo1(rk::CTempFolder& folder)
    {
        // Both settings made here are process-wide and TearDown does not undo them. A test that
        // calls this function puts back an empty account source and an empty folder at its end.
        RedirectAppDataDir(folder.Path(L"").c_str());
        TAppAccountSource source = {};
        source.getSelfAccount = [](CUIString* pAccount) {
            *pAccount = L"demo1";
            return true;
        };
        SetAppAccountSource(source);
    }
    HWND m_hMain = nullptr;
    HWND m_hRecver = nullptr;
    CDeviceSeam m_seam;
};

}  // namespace

// Each code goes through the handler by itself and must give exactly two posted messages, the text
// first and the failure second. The codes without a text of their own, here 12345 and 22004, share
// the general failure text, and these are the cases that flush the DNS cache. 60000 has its own
// text and so does not flush.
TEST_F(PivraMsgRecverTest, AccountRefusalPostsTheCodesTextThenTheFailure)
{
    struct
    {
        int32_t nCode;
        const wchar_t* pszKey;
        bool bFlushDns;
    } cases[] = {
        {22000, L"STRING_WRONG_LOGIN_INFO", false},   {22001, L"STRING_ACCOUNT_NO_EXSIT", false},
        {22002, L"STRING_WRONG_PSW", false},          {22003, L"STRING_NO_LOGIN_RIGHT", false},
        {22005, L"STRING_SERVER_MAINTAINING", false}, {22006, L"STRING_NO_ROAM", false},
        {21000, L"STRING_CONNECT_SVR_TIME_OUT", false}, {60000, L"STRING_LOGIN_ERROR", false},
        {12345, L"STRING_LOGIN_FAIL", true},          {22004, L"STRING_LOGIN_FAIL", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "code " << c.nCode);
        // The code sits at byte 8 of the platform's refusal record.
        TZqvApsError tErr = {};
        // The type is the same in every case, so a text that changes from case to case can come
        // from dwErrCode alone.
        tErr.dwType = 7;
        tErr.dwErrCode = static_cast<u32>(c.nCode);
        g_nDnsFlushes = 0;
        std::vector<rk::TSeen> sent, posted;
        Notify(MTC_UI_VALID_ACCOUNT_NACK, reinterpret_cast<WPARAM>(&tErr), 0x55, &sent, &posted);
        EXPECT_TRUE(sent.empty());
        ASSERT_EQ(2u, posted.size());
        EXPECT_EQ(static_cast<UINT>(WM_LOGIN_ERROR_TEXT), posted[0].uMsg);
        EXPECT_EQ(rk::English(c.pszKey), posted[0].strText);
        EXPECT_EQ(0, posted[0].lParam);
        EXPECT_EQ(static_cast<UINT>(WM_LOGIN_FAILED), posted[1].uMsg);
        // The record's address travels on as the number in wParam and is compared as such; lParam
        // passes through unchanged, here 0x55.
        EXPECT_EQ(reinterpret_cast<WPARAM>(&tErr), posted[1].wParam) << "non-zero: the refusal's own text stands";
        EXPECT_EQ(0x55, posted[1].lParam);
        EXPECT_EQ(c.bFlushDns ? 1 : 0, g_nDnsFlushes);
    }
}

// Known codes have their text posted, others have the record's own description sent, and in
// neither case does WM_LOGIN_FAILED follow. The set of known codes is smaller than for the account
// refusal: 22003 has a text there but falls back to the description here.
TEST_F(PivraMsgRecverTest, TokenRefusalPostsKnownTextsAndSendsThePlatformsOwn)
{
    struct
    {
        int32_t nCode;
        const wchar_t* pszKey;  // null: the record's own description, sent
    } cases[] = {
        {22002, L"STRING_WRONG_PSW"},
        {22001, L"STRING_ACCOUNT_NO_EXSIT"},
        {22005, L"STRING_SERVER_MAINTAINING"},
        {22000, L"STRING_WRONG_LOGIN_INFO"},
        {22003, nullptr},
        {0, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "code " << c.nCode);
        // The description starts at byte 0 and the code takes the four bytes from 264. Zero
        // filling ends the text.
        char achRecord[272] = {};
        strcpy(achRecord, "Token expired, log in again");
        memcpy(achRecord + 264, &c.nCode, sizeof(c.nCode));
        std::vector<rk::TSeen> sent, posted;
        Notify(MTC_UI_GET_PLATFORM_ACCOUNT_TOKEN_NACK, reinterpret_cast<WPARAM>(achRecord), 0, &sent, &posted);
        // The list that should hold the message is chosen by the case, and the other one must stay
        // empty, so a text delivered the wrong way fails.
        const std::vector<rk::TSeen>& got = c.pszKey ? posted : sent;
        ASSERT_EQ(1u, got.size()) << "no login failure follows";
        EXPECT_TRUE((c.pszKey ? sent : posted).empty());
        EXPECT_EQ(static_cast<UINT>(WM_LOGIN_ERROR_TEXT), got[0].uMsg);
        EXPECT_EQ(c.pszKey ? rk::English(c.pszKey) : std::wstring(L"Token expired, log in again"), got[0].strText);
    }
    // The platform's own description is GBK on every machine.
    {
        char achRecord[272] = {};
        // Sixteen bytes that make eight characters. Read in a Western code page they would give
        // sixteen, so the comparison fails if the machine's own code page is used.
        strcpy(achRecord, "\xC6\xBD\xCC\xA8\xD5\xCB\xBA\xC5\xC1\xEE\xC5\xC6\xCE\xDE\xD0\xA7");
        int32_t nGbkCode = 20203;
        memcpy(achRecord + 264, &nGbkCode, sizeof(nGbkCode));
        std::vector<rk::TSeen> sent, posted;
        Notify(MTC_UI_GET_PLATFORM_ACCOUNT_TOKEN_NACK, reinterpret_cast<WPARAM>(achRecord), 0, &sent, &posted);
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(std::wstring(L"\x5E73\x53F0\x8D26\x53F7\x4EE4\x724C\x65E0\x6548"), sent[0].strText);
    }
    // A description that fills its field is cut, not read past.
    char achFull[272];
    // No zero ends the text inside its 264 bytes. The code 1 is stored as 01 00 00 00, so the
    // first zero is at byte 265 and an unbounded read would give 265 characters. The expected 263
    // is the field's size less one for the terminator. Code 1 has no known text, which leads to
    // the description.
    memset(achFull, 'x', sizeof(achFull));
    int32_t nCode = 1;
    memcpy(achFull + 264, &nCode, sizeof(nCode));
    std::vector<rk::TSeen> sent, posted;
    Notify(MTC_UI_GET_PLATFORM_ACCOUNT_TOKEN_NACK, reinterpret_cast<WPARAM>(achFull), 0, &sent, &posted);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(263u, sent[0].strText.size());
}

// Each case writes the file, converts it and compares the result byte for byte. The return value
// tells whether the file was rewritten, so it is false both for a file already in UTF-16 LE and
// for a missing one. The new content passes through a ".new" file beside the old one, which must
// be gone afterwards.
TEST_F(PivraMsgRecverTest, IniFilesBecomeUtf16ByTheirOwnMarkThroughANewFile)
{
    rk::CTempFolder folder(L"ini");
    const std::wstring strPath = folder.Path(L"config.ini");
    // 24 bytes: two for the mark, twenty for the ten characters and two for the final zero unit.
    const std::string strUtf16 = Utf16File(L"[A]\r\nk=v\r\n").substr(0, 2 + 2 * 11);
    struct
    {
        const char* pszCase;
        bool bExists;
        // The case with a zero byte gives its length, since a plain literal would end at that
        // zero: ten bytes of text, the zero and "junk" make 15.
        std::string strBefore;
        bool bRewritten;
        // An empty file still becomes four bytes, the mark and the zero unit, while a missing one
        // is not created.
        std::string strAfter;
    } cases[] = {
        {"ANSI", true, "[Font]\r\nName=Arial\r\n", true, Utf16File(L"[Font]\r\nName=Arial\r\n")},
        {"UTF-16 LE", true, strUtf16, false, strUtf16},
        {"UTF-8 with its mark", true, "\xEF\xBB\xBF[User]\r\nName=\xE5\xBC\xA0\xE4\xB8\x89\r\n", true,
         Utf16File(L"[User]\r\nName=\u5F20\u4E09\r\n")},
        {"empty", true, "", true, Utf16File(L"")},
        {"cut at a zero byte", true, std::string("[A]\r\nk=1\r\n\0junk", 15), true, Utf16File(L"[A]\r\nk=1\r\n")},
        {"missing", false, "", false, "<missing>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        // Without this the "missing" case would find the file of the case before it.
        DeleteFileW(strPath.c_str());
        if (c.bExists)
            WriteBytes(strPath, c.strBefore);
        EXPECT_EQ(c.bRewritten, CPivraMsgRecver::ConvertIniToUnicode(strPath.c_str()));
        EXPECT_EQ(c.strAfter, ReadBytes(strPath));
        EXPECT_EQ("<missing>", ReadBytes(strPath + L".new")) << "no new file is left behind";
    }
    // A file without a mark is GBK, as earlier versions wrote it, on every machine.
    WriteBytes(strPath, "[U]\r\nn=\xD5\xC5\xC8\xFD\r\n");
    EXPECT_TRUE(CPivraMsgRecver::ConvertIniToUnicode(strPath.c_str()));
    // The four bytes D5 C5 C8 FD are two characters in GBK; a Western code page would make four of
    // them.
    EXPECT_EQ(Utf16File(L"[U]\r\nn=\u5F20\u4E09\r\n"), ReadBytes(strPath));
    // Bytes that are not GBK were written in this machine's own code page.
    if (GetACP() == 1252)
    {
        // E9 opens a two-byte character in GBK, but the carriage return after it cannot be its
        // second byte, so the text is refused as GBK. Code page 1252 reads E9 as U+00E9, and the
        // expected text holds on such machines alone.
        WriteBytes(strPath, "[U]\r\nn=caf\xE9\r\n");
        EXPECT_TRUE(CPivraMsgRecver::ConvertIniToUnicode(strPath.c_str()));
        EXPECT_EQ(Utf16File(L"[U]\r\nn=caf\u00E9\r\n"), ReadBytes(strPath));
    }
    // A new file that cannot be written leaves the old one whole.
    const std::string strOld = "[Font]\r\nName=Arial\r\n";
    WriteBytes(strPath, strOld);
    // A folder that already bears the new file's name makes creating that file fail, without
    // touching rights or disk space.
    ASSERT_TRUE(CreateDirectoryW((strPath + L".new").c_str(), nullptr));
    EXPECT_FALSE(CPivraMsgRecver::ConvertIniToUnicode(strPath.c_str()));
    EXPECT_EQ(strOld, ReadBytes(strPath));
    RemoveDirectoryW((strPath + L".new").c_str());
}

// PrepareUserIni gets the same GBK file under US English, Simplified Chinese, Traditional Chinese
// and Japanese, and the named sections must read back unchanged each time. It returns true when it
// converted the file and false when there was nothing to convert, even if it had to create the
// file.
TEST_F(PivraMsgRecverTest, SectionsOfEarlierVersionsStayWholeInEveryLanguage)
{
    rk::CTempFolder folder(L"lang");
    const std::wstring strPath = folder.Path(L"config.ini");
    // "忙碌" and "宋体" in GBK, as a Chinese version wrote them.
    const std::string strGbk =
        "[AutoMsg]\r\nText=\xC3\xA6\xC2\xB5\r\n[Font]\r\nName=\xCB\xCE\xCC\xE5\r\n[Start]\r\nFirstUse=0\r\n";
    for (unsigned short wLanguage : {0x0409, 0x0804, 0x0404, 0x0411})
    {
        SCOPED_TRACE(testing::Message() << "language " << wLanguage);
        // Written anew for each language, because the round before left the file in UTF-16 LE and
        // a second conversion would do nothing.
        WriteBytes(strPath, strGbk);
        EXPECT_TRUE(CPivraMsgRecver::PrepareUserIni(strPath.c_str(), wLanguage, L"AutoMsg", L"Font"));
        wchar_t szText[32] = {};
        // Windows reads an ini file as Unicode when it begins with the FF FE mark, so the
        // characters come back right on a machine with any code page.
        GetPrivateProfileStringW(L"AutoMsg", L"Text", L"", szText, 32, strPath.c_str());
        EXPECT_EQ(std::wstring(L"\x5FD9\x788C"), szText);
        GetPrivateProfileStringW(L"Font", L"Name", L"", szText, 32, strPath.c_str());
        EXPECT_EQ(std::wstring(L"\x5B8B\x4F53"), szText);
        // The default 7 differs from the stored 0, so a lost section cannot pass for a kept one.
        EXPECT_EQ(0, GetPrivateProfileIntW(L"Start", L"FirstUse", 7, strPath.c_str())) << "other sections stay";
        EXPECT_EQ("\xFF\xFE", ReadBytes(strPath).substr(0, 2));
    }
    // A file converted before is left as it is.
    ASSERT_FALSE(CPivraMsgRecver::PrepareUserIni(strPath.c_str(), 0x0409, L"AutoMsg", L"Font"));
    wchar_t szText[32] = {};
    GetPrivateProfileStringW(L"AutoMsg", L"Text", L"", szText, 32, strPath.c_str());
    EXPECT_EQ(std::wstring(L"\x5FD9\x788C"), szText);
    // A missing file is created empty, in UTF-16 LE.
    const std::wstring strLogin = folder.Path(L"login.ini");
    EXPECT_FALSE(CPivraMsgRecver::PrepareUserIni(strLogin.c_str(), 0x0409, L"UserName", nullptr));
    // Exactly two bytes: a file created here has no final zero unit, unlike an empty file that was
    // converted.
    EXPECT_EQ("\xFF\xFE", ReadBytes(strLogin));
}

TEST_F(PivraMsgRecverTest, MeetingServerAddressPrefersTheNumericAddress)
{
    struct
    {
        const char* pszHost;
        // Zero means no numeric address, and the host name is used. Otherwise the lowest byte
        // comes first: 0x0A32000A holds 0A 00 32 0A and reads 10.0.50.10.
        uint32_t dwIp;
        // Port 0 leaves out the colon and the number. Any other port is written, 443 too, and the
        // scheme stays http.
        int nPort;
        const wchar_t* pszUrl;
    } cases[] = {
        {"meet.example.com", 0, 8080, L"http://meet.example.com:8080"},
        {"meet.example.com", 0, 0, L"http://meet.example.com"},
        {"meet.example.com", 0x0A32000A, 443, L"http://10.0.50.10:443"},   // network byte order
        {"", 0x0100007F, 0, L"http://127.0.0.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(c.pszUrl), CPivraMsgRecver::MeetingServerUrl(c.pszHost, 132, c.dwIp, c.nPort));
}

// Follows one validation through its stages. Inside the dispatch the terminal type, the settings
// files and the meeting desk are made ready and the main window is told. The face windows wait
// until they are asked for, and the device calls wait in the receiver's own queue until it is
// pumped. A second validation then shows that nothing of the first login is carried over.
TEST_F(PivraMsgRecverTest, ValidationPreparesTheClientAndSetsTheDevicesAfterItsDispatch)
{
    // The user's settings in a data folder of the test's own, config.ini still in the local code page.
    rk::CTempFolder folder(L"ack");
    SignInAsDemo1(folder);
    // CreateDirectoryW makes one level at a time, so Users has to exist before the account's
    // folder.
    CreateDirectoryW(folder.Path(L"Users").c_str(), nullptr);
    CreateDirectoryW(folder.Path(L"Users\\demo1").c_str(), nullptr);
    WriteBytes(folder.Path(L"Users\\demo1\\config.ini"), "[AutoMsg]\r\nText=busy\r\n[Start]\r\nFirstUse=0\r\n");
    g_wLanguage = 0x0409;

    TValidateAccountInfo tReply = {};
    tReply.bMeetingRight = 1;
    tReply.bSatellite = 1;
    strcpy(tReply.tMeeting.achHost, "meeting.demo.velmora.com");
    tReply.tMeeting.nPort = 8080;
    // The login record that travels in lParam: the account name is read from byte 8 and the
    // password from byte 137, both ended by the zero filling.
    char achLogin[460] = {};
    strcpy(achLogin + 8, "demo1");
    strcpy(achLogin + 137, "Demo-123");

    std::vector<rk::TSeen> sent, posted;
    rk::Seen().clear();
    // The handler has finished when this returns, but what it posted to its own window has not run
    // yet. The checks up to PumpOwn rely on that gap.
    SendMessageW(m_hRecver, MTC_UI_VALID_ACCOUNT_ACK, reinterpret_cast<WPARAM>(&tReply),
                 reinterpret_cast<LPARAM>(achLogin));
    sent = rk::Seen();
    EXPECT_EQ(CUIString(L"statelliteVL"), GetTerminalType());
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(static_cast<UINT>(WM_UPDATE_SELF_INFO), sent[0].uMsg);
    EXPECT_TRUE(m_seam.m_calls.empty()) << "no device call while the notification is dispatched";
    const std::wstring strConfig = folder.Path(L"Users\\demo1\\config.ini");
    EXPECT_EQ("\xFF\xFE", ReadBytes(strConfig).substr(0, 2));
    EXPECT_EQ(0, GetPrivateProfileIntW(L"Start", L"FirstUse", 7, strConfig.c_str()));
    wchar_t szAutoMsg[16] = {};
    GetPrivateProfileStringW(L"AutoMsg", L"Text", L"", szAutoMsg, 16, strConfig.c_str());
    EXPECT_STREQ(L"busy", szAutoMsg) << "the section stays under an English interface";
    EXPECT_EQ("\xFF\xFE", ReadBytes(folder.Path(L"login.ini"))) << "a missing login.ini is made empty";

    // Asked before Instance, so that the desk is known to come from the notification and not from
    // this test.
    ASSERT_TRUE(CConfdeskDlg::HasInstance());
    CConfdeskDlg* pDesk = CConfdeskDlg::Instance();
    EXPECT_EQ(1, pDesk->GetRight());
    EXPECT_STREQ(L"demo1", pDesk->GetUserName());
    // Each character of the password as two hexadecimal digits.
    EXPECT_STREQ(L"440F8073C2368745", pDesk->GetEncodedPassword());
    // The reply was zeroed, so no numeric address replaces the host name. The path "/meeting" is
    // added after the port.
    EXPECT_STREQ(L"http://meeting.demo.velmora.com:8080/meeting", pDesk->GetServerUrl());
    EXPECT_FALSE(CFaceContainerDlg::HasInstance() && IsWindow(CFaceContainerDlg::Instance()->GetHWND()))
        << "the face windows wait for the main panel";
    EXPECT_FALSE(CRecentFaceDlg::HasInstance() && IsWindow(CRecentFaceDlg::Instance()->GetHWND()));
    // What the main panel's taking over runs.
    CPivraMsgRecver::PrepareFaceWindowsIfPending();
    ASSERT_TRUE(CFaceContainerDlg::HasInstance());
    EXPECT_TRUE(IsWindow(CFaceContainerDlg::Instance()->GetHWND()));
    EXPECT_EQ(WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
              GetWindowLongPtrW(CFaceContainerDlg::Instance()->GetHWND(), GWL_EXSTYLE) &
                  (WS_EX_TOPMOST | WS_EX_TOOLWINDOW));
    ASSERT_TRUE(CRecentFaceDlg::HasInstance());
    EXPECT_FALSE(IsWindowVisible(CRecentFaceDlg::Instance()->GetHWND()));
    TakeStandInCalls();
    // Nothing has pumped messages since the windows were made, so no timer can have fired yet.
    EXPECT_TRUE(CFaceContainerDlg::Instance()->BuiltinPage().IsLoadPending()) << "the faces load from their timers";
    EXPECT_TRUE(CFaceContainerDlg::Instance()->CustomPage().IsLoadPending());
    EXPECT_TRUE(CRecentFaceDlg::Instance()->IsLoadPending()) << "the recent faces load from their timer";

    // The set-up runs next on the UI thread, in its order.
    rk::PumpOwn(m_hRecver);
    // The order is part of the check, and 40 is what GetInputVol gave.
    EXPECT_EQ((std::vector<std::string>{"MuteLocalMic", "MuteLocalSpeaker", "UpdateInputVol 40", "CameraGetParamReq"}),
              m_seam.m_calls);
    for (DWORD dwThread : m_seam.m_threads)
        EXPECT_EQ(GetCurrentThreadId(), dwThread);

    // A second validation with no login record: an ordinary terminal, no user name or password.
    tReply.bSatellite = 0;
    tReply.tMeeting.nPort = 0;
    // The same desk is used again. Without a login record the user name and password must be
    // emptied, not kept from the first validation.
    SendMessageW(m_hRecver, MTC_UI_VALID_ACCOUNT_ACK, reinterpret_cast<WPARAM>(&tReply), 0);
    EXPECT_EQ(CUIString(L"ordinaryVL"), GetTerminalType());
    EXPECT_STREQ(L"", pDesk->GetUserName());
    EXPECT_STREQ(L"", pDesk->GetEncodedPassword());
    EXPECT_STREQ(L"http://meeting.demo.velmora.com/meeting", pDesk->GetServerUrl());
    rk::PumpOwn(m_hRecver);
    // Four calls from each of the two validations.
    EXPECT_EQ(8u, m_seam.m_calls.size()) << "a new set-up per validation";

    // Log-out forgets what the meeting program was told.
    pDesk->SetPassword(L"Demo-123");
    pDesk->LogOut();
    EXPECT_STREQ(L"", pDesk->GetEncodedPassword());
    EXPECT_STREQ(L"", pDesk->GetUserName());
    EXPECT_EQ(0, pDesk->GetRight());
    SetAppAccountSource(TAppAccountSource());
    RedirectAppDataDir(CUIString());
}

// Two ways to the same windows. First the queue is pumped and the posted request makes them; then
// they are used before it arrives, and the use makes them on the spot. The late request must then
// find them there and make no second pair.
TEST_F(PivraMsgRecverTest, FaceWindowsQueuedAtTheLoginsEndAreMadeAfterItOrAtTheirFirstUse)
{
    rk::CTempFolder folder(L"faces");
    SignInAsDemo1(folder);
    TValidateAccountInfo tReply = {};
    // The validation marks the face windows as wanted and QueueFaceWindows stands for the login's
    // end. Both rounds need the two calls in this order.
    auto validate = [&] {
        SendMessageW(m_hRecver, MTC_UI_VALID_ACCOUNT_ACK, reinterpret_cast<WPARAM>(&tReply), 0);
        CPivraMsgRecver::QueueFaceWindows();
    };
    auto made = [](HWND hWnd) { return hWnd && IsWindow(hWnd); };

    validate();
    // HasInstance comes first so that the check does not bring the window about itself.
    EXPECT_FALSE(CFaceContainerDlg::HasInstance() && made(CFaceContainerDlg::Instance()->GetHWND()))
        << "the login does not wait for the face windows";
    rk::PumpOwn(m_hRecver);
    ASSERT_TRUE(made(CFaceContainerDlg::Instance()->GetHWND()));
    EXPECT_EQ(WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
              GetWindowLongPtrW(CFaceContainerDlg::Instance()->GetHWND(), GWL_EXSTYLE) &
                  (WS_EX_TOPMOST | WS_EX_TOOLWINDOW));
    ASSERT_NE(nullptr, CRecentFaceDlg::Existing());
    EXPECT_TRUE(made(CRecentFaceDlg::Existing()->GetHWND()));
    EXPECT_FALSE(IsWindowVisible(CRecentFaceDlg::Existing()->GetHWND()));

    // A use before the posted messages come: both are made at once, once.
    CFaceContainerDlg::DestroyInstance();
    CRecentFaceDlg::DestroyInstance();
    validate();
    // Asking for the recent faces is the first use. It makes the picker as well, which is why the
    // picker is checked below without having been asked for.
    CRecentFaceDlg* pRecent = CRecentFaceDlg::Existing();
    ASSERT_NE(nullptr, pRecent);
    const HWND hRecent = pRecent->GetHWND();
    EXPECT_TRUE(made(hRecent));
    ASSERT_TRUE(CFaceContainerDlg::HasInstance());
    const HWND hPicker = CFaceContainerDlg::Instance()->GetHWND();
    EXPECT_TRUE(made(hPicker)) << "the picker's pages give the faces' paths";
    EXPECT_TRUE(CFaceContainerDlg::Instance()->BuiltinPage().IsLoadPending());
    rk::PumpOwn(m_hRecver);
    // The request posted by the second validate has now run. Equal handles show that it did not
    // replace the windows.
    EXPECT_EQ(hPicker, CFaceContainerDlg::Instance()->GetHWND());
    EXPECT_EQ(hRecent, CRecentFaceDlg::Existing()->GetHWND());
    SetAppAccountSource(TAppAccountSource());
    RedirectAppDataDir(CUIString());
}

TEST_F(PivraMsgRecverTest, PasswordAnswersShowTheirTexts)
{
    std::vector<rk::TSeen> sent, posted;
    g_pMainLogic->ClearPopNotices();
    Notify(MTC_UI_MODIFY_PWD_ACK, 0, 0, &sent, &posted);
    ASSERT_EQ(1u, g_pMainLogic->GetPopNotices().size());
    EXPECT_EQ(rk::English(L"STRING_MODIFY_PSW_SUCC"), std::wstring(g_pMainLogic->GetPopNotices()[0].strText));
    EXPECT_EQ(rk::English(L"STRING_SYS_MSG"), std::wstring(g_pMainLogic->GetPopNotices()[0].strTitle));
    EXPECT_EQ(2, g_pMainLogic->GetPopNotices()[0].nPopType);
    EXPECT_EQ(3000, g_pMainLogic->GetPopNotices()[0].nStayMs);

    // Without a find-password window the reset answers show nothing.
    static int s_nShown = 0;
    // The lambda captures nothing, so it counts in a static variable. Both reset answers go in
    // while no find-password window exists, and the count must stay 0.
    CPivraMsgRecver::SetFindPwdResultSink([](const wchar_t*, bool) { ++s_nShown; });
    char achRecord[268] = {};
    Notify(MTC_UI_FIND_PWD_NACK, reinterpret_cast<WPARAM>(achRecord), 0, &sent, &posted);
    Notify(MTC_UI_FIND_PWD_ACK, 0, 0, &sent, &posted);
    EXPECT_EQ(0, s_nShown);
    CPivraMsgRecver::SetFindPwdResultSink(nullptr);
}

// The names are looked up in the running test program itself, so they must be exported from it
// undecorated. Each command is then called without arguments, and the case passes once it returns;
// its effect is not checked.
TEST_F(PivraMsgRecverTest, ConsoleCommandsAreExportedByName)
{
    HMODULE hExe = GetModuleHandleW(nullptr);
    for (const char* pszName : {"enablemeeting", "enablecalltel"})
    {
        FARPROC pfn = GetProcAddress(hExe, pszName);
        ASSERT_NE(nullptr, pfn) << pszName;
        reinterpret_cast<void (*)()>(reinterpret_cast<void*>(pfn))();
    }
}
