// The live and VOD tabs of an account that bought neither service: a main window of this process logs in as
// demo5 on the demo world, whose recording server takes the account in but authorises neither, and the two
// tabs say the service was not purchased.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "IMtcLive.h"
#include "InProcessClient.h"
#include "PaintManagerUI.h"
#include "PeerChatWorld.h"
#include "live/LiveModule.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {

const DWORD kServiceLoginMs = 60000;

class LiveTabService : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_world.Start(m_data.Path())); }
    void TearDown() override
    {
        m_client.Stop();
        m_world.Stop();
    }
    // The tip label's text while it and its container show; empty otherwise.
    std::wstring ShownTip(const wchar_t* pszContainer, const wchar_t* pszNote)
    {
        CControlUI* pTip = m_client.PM()->FindControl(pszContainer);
        CControlUI* pNote = m_client.PM()->FindControl(pszNote);
        if (!pTip || !pNote || !pTip->IsVisible() || !pNote->IsVisible())
            return std::wstring();
        return static_cast<const wchar_t*>(pNote->GetText());
    }

    CScratchFolder m_data{L"livetab"};
    CPeerChatWorld m_world;
    CInProcessClient m_client;
};

TEST_F(LiveTabService, AnAccountWithoutTheServiceIsToldItWasNotPurchased)
{
    std::string why;
    ASSERT_TRUE(CPeerChatWorld::LogInAs(m_client, m_data.Path(), L"demo5", L"Demo-135", kServiceLoginMs, &why)) << why;
    // The tabs are judged once the recording server has answered the login and its authorisation.
    ASSERT_TRUE(PumpUntil(
        [] {
            IMtcLive* pLive = LiveModule();
            return pLive && pLive->IsVodLoginSuccess() && pLive->IsVodAuthorized();
        },
        kServiceLoginMs))
        << "the recording server never took demo5 in";
    ASSERT_FALSE(LiveModule()->HasLivePermission());
    ASSERT_FALSE(LiveModule()->HasVodPermission());

    m_client.Click(L"BtnConference");
    m_client.Click(L"BtnLive");
    EXPECT_TRUE(PumpUntil([&] { return ShownTip(L"LiveTipContainer", L"LiveTipNoteText") == LangText(L"STRING_NOT_BUY_LIVE"); },
                          5000))
        << "the live tab shows no not-purchased tip";
    CControlUI* pLiveList = m_client.PM()->FindControl(L"LiveList");
    EXPECT_TRUE(pLiveList && !pLiveList->IsVisible());

    m_client.Click(L"BtnVodRoom");
    EXPECT_TRUE(PumpUntil(
        [&] { return ShownTip(L"VodPlayTipContainer", L"VodPlayTipNoteText") == LangText(L"STRING_NOT_BUY_PLAY"); }, 5000));
    CControlUI* pVodList = m_client.PM()->FindControl(L"VodPlayList");
    EXPECT_TRUE(pVodList && !pVodList->IsVisible());
}

}  // namespace
