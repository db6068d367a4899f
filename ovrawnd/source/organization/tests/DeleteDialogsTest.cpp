// The removal dialogs as real windows: the person and second lines, the
// portrait's kind, what each mode removes and through which call, the modal
// results, and the group dialog's two choices.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/tests/ChatGroupTestKit.h"
#include "log/StandInLog.h"
#include "mainframe/MtcSeam.h"
#include "organization/dialogs/DelContactDlg.h"
#include "v4/V4ContactLogic.h"
#include "v4/tests/V4ContactKit.h"

using namespace LumoraCore;
using namespace cgkit;

namespace deletedialogs {

// Opens the contact and group removal dialogs as real windows and checks what they show, what they
// remove and how they close. A seam that records calls as lines of text takes the place of the
// installed one for the length of each test, so a removal is checked by comparing strings. A test
// hands the dialog its data first, then creates the window under the fixture's host, answers it
// through OnOk or a click notification, and pumps messages before looking at the outcome. The
// modal test cannot do this in sequence, so a timer answers it through two globals.
class CRemovalSeam : public IMtcSeam
{
public:
    CUIString GetContactShowName(const tagTImMemberInfo_Api* p) override
    {
        // The shown name is simply the remark, so the expected person lines start with the remark
        // passed to RemovedContact, as in "Bob(8006)".
        return FieldText(p->achRemarkName).c_str();
    }
    int GetPreLoginPlatformType() override { return nPlatform; }
    int DelContact(const char* pszSn) override
    {
        calls.push_back(std::string("DelContact ") + pszSn);
        return 1;
    }
    void DelRecentContact(const CUIString& strId) override
    {
        calls.push_back("DelRecentContact " + ToUtf8(static_cast<const wchar_t*>(strId)));
    }
    int DelGroup(const char* pszSn, uint32_t bMove) override
    {
        // The flag is written as a number: "DelGroup g101 1" moves the group's contacts, "DelGroup
        // g101 0" removes them too.
        calls.push_back(std::string("DelGroup ") + pszSn + " " + std::to_string(bMove));
        return 1;
    }
    int nPlatform = 2;
    // Kept in call order and compared as a whole, so an extra, missing or swapped call fails a
    // test. Tests that open several dialogs clear it before each.
    std::vector<std::string> calls;
};

tagTImMemberInfo_Api RemovedContact(uint32_t dwType, const char* pszJid, const char* pszRemark, const char* pszE164,
                             const char* pszMail)
{
    tagTImMemberInfo_Api t;
    memset(&t, 0, sizeof(t));
    t.dwContactType = dwType;
    // All records share this number. The rows that expect "DelContact c42" and pass the key c42
    // rely on it.
    strcpy(t.achMemberSn, "c42");
    strcpy(t.achJid, pszJid);
    strcpy(t.achRemarkName, pszRemark);
    strcpy(t.tAccount.achE164, pszE164);
    strcpy(t.tAccount.achentMail, pszMail);
    return t;
}

TContactState RemovedState(uint32_t dwState)
{
    TContactState s;
    NewContactState(s);
    // Set after NewContactState, so the wanted state stands whatever that call fills in.
    s.dwState = dwState;
    return s;
}

// The dialog AnswerTimed is to answer. It is set before the timer starts and cleared once
// ShowModal returns; a late tick then finds null and does nothing.
CDelContactDlg* s_pTimed = nullptr;
bool s_bTimedOk = false;
void CALLBACK AnswerTimed(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    // A Windows timer repeats until killed. It goes first, so that one SetTimer gives one answer
    // even if closing the dialog runs more messages.
    KillTimer(nullptr, idEvent);
    if (!s_pTimed)
        return;
    if (s_bTimedOk)
    {
        s_pTimed->OnOk();
        return;
    }
    TNotifyUI msg = {};
    msg.sType = L"click";
    msg.pSender = s_pTimed->GetPaintManagerPtr()->FindControl(L"Cancel");
    s_pTimed->GetPaintManagerPtr()->SendNotify(msg, false);
}

class DeleteDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseEnglishTexts();
        ASSERT_NE(0, InitVerAde());
        m_pOld = SetMtcSeam(&m_seam);
        m_host.Create(800, 600);
        TakeStandInCalls();
    }
    void TearDown() override
    {
        // Lets messages still queued from the dialogs be handled while the host window and the
        // recording seam are in place.
        Pump(20);
        m_host.Destroy();
        // m_seam dies with the fixture, so the earlier seam has to be back before that.
        SetMtcSeam(m_pOld);
    }
    std::wstring Shown(CDelContactDlg& dlg, const wchar_t* pszName)
    {
        CControlUI* p = dlg.GetPaintManagerPtr()->FindControl(pszName);
        // A missing control and an invisible one both give "<hidden>". A visible control without
        // text gives an empty string, so the tests can tell an empty line from a hidden one.
        return p && p->IsVisible() ? std::wstring(p->GetText().GetData()) : L"<hidden>";
    }
    void Open(CDelContactDlg& dlg)
    {
        ASSERT_NE(nullptr, dlg.Create(m_host.m_hWnd, English(L"STRING_DEL_CONTACT_TIP").c_str(), 0x80CC0000, 0x100));
        dlg.ShowWindow(SW_SHOW);
        Pump(30);
    }
    CRemovalSeam m_seam;
    IMtcSeam* m_pOld = nullptr;
    CHostWindow m_host;
};

}  // namespace deletedialogs
using namespace deletedialogs;

