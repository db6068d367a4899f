/*
 * Creates a live main frame for each test while the data folder, the account and the middleware's
 * answers are replaced by test ones. SetUp installs the replacements before it creates the frame,
 * and TearDown destroys the frame before it takes them away, since window messages can reach them
 * until the end. Tests drive the frame through Send, which returns only when the window procedure
 * has finished, and read the results from the seam.
 */
#pragma once
// A real main window whose middleware answers come from the seam.
#include <gtest/gtest.h>

#include "PanelTestKit.h"
#include "app/OvrawndApp.h"
#include "mainframe/AudioEndpoints.h"
#include "mainframe/DialogList.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainFrameWnd.h"
#include "mainframe/MainLogic.h"
#include "mainframe/TitleInfoLogic.h"
#include "mainpanel/ImDlg.h"
#include "ContainerUI.h"
#include "system/AppPaths.h"

namespace panelkit {
inline int PanelTestPlatform() { return 3; }
// The name has to match the Users\tester folder that SetUp creates.
inline bool PanelTestSelf(CUIString* pName)
{
    *pName = L"tester";
    return true;
}

class CFakeEndpoints : public IAudioEndpointSource
{
public:
    void Read(bool bCapture, TAudioEndpointLists* pLists) override { *pLists = bCapture ? capture : render; }
    TAudioEndpointLists capture;
    TAudioEndpointLists render;
};

// The main panel after a login, in the main window's panel area, laid out;
// null when it could not be made.
inline CImDlg* OpenMainPanel(CMainFrameWnd* pFrame, HWND hFrame)
{
    pFrame->InitImDlgControls();
    CImDlg* pPanel = pFrame->GetImDlg();
    LumoraCore::CContainerUI* pIM =
        dynamic_cast<LumoraCore::CContainerUI*>(pFrame->GetPaintManagerPtr()->FindControl(L"IM"));
    if (!pPanel || !pPanel->GetRoot() || !pIM)
        return nullptr;
    // Whatever the area already holds is hidden first, so the panel is the only visible child to
    // be laid out.
    for (int i = 0; i < pIM->GetCount(); ++i)
        pIM->GetItemAt(i)->SetVisible(false);
    pIM->Add(pPanel->GetRoot());
    pPanel->GetRoot()->SetVisible(true);
    SetWindowPos(hFrame, nullptr, 200, 40, 265, 720, SWP_NOZORDER);
    UpdateWindow(hFrame);
    PumpFor(30);
    return pPanel;
}

}  // namespace panelkit

using namespace panelkit;

// A real main window, the middleware answered by the seam.
class FrameEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseProductResources();
        RedirectAppDataDir(m_data.Path().c_str());
        TAppAccountSource source = {&PanelTestPlatform, nullptr, &PanelTestSelf};
        SetAppAccountSource(source);
        // CreateDirectoryW makes one level at a time, so Users must come before the user's own
        // folder.
        CreateDirectoryW((m_data.Path() + L"Users").c_str(), nullptr);
        CreateDirectoryW((m_data.Path() + L"Users\\tester").c_str(), nullptr);
        CreateDialogList();
        g_pMainLogic = new CMainLogic();
        CTitleInfoLogic::ReleaseInstance();
        m_pFrame = new CMainFrameWnd();
        m_hFrame = m_pFrame->Create(nullptr, L"Velmora", WS_OVERLAPPEDWINDOW, WS_EX_WINDOWEDGE);
        // A failure here skips the test body, but TearDown still runs; that is why it checks the
        // handle first.
        ASSERT_NE(nullptr, m_hFrame);
        g_pMainLogic->SetMainWnd(m_hFrame);
        g_pMainLogic->SetMainFrame(m_pFrame);
        ::ShowWindow(m_hFrame, SW_SHOW);
        // What the first paint brings (the tray icon among it) is there before a user reaches it.
        m_pFrame->FinishStart();
    }
    void TearDown() override
    {
        if (m_hFrame && IsWindow(m_hFrame))
            DestroyWindow(m_hFrame);
        MSG msg;
        // A quit message left in the thread's queue would end a message loop of the next test.
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        {
        }
        // Deleted only after the window is gone, because messages during its destruction can still
        // use the global.
        delete g_pMainLogic;
        g_pMainLogic = nullptr;
        CTitleInfoLogic::ReleaseInstance();
        RedirectAppDataDir(L"");
        SetAppAccountSource(TAppAccountSource{});
    }
    LRESULT Send(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessageW(m_hFrame, uMsg, wParam, lParam); }
    // Asking also kills the timer, so a second call for the same id returns false unless it was
    // set again.
    bool HadTimer(UINT_PTR id) { return KillTimer(m_hFrame, id) != FALSE; }

    CPanelSeam m_seam;
    // Declared after m_seam because it holds its address; members are destroyed in reverse order,
    // so the scope ends first. Both outlive TearDown.
    CSeamScope m_scope{&m_seam};
    CScratchFolder m_data{L"panelframe"};
    CMainFrameWnd* m_pFrame = nullptr;
    HWND m_hFrame = nullptr;
};

