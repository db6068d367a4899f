// Group messages routed by the chat container into the group list: unread
// counts, flashing and shielding, the launcher and sound, the call-and-chat
// history, encrypted messages and opening a parked group.
#include <gtest/gtest.h>

#include <windows.h>
#include <richole.h>

#include <string>
#include <vector>

#include "ChatGroupTestKit.h"
#include "IGifAnimator.h"
#include "RichEditUI.h"
#include "app/FirstStart.h"
#include "chat/ChatDlgWnd.h"
#include "chatdlg/ChatDlg.h"
#include "contact/ContactHistroyLogic.h"
#include "popup/LangText.h"
#include "system/ImageHelpers.h"

using namespace cgkit;

namespace {

class CCountingAttention : public CQuietAttention
{
public:
    void PlayNotifySound(int nKind) override { sounds.push_back(nKind); }
    void ShowNewMsgNotify(const CUIString&, const TImChatMsg&, bool) override { ++popups; }
    void AddGroupToLauncher(const TChatGroupInfo&, const CUIString& strText) override
    {
        launcher.push_back(static_cast<const wchar_t*>(strText));
    }
    bool IsGroupInLauncher(const TChatGroupInfo&) override { return bInLauncher; }
    std::vector<int> sounds;
    std::vector<std::wstring> launcher;
    int popups = 0;
    bool bInLauncher = false;
};

class GroupMessageRouting : public CChatGroupFixture
{
protected:
    void SetUp() override
    {
        CChatGroupFixture::SetUp();
        // The display's picture objects, registered as the program does at its
        // start: the suite leaned on the end-to-end case having run first.
        RegisterPicembedFrom(CUIString(), VELMORA_BIN_DIR);
        SetChatAttention(&m_attention);
        CContactHistroyLogic::Instance().Reset(false);
    }
    void TearDown() override
    {
        CContactHistroyLogic::Instance().Reset(false);
        CChatGroupFixture::TearDown();
    }
    static TImMultiChatMessage Body(const char* pszRoom, const wchar_t* pszText, int32_t nTime = 1700000100)
    {
        TImMultiChatMessage t;
        memset(&t, 0, sizeof(t));
        strncpy(t.achRoomId, pszRoom, sizeof(t.achRoomId) - 1);
        strcpy(t.achSenderJid, "m1@demo.velmora");
        TImChatMsg tMsg;
        memset(&tMsg, 0, sizeof(tMsg));
        tMsg.nSendTime = nTime;
        PutUtf8Field(tMsg.achText, pszText);
        memcpy(t.abyContent, &tMsg, sizeof(tMsg));
        t.wContentLen = sizeof(tMsg);
        return t;
    }
    // A group the list knows, parked as an invitation parks it.
    void KnownParkedGroup(const char* pszRoom, bool bShielded)
    {
        const TChatGroupInfo t = Group(pszRoom, L"Team", true);
        L().AddChatGroup(t);
        if (bShielded)
            L().FindChatGroup(FromUtf8(pszRoom).c_str())->SetShielded(true);
        Park(t);
        m_list.calls.clear();
    }
    static bool Has(const std::vector<std::wstring>& v, const std::wstring& s)
    {
        for (const std::wstring& e : v)
            if (e == s)
                return true;
        return false;
    }
    // The files of the edit's pictures, in order.
    static std::vector<std::wstring> Pictures(LumoraCore::CRichEditUI* pEdit)
    {
        std::vector<std::wstring> v;
        IRichEditOle* pOle = pEdit->GetIRichEditOle();
        for (LONG i = 0; pOle && i < pOle->GetObjectCount(); ++i)
        {
            REOBJECT reo = {};
            reo.cbStruct = sizeof(reo);
            if (FAILED(pOle->GetObject(i, &reo, REO_GETOBJ_POLEOBJ)) || !reo.poleobj)
                continue;
            Picembed::IGifAnimator* p = nullptr;
            if (SUCCEEDED(reo.poleobj->QueryInterface(Picembed::IID_IGifAnimator, reinterpret_cast<void**>(&p))))
            {
                BSTR b = nullptr;
                p->GetFilePath(&b);
                v.push_back(b ? b : L"");
                SysFreeString(b);
                p->Release();
            }
            reo.poleobj->Release();
        }
        return v;
    }
    CCountingAttention m_attention;
};

}  // namespace

// A group not in front counts its unread messages and flashes in the list, enters the launcher and
// sounds; a shielded one counts but stays quiet.
TEST_F(GroupMessageRouting, AParkedGroupCountsFlashesAndSoundsUnlessShielded)
{
    const struct
    {
        const char* room;
        bool bShielded;
        bool bInLauncher;
        size_t nLauncher;
        bool bFlash;
        size_t nSounds;
    } cases[] = {
        {"room-plain", false, false, 1, true, 1},
        {"room-shield", true, false, 0, false, 0},
        {"room-shield-listed", true, true, 1, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.room);
        KnownParkedGroup(c.room, c.bShielded);
        m_attention = CCountingAttention();
        m_attention.bInLauncher = c.bInLauncher;
        const std::wstring room = FromUtf8(c.room);
        C().RecvMultiMsg(Body(c.room, L"hello team"), 0, 1);
        EXPECT_EQ(1, L().GetUnreadCount(room.c_str()));
        EXPECT_TRUE(Has(m_list.calls, L"Unread " + room + L" 1"));
        EXPECT_EQ(c.bFlash, Has(m_list.calls, L"StartFlash " + room));
        EXPECT_EQ(c.nLauncher, m_attention.launcher.size());
        EXPECT_EQ(c.nSounds, m_attention.sounds.size());
        EXPECT_EQ(1, m_attention.popups);
    }
}