TEST_F(DeleteDialogs, ThePersonAndSecondLines)
{
    // An ordinary contact shows its mail on the second line, and a number, if it has one, in
    // brackets after the name. The phone contact, type 2, shows 13800138000 from its jid there,
    // although its mail is filled in too.
    struct
    {
        tagTImMemberInfo_Api tContact;
        std::wstring strLine, strSecond;
        bool bPhonePicture;
    } cases[] = {
        {RemovedContact(1, "ann@im", "Ann", "", "ann@x"), L"Ann", L"ann@x", false},
        {RemovedContact(1, "bob@im", "Bob", "8006", ""), L"Bob(8006)", L"", false},
        {RemovedContact(2, "13800138000", "Reception", "", "front@x"), L"Reception", L"13800138000", true},
    };
    for (const auto& c : cases)
    {
        CDelContactDlg dlg;
        dlg.SetContact(false, c.tContact, RemovedState(3));
        Open(dlg);
        EXPECT_EQ(English(L"STRING_DEL_CONTACT_TIP"), Shown(dlg, L"TitleName"));
        EXPECT_EQ(c.strLine, Shown(dlg, L"UserInfo"));
        EXPECT_EQ(c.strSecond, Shown(dlg, L"UserEmail"));
        EXPECT_EQ(L"<hidden>", Shown(dlg, L"SelectTip"));
        EXPECT_EQ(c.bPhonePicture, dlg.UsesPhonePicture());
        EXPECT_FALSE(dlg.IsPortraitGrey()) << "on line, and a phone contact is never grey";
        SaveShot(dlg.GetHWND(), L"delcontact");
        // Nobody answers these dialogs, and each is a local object, so its window is destroyed by
        // hand before the object goes out of scope.
        DestroyWindow(dlg.GetHWND());
    }
    // Offline, or no state at all: grey.
    for (uint32_t dwState : {CONTACT_STATE_OFFLINE, CONTACT_STATE_INVALID})
    {
        CDelContactDlg dlg;
        dlg.SetContact(false, RemovedContact(1, "ann@im", "Ann", "", ""), RemovedState(dwState));
        // No window is created here: the portrait's colour is already decided by SetContact.
        EXPECT_TRUE(dlg.IsPortraitGrey()) << dwState;
    }
}

TEST_F(DeleteDialogs, WhatEachModeRemoves)
{
    // A recent entry goes by its jid: the second row removes ann@im although the number 8006 and
    // the key c42 are there. With an empty jid the number serves instead, giving 8099. On platform
    // 1 the key is the alias "Room 4" and the seam must see no call at all.
    struct
    {
        bool bRecent;
        int nPlatform;
        tagTImMemberInfo_Api tContact;
        const wchar_t* pszKey;
        std::vector<std::string> calls;
        bool bAddressBook;
    } cases[] = {
        {false, 2, RemovedContact(1, "ann@im", "Ann", "8006", ""), L"c42", {"DelContact c42"}, false},
        {true, 2, RemovedContact(1, "ann@im", "Ann", "8006", ""), L"c42", {"DelRecentContact ann@im"}, false},
        {true, 2, RemovedContact(2, "", "Door", "8099", ""), L"", {"DelRecentContact 8099"}, false},
        {false, 1, RemovedContact(1, "", "Room 4", "", ""), L"Room 4", {}, true},
    };
    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    v4test::CFileManager v4Manager(szTemp);
    v4test::CRecordingHost v4Host(v4Manager, szTemp);
    CV4ContactLogic::SetHost(&v4Host);
    for (const auto& c : cases)
    {
        m_seam.calls.clear();
        m_seam.nPlatform = c.nPlatform;
        // Put in for each row, so that the first three prove that platform 2 leaves the address
        // book alone and the last has something to remove.
        CV4ContactLogic::Instance().AddContact(v4test::Contact("Room 4"), true);
        TakeStandInCalls();
        CDelContactDlg dlg;
        dlg.SetContact(c.bRecent, c.tContact, RemovedState(3));
        dlg.SetDeleteKey(c.pszKey);
        Open(dlg);
        if (c.bRecent)
            EXPECT_EQ(English(L"STRING_DEL_RECTENT_CONTACT_TIP"), Shown(dlg, L"TitleName"));
        dlg.OnOk();
        Pump(30);
        EXPECT_FALSE(IsWindow(dlg.GetHWND()));
        EXPECT_EQ(c.calls, m_seam.calls) << c.pszKey;
        // HasContact is negated: bAddressBook says the entry must be gone, and false says it must
        // still be there.
        EXPECT_EQ(c.bAddressBook, !CV4ContactLogic::Instance().HasContact(L"Room 4"))
            << "the older platform removes by alias from its address book";
    }
    // The instance goes while its host is still set, and the host pointer is cleared before the
    // local v4Host and v4Manager end with the test.
    CV4ContactLogic::DestroyInstance();
    CV4ContactLogic::SetHost(nullptr);

    // Several contacts: the dialog only asks.
    m_seam.calls.clear();
    m_seam.nPlatform = 2;
    CDelContactDlg several;
    // No SetContact call here: the given text appears in SelectTip, while the person line and
    // DelAffirm stay hidden.
    several.SetDeleteText(true, L"Delete the 3 selected contacts?");
    Open(several);
    EXPECT_EQ(English(L"STRING_DEL_MULTI_CONTACT"), Shown(several, L"TitleName"));
    EXPECT_EQ(L"Delete the 3 selected contacts?", Shown(several, L"SelectTip"));
    EXPECT_EQ(L"<hidden>", Shown(several, L"UserInfo"));
    EXPECT_EQ(L"<hidden>", Shown(several, L"DelAffirm"));
    SaveShot(several.GetHWND(), L"delcontact_several");
    several.OnOk();
    Pump(30);
    EXPECT_TRUE(m_seam.calls.empty());
}

