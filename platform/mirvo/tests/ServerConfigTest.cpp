// The server-settings window before login: the checks of what is typed, the
// list's editing, and login.ini written on OK only.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "EditUI.h"
#include "IMtcConfig.h"
#include "ListUI.h"
#include "MirvoTestSupport.h"
#include "OptionUI.h"
#include "ServerConfigWnd.h"
#include "SettingsStore.h"
#include "VerAde.h"

using namespace LumoraCore;
using namespace MirvoTest;

namespace {

TEST(ServerSettingsChecks, AcceptHostNamesAndIpv4AddressesOnly)
{
    struct
    {
        const wchar_t* pszText;
        const wchar_t* pszError;  // null: accepted
    } cases[] = {
        {L"127.0.50.10", nullptr},
        {L"aps.demo.velmora.com", nullptr},
        {L"localhost", nullptr},
        {L"a-1.b2", nullptr},
        {L"1.2.3.4", nullptr},
        {L"", L"STRING_SRVCFG_ERR_EMPTY"},
        {L"256.1.1.1", L"STRING_SRVCFG_ERR_IPV4"},
        {L"1.2.3", L"STRING_SRVCFG_ERR_IPV4"},
        {L"1.2.3.4.5", L"STRING_SRVCFG_ERR_IPV4"},
        {L"0.0.0.0", L"STRING_SRVCFG_ERR_IPV4"},
        {L"1..2.3", L"STRING_SRVCFG_ERR_IPV4"},
        {L"1234.1.1.1", L"STRING_SRVCFG_ERR_IPV4"},
        {L"aps velmora", L"STRING_SRVCFG_ERR_HOST"},
        {L"aps..velmora", L"STRING_SRVCFG_ERR_HOST"},
        {L"-aps.velmora", L"STRING_SRVCFG_ERR_HOST"},
        {L"aps-.velmora", L"STRING_SRVCFG_ERR_HOST"},
        {L"aps.velmora.", L"STRING_SRVCFG_ERR_HOST"},
        {L"127.0.0.1:5222", L"STRING_SRVCFG_ERR_HOST"},
        {L"http://aps", L"STRING_SRVCFG_ERR_HOST"},
        {L"\u670d\u52a1\u5668", L"STRING_SRVCFG_ERR_HOST"},
        {L"aps.velmora.com\r\nX=1", L"STRING_SRVCFG_ERR_HOST"},
        {L"[Server]", L"STRING_SRVCFG_ERR_HOST"},
    };
    for (const auto& c : cases)
    {
        const wchar_t* pszGot = CheckServerAddress(c.pszText);
        EXPECT_EQ(std::wstring(c.pszError ? c.pszError : L""), std::wstring(pszGot ? pszGot : L""))
            << "[" << std::string(c.pszText, c.pszText + wcslen(c.pszText)) << "]";
    }
    EXPECT_TRUE(CheckServerAddress(std::wstring(63, L'a')) == nullptr) << "a label of 63";
    EXPECT_STREQ(L"STRING_SRVCFG_ERR_LONG", CheckServerAddress(std::wstring(64, L'a')));
}

TEST(ServerSettingsChecks, PortsFromOneTo65535)
{
    for (const wchar_t* psz : {L"1", L"2776", L"65535"})
        EXPECT_EQ(nullptr, CheckPort(psz)) << psz[0];
    for (const wchar_t* psz : {L"", L"0", L"65536", L"99999", L"-1", L"12a", L" 80", L"100000"})
        EXPECT_STREQ(L"STRING_SRVCFG_ERR_PORT", CheckPort(psz));
}

TEST(ServerSettingsChecks, TheWholeSetChecksOnlyWhatIsInUse)
{
    TServerSettings t;
    EXPECT_STREQ(L"STRING_SRVCFG_ERR_NO_SERVER", CheckServerSettings(t));
    t.vecServers = {L"127.0.50.10", L"APS.demo.velmora.com", L"aps.DEMO.velmora.com"};
    EXPECT_STREQ(L"STRING_SRVCFG_ERR_DUPLICATE", CheckServerSettings(t)) << "names compare without case";
    t.vecServers.pop_back();
    t.strDns = L"nonsense";
    t.strProxyPort = L"0";
    EXPECT_EQ(nullptr, CheckServerSettings(t)) << "switched off, they are not checked";
    t.bUseDns = true;
    EXPECT_STREQ(L"STRING_SRVCFG_ERR_DNS", CheckServerSettings(t));
    t.strDns.clear();
    EXPECT_STREQ(L"STRING_SRVCFG_ERR_DNS_EMPTY", CheckServerSettings(t));
    t.strDns = L"127.0.0.53";
    t.bUseProxy = true;
    t.strProxyAddr = L"proxy.local";
    EXPECT_STREQ(L"STRING_SRVCFG_ERR_PROXY", CheckServerSettings(t)) << "the proxy is used by its IPv4 address";
    t.strProxyAddr = L"127.0.0.9";
    EXPECT_STREQ(L"STRING_SRVCFG_ERR_PORT", CheckServerSettings(t));
    t.strProxyPort = L"2776";
    EXPECT_EQ(nullptr, CheckServerSettings(t));
    t.vecServers.assign(SERVER_LIST_MAX + 1, L"x");
    EXPECT_STREQ(L"STRING_SRVCFG_ERR_FULL", CheckServerSettings(t));
}

// The window over a login.ini of the test's: two servers, the first wrong.
class ServerConfigWindow : public CWindowTest<CServerConfigWnd>
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, GetConfigPtr()) << "the middleware did not start";
        WritePrivateProfileStringW(L"Server", nullptr, nullptr, LoginIni().c_str());
        WritePrivateProfileStringW(L"RegH323", nullptr, nullptr, LoginIni().c_str());
        WriteIni(L"Server", L"SerCount", L"2");
        WriteIni(L"Server", L"ServerAddr0", L"127.0.50.99");
        WriteIni(L"Server", L"ServerAddr1", L"aps.demo.velmora.com");
        WriteIni(L"Server", L"DNSServerType", L"0");
        WriteIni(L"RegH323", L"bUsedPxy", L"0");
        WriteIni(L"RegH323", L"ProxyAddr", L"0");
        WriteIni(L"RegH323", L"ProxyPort", L"2776");
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, LoginIni().c_str());
        m_strBefore = ReadFileBytes(LoginIni());
        m_pWnd = new CServerConfigWnd;
        m_hWnd = m_pWnd->Open();
        ASSERT_TRUE(IsWindow(m_hWnd));
        PumpFor(20);
    }
    CListUI* List() { return dynamic_cast<CListUI*>(Find(L"ServerList")); }
    void Type(const wchar_t* pszName, const wchar_t* pszText)
    {
        CControlUI* p = Find(pszName);
        ASSERT_NE(nullptr, p);
        p->SetText(pszText);
    }
    std::vector<std::wstring> Listed()
    {
        std::vector<std::wstring> vec;
        for (int i = 0; List() && i < List()->GetCount(); ++i)
            vec.push_back(Text(List()->GetItemAt(i)));
        return vec;
    }
    bool Unchanged() { return ReadFileBytes(LoginIni()) == m_strBefore; }

    CLoginIniScope m_ini;
    std::string m_strBefore;
};

