// A host logged in through the middleware's exports on a simulated platform
// whose world holds more than accounts: the portrait server's users and
// pictures, resolved and fetched one after another, and an API server that
// refuses the account token with a description in GBK.
#include "TinyDnsServer.h"
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "IMtcPicManager.h"
#include "LoginTestSupport.h"
#include "Picture.h"
#include "StrConv.h"
#include "VerAde.h"
#include "ZqvDns.h"
#include "ZqvSim.h"
#include "ZqvSimLogin.h"
#include "ZqvSimServices.h"
#include "config/ConfigFiles.h"
#include "login/LoginLog.h"
#include "loginmgr/LoginMsg.h"
#include "loginmgr/LoginRecords.h"
#include "system/MtcPaths.h"

namespace
{
void QuietLoginLog(const wchar_t*) {}

std::vector<std::string> SimCallsStarting(const char* prefix)
{
    std::vector<std::string> v;
    char sz[1024];
    for (uint32_t i = 0; i < ZqvSim_GetCallCount(); ++i)
        if (ZqvSim_GetCall(i, sz, sizeof(sz)) >= 0 && strncmp(sz, prefix, strlen(prefix)) == 0)
            v.push_back(sz);
    return v;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Logged in as alice on the world of the fixture, with the configuration in a
// folder of the test and names resolved by a DNS server of the test.
class PlatformTextsLogin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldSink = SetLoginLogSink(QuietLoginLog);
        m_dir = MakeLoginTestFolder(L"platformtexts");
        CConfigFiles::Redirect(m_dir.c_str(), (m_dir + L"user\\").c_str());
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        ClearSeen();
        ZqvSim_Reset();
        ZqvSim_ResetLogin();
    }
    void TearDown() override
    {
        if (m_bInit)
        {
            LogOutVerAde();
            PumpUntil([] { return !IsImConnected(); }, 2000);
            FreeVerAde();
        }
        ZqvSim_WaitIdle(2000);
        PumpFor(20);
        ZqvDnsSetOptions(0, 0);
        dns.Stop();
        WSACleanup();
        ZqvSim_ResetLogin();
        ZqvSim_Reset();
        CConfigFiles::Redirect(L"", L"");
        RemoveLoginTestFolder(m_dir);
        SetLoginLogSink(m_oldSink);
    }
    void LogIn(const wchar_t* pszWorld, bool bWaitConnected = true)
    {
        ASSERT_EQ(1, ZqvSim_LoadLoginWorld((std::wstring(VELMORA_TEST_DATA) + L"\\" + pszWorld).c_str()));
        ASSERT_TRUE(dns.Start());
        // The test's server always answers: a short time-out only loses answers on a loaded machine.
        ZqvDnsSetOptions(dns.Port(), 5000);
        ASSERT_NE(0, InitVerAde());
        m_bInit = true;
        for (int nKind : {1, 3, 6})
            ASSERT_NE(nullptr, SetNotifyWnd(nKind, KindWindow(nKind)));
        ASSERT_TRUE(PumpUntil([] { return CountSeen(12002) > 0; }, 5000)) << "the SDK never connected";
        IMtcConfig* pConfig = GetConfigPtr();
        ASSERT_NE(nullptr, pConfig);
        pConfig->SetAutoLogin(0);
        pConfig->SetServerAddrList({CUIString(L"127.8.0.1")});
        pConfig->SetDNSServerType(1);
        pConfig->SetDNSServerAddr(CUIString(L"127.0.0.1"));
        TLoginUserInfo record;
        memset(&record, 0, sizeof(record));
        strcpy(record.achNum, "alice");
        strcpy(record.achPwd, "Secret-1");
        ASSERT_EQ(1, Login(&record));
        if (bWaitConnected)
            ASSERT_TRUE(PumpUntil([] { return IsImConnected() && IsPivraConnected(); }, 5000));
    }

    CTinyDnsServer dns;
    std::wstring m_dir;
    bool m_bInit = false;
    LoginLogSink m_oldSink = nullptr;
};

struct TPortraitUser
{
    const wchar_t* id;
    const wchar_t* stamp;
};
const TPortraitUser kUsers[] = {
    {L"e2e-pa", L"1544000000001"},   // on a dotted host
    {L"e2e-pb", L"1544000000002"},   // these two on one host name
    {L"e2e-pc", L"1544000000003"},
};

void ForgetPortraits()
{
    for (const TPortraitUser& u : kUsers)
    {
        DeleteFileW((std::wstring(GetPicDir()) + u.id + L".jpg").c_str());
        WritePrivateProfileStringW(L"PicFlag", u.id, nullptr, (std::wstring(GetPicDir()) + L"PicFlags.ini").c_str());
    }
}
}

