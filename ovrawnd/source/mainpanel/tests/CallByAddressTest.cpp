// The older platform's call by address in a real main window: the history in login.ini, the call rates, the address
// box's placeholder and the checks before a call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComboBoxUI.h"
#include "FrameFixture.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "conference/tests/ModuleStubs.h"
#include "mainpanel/ImDlg.h"
#include "organization/ArchLogic.h"
#include "popup/LangText.h"
#include "system/AppPaths.h"

using namespace LumoraCore;

namespace {

// Takes the place of the conference module: the two flags let a test switch off registration or
// connection, and every call that gets through is written down as one line of text.
class CAddrConf : public CConfStub
{
public:
    int bRegAuth = 1, bConnected = 1;
    std::vector<std::string> calls;
    int IsGKRegAuth() override { return bRegAuth; }
    int IsGKConnected() override { return bConnected; }
    uint32_t MakeCall(const TMtCallAddr* pt, int bAudioOnly, uint16_t wRate) override
    {
        std::string strAddr = pt->achAlias;
        if (pt->dwType == 0)
        {
            const uint8_t* pb = reinterpret_cast<const uint8_t*>(&pt->dwIp);
            strAddr = std::to_string(pb[0]) + "." + std::to_string(pb[1]) + "." + std::to_string(pb[2]) + "." +
                      std::to_string(pb[3]);
        }
        calls.push_back(strAddr + " audio " + std::to_string(bAudioOnly) + " rate " +
                        std::to_string(wRate));
        return 1;   // refused: the history is kept all the same
    }
};

// Keeps the call rate in memory and counts the writes, so a test can tell a rate that was only
// shown from one that was stored.
class CAddrConfig : public CConfigStub
{
public:
    int nRate = 512, bExtended = 0, nStores = 0;
    int GetV4CallRate() override { return nRate; }
    void SetV4CallRate(int n) override
    {
        nRate = n;
        ++nStores;
    }
    int HasExtendedCallCap() override { return bExtended; }
};

}  // namespace

class CallByAddress : public FrameEventsTest
{
protected:
    // The platform and the modules are set before the conference logic is created, so that it
    // starts with them in place. The panel isn't opened here, because the tests first prepare the
    // stored rate and login.ini.
    void SetUp() override
    {
        FrameEventsTest::SetUp();
        m_seam.m_nPlatform = 1;
        SetConfModules(&m_conf, nullptr, &m_config, nullptr);
        CConfLogic::Instance();
        m_strIni = static_cast<const wchar_t*>(GetLoginIniPath());
    }
    // Takes things down in reverse: the logic goes while the modules it was given are still set,
    // then the modules, then the window.
    void TearDown() override
    {
        CConfLogic::DestroyInstance();
        SetConfModules(nullptr, nullptr, nullptr, nullptr);
        FrameEventsTest::TearDown();
    }
    // Call this only after the rate and the history are in place, as the panel reads both when it
    // opens. A failed ASSERT leaves just this helper, not the test that called it.
    void OpenPanel()
    {
        CArchLogic::Instance().Reset();
        m_pPanel = OpenMainPanel(m_pFrame, m_hFrame);
        ASSERT_NE(nullptr, m_pPanel);
        m_pAddr = dynamic_cast<CComboBoxUI*>(m_pFrame->GetPaintManagerPtr()->FindControl(L"V4CallUserInfo"));
        m_pRate = dynamic_cast<CComboBoxUI*>(m_pFrame->GetPaintManagerPtr()->FindControl(L"V4SelCallBand"));
        ASSERT_NE(nullptr, m_pAddr);
        ASSERT_NE(nullptr, m_pRate);
    }
    void Store(const std::vector<std::pair<const wchar_t*, const wchar_t*>>& keys)
    {
        for (const auto& k : keys)
            WritePrivateProfileStringW(L"V4CallAddrHis", k.first, k.second, m_strIni.c_str());
    }
    std::wstring Stored(const wchar_t* pszKey)
    {
        wchar_t sz[256] = {};
        GetPrivateProfileStringW(L"V4CallAddrHis", pszKey, L"<none>", sz, 256, m_strIni.c_str());
        return sz;
    }
    // Goes through the paint manager, so the event takes the window's normal route to the panel.
    void Notify(CControlUI* p, const wchar_t* pszWhat) { m_pFrame->GetPaintManagerPtr()->SendNotify(p, pszWhat); }
    // A click is sent from the call button, any other event from the address box itself, as with
    // Enter. The text is set directly, without focus events.
    void Call(const wchar_t* pszAddr, const wchar_t* pszHow = L"click")
    {
        m_pAddr->SetText(pszAddr);
        Notify(wcscmp(pszHow, L"click") == 0 ? m_pFrame->GetPaintManagerPtr()->FindControl(L"V4BtnCallContact") : m_pAddr,
               pszHow);
    }
    std::vector<std::wstring> History() const
    {
        std::vector<std::wstring> v;
        for (const CUIString& s : m_pPanel->GetCallAddrHistory())
            v.push_back(static_cast<const wchar_t*>(s));
        return v;
    }
    std::vector<std::wstring> DropDown(CComboUI* p) const
    {
        std::vector<std::wstring> v;
        for (int i = 0; i < p->GetCount(); ++i)
            v.push_back(static_cast<const wchar_t*>(p->GetItemAt(i)->GetText()));
        return v;
    }
    CAddrConf m_conf;
    CAddrConfig m_config;
    std::wstring m_strIni;
    CImDlg* m_pPanel = nullptr;
    CComboBoxUI* m_pAddr = nullptr;
    CComboBoxUI* m_pRate = nullptr;
};