TEST_F(DeleteDialogs, ModalResultsAreOneForOkAndTwoOtherwise)
{
    for (bool bOk : {true, false})
    {
        m_seam.calls.clear();
        CDelContactDlg dlg;
        dlg.SetContact(false, RemovedContact(1, "ann@im", "Ann", "", ""), RemovedState(3));
        dlg.SetDeleteKey(L"c42");
        ASSERT_NE(nullptr, dlg.Create(m_host.m_hWnd, L"del", 0x80CC0000, 0x100));
        s_pTimed = &dlg;
        s_bTimedOk = bOk;
        // The timer must be running before ShowModal, which returns only after an answer. The tick
        // arrives through the modal message loop.
        SetTimer(nullptr, 0, 100, AnswerTimed);
        EXPECT_EQ(bOk ? 1u : 2u, dlg.ShowModal());
        s_pTimed = nullptr;
        // OK must both return 1 and make exactly one removal call; cancelling returns 2 and must
        // leave the list empty.
        EXPECT_EQ(bOk ? 1u : 0u, m_seam.calls.size());
        EXPECT_TRUE(IsWindowEnabled(m_host.m_hWnd));
    }
}

TEST_F(DeleteDialogs, TheGroupsContactsMoveOrGoWithIt)
{
    for (bool bRemoveAll : {false, true})
    {
        m_seam.calls.clear();
        // On the heap because the dialog frees itself on closing. After OnOk and the pump only the
        // saved hDlg may be used, not pDlg.
        CDelGroupDlg* pDlg = new CDelGroupDlg();
        pDlg->SetGroupSn(L"g101");
        HWND hDlg = pDlg->Create(m_host.m_hWnd, English(L"STRING_DEL_CONTACT_GROUP_TIP").c_str(), 0x80CC0000, 0x100);
        ASSERT_NE(nullptr, hDlg);
        pDlg->ShowWindow(SW_SHOW);
        Pump(30);
        // The host is disabled while this dialog is open, although it is shown with ShowWindow and
        // not ShowModal.
        EXPECT_FALSE(IsWindowEnabled(m_host.m_hWnd));
        // Moving is the choice a fresh dialog starts with, so the first pass clicks nothing and
        // expects the flag 1. The second clicks RemoveAll first and expects 0.
        EXPECT_TRUE(pDlg->IsMoveChosen());
        if (bRemoveAll)
        {
            TNotifyUI msg = {};
            msg.sType = L"click";
            msg.pSender = pDlg->GetPaintManagerPtr()->FindControl(L"RemoveAll");
            pDlg->GetPaintManagerPtr()->SendNotify(msg, false);
        }
        else
            SaveShot(hDlg, L"delgroup");
        pDlg->OnOk();
        Pump(50);
        EXPECT_FALSE(IsWindow(hDlg)) << "the dialog frees itself";
        EXPECT_TRUE(IsWindowEnabled(m_host.m_hWnd));
        EXPECT_EQ(std::vector<std::string>{bRemoveAll ? "DelGroup g101 0" : "DelGroup g101 1"}, m_seam.calls);
    }
}
