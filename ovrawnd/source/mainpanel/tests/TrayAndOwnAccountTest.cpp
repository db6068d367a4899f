// The tray icon's clicks and hover, and the main panel's own-account area and
// chat-record export, in a real main window.
#include <gtest/gtest.h>

#include <string.h>

#include "ContainerUI.h"
#include "EditUI.h"
#include "FrameFixture.h"
#include "MenuWnd.h"
#include "msgbox/MsgBoxLogic.h"
#include "msgbox/MsgBoxTipDlg.h"
#include "msgbox/tests/LauncherTestKit.h"
#include "conference/ConfLogic.h"
#include "mainframe/TrayIcon.h"
#include "mainpanel/ChatRecordExport.h"
#include "mainpanel/ImDlg.h"

using namespace LumoraCore;

namespace {

// IsWindow turns away a null handle and one whose menu is already destroyed, so the window's user
// data is read only from a live window. The caller gets null when no menu is open.
CMenuWnd* OpenTrayMenu()
{
    HWND hMenu = CTrayIcon::Instance().GetLastMenuWnd();
    return IsWindow(hMenu) ? reinterpret_cast<CMenuWnd*>(GetWindowLongPtrW(hMenu, GWLP_USERDATA)) : nullptr;
}

// Takes the place of the save dialog. pszFile works both ways: it comes in with the proposed name,
// which is kept in m_strDefault, and goes out with the chosen path. Returning false plays the
// user's cancel and leaves the buffer alone.
class CFakeOpener : public ISaveFileOpener
{
public:
    bool Run(HWND, const wchar_t*, wchar_t* pszFile, DWORD nChars) override
    {
        ++m_nRuns;
        // Read before the copy below overwrites the proposal.
        m_strDefault = pszFile;
        if (!m_bChoose)
            return false;
        wcsncpy(pszFile, m_strChosen.c_str(), nChars - 1);
        return true;
    }
    bool m_bChoose = true;
    std::wstring m_strChosen;
    std::wstring m_strDefault;
    int m_nRuns = 0;
};

// The chat-record window's stand-in: keeps the paths it is answered.
std::vector<std::wstring> g_answers;
LRESULT CALLBACK AnswerProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_EXPORT_CHAT_RECORD_PATH)
    {
        std::wstring strPath;
        // The message carries only a handle to the answer; TakeExportAnswer turns it into the
        // path, and when it refuses, nothing is recorded.
        if (TakeExportAnswer(wParam, &strPath))
            g_answers.push_back(strPath);
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// Creates a popup without WS_VISIBLE, so it is never shown and serves only to receive the answer
// message. The caller destroys it.
HWND MakeAnswerWindow()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = AnswerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ExportAnswerWnd";
    RegisterClassW(&wc);
    return CreateWindowExW(0, L"ExportAnswerWnd", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

TEST_F(FrameEventsTest, TrayMenuOffersTheStatesOnlyWithTheLink)
{
    for (bool bIm : {true, false})
    {
        SCOPED_TRACE(bIm ? "link up" : "link down");
        m_seam.m_bIm = bIm;
        CTrayIcon::Instance().OnTrayNotification(CTrayIcon::Instance().GetId(), WM_RBUTTONUP);
        CMenuWnd* pMenu = OpenTrayMenu();
        ASSERT_NE(nullptr, pMenu);
        EXPECT_NE(nullptr, pMenu->GetPaintManager().FindControl(L"traymenu_showwindow"));
        EXPECT_NE(nullptr, pMenu->GetPaintManager().FindControl(L"traymenu_exit"));
        // Show and exit are offered in both cases; the state rows depend on the link, since a
        // state could not be requested without it.
        EXPECT_EQ(bIm, pMenu->GetPaintManager().FindControl(L"traymenu_state_online") != nullptr);
        // Closed and pumped, so the second round looks at a menu of its own and not at the one
        // opened with the link up.
        DestroyWindow(pMenu->GetHWND());
        PumpFor(20);
    }
}

TEST_F(FrameEventsTest, TrayHoverShowsTheUnreadBoxOnlyWithUnreadChats)
{
    CScopedLauncherHost launcher;
    CTrayIcon::Instance().OnTrayNotification(CTrayIcon::Instance().GetId(), WM_MOUSEMOVE);
    CMsgBoxTipDlg* pBox = CMsgBoxTipDlg::Instance();
    ASSERT_NE(nullptr, pBox);
    HWND hBox = pBox->GetHWND();
    // A hover with nothing unread may leave the box without any window, so both a null handle and
    // a hidden window count as not shown.
    EXPECT_TRUE(!hBox || !IsWindowVisible(hBox)) << "nothing unread, nothing shown";
    EXPECT_FALSE(HadTimer(295));
    // Gives the box a window when the first hover made none, so its handle is known for the checks
    // that follow.
    if (!hBox)
        hBox = pBox->Create(nullptr, L"CMsgBoxTipDlg", WS_POPUP, WS_EX_TOOLWINDOW);
    ASSERT_NE(nullptr, hBox);
    // One unread chat is what makes the second hover differ from the first.
    CMsgBoxLogic::Instance().AddContactToMsgLauncherList(PeerRecord("demo2@im.demo.velmora.com"), L"hi");
    CTrayIcon::Instance().OnTrayNotification(CTrayIcon::Instance().GetId(), WM_MOUSEMOVE);
    EXPECT_TRUE(IsWindowVisible(hBox));
    EXPECT_NE(hBox, GetActiveWindow()) << "shown without taking the focus";
    // The cursor is neither on the icon's stored position nor in the box: hidden.
    SetCursorPos(0, 0);
    // The timer message is sent by hand instead of waiting for it, so the cursor test runs at a
    // known moment.
    SendMessageW(m_hFrame, WM_TIMER, 295, 0);
    EXPECT_FALSE(IsWindowVisible(hBox));
    EXPECT_FALSE(HadTimer(295));
    // A left click opens the newest unread chat and leaves the window as it is.
    ShowWindow(m_hFrame, SW_MINIMIZE);
    CTrayIcon::Instance().OnTrayNotification(CTrayIcon::Instance().GetId(), WM_LBUTTONDOWN);
    // With an unread chat the click goes to that chat; the frame is not restored, which the next
    // test expects once nothing is unread.
    EXPECT_TRUE(IsIconic(m_hFrame));
    EXPECT_EQ(std::vector<std::wstring>{L"show demo2@im.demo.velmora.com"}, launcher.Calls(L"show"));
}

TEST_F(FrameEventsTest, TrayLeftClickBringsTheWindowBackFromMinimisedAndHidden)
{
    // An unread chat left over from another test would take the click, and the window would stay
    // where it is.
    CMsgBoxLogic::Instance().ClearLauncherList(false);
    for (int nHow : {SW_MINIMIZE, SW_HIDE})
    {
        ShowWindow(m_hFrame, nHow);
        CTrayIcon::Instance().OnTrayNotification(CTrayIcon::Instance().GetId(), WM_LBUTTONDOWN);
        EXPECT_TRUE(IsWindowVisible(m_hFrame)) << nHow;
        EXPECT_FALSE(IsIconic(m_hFrame)) << nHow;
    }
    // Another icon's notifications are not ours.
    ShowWindow(m_hFrame, SW_HIDE);
    // An id one off must be ignored, so the hidden window stays hidden.
    CTrayIcon::Instance().OnTrayNotification(CTrayIcon::Instance().GetId() + 1, WM_LBUTTONDOWN);
    EXPECT_FALSE(IsWindowVisible(m_hFrame));
}

TEST_F(FrameEventsTest, ANewTaskbarGetsTheIconBackWithItsLastPicture)
{
    // A picture other than the on-line one, 572, so a return to the default would be noticed.
    g_pMainLogic->SetTrayIconId(588);
    // The shell broadcasts this registered message when it creates a taskbar, which has lost the
    // icons added before. The same string gives the same message number in every process, so the
    // frame recognises it.
    SendMessageW(m_hFrame, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(CTrayIcon::Instance().IsShown());
    EXPECT_EQ(588, g_pMainLogic->GetTrayIconId());
    EXPECT_STREQ(L"Velmora", CTrayIcon::Instance().GetTooltipText());
    EXPECT_TRUE(CTrayIcon::Instance().SetTooltipText(L"Velmora"));
}

class OwnAccountTest : public FrameEventsTest
{
protected:
    // Builds the panel and puts its root into the IM container of the real frame. The pages
    // already there are hidden first, so that only the panel is laid out, and the window is set to
    // 265 wide, the figure the name width test counts with.
    void OpenPanel()
    {
        m_pFrame->InitImDlgControls();
        m_pPanel = m_pFrame->GetImDlg();
        ASSERT_NE(nullptr, m_pPanel);
        CContainerUI* pIM = dynamic_cast<CContainerUI*>(Control(L"IM"));
        ASSERT_NE(nullptr, pIM);
        for (int i = 0; i < pIM->GetCount(); ++i)
            pIM->GetItemAt(i)->SetVisible(false);
        pIM->Add(m_pPanel->GetRoot());
        SetWindowPos(m_hFrame, nullptr, 200, 40, 265, 720, SWP_NOZORDER);
        PumpFor(30);
    }
    CControlUI* Control(const wchar_t* pszName) { return m_pFrame->GetPaintManagerPtr()->FindControl(pszName); }
    void Notify(const wchar_t* pszName, const wchar_t* pszType)
    {
        m_pFrame->GetPaintManagerPtr()->SendNotify(Control(pszName), pszType);
    }
    // The handler can only go by the item's name, as a bare control stands in for the menu row. It
    // lives on the stack, so the notification must be delivered before this method returns.
    void ItemClick(const wchar_t* pszItem)
    {
        CControlUI item;
        item.SetName(pszItem);
        m_pFrame->GetPaintManagerPtr()->SendNotify(&item, L"itemclick");
    }
    CImDlg* m_pPanel = nullptr;
};

TEST_F(OwnAccountTest, NameWidthFollowsTheSatelliteMarkAndTheWindow)
{
    for (bool bSatellite : {true, false})
    {
        SCOPED_TRACE(bSatellite ? "satellite" : "no satellite");
        // Set before the panel is opened and the update message sent, because the own record is
        // read from the seam.
        m_seam.m_self.bEnableSatellite = bSatellite ? 1 : 0;
        OpenPanel();
        SendMessageW(m_hFrame, WM_UPDATE_SELF_INFO, 0, 0);
        EXPECT_EQ(CUIString(L"Tester"), CUIString(Control(L"txtUserName")->GetText()));
        EXPECT_EQ(bSatellite, Control(L"SatelliteMark")->IsVisible());
        // The mark costs the name 14 pixels: at 265 wide, 265 - 184 = 81 with it and 265 - 170 =
        // 95 without.
        EXPECT_EQ(265 - (bSatellite ? 184 : 170), Control(L"txtUserName")->GetMaxWidth());
        SendMessageW(m_hFrame, WM_MAIN_WND_SIZE, 0, 0);
        // The size message uses the logic's own window width and margins 10 smaller, 174 and 160;
        // the 14 for the mark stays.
        EXPECT_EQ(g_pMainLogic->GetMainWndWidth() - (bSatellite ? 174 : 160), Control(L"txtUserName")->GetMaxWidth());
    }
}

TEST_F(OwnAccountTest, EmptyBriefShowsTheHintAndALeftEditSendsWhatWasTyped)
{
    OpenPanel();
    SendMessageW(m_hFrame, WM_UPDATE_SELF_INFO, 0, 0);
    const std::wstring strHint = EnglishText(L"STRING_ENTER_SELF_BRIEF");
    EXPECT_EQ(strHint, std::wstring(Control(L"EditSignature")->GetText()));
    EXPECT_EQ(strHint, std::wstring(Control(L"EditSignatureReadOnly")->GetText()));
    Notify(L"EditSignature", L"setfocus");
    // Focus takes the hint away, so the user types into an empty field and the hint never becomes
    // part of the brief.
    EXPECT_TRUE(CUIString(Control(L"EditSignature")->GetText()).IsEmpty());
    Notify(L"EditSignature", L"killfocus");
    EXPECT_EQ(strHint, std::wstring(Control(L"EditSignature")->GetText())) << "left empty, the hint comes back";
    // The hint is only display text: leaving the field untouched must not send it as a brief.
    EXPECT_TRUE(m_seam.m_updates.empty()) << "an empty brief equals the stored one";
    Notify(L"EditSignature", L"setfocus");
    Control(L"EditSignature")->SetText(L"Working from home");
    // Losing the focus is what sends the text; there is no separate confirmation.
    Notify(L"EditSignature", L"killfocus");
    ASSERT_EQ(1u, m_seam.m_updates.size());
    EXPECT_STREQ("Working from home", m_seam.m_updates[0].achBrief);
}

TEST_F(OwnAccountTest, StateMenuIsRefusedInAConference)
{
    OpenPanel();
    // Drops whatever opening the panel may have requested, so the check sees the menu's request
    // alone.
    m_seam.m_states.clear();
    ItemClick(L"MenuStateLeave");
    EXPECT_EQ(std::vector<int>{2}, m_seam.m_states);
    EXPECT_TRUE(CTitleInfoLogic::Instance().IsManualAway());
    ItemClick(L"MenuStateOnline");
    EXPECT_FALSE(CTitleInfoLogic::Instance().IsManualAway());
    // Showing state 5 is enough to put the menu in its conference case; no conference is started.
    CTitleInfoLogic::Instance().SetSelfStateDisplay(5);
    // The on-line pick above has been recorded too and would spoil the emptiness check after the
    // loop.
    m_seam.m_states.clear();
    for (const wchar_t* pszItem : {L"MenuStateOnline", L"MenuStateLeave", L"MenuStateNoDisturb"})
    {
        ItemClick(pszItem);
        EXPECT_EQ(EnglishText(L"STRING_CANNOT_CHANGE_STATE_FOR_IN_CONF"), CConfLogic::Instance()->GetLastTipMsg());
    }
    EXPECT_TRUE(m_seam.m_states.empty());
    EXPECT_EQ(5, CTitleInfoLogic::Instance().GetSelfState());
    ItemClick(L"MenuStateConf");
    EXPECT_EQ(EnglishText(L"STRING_CANNOT_CHANGE_TO_CONF_FOR_NOT_IN_CONF"), CConfLogic::Instance()->GetLastTipMsg());
}

TEST_F(OwnAccountTest, LoginElsewhereLeavesTheConferencesTab)
{
    OpenPanel();
    SendMessageW(m_hFrame, 12028, 0, 0);
    // On tab 1 the message changes nothing; the case that matters is the one below, starting from
    // tab 2.
    EXPECT_EQ(1, m_pPanel->GetCurrentTab());
    m_pPanel->Click(CImDlg::CLICK_CONFERENCE);
    // The tab slides in, so its index is checked only after the animation has ended, with 3
    // seconds as the limit.
    ASSERT_TRUE(PumpUntil([&] { return !m_pPanel->IsAnimating(); }, 3000));
    ASSERT_EQ(2, m_pPanel->GetCurrentTab());
    SendMessageW(m_hFrame, 12028, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !m_pPanel->IsAnimating(); }, 3000));
    EXPECT_EQ(1, m_pPanel->GetCurrentTab());
}

TEST_F(OwnAccountTest, ExportAnswersOnlyRegisteredRequestsWithATxtPath)
{
    OpenPanel();
    CFakeOpener opener;
    // The old opener is kept and put back near the end, because this one is a local that dies with
    // the test.
    ISaveFileOpener* pOld = SetSaveFileOpener(&opener);
    // Blanks around the path are cut, and the ending is compared with regard to case: "chat.TXT"
    // does not count as ending in ".txt" and becomes "chat.TXT.txt". A null choice is a cancelled
    // dialog and gets no answer.
    const struct
    {
        const wchar_t* pszChosen;
        const wchar_t* pszAnswer;   // null: no answer
    } cases[] = {
        {L"  C:\\records\\chat  ", L"C:\\records\\chat.txt"},
        {L"C:\\records\\chat.TXT", L"C:\\records\\chat.TXT.txt"},
        {L"C:\\records\\chat.txt", L"C:\\records\\chat.txt"},
        {nullptr, nullptr},
    };
    HWND hAnswer = MakeAnswerWindow();
    ASSERT_NE(nullptr, hAnswer);
    for (const auto& c : cases)
    {
        opener.m_bChoose = c.pszChosen != nullptr;
        opener.m_strChosen = c.pszChosen ? c.pszChosen : L"";
        ASSERT_TRUE(PostExportChatRecord(m_hFrame, L"demo2", m_hFrame, hAnswer));
        // The request is posted, not sent, so the frame handles it and the answer arrives only
        // while messages are pumped.
        PumpFor(30);
        // The name given with the request reaches the dialog as its proposed file name, also when
        // the dialog is then cancelled.
        EXPECT_EQ(L"demo2", opener.m_strDefault);
        ASSERT_EQ(c.pszAnswer ? 1u : 0u, g_answers.size());
        if (c.pszAnswer)
            EXPECT_EQ(c.pszAnswer, g_answers[0]);
        // The list is global and would carry this answer into the next case's count.
        g_answers.clear();
    }
    // A path that would pass 260 characters with ".txt" is refused.
    opener.m_bChoose = true;
    // 3 characters for the drive and 254 more make 257; ".txt" brings it to 261.
    opener.m_strChosen = L"C:\\" + std::wstring(254, L'a');
    ASSERT_TRUE(PostExportChatRecord(m_hFrame, L"demo2", m_hFrame, hAnswer));
    PumpFor(30);
    EXPECT_TRUE(g_answers.empty());
    // The refusal may open a message box, which is closed here so that it does not stay for later
    // tests.
    if (HWND hTip = FindOwnWindow(L"CMessageBoxDlg", false))
        DestroyWindow(hTip);
    // Pointers nobody here registered are never taken, so never freed.
    const int nRuns = opener.m_nRuns;
    static wchar_t s_szName[128] = L"forged";
    static UINT32 s_adwWnds[2] = {};
    // Sent straight to the frame, past PostExportChatRecord, so the pointers were never
    // registered. The opener must not run and the name must stay as it was.
    SendMessageW(m_hFrame, WM_EXPORT_CHAT_RECORD, reinterpret_cast<WPARAM>(s_szName),
                 reinterpret_cast<LPARAM>(s_adwWnds));
    EXPECT_EQ(nRuns, opener.m_nRuns);
    EXPECT_STREQ(L"forged", s_szName);
    SetSaveFileOpener(pOld);
    DestroyWindow(hAnswer);

    std::wstring strPath;
    // The exact limit: 256 + 4 = 260 is refused, 255 + 4 = 259 is accepted, which leaves room for
    // the terminating zero in a buffer of 260.
    EXPECT_FALSE(MakeExportPath(std::wstring(256, L'b'), &strPath));
    EXPECT_TRUE(MakeExportPath(std::wstring(255, L'b'), &strPath));
    EXPECT_EQ(259u, strPath.size());
}