// Three calls to two addresses, all refused by the module, must leave three recorded calls but
// only two entries in the history.
TEST_F(CallByAddress, CallsAreKeptNewestFirstOnceEachInLoginIni)
{
    m_config.nRate = 768;
    OpenPanel();
    EXPECT_EQ(L"Conference ID/IP address/E164 number/alias", std::wstring(m_pAddr->GetText()));
    SaveWindowPicture(m_hFrame, L"callbyaddress_placeholder");
    Call(L"  1001 ");
    Call(L"172.16.0.9", L"return");   // Enter calls as the button does
    Call(L"1001");
    EXPECT_EQ((std::vector<std::string>{"1001 audio 0 rate 768", "172.16.0.9 audio 0 rate 768", "1001 audio 0 rate 768"}),
              m_conf.calls);
    EXPECT_EQ((std::vector<std::wstring>{L"172.16.0.9", L"1001"}), History()) << "a known address keeps its place";
    EXPECT_EQ(History(), DropDown(m_pAddr));
    EXPECT_EQ(L"2", Stored(L"AddrCount"));
    EXPECT_EQ(L"172.16.0.9", Stored(L"Addr0"));
    EXPECT_EQ(L"1001", Stored(L"Addr1"));
    // SelectItem is followed by the itemselect event by hand; the picked address must then show in
    // the dark colour instead of the placeholder's grey.
    m_pAddr->SelectItem(1);
    Notify(m_pAddr, L"itemselect");
    EXPECT_EQ(0xFF464646u, m_pAddr->GetTextColor());
    SaveWindowPicture(m_hFrame, L"callbyaddress_history");
}

