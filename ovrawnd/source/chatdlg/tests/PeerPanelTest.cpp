// The peer information panel of a one-to-one pane in a real chat window: its
// rows by user domain, the brief's height, the presence over the head picture.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ListUI.h"
#include "app/ImageCache.h"
#include "chat/ChatContactInfoDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatdlg/tests/ChatWindowKit.h"
#include "confdlg/tests/WindowShot.h"
#include "mainframe/MtcSeam.h"

namespace {

// Answers for the own account alone. It hands out a pointer to m_tSelf, so a test can change the
// own domain in place and the next SetP2PContact works with the new value.
class CDomainSeam : public IMtcSeam
{
public:
    const TAccountInfo* GetSelfDetailInfo() override { return &m_tSelf; }
    TAccountInfo m_tSelf = {};
};

class PeerPanel : public CChatWindowFixture
{
protected:
    void SetUp() override
    {
        CChatWindowFixture::SetUp();
        // A failed ASSERT in the base only returns from the base's SetUp, so without this check
        // the seam would be installed for a fixture that never came up.
        if (HasFatalFailure())
            return;
        PutUtf8Field(m_seam.m_tSelf.achUserDomainKaid, L"domain-a");
        m_pPrevSeam = SetMtcSeam(&m_seam);
    }
    void TearDown() override
    {
        // The base is torn down while m_seam is still installed; the previous seam then goes back,
        // so that no pointer to this fixture's member outlives it.
        CChatWindowFixture::TearDown();
        SetMtcSeam(m_pPrevSeam);
    }
    static tagTImMemberInfo_Api Peer(const wchar_t* pszDomain)
    {
        tagTImMemberInfo_Api t;
        // Zeroing makes the unset text fields empty, and an empty detail gives no row. A test
        // therefore gets rows just for what it fills in.
        memset(&t, 0, sizeof(t));
        PutUtf8Field(t.achJid, L"panel@demo.velmora");
        t.dwContactType = 1;
        PutUtf8Field(t.tAccount.achUserDomainKaid, pszDomain);
        return t;
    }
    static std::vector<std::wstring> Rows(CChatDlg* p)
    {
        std::vector<std::wstring> v;
        for (const LumoraCore::CStdString& s : p->PeerInfo().GetRowTexts())
            v.push_back(s.GetData());
        return v;
    }
    CDomainSeam m_seam;
    IMtcSeam* m_pPrevSeam = nullptr;
};

}  // namespace

TEST_F(PeerPanel, RowsFollowTheUserDomain)
{
    CChatDlg* p = Open(L"panel@demo.velmora");
    ASSERT_NE(nullptr, p);
    tagTImMemberInfo_Api t = Peer(L"domain-a");
    t.tAccount.bEnableSatellite = 1;
    PutUtf8Field(t.tAccount.atDept[0].achDeptName, L"R&D");
    PutUtf8Field(t.tAccount.achMobileNum, L"13800000000");
    PutUtf8Field(t.tAccount.achExtNum, L"8123");
    PutUtf8Field(t.tAccount.achentMail, L"panel@demo.velmora");
    PutUtf8Field(t.tAccount.achSeat, L"B-12");
    PutUtf8Field(t.tAccount.achE164, L"0512000008002");
    p->SetP2PContact(t);
    const std::vector<std::wstring> same = {std::wstring(LangText(L"STRING_SATELLITE_TER")), L"R&D", L"13800000000",
                                            L"8123", L"panel@demo.velmora", L"B-12", L"0512000008002"};
    EXPECT_EQ(same, Rows(p));
    CImageCache* pCache = CImageCache::Instance();
    // Rows and icons run in parallel, and the equal sizes must be certain before index 6 is read.
    // The satellite row comes first and the E164 number last.
    ASSERT_EQ(same.size(), p->PeerInfo().GetRowIcons().size());
    EXPECT_EQ(pCache->GetContactInfoIcon(CImageCache::INFO_SATELLITE), p->PeerInfo().GetRowIcons()[0]);
    EXPECT_EQ(pCache->GetContactInfoIcon(CImageCache::INFO_E164), p->PeerInfo().GetRowIcons()[6]);
    ASSERT_NE(nullptr, p->PeerInfo().GetInfoList());
    EXPECT_EQ(7, p->PeerInfo().GetInfoList()->GetCount());

    // Another domain: the number and the mail only; without a mail the number alone.
    PutUtf8Field(t.tAccount.achUserDomainKaid, L"domain-b");
    p->SetP2PContact(t);
    // The order turns round here: the number stands before the mail, while the full list has the
    // mail first.
    EXPECT_EQ(std::vector<std::wstring>({L"0512000008002", L"panel@demo.velmora"}), Rows(p));
    PutUtf8Field(t.tAccount.achentMail, L"");
    p->SetP2PContact(t);
    EXPECT_EQ(std::vector<std::wstring>({L"0512000008002"}), Rows(p));
    EXPECT_EQ(1, p->PeerInfo().GetInfoList()->GetCount());

    // An own account without a domain sees every detail.
    PutUtf8Field(m_seam.m_tSelf.achUserDomainKaid, L"");
    p->SetP2PContact(t);
    // The peer is still in domain-b and its mail was emptied above, so the seven rows of the full
    // list are down to six.
    EXPECT_EQ(6u, Rows(p).size());
}