TEST_F(ServerConfigWindow, ShowsTheStoredServersWithTheFirstChosen)
{
    EXPECT_EQ((std::vector<std::wstring>{L"127.0.50.99", L"aps.demo.velmora.com"}), Listed());
    ASSERT_NE(nullptr, List());
    EXPECT_EQ(0, List()->GetCurSel());
    EXPECT_EQ(L"127.0.50.99", Text(Find(L"EditServer")));
    EXPECT_FALSE(Find(L"EditDns")->IsEnabled()) << "no DNS server in use";
    EXPECT_FALSE(Find(L"EditProxyPort")->IsEnabled());
    EXPECT_EQ(L"2776", Text(Find(L"EditProxyPort")));
    EXPECT_EQ(L"", Text(Find(L"EditProxyAddr"))) << "the stored 0 is no address";
    EXPECT_EQ(English(L"STRING_SRVCFG_TITLE"), Text(Find(L"title")));
    EXPECT_NE(L"STRING_SRVCFG_TITLE", Text(Find(L"title"))) << "a text of the language file";
}

TEST_F(ServerConfigWindow, RefusesBadInputWithItsTextAndWritesNothing)
{
    struct
    {
        const wchar_t* pszServer;
        const wchar_t* pszButton;
        const wchar_t* pszError;
    } cases[] = {
        {L"", L"BtnAdd", L"STRING_SRVCFG_ERR_EMPTY"},
        {L"300.1.1.1", L"BtnAdd", L"STRING_SRVCFG_ERR_IPV4"},
        {L"bad host", L"BtnChange", L"STRING_SRVCFG_ERR_HOST"},
        {L"APS.demo.velmora.com", L"BtnAdd", L"STRING_SRVCFG_ERR_DUPLICATE"},
        {L"APS.demo.velmora.com", L"BtnChange", L"STRING_SRVCFG_ERR_DUPLICATE"},
        {L"bad_host", L"BtnOk", L"STRING_SRVCFG_ERR_HOST"},
    };
    for (const auto& c : cases)
    {
        Type(L"EditServer", c.pszServer);
        Click(c.pszButton);
        const std::string strCase(c.pszError, c.pszError + wcslen(c.pszError));
        EXPECT_EQ(c.pszError, m_pWnd->ShownError()) << strCase;
        EXPECT_EQ(English(c.pszError), Text(Find(L"TextError"))) << strCase;
        EXPECT_EQ(2u, Listed().size()) << strCase;
        EXPECT_TRUE(IsWindow(m_hWnd)) << "a refused OK keeps the window: " << strCase;
    }
    Type(L"EditServer", L"127.0.50.99");
    Tick(L"CheckProxy", true);
    EXPECT_TRUE(Find(L"EditProxyPort")->IsEnabled());
    Type(L"EditProxyAddr", L"127.0.0.9");
    Type(L"EditProxyPort", L"70000");
    Click(L"BtnOk");
    EXPECT_EQ(English(L"STRING_SRVCFG_ERR_PORT"), Text(Find(L"TextError")));
    Tick(L"CheckProxy", false);
    Tick(L"CheckDns", true);
    Type(L"EditDns", L"dns.local");
    Click(L"BtnOk");
    EXPECT_EQ(English(L"STRING_SRVCFG_ERR_DNS"), Text(Find(L"TextError")));
    EXPECT_TRUE(IsWindow(m_hWnd));
    PumpFor(20);
    EXPECT_TRUE(Unchanged()) << "login.ini was written before a good OK";
}

