// The rename dialog of a chat group in a real window: the checks of the typed
// name, the cut of a long current name, Enter as OK, and the request the
// middleware reads.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "EditUI.h"
#include "ZqvMtChatTypes.h"
#include "chatgroup/tests/ChatGroupTestKit.h"
#include "msgmgr/RenameChatGroupDlg.h"
#include "organization/tests/ListTestWindow.h"

using namespace LumoraCore;
using namespace cgkit;

namespace {

// Tests the rename dialog in a real window, with its tips and its end recorded instead of carried
// out. The fixture adds two chat groups for the name check, and Open shows the dialog with a
// current name. A test types into the edit and confirms through OnOK or Enter; the result is 1 for
// a new name, 2 for an unchanged one and 0 while the dialog stays open. The request test needs no
// window and reads the built structure as bytes.
class CWatchedRenameDlg : public CRenameChatGroupDlg
{
public:
    void ShowTip(const wchar_t* pszKey) override { m_tips.push_back(pszKey); }
    // Just keeps the result and does not close the window, so one open dialog can go through many
    // names.
    void EndDialog(UINT nResult) override { m_nResult = static_cast<int>(nResult); }
    std::vector<std::wstring> m_tips;
    int m_nResult = 0;
};

}  // namespace

class RenameChatGroupDialog : public CChatGroupFixture
{
protected:
    void SetUp() override
    {
        CChatGroupFixture::SetUp();
        // Alpha team is the group being renamed, and Beta is the other name that a new one may
        // clash with.
        L().AddChatGroup(Group("room-a", L"Alpha team", true));
        L().AddChatGroup(Group("room-b", L"Beta", true));
    }
    void TearDown() override
    {
        // There is no window if Open was not called or failed. The dialog goes before the base
        // fixture is torn down.
        if (m_dlg.GetHWND())
            DestroyWindow(m_dlg.GetHWND());
        CChatGroupFixture::TearDown();
    }
    void Open(const wchar_t* pszName)
    {
        // Set before the window is created, since the edit has to open with this name in it.
        m_dlg.SetChatGroupName(pszName);
        ASSERT_NE(nullptr, m_dlg.Create(nullptr, L"Rename", WS_POPUP | WS_CAPTION, WS_EX_WINDOWEDGE));
        m_dlg.ShowWindow(SW_SHOW);
        m_pEdit = static_cast<CEditUI*>(m_dlg.GetPaintManagerPtr()->FindControl(L"ChatGroupName"));
        ASSERT_NE(nullptr, m_pEdit);
    }
    CWatchedRenameDlg m_dlg;
    CEditUI* m_pEdit = nullptr;
};

TEST_F(RenameChatGroupDialog, TheTypedNameIsCheckedBeforeItIsTaken)
{
    // Blanks at both ends are removed before the checks, so three blanks count as empty and "
    // Alpha team " as unchanged. The check for an existing name heeds case: "Beta" is refused and
    // "beta" accepted.
    const struct
    {
        const wchar_t* typed;
        int result;             // 0: the dialog stays open
        const wchar_t* tip;
        const wchar_t* name;    // the name read back afterwards
    } cases[] = {
        {L"   ", 0, L"STRING_CHAT_GROUP_NAME_EMPTY_TIP", L"Alpha team"},
        {L"  Alpha team ", 2, nullptr, L"Alpha team"},
        {L"Beta", 0, L"STRING_EXIST_SAME_CHAT_GROUP", L"Alpha team"},
        {L"beta", 1, nullptr, L"beta"},
        {L"  Gamma  ", 1, nullptr, L"Gamma"},
    };
    Open(L"Alpha team");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.typed, c.typed + wcslen(c.typed)));
        // An accepted name replaces the current one, so without this reset the case after "beta"
        // would start from "beta".
        m_dlg.SetChatGroupName(L"Alpha team");
        m_dlg.m_tips.clear();
        m_dlg.m_nResult = 0;
        m_pEdit->SetText(c.typed);
        m_dlg.OnOK();
        EXPECT_EQ(c.result, m_dlg.m_nResult);
        EXPECT_EQ(c.tip ? std::vector<std::wstring>{c.tip} : std::vector<std::wstring>{}, m_dlg.m_tips);
        EXPECT_EQ(std::wstring(c.name), std::wstring(m_dlg.GetChatGroupName()));
    }
}

TEST_F(RenameChatGroupDialog, ALongNameOpensCutAndEnterActsAsOK)
{
    Open(L"abcdefghijklmnopqrstuvwxyz0123");
    // The 30 characters are cut to the first 21, a to u, the same limit that the edit sets for
    // typing.
    EXPECT_EQ(L"abcdefghijklmnopqrstu", std::wstring(m_pEdit->GetText()));
    EXPECT_EQ(21u, m_pEdit->GetMaxChar());
    CListTestWindow::SaveWindowShot(m_dlg.GetHWND(), L"rename_chat_group.bmp");
    m_pEdit->SetText(L"Renamed");
    SendMessageW(m_dlg.GetHWND(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(1, m_dlg.m_nResult);
    EXPECT_EQ(L"Renamed", std::wstring(m_dlg.GetChatGroupName()));
    m_dlg.m_nResult = 0;
    m_pEdit->SetText(L"Again");
    // The edit's own "return" notification is the second way Enter arrives. The result was reset
    // above so that this one is seen by itself.
    m_dlg.GetPaintManagerPtr()->SendNotify(m_pEdit, L"return", 0, 0, false);
    EXPECT_EQ(1, m_dlg.m_nResult);
}

TEST(RenameChatGroupRequest, TheNameAndRoomSitWhereTheMiddlewareReadsThemCutBetweenCharacters)
{
    TRoomConfigNtf t;
    // Filled with a value other than zero, so the zeros found below must have been written by
    // BuildRenameRequest.
    memset(&t, 0x55, sizeof(t));
    // 30 three-byte characters: 90 bytes, cut to 21 whole characters (63 bytes).
    std::wstring name(30, L'\x4E2D');
    std::wstring room(200, L'r');
    CRenameChatGroupDlg::BuildRenameRequest(room.c_str(), name.c_str(), &t);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&t);
    EXPECT_EQ(0, t.nReserved);
    // The name runs from byte 4 up to the room at byte 69, which leaves 65 bytes with the
    // terminator. Of the 64 for text, 21 characters of three bytes use 63; one more byte would
    // split the next character.
    EXPECT_EQ(63u, strlen(reinterpret_cast<const char*>(p + 4)));
    EXPECT_EQ(0xE4, p[4]);
    EXPECT_EQ(0, p[4 + 63]);
    // The 200 characters of the room are cut to 128, so the last one is at 69 + 127 and the
    // terminator right after it.
    EXPECT_EQ(128u, strlen(reinterpret_cast<const char*>(p + 69)));
    EXPECT_EQ('r', p[69 + 127]);
    EXPECT_EQ(0, p[69 + 128]);
    // Builds over the long values in the same structure, so the short strings read correctly only
    // if their ends are written again.
    CRenameChatGroupDlg::BuildRenameRequest(L"room-1", L"Plain", &t);
    EXPECT_STREQ("Plain", reinterpret_cast<const char*>(p + 4));
    EXPECT_STREQ("room-1", reinterpret_cast<const char*>(p + 69));
}