TEST_F(CallByAddress, TheEleventhAddressDropsTheOldestAndALongerStoredListShowsWhole)
{
    // The pairs hold bare pointers, so the names and values come from static arrays that outlive
    // the call to Store.
    std::vector<std::pair<const wchar_t*, const wchar_t*>> keys = {{L"AddrCount", L"12"}};
    static const wchar_t* const s_apszKeys[] = {L"Addr0", L"Addr1", L"Addr2", L"Addr3", L"Addr4",  L"Addr5",
                                                L"Addr6", L"Addr7", L"Addr8", L"Addr9", L"Addr10", L"Addr11"};
    static const wchar_t* const s_apszAddrs[] = {L"a0", L"a1", L"a2", L"a3", L"a4",  L"a5",
                                                 L"a6", L"a7", L"a8", L"a9", L"a10", L"a11"};
    for (int i = 0; i < 12; ++i)
        keys.push_back({s_apszKeys[i], s_apszAddrs[i]});
    Store(keys);
    OpenPanel();
    EXPECT_EQ(12u, History().size());
    EXPECT_EQ(12u, DropDown(m_pAddr).size());
    Call(L"a11");   // known: nothing changes, also past the tenth
    EXPECT_EQ(12u, History().size());
    EXPECT_EQ(L"12", Stored(L"AddrCount"));
    // The new address goes in front and the list is then cut to ten: new, a0 up to a8. So a9, a10
    // and a11 all leave at once, and the file's count falls from 12 to 10.
    Call(L"new");
    EXPECT_EQ(10u, History().size());
    EXPECT_EQ(L"new", History()[0]);
    EXPECT_EQ(L"a8", History()[9]);
    EXPECT_EQ(History(), DropDown(m_pAddr));
    EXPECT_EQ(L"10", Stored(L"AddrCount"));
    EXPECT_EQ(L"new", Stored(L"Addr0"));
    EXPECT_EQ(L"a8", Stored(L"Addr9"));
}

TEST_F(CallByAddress, AnAddressCountOfAnySizeIsReadAtItsLimit)
{
    // A huge count must be cut to a limit, a negative one and a word read as no entries, and 3
    // fits the stored keys exactly.
    for (const wchar_t* pszCount : {L"2000000000", L"-7", L"junk", L"3"})
    {
        // The length of the text names the pass in a failure message: 10, 2, 4 and 1 are all
        // different.
        SCOPED_TRACE(std::wstring(pszCount).size());
        Store({{L"AddrCount", pszCount}, {L"Addr0", L"x0"}, {L"Addr1", L""}, {L"Addr2", L"x2"}});
        const DWORD dwStart = GetTickCount();
        OpenPanel();
        // The bound is generous on purpose. It is there to catch a loop that would try two billion
        // keys, not to measure speed.
        EXPECT_LT(GetTickCount() - dwStart, 60000u);
        const bool bRead = wcscmp(pszCount, L"-7") != 0 && wcscmp(pszCount, L"junk") != 0;
        EXPECT_EQ(bRead ? (std::vector<std::wstring>{L"x0", L"x2"}) : std::vector<std::wstring>(), History())
            << "empty values are skipped";
        // Each pass needs a fresh window, so the fixture is taken down and set up by hand. The
        // last SetUp is matched by the TearDown the framework runs after the test.
        TearDown();
        SetUp();
    }
}

TEST_F(CallByAddress, CallsWaitForTheGatekeeperAndAnAddress)
{
    OpenPanel();
    // Each refusal is provoked alone: first registration fails, then registration is good and only
    // the connection is missing. That is why the two notices differ.
    m_conf.bRegAuth = 0;
    Call(L"1001");
    m_conf.bRegAuth = 1;
    m_conf.bConnected = 0;
    Call(L"1001");
    const auto& pops = g_pMainLogic->GetPopNotices();
    ASSERT_EQ(2u, pops.size());
    EXPECT_EQ(std::wstring(LangText(L"STRING_REG_AUTH_FAILED")), std::wstring(pops[0].strText));
    EXPECT_EQ(std::wstring(LangText(L"STRING_CONF_UNAVAILABLE_RETRY_LATER")), std::wstring(pops[1].strText));
    EXPECT_EQ(3000, pops[1].nStayMs);
    // With the gatekeeper available again, only the address can hold the call back. Blanks and the
    // placeholder's own text both count as no address.
    m_conf.bConnected = 1;
    Call(L"   ");
    Call(LangText(L"STRING_CALL_USER_INFO_TIP"));
    EXPECT_TRUE(m_conf.calls.empty());
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(L"<none>", Stored(L"AddrCount"));
}

