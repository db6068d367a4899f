// The meeting information window of each kind, shown as the page shows it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "ControlUI.h"
#include "meeting/MeetingInfoDlg.h"
#include "organization/tests/ListTestWindow.h"

namespace {

// Shows a real meeting window per kind over one host window and reads its controls back by name.
// For each case the test fills a record, creates the dialog with its skin and kind, hands it the
// name and the record, checks texts and icons, saves a shot and destroys the dialog. The host is
// made before any dialog and destroyed after the test body.
class MeetingInfoDlgWindow : public ::testing::Test
{
protected:
    CListTestWindow host;
    void SetUp() override { ASSERT_TRUE(host.Create(300, 100)); }
    void TearDown() override { host.Destroy(); }

    // A missing control reads as "(none)", so it fails a comparison with a readable text; that
    // text has no colon either, so the time check fails too.
    static std::wstring Text(CMeetingInfoDlg& dlg, const wchar_t* psz)
    {
        LumoraCore::CControlUI* p = dlg.GetPaintManagerPtr()->FindControl(psz);
        return p ? std::wstring(p->GetText()) : std::wstring(L"(none)");
    }
    // A missing control counts as not shown, so a false result does not tell an absent icon from a
    // hidden one.
    static bool Shown(CMeetingInfoDlg& dlg, const wchar_t* psz)
    {
        LumoraCore::CControlUI* p = dlg.GetPaintManagerPtr()->FindControl(psz);
        return p && p->IsVisible();
    }
};

}  // namespace

TEST_F(MeetingInfoDlgWindow, ShowsEachKindsDetailsAndIcons)
{
    struct TCase
    {
        UINT nSkin;
        int nKind;
        const wchar_t* pszShot;
        const wchar_t* pszTimeLabel;
    } cases[] = {
        {1743, 1, L"meetinginfo_running.bmp", L"LbMeetingTime"},
        {1741, 4, L"meetinginfo_booked.bmp", L"LbMeetingStartTime"},
        {2545, 3, L"meetinginfo_virtual.bmp", nullptr},
    };
    for (const TCase& c : cases)
    {
        std::unique_ptr<TMeetingInfo> p(new TMeetingInfo());
        strcpy(p->achName, "Weekly product review");
        strcpy(p->achNumber, "0512117001");
        strcpy(p->achRoomNumber, "88010");
        strcpy(p->achStartTime, "2026-03-10 09:30:00");
        strcpy(p->tSponsor.achAddr, "demo1");
        p->nDuration = 90;
        // For kind 3 the scale is a table index, for the others a number of parties.
        p->nScale = c.nKind == 3 ? 1 : 192;
        // Slot 2 holds the resolution code and slot 4 the rate in Kbps.
        p->anVideoFormat[2] = 17;
        p->anVideoFormat[4] = 2048;
        p->nShareMode = 1;
        p->nEncryptType = 2;
        p->bNeedPwd = 1;
        CMeetingInfoDlg* pDlg = new CMeetingInfoDlg(c.nSkin, c.nKind);
        // Asserted, because the lines below use the window handle.
        ASSERT_TRUE(pDlg->Create(host.m_hWnd, L"CMeetingInfoDlg", WS_POPUP, WS_EX_TOOLWINDOW)) << c.nSkin;
        pDlg->SetMeetingName(L"Weekly product review");
        pDlg->SetMeeting(*p);
        SetWindowPos(pDlg->GetHWND(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(pDlg->GetHWND(), SW_SHOWNOACTIVATE);
        EXPECT_EQ(std::wstring(L"Weekly product review"), Text(*pDlg, L"LbName"));
        // Both numbers are set in the record, so this shows that kind 3 takes the room number.
        EXPECT_EQ(std::wstring(c.nKind == 3 ? L"Conference No.: 88010" : L"Conference No.: 0512117001"),
                  Text(*pDlg, L"LbE164"));
        // The time is shown with or without its date depending on today, so the check looks just
        // for a colon.
        if (c.pszTimeLabel)
            EXPECT_NE(std::wstring::npos, Text(*pDlg, c.pszTimeLabel).find(L":")) << c.nSkin;
        // Kind 3 gives its encryption as text, the other kinds as icons.
        if (c.nKind != 3)
        {
            EXPECT_TRUE(Shown(*pDlg, L"LBAesEncryptIcon"));
            EXPECT_FALSE(Shown(*pDlg, L"LBSm1EncryptIcon"));
            EXPECT_TRUE(Shown(*pDlg, L"LBPwdNeedIcon"));
            EXPECT_FALSE(Shown(*pDlg, L"LBLzEncryptIcon"));
        }
        else
            EXPECT_EQ(std::wstring(L"会议安全：加密会议(AES128)"), Text(*pDlg, L"LbEncryptType"));
        CListTestWindow::SaveWindowShot(pDlg->GetHWND(), c.pszShot);
        // Destroyed before the next case builds its own window; pDlg is not used after this.
        DestroyWindow(pDlg->GetHWND());
        CListTestWindow::Pump();
    }
}
