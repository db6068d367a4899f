// The version text, the about box and the app dialog as a user meets them.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "ControlUI.h"
#include "ITranslator.h"
#include "UpdateTestSupport.h"
#include "VerAde.h"
#include "app/VersionText.h"
#include "update/AboutDlg.h"
#include "update/AppDlg.h"
#include "mainpanel/tests/ThreadWindows.h"

using namespace LumoraCore;

namespace {

// Makes a plain top-level window that an about box can disable as its owner. The caller destroys
// it.
HWND MakeOwner()
{
    // The atom outlives the call, so the class is registered once and later calls skip a
    // registration that would fail as a duplicate.
    static ATOM s_atom = 0;
    if (!s_atom)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"AboutOwnerTest";
        s_atom = RegisterClassW(&wc);
    }
    return CreateWindowExW(0, L"AboutOwnerTest", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Matches class name and owner together, so a box belonging to another window is not mistaken for
// this one; null when none is found.
HWND FindAbout(HWND hOwner)
{
    const std::vector<HWND> v = ThreadWindowsWhere([&](HWND h) {
        wchar_t sz[64] = {};
        GetClassNameW(h, sz, 64);
        return wcscmp(sz, L"CAboutDlg") == 0 && GetWindow(h, GW_OWNER) == hOwner;
    });
    return v.empty() ? nullptr : v.front();
}

}  // namespace

TEST(ProgramVersion, IsBuiltOnceAndEqualsTheMiddlewares)
{
    const char* pFirst = GetProgramVersion();
    const char* pSecond = GetProgramVersion();
    // Compares the pointers, not the characters: equal addresses show that both calls returned the
    // same buffer.
    EXPECT_EQ(pFirst, pSecond);
    EXPECT_STREQ("5.2.0.3.0.20181011", pFirst);
    EXPECT_STREQ(GetVerAdeVersion(), pFirst);
    EXPECT_STREQ(L"5.2.0.3.0.20181011", GetVersionTextW());
}

TEST(AboutInfoText, BeginsWithTheRightsNoticeAndPicksTheLinkFontByLanguage)
{
    // The language is matched without regard to case: all three spellings of english take font 3,
    // as japanese does, while chinese takes font 1.
    struct
    {
        const wchar_t* pszLanguage;
        const wchar_t* pszFont;
    } cases[] = {{L"english", L"<f 3>"}, {L"English", L"<f 3>"}, {L"ENGLISH", L"<f 3>"},
                 {L"japanese", L"<f 3>"}, {L"chinese", L"<f 1>"}, {L"", L"<f 1>"}};
    const std::wstring notice = GetLanPtr()->GetText(L"STRING_COMPANYNAME_COPYRIGHT_CH");
    for (const auto& c : cases)
    {
        std::wstring text(CAboutDlg::BuildInfoText(c.pszLanguage, L"www.example.org"));
        // Narrows each character for the failure message only; the checks below use the wide text.
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        // Position 0, not merely found: the notice has to open the text.
        EXPECT_EQ(0u, text.find(notice + L"<n><i res='IDB_VELMORA_COPY_RIGHT' restype='png'><n>"));
        EXPECT_NE(std::wstring::npos, text.find(L"<f 1><c #383939>V5.2.0.3.0.20181011</c></f> "));
        EXPECT_NE(std::wstring::npos,
                  text.find(std::wstring(c.pszFont) +
                            L"<a http://www.example.org><c #2395D1>www.example.org</c></a></f>"));
    }
}

TEST(AboutDlg, DisablesItsOwnerUntilClosedEvenThroughTheCaption)
{
    HWND hOwner = MakeOwner();
    ASSERT_NE(nullptr, hOwner);
    // Two rounds with one owner: the second also shows that the owner can take a new box after the
    // first was closed.
    for (int nWay = 0; nWay < 2; ++nWay)
    {
        SCOPED_TRACE(nWay == 0 ? "caption close box" : "Close button");
        CAboutDlg* pDlg = CAboutDlg::Open(hOwner);
        ASSERT_NE(nullptr, pDlg);
        HWND hAbout = pDlg->GetHWND();
        EXPECT_EQ(hAbout, FindAbout(hOwner));
        EXPECT_FALSE(IsWindowEnabled(hOwner));
        EXPECT_TRUE(IsWindowVisible(hAbout));
        CPaintManagerUI* pm = pDlg->GetPaintManagerPtr();
        ASSERT_NE(nullptr, pm->FindControl(L"VelmoraInfo"));
        EXPECT_STREQ(L"/ Velmora", pm->FindControl(L"PruductName")->GetText());
        std::wstring info(pm->FindControl(L"VelmoraInfo")->GetText());
        EXPECT_NE(std::wstring::npos, info.find(L"V5.2.0.3.0.20181011"));
        if (nWay == 0)
            SendMessageW(hAbout, WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            pm->SendNotify(pm->FindControl(L"Close"), L"click");
        // The box may go away through later messages, so pump until its window is gone or three
        // seconds pass.
        UpdPumpUntil([&] { return !IsWindow(hAbout); }, 3000);
        EXPECT_FALSE(IsWindow(hAbout)) << "the box frees itself";
        EXPECT_TRUE(IsWindowEnabled(hOwner));
    }
    DestroyWindow(hOwner);
}

TEST(AppDlg, ShowsBothCodesAndEndsWithOneFromEitherButton)
{
    // A fresh dialog for each button, since either click ends it.
    for (const wchar_t* pszButton : {L"OK", L"Close"})
    {
        CAppDlg dlg;
        HWND hWnd = dlg.CreateCentred();
        ASSERT_NE(nullptr, hWnd);
        EXPECT_NE(0, GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
        CPaintManagerUI* pm = dlg.GetPaintManagerPtr();
        ASSERT_NE(nullptr, pm->FindControl(L"IosQR"));
        ASSERT_NE(nullptr, pm->FindControl(L"AndroidQR"));
        EXPECT_STREQ(GetLanPtr()->GetText(L"STRING_QR_APP"), pm->FindControl(L"title")->GetText());
        pm->SendNotify(pm->FindControl(pszButton), L"click");
        // The click came before ShowModal, which must still return 1 and not wait for another.
        EXPECT_EQ(1u, dlg.ShowModal());
        EXPECT_FALSE(IsWindow(hWnd));
    }
}