TEST_F(PeerPanel, ABriefOfSeveralLinesGrowsInStepsOf24)
{
    struct
    {
        // The height follows from the whole lines in the measured text: 24 / 16 gives one line and
        // the plain 25, 32 / 16 gives two and (2 + 1) * 24 = 72, 45 / 15 gives three and 96. A
        // line height of 0 must not be divided by and also gives 25.
        int nMeasured, nLine, nHeight;
    } cases[] = {{16, 16, 25}, {24, 16, 25}, {32, 16, 72}, {48, 16, 96}, {45, 15, 96}, {40, 0, 25}};
    for (const auto& c : cases)
        EXPECT_EQ(c.nHeight, CChatContactInfoDlg::BriefRowHeight(c.nMeasured, c.nLine)) << c.nMeasured;

    CChatDlg* p = Open(L"panel@demo.velmora");
    ASSERT_NE(nullptr, p);
    tagTImMemberInfo_Api t = Peer(L"domain-a");
    PutUtf8Field(t.tAccount.achBrief, L"First line of the brief\r\nSecond line of the brief\r\nThird line of the brief");
    p->SetP2PContact(t);
    LumoraCore::CListUI* pList = p->PeerInfo().GetInfoList();
    ASSERT_NE(nullptr, pList);
    ASSERT_EQ(1, pList->GetCount());
    const int nHeight = pList->GetItemAt(0)->GetFixedHeight();
    EXPECT_GE(nHeight, 3 * 24 + 24) << "three lines at least";
    EXPECT_EQ(0, nHeight % 24);
    PutUtf8Field(t.tAccount.achBrief, L"Short");
    p->SetP2PContact(t);
    // The list control is the same after the new contact, but its row is fetched again rather than
    // kept from before.
    EXPECT_EQ(25, pList->GetItemAt(0)->GetFixedHeight());
}

TEST_F(PeerPanel, PresenceOverTheHeadPicture)
{
    // The presence font keeps its height at 96, 120 and 144 pixels per inch.
    for (int nDpi : {96, 120, 144})
        EXPECT_EQ(-12, CChatContactInfoDlg::PresenceFontHeight(nDpi, nDpi)) << nDpi;
    EXPECT_EQ(-12, CChatContactInfoDlg::PresenceFontHeight(0, 96));

    CChatDlg* p = Open(L"panel@demo.velmora");
    ASSERT_NE(nullptr, p);
    struct
    {
        uint32_t dwState;
        const wchar_t* pszKey;
        int nIcon;
        int nAlpha;
    } cases[] = {
        {3, L"STRING_STATE_ONLINE", 0, 255},  {2, L"STRING_STATE_LEAVE", 1, 255}, {5, L"STRING_STATE_CONF", 2, 255},
        {4, L"STRING_STATE_BUSY", 3, 255},    {1, L"STRING_STATE_OFFLINE", 4, 102}, {0, L"STRING_STATE_OFFLINE", 4, 102},
        {9, L"STRING_STATE_OFFLINE", 4, 255},
    };
    for (const auto& c : cases)
    {
        TContactState tState;
        NewContactState(tState);
        PutUtf8Field(tState.achJid, L"panel@demo.velmora");
        tState.dwState = c.dwState;
        p->UpdateOnlineState(tState);
        // The alpha checked below is that of the last painting, so the window must get time to
        // paint before it is read.
        PumpWindows(60);
        EXPECT_EQ(std::wstring(LangText(c.pszKey)), p->PeerInfo().GetStateText().GetData()) << c.dwState;
        EXPECT_EQ(c.nIcon, p->PeerInfo().GetStateIconIndex()) << c.dwState;
        EXPECT_EQ(c.nAlpha, p->PeerInfo().GetLastPortraitAlpha()) << "painted for state " << c.dwState;
        if (c.dwState == 1)
            KeepWindowShot(p->GetParentHwnd(), L"chatpane-peer-offline");
        if (c.dwState == 5)
            KeepWindowShot(p->GetParentHwnd(), L"chatpane-peer-conf");
    }

    // A file row makes room: the head stays, the details go; the emptied panel brings them back.
    TFileTransInfo tInfo;
    memset(&tInfo, 0, sizeof(tInfo));
    PutUtf8Field(tInfo.achFilePath, L"C:\\panel\\row.bin");
    tInfo.nKind = 1;
    p->AddFileTransfer(8801, tInfo, true);
    // Nothing is pumped in between, so the switch must be complete when AddFileTransfer returns.
    EXPECT_TRUE(p->GetRootContainer()->FindSubControl(L"ContactHeadIcon")->IsVisible());
    EXPECT_FALSE(p->GetRootContainer()->FindSubControl(L"chatinfodlg")->IsVisible());
}