TEST_F(ServerConfigWindow, EditsTheListAndCancelWritesNothing)
{
    Type(L"EditServer", L"127.0.50.10");
    Click(L"BtnAdd");
    EXPECT_EQ(L"", m_pWnd->ShownError());
    EXPECT_EQ((std::vector<std::wstring>{L"127.0.50.99", L"aps.demo.velmora.com", L"127.0.50.10"}), Listed());
    EXPECT_EQ(2, List()->GetCurSel()) << "the added server is chosen";
    Click(L"BtnUp");
    Click(L"BtnUp");
    Click(L"BtnUp");  // already first: stays
    EXPECT_EQ((std::vector<std::wstring>{L"127.0.50.10", L"127.0.50.99", L"aps.demo.velmora.com"}), Listed());
    List()->SelectItem(1);
    PumpFor(10);
    EXPECT_EQ(L"127.0.50.99", Text(Find(L"EditServer"))) << "the chosen server goes into the box";
    Click(L"BtnRemove");
    Click(L"BtnDown");
    EXPECT_EQ((std::vector<std::wstring>{L"127.0.50.10", L"aps.demo.velmora.com"}), Listed());
    Type(L"EditServer", L"aps2.demo.velmora.com");
    List()->SelectItem(1);
    Type(L"EditServer", L"aps2.demo.velmora.com");
    Click(L"BtnChange");
    EXPECT_EQ((std::vector<std::wstring>{L"127.0.50.10", L"aps2.demo.velmora.com"}), Listed());
    Click(L"BtnRemove");
    Click(L"BtnRemove");
    EXPECT_TRUE(Listed().empty());
    Click(L"BtnRemove");
    EXPECT_EQ(L"STRING_SRVCFG_ERR_NO_SELECTION", m_pWnd->ShownError());
    Type(L"EditServer", L"");
    Click(L"BtnOk");
    EXPECT_EQ(L"STRING_SRVCFG_ERR_NO_SERVER", m_pWnd->ShownError()) << "an empty list is not saved";
    Click(L"BtnCancel");
    PumpFor(50);
    EXPECT_FALSE(IsWindow(m_hWnd));
    EXPECT_TRUE(Unchanged());
}

TEST_F(ServerConfigWindow, OkSavesTheListWhereTheLoginReadsIt)
{
    // Typed over the chosen wrong server and saved without "Change".
    Type(L"EditServer", L"127.0.50.10");
    Tick(L"CheckProxy", true);
    Type(L"EditProxyAddr", L"127.0.0.9");
    Type(L"EditProxyPort", L"1719");
    Click(L"BtnOk");
    PumpFor(50);
    EXPECT_FALSE(IsWindow(m_hWnd)) << "OK closes the window: " << std::string(m_pWnd ? "" : "");
    EXPECT_EQ(L"2", ReadIni(L"Server", L"SerCount"));
    EXPECT_EQ(L"127.0.50.10", ReadIni(L"Server", L"ServerAddr0"));
    EXPECT_EQ(L"aps.demo.velmora.com", ReadIni(L"Server", L"ServerAddr1"));
    EXPECT_EQ(L"1", ReadIni(L"RegH323", L"bUsedPxy"));
    EXPECT_EQ(L"127.0.0.9", ReadIni(L"RegH323", L"ProxyAddr"));
    EXPECT_EQ(L"1719", ReadIni(L"RegH323", L"ProxyPort"));
    EXPECT_EQ(L"0", ReadIni(L"Server", L"DNSServerType")) << "an unchanged switch is left alone";
    IMtcConfig* pConfig = GetConfigPtr();
    ASSERT_NE(nullptr, pConfig);
    EXPECT_STREQ(L"127.0.50.10", static_cast<const wchar_t*>(pConfig->GetServerAddrList(0)))
        << "the login's own reading";
}

TEST_F(ServerConfigWindow, AShorterListLeavesNoOldEntries)
{
    List()->SelectItem(1);
    Click(L"BtnRemove");
    Click(L"BtnOk");
    PumpFor(50);
    EXPECT_EQ(L"1", ReadIni(L"Server", L"SerCount"));
    EXPECT_EQ(L"127.0.50.99", ReadIni(L"Server", L"ServerAddr0"));
    EXPECT_EQ(L"", ReadIni(L"Server", L"ServerAddr1"));
}

}  // namespace