// The group's messages reach the call-and-chat history as group entries; opening the group clears its
// count and flash, and a message for the group in front stops the flash.
TEST_F(GroupMessageRouting, OpeningAParkedGroupClearsItsCountAndFlash)
{
    KnownParkedGroup("room-open", false);
    C().RecvMultiMsg(Body("room-open", L"first", 1700000200), 0, 1);
    C().RecvMultiMsg(Body("room-open", L"second", 1700000300), 0, 1);
    EXPECT_EQ(2, L().GetUnreadCount(L"room-open"));
    const std::vector<TCallHistoryRecord>& recs = CContactHistroyLogic::Instance().GetAddedRecords();
    ASSERT_EQ(1u, recs.size()) << "one entry per room, the latest";
    EXPECT_EQ(4, recs[0].nCallType);
    EXPECT_EQ(11, recs[0].nCallMode);
    EXPECT_EQ(5, recs[0].nEventKind);
    EXPECT_EQ(std::wstring(L"second"), recs[0].szEventText);
    EXPECT_EQ(std::wstring(L"room-open"), recs[0].szRoomID);
    EXPECT_EQ(std::wstring(L"m1@demo.velmora"), recs[0].szXmppID);
    EXPECT_EQ(std::wstring(L"Team"), recs[0].szName);
    EXPECT_EQ(1700000300, recs[0].nCallTime);

    m_list.calls.clear();
    TChatGroupInfo t = Group("room-open", L"Team", true);
    C().CreateMultiChat(&t, 1);
    CChatDlg* pDlg = C().FindChatDlg(L"room-open");
    ASSERT_NE(nullptr, pDlg);
    EXPECT_TRUE(pDlg->IsActive());
    EXPECT_EQ(0, L().GetUnreadCount(L"room-open"));
    EXPECT_TRUE(Has(m_list.calls, L"StopFlash room-open"));
    EXPECT_TRUE(Has(m_list.calls, L"ClearUnread room-open"));

    L().SetChatGroupFlash(L"room-open", true);
    m_list.calls.clear();
    C().RecvMultiMsg(Body("room-open", L"while shown"), 0, 1);
    EXPECT_TRUE(Has(m_list.calls, L"StopFlash room-open"));
    EXPECT_EQ(0, L().GetUnreadCount(L"room-open"));
}

// An encrypted group message is kept like any other, with the sender's name and the tip in place of
// the text, but leaves no history entry.
TEST_F(GroupMessageRouting, AnEncryptedMessageForAGroupWithoutAPaneParksOneAndCounts)
{
    L().AddChatGroup(Group("room-enc", L"Secret", false));
    m_list.calls.clear();
    C().RecvEncryptedMultiMsg(Body("room-enc", L"cipher"));
    CChatDlg* pDlg = C().FindChatDlg(L"room-enc");
    ASSERT_NE(nullptr, pDlg) << "the message was dropped";
    const std::wstring shown = pDlg->GetDisplay()->GetTextRange(0, pDlg->GetDisplay()->GetTextLength()).GetData();
    EXPECT_NE(std::wstring::npos, shown.find(static_cast<const wchar_t*>(LangText(L"STRING_MSG_ALREAD_ENCRYPT"))));
    EXPECT_EQ(std::wstring::npos, shown.find(L"cipher"));
    EXPECT_EQ(1, L().GetUnreadCount(L"room-enc"));
    EXPECT_TRUE(Has(m_list.calls, L"StartFlash room-enc"));
    ASSERT_EQ(1u, m_attention.launcher.size());
    EXPECT_EQ(std::wstring(LangText(L"STRING_MSG_ALREAD_ENCRYPT")), m_attention.launcher[0]);
    EXPECT_EQ(1, m_attention.popups);
    EXPECT_FALSE(m_attention.sounds.empty());
    EXPECT_TRUE(CContactHistroyLogic::Instance().GetAddedRecords().empty());
}

// The answer to a shielding request is told to the group in front, with the notice icon; a parked
// group hears nothing.
TEST_F(GroupMessageRouting, AShieldingAnswerIsToldOnlyToAGroupInFront)
{
    KnownParkedGroup("room-parked", false);
    CChatDlg* pParked = C().FindChatDlg(L"room-parked");
    ASSERT_NE(nullptr, pParked);
    const long nParked = pParked->GetDisplay()->GetTextLength();
    C().ShowShieldResult(Group("room-parked", L"Team", true), true);
    EXPECT_EQ(nParked, pParked->GetDisplay()->GetTextLength());

    TChatGroupInfo front = Group("room-front", L"Front", true);
    L().AddChatGroup(front);
    C().CreateMultiChat(&front, 1);
    CChatDlg* pDlg = C().FindChatDlg(L"room-front");
    ASSERT_NE(nullptr, pDlg);
    const size_t nPictures = Pictures(pDlg->GetDisplay()).size();
    C().ShowShieldResult(front, true);
    CUIString strTip;
    strTip.Format(LangText(L"STRING_SHIELD_MSG_SUCC"), L"Front");
    const std::wstring shown = pDlg->GetDisplay()->GetTextRange(0, pDlg->GetDisplay()->GetTextLength()).GetData();
    EXPECT_NE(std::wstring::npos, shown.find(static_cast<const wchar_t*>(strTip)));
    const std::vector<std::wstring> pictures = Pictures(pDlg->GetDisplay());
    ASSERT_EQ(nPictures + 1, pictures.size());
    const std::wstring icon = static_cast<const wchar_t*>(GetTipPicPath(2));
    EXPECT_EQ(icon, pictures.back());
}
