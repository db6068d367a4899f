// The meeting information window of each kind, shown as the page shows it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "ControlUI.h"
#include "meeting/MeetingInfoDlg.h"
#include "organization/tests/ListTestWindow.h"

namespace {

// With VELMORA_TEST_OUT set, the window's picture there, to look at.
void SaveInfoShot(HWND hWnd, const wchar_t* pszName)
{
    const wchar_t* dir = _wgetenv(L"VELMORA_TEST_OUT");
    if (!dir || !IsWindow(hWnd))
        return;
    RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    CListTestWindow::Pump();
    RECT rc;
    GetClientRect(hWnd, &rc);
    HDC wdc = GetDC(hWnd);
    HDC dc = CreateCompatibleDC(wdc);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = rc.right;
    bi.bmiHeader.biHeight = rc.bottom;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(wdc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    BitBlt(dc, 0, 0, rc.right, rc.bottom, wdc, 0, 0, SRCCOPY);
    GdiFlush();
    const DWORD size = static_cast<DWORD>(rc.right * rc.bottom * 4);
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
    fh.bfSize = fh.bfOffBits + size;
    HANDLE f = CreateFileW((std::wstring(dir) + L"\\" + pszName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                           nullptr);
    DWORD n = 0;
    WriteFile(f, &fh, sizeof(fh), &n, nullptr);
    WriteFile(f, &bi.bmiHeader, sizeof(bi.bmiHeader), &n, nullptr);
    WriteFile(f, bits, size, &n, nullptr);
    CloseHandle(f);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(hWnd, wdc);
}

class MeetingInfoDlgWindow : public ::testing::Test
{
protected:
    CListTestWindow host;
    void SetUp() override { ASSERT_TRUE(host.Create(300, 100)); }
    void TearDown() override { host.Destroy(); }

    static std::wstring Text(CMeetingInfoDlg& dlg, const wchar_t* psz)
    {
        LumoraCore::CControlUI* p = dlg.GetPaintManagerPtr()->FindControl(psz);
        return p ? std::wstring(p->GetText()) : std::wstring(L"(none)");
    }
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
        p->nScale = c.nKind == 3 ? 1 : 192;
        p->anVideoFormat[2] = 17;
        p->anVideoFormat[4] = 2048;
        p->nShareMode = 1;
        p->nEncryptType = 2;
        p->bNeedPwd = 1;
        CMeetingInfoDlg* pDlg = new CMeetingInfoDlg(c.nSkin, c.nKind);
        ASSERT_TRUE(pDlg->Create(host.m_hWnd, L"CMeetingInfoDlg", WS_POPUP, WS_EX_TOOLWINDOW)) << c.nSkin;
        pDlg->SetMeetingName(L"Weekly product review");
        pDlg->SetMeeting(*p);
        SetWindowPos(pDlg->GetHWND(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(pDlg->GetHWND(), SW_SHOWNOACTIVATE);
        EXPECT_EQ(std::wstring(L"Weekly product review"), Text(*pDlg, L"LbName"));
        EXPECT_EQ(std::wstring(c.nKind == 3 ? L"Conference No.: 88010" : L"Conference No.: 0512117001"),
                  Text(*pDlg, L"LbE164"));
        if (c.pszTimeLabel)
            EXPECT_NE(std::wstring::npos, Text(*pDlg, c.pszTimeLabel).find(L":")) << c.nSkin;
        if (c.nKind != 3)
        {
            EXPECT_TRUE(Shown(*pDlg, L"LBAesEncryptIcon"));
            EXPECT_FALSE(Shown(*pDlg, L"LBSm1EncryptIcon"));
            EXPECT_TRUE(Shown(*pDlg, L"LBPwdNeedIcon"));
            EXPECT_FALSE(Shown(*pDlg, L"LBLzEncryptIcon"));
        }
        else
            EXPECT_EQ(std::wstring(L"会议安全：加密会议(AES128)"), Text(*pDlg, L"LbEncryptType"));
        SaveInfoShot(pDlg->GetHWND(), c.pszShot);
        DestroyWindow(pDlg->GetHWND());
        CListTestWindow::Pump();
    }
}
