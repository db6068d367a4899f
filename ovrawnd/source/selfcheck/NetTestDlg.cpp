/*
 * Opens the net test window, or brings forward the one already open, and hosts its two pages. Init
 * finds the layout's controls, creates the pages and registers them with the paint manager, which
 * passes them notifications and, for the result page, window messages. The login mode is kept in
 * the shared CSelfCheckLogic and not in the dialog.
 */
#include "selfcheck/NetTestDlg.h"

#include <new>

#include "ControlUI.h"
#include "app/OvrawndApp.h"
#include "selfcheck/SelfCheckDlg.h"
#include "selfcheck/SelfCheckLogic.h"
#include "selfcheck/StartNetTest.h"
#include "system/SysHelpers.h"
#include "controls/ControlFactory.h"

using namespace LumoraCore;

namespace {
const UINT kNetTestSkin = 1578;
const DWORD kNetTestStyle = 0x80CC0000;  // popup, caption, system menu, sizing border
const DWORD kNetTestExStyle = WS_EX_WINDOWEDGE;
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CNetTestDlg, CAppWindow)
LUMORA_ON_NOTIFY(CNetTestDlg, L"click", L"IDC_BTN_CLOSE", OnClose)
LUMORA_END_MESSAGE_MAP()

CNetTestDlg::CNetTestDlg()
    : CAppWindow(kNetTestSkin, 255, true), m_pVersion(nullptr), m_pStartPage(nullptr), m_pResultList(nullptr),
      m_pResultPage(nullptr), m_pStartTest(nullptr)
{
}

// The pages are unregistered before they are deleted, so the paint manager is not left with
// pointers to freed objects.
CNetTestDlg::~CNetTestDlg()
{
    for (int i = 0; i < m_aPages.GetSize(); ++i)
    {
        CNotifyUIImpl* pPage = static_cast<CNotifyUIImpl*>(m_aPages[i]);
        m_PaintManager.RemoveNotifier(pPage);
        m_PaintManager.RemoveMessageFilter(pPage);
    }
    m_aPages.Empty();
    delete m_pResultPage;
    delete m_pStartTest;
}

LPCWSTR CNetTestDlg::GetWindowClassName() const { return L"CNetTestDlg"; }

void CNetTestDlg::SetCheckMode(bool bLoggedIn) { CSelfCheckLogic::Instance().SetCheckMode(bLoggedIn); }

void CNetTestDlg::Init()
{
    SetIcon(VELMORA_ICON_APP);
    m_pVersion = m_PaintManager.FindControl(L"IDC_TX_VER");
    m_pStartPage = m_PaintManager.FindControl(L"startnettest");
    m_pResultList = m_PaintManager.FindControl(L"resultlist");
    // Both areas stay hidden while the pages are set up; only the start page is shown at the end.
    if (m_pStartPage)
        m_pStartPage->SetVisible(false);
    if (m_pResultList)
        m_pResultList->SetVisible(false);

    if (CSelfCheckDlg* pResult = new (std::nothrow) CSelfCheckDlg())
    {
        pResult->Init(&m_PaintManager, m_hWnd);
        // Stored as CNotifyUIImpl because the destructor casts the untyped entry back to exactly
        // that type; another base could have a different address.
        m_aPages.Add(static_cast<CNotifyUIImpl*>(pResult));
        m_PaintManager.AddNotifier(pResult);
        m_PaintManager.AddMessageFilter(pResult);
        m_pResultPage = pResult;
    }
    if (CStartNetTest* pStart = new (std::nothrow) CStartNetTest())
    {
        pStart->Init(&m_PaintManager, m_hWnd);
        m_aPages.Add(static_cast<CNotifyUIImpl*>(pStart));
        m_PaintManager.AddNotifier(pStart);
        m_pStartTest = pStart;
    }
    if (m_pStartPage)
        m_pStartPage->SetVisible(true);
}

bool CNetTestDlg::OnClose(TNotifyUI&)
{
    Close(1);
    return true;
}

HWND CNetTestDlg::OpenOrActivate(bool bLoggedIn)
{
    const wchar_t* pszTitle = SelfCheckText(L"STRING_SELF_DETECT");
    HWND hWnd = FindOwnProcessWindow(L"CNetTestDlg", pszTitle);
    // An open dialog keeps the mode it was opened with; bLoggedIn has no effect on this path.
    if (hWnd)
    {
        if (!::IsWindowVisible(hWnd))
            ::ShowWindow(hWnd, SW_SHOW);
        ::SetForegroundWindow(hWnd);
        return hWnd;
    }
    CNetTestDlg* pDlg = new (std::nothrow) CNetTestDlg();
    if (!pDlg)
        return nullptr;
    // Set before the window exists, because the result page's Init reads the login state to size
    // the progress bar.
    pDlg->SetCheckMode(bLoggedIn);
    hWnd = pDlg->Create(nullptr, pszTitle, kNetTestStyle, kNetTestExStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT);
    if (!hWnd)
    {
        delete pDlg;
        return nullptr;
    }
    pDlg->CenterWindow();
    ::ShowWindow(hWnd, SW_SHOW);
    return hWnd;
}

LumoraCore::CControlUI* CNetTestDlg::CreateControl(LPCWSTR pstrClass) { return CreateOvrawndControl(pstrClass); }