TEST_F(CallByAddress, StoredRatesSelectTheirItemOrShowTheNormalisedRate)
{
    // A rate without a matching item is rounded up to a multiple of 64 and shown as a bare number
    // with no selection: 600 becomes 640, 5000 becomes 5056. The upper limit is 768, or 8192 with
    // the extended rates, so 5000 shows as 768 or 5056 depending on the flag.
    const struct
    {
        int nStored, bExtended;
        int nSel;
        const wchar_t* pszText;
    } cases[] = {{512, 0, 2, L"512K"}, {600, 0, -1, L"640"},  {30, 0, -1, L"64"},   {5000, 0, -1, L"768"},
                 {5000, 1, -1, L"5056"}, {8192, 1, 7, L"8M"}, {9000, 1, -1, L"8192"}, {1024, 0, -1, L"768"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nStored);
        m_config.nRate = c.nStored;
        m_config.nStores = 0;
        m_config.bExtended = c.bExtended;
        OpenPanel();
        EXPECT_EQ(c.bExtended ? 8 : 4, m_pRate->GetCount());
        EXPECT_EQ(c.nSel, m_pRate->GetCurSel());
        EXPECT_EQ(std::wstring(c.pszText), std::wstring(m_pRate->GetText()));
        EXPECT_EQ(0, m_config.nStores) << "the stored rate stays as it was";
        TearDown();
        SetUp();
    }
}

TEST_F(CallByAddress, ATypedRateIsNormalisedAndStored)
{
    // Typed numbers follow the same rounding: 1000 gives 1024, or 768 where that is the limit.
    // Text that is no number falls back to 512. "2M" and "384K" are stored as 2048 and 384 but
    // keep their wording in the box.
    const struct
    {
        const wchar_t* pszText;
        int bExtended;
        int nStored;
        const wchar_t* pszShown;
    } cases[] = {{L"1000", 1, 1024, L"1024"}, {L"1000", 0, 768, L"768"}, {L"fast", 0, 512, L"512"},
                 {L"2M", 1, 2048, L"2M"},      {L"384K", 0, 384, L"384K"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nStored);
        m_config.bExtended = c.bExtended;
        OpenPanel();
        m_pRate->SetText(c.pszText);
        Notify(m_pRate, L"itemselect");
        // m_config keeps its rate from one pass to the next, and each case expects a value other
        // than the one before, so a missing store would show up here.
        EXPECT_EQ(c.nStored, m_config.nRate);
        EXPECT_EQ(std::wstring(c.pszShown), std::wstring(m_pRate->GetText()));
        TearDown();
        SetUp();
    }
}

TEST_F(CallByAddress, ThePlaceholderComesAndGoesWithTheFocus)
{
    OpenPanel();
    const std::wstring strTip = LangText(L"STRING_CALL_USER_INFO_TIP");
    Notify(m_pAddr, L"setfocus");
    EXPECT_EQ(L"", std::wstring(m_pAddr->GetText()));
    EXPECT_EQ(0xFF464646u, m_pAddr->GetTextColor());
    Notify(m_pAddr, L"killfocus");
    EXPECT_EQ(strTip, std::wstring(m_pAddr->GetText()));
    EXPECT_EQ(0xFF969696u, m_pAddr->GetTextColor());
    // This focus removes the placeholder again before an address is typed. From then on neither
    // losing nor regaining the focus may touch the text.
    Notify(m_pAddr, L"setfocus");
    m_pAddr->SetText(L"1001");
    Notify(m_pAddr, L"killfocus");
    EXPECT_EQ(L"1001", std::wstring(m_pAddr->GetText()));
    EXPECT_EQ(0xFF464646u, m_pAddr->GetTextColor()) << "a typed address keeps the dark colour";
    Notify(m_pAddr, L"setfocus");
    EXPECT_EQ(L"1001", std::wstring(m_pAddr->GetText()));
}