TEST_F(PlatformTextsLogin, PortraitsOfTheWorldArriveOneAfterAnotherThroughTheExports)
{
    dns.names["pic.velmora-test.com"] = 127 | (8 << 8) | (0 << 16) | (9 << 24);
    ForgetPortraits();
    LogIn(L"portrait_world.json");
    if (HasFatalFailure())
        return;
    IMtcPicManager* pics = GetPicManagerPtr();
    ASSERT_NE(nullptr, pics);
    // The platform API answer of the login makes the portrait service ready.
    ASSERT_TRUE(PumpUntil([] { return !SimCallsStarting("ZqvMt_SetPortraitPathCmd").empty(); }, 5000));

    ASSERT_EQ(1, ZqvSim_RaiseUserInfo("e2e-pa,e2e-pb,e2e-pc"));
    // A user may be told twice (asked twice, below): wait for each one's stamp.
    ASSERT_TRUE(PumpUntil(
        [] {
            std::wstring ini = std::wstring(GetPicDir()) + L"PicFlags.ini";
            for (const TPortraitUser& u : kUsers)
            {
                wchar_t sz[32] = {};
                GetPrivateProfileStringW(L"PicFlag", u.id, L"", sz, 32, ini.c_str());
                if (wcscmp(sz, u.stamp) != 0)
                    return false;
            }
            return CountSeen(MTC_UI_GET_USER_PORTRAIT_NTF_IND) >= 3;
        },
        10000))
        << CountSeen(MTC_UI_GET_USER_PORTRAIT_NTF_IND) << " portraits told";
    EXPECT_EQ(1, dns.Asked("pic.velmora-test.com")) << "one resolution for the two users on the host name";
    // The detail query may meanwhile report these users again, or others: a
    // dotted address reported twice before its download ends is asked twice.
    std::vector<std::string> all = SimCallsStarting("ZqvMt_GetUserPortraitReq"), reqs;
    std::string strAll;
    for (const std::string& r : all)
    {
        strAll += r + "\n";
        if (r.find("/p/e2e-p") != std::string::npos && std::find(reqs.begin(), reqs.end(), r) == reqs.end())
            reqs.push_back(r);
    }
    ASSERT_EQ(3u, reqs.size()) << strAll;
    // The first request goes to the dotted host at once; the two on the host
    // name wait for its address and go there, port and path kept.
    EXPECT_NE(std::string::npos, reqs[0].find("http://127.8.0.9:8080/p/e2e-pa/")) << reqs[0];
    EXPECT_NE(std::string::npos, reqs[1].find("http://127.8.0.9:8080/p/e2e-pb/1544000000002")) << reqs[1];
    EXPECT_NE(std::string::npos, reqs[2].find("http://127.8.0.9:8080/p/e2e-pc/1544000000003")) << reqs[2];
    for (const TSeen& s : Seen())
        if (s.uId == MTC_UI_GET_USER_PORTRAIT_NTF_IND)
            EXPECT_EQ(3, s.nKind) << "portraits are told to the contacts window";

    std::wstring dir = std::wstring(GetPicDir());
    for (const TPortraitUser& u : kUsers)
    {
        EXPECT_TRUE(Exists(dir + u.id + L".jpg")) << "no picture of " << u.id;
        wchar_t sz[32] = {};
        GetPrivateProfileStringW(L"PicFlag", u.id, L"", sz, 32, (dir + L"PicFlags.ini").c_str());
        EXPECT_STREQ(u.stamp, sz);
    }
    CPicture* pa = pics->GetUserPortrait(CUIString(L"e2e-pa"));
    ASSERT_NE(pics->GetDefaultPic(), pa);
    EXPECT_EQ(2, pa->GetWidth());

    // A picture that does not decode is deleted and the default stands in.
    HANDLE h = CreateFileW((dir + L"e2e-pc.jpg").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD dw = 0;
    WriteFile(h, "not a picture", 13, &dw, nullptr);
    CloseHandle(h);
    EXPECT_EQ(pics->GetDefaultPic(), pics->GetUserPortrait(CUIString(L"e2e-pc")));
    EXPECT_FALSE(Exists(dir + L"e2e-pc.jpg"));

    // Log-out forgets the service and the pictures, not the files.
    EXPECT_NE(0, LogOutVerAde());
    ASSERT_TRUE(PumpUntil([] { return !IsImConnected(); }, 2000));
    size_t nBefore = SimCallsStarting("ZqvMt_GetUserPortraitReq").size();
    pics->UpdateUserPortrait(CUIString(L"e2e-pb"), CUIString(L"http://127.8.0.9:8080/p/e2e-pb/1544000000009"));
    PumpFor(50);
    EXPECT_EQ(nBefore, SimCallsStarting("ZqvMt_GetUserPortraitReq").size()) << "no download after the log-out";
    EXPECT_TRUE(Exists(dir + L"e2e-pa.jpg"));
    EXPECT_TRUE(Exists(dir + L"e2e-pb.jpg"));
    ForgetPortraits();
}

TEST_F(PlatformTextsLogin, TokenRefusalCarriesItsDescriptionAsGbkWhateverTheCodePage)
{
    LogIn(L"token_world.json", false);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(PumpUntil([] { return CountSeen(MTC_UI_GET_PLATFORM_ACCOUNT_TOKEN_NACK) > 0; }, 5000));
    const TSeen* pNack = nullptr;
    for (const TSeen& s : Seen())
        if (s.uId == MTC_UI_GET_PLATFORM_ACCOUNT_TOKEN_NACK)
            pNack = &s;
    ASSERT_NE(nullptr, pNack);
    EXPECT_EQ(6, pNack->nKind) << "the refusal goes to the account window";
    ASSERT_EQ(272u, pNack->record.size());
    int32_t nCode = 0;
    memcpy(&nCode, pNack->record.data() + 264, sizeof(nCode));
    EXPECT_EQ(20203, nCode);
    // The same bytes under 936, 1252 and 932.
    const char kGbk[] = "\xC6\xBD\xCC\xA8\xD5\xCB\xBA\xC5\xC1\xEE\xC5\xC6\xCE\xDE\xD0\xA7";
    EXPECT_EQ(std::string(kGbk), std::string(pNack->record.c_str()));
    wchar_t szText[64] = {};
    CopyGbkToTChar(pNack->record.c_str(), szText, 64);
    EXPECT_STREQ(L"\x5E73\x53F0\x8D26\x53F7\x4EE4\x724C\x65E0\x6548", szText);
}

// The own portrait is filed under the user id of the own account record
// that the contact module keeps, not under the login name.
TEST_F(PlatformTextsLogin, OwnPortraitUploadIsFiledUnderTheOwnAccountsUserId)
{
    LogIn(L"portrait_world.json");
    if (HasFatalFailure())
        return;
    IMtcPicManager* pics = GetPicManagerPtr();
    IMtcContact* pContact = GetContactPtr();
    ASSERT_NE(nullptr, pics);
    ASSERT_NE(nullptr, pContact);
    ASSERT_TRUE(PumpUntil([] { return !SimCallsStarting("ZqvMt_SetPortraitPathCmd").empty(); }, 5000));
    // The own record as the account validation fills it.
    TAccountInfo* pSelf = pContact->GetSelfDetailInfo();
    const std::string own = "alice@im.velmora-test.com";
    memset(pSelf->achJid, 0, sizeof(pSelf->achJid));
    strcpy(pSelf->achJid, own.c_str());
    ZqvSim_SetOwnPortraitUser(own.c_str());
    const std::wstring dir = std::wstring(GetPicDir());
    ASSERT_TRUE(CopyFileW((std::wstring(VELMORA_TEST_DATA) + L"\\portrait.bmp").c_str(),
                          (dir + L"clipheadphoto.bmp").c_str(), FALSE));
    wchar_t szOwn[128] = {};
    MultiByteToWideChar(CP_UTF8, 0, own.c_str(), -1, szOwn, 127);
    const std::wstring file = dir + szOwn + L".jpg";
    DeleteFileW(file.c_str());

    TZqvPortraitModifyReq req = {};
    strncpy(req.achUserId, own.c_str(), sizeof(req.achUserId) - 1);
    pics->ModifyUserPortrait(&req);
    ASSERT_TRUE(PumpUntil([] { return CountSeen(MTC_UI_MODIFY_USER_PORTRAIT_ACK) > 0; }, 5000));
    EXPECT_TRUE(Exists(file)) << "no copy under the own user id";
    EXPECT_FALSE(Exists(dir + L"alice.jpg")) << "not under the login name";
    CPicture* p = pics->GetUserPortrait(CUIString(szOwn));
    EXPECT_NE(pics->GetDefaultPic(), p);
    DeleteFileW(file.c_str());
    DeleteFileW((dir + L"clipheadphoto.bmp").c_str());
}
