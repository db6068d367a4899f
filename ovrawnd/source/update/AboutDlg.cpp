/*
 * Shows a modeless about box that still blocks its owner: Init disables the owner window, and the
 * window-message overload of OnClose enables it again. Open creates, centres and shows the box,
 * and Init fills in the logo, the product name and the text that BuildInfoText puts together from
 * the language, the version and the site host. A click on the link starts the browser work on a
 * thread of its own.
 */
#include "update/AboutDlg.h"

#include <new>

#include "ControlUI.h"
#include "ITranslator.h"
#include "app/VersionText.h"
#include "system/SysHelpers.h"
#include "update/ProductSite.h"

using namespace LumoraCore;

namespace {
const UINT kAboutSkin = 1445;
const wchar_t kProductName[] = L"Velmora";
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CAboutDlg, CAppWindow)
LUMORA_ON_NOTIFY(CAboutDlg, L"click", L"Close", OnClose)
LUMORA_ON_NOTIFY(CAboutDlg, L"link", L"VelmoraInfo", OnLinkInfo)
LUMORA_END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CAppWindow(kAboutSkin, 255, true), m_pLogo(nullptr), m_pVelmoraInfo(nullptr),
                         m_pPruductName(nullptr)
{
}

CAboutDlg::~CAboutDlg() {}

LPCWSTR CAboutDlg::GetWindowClassName() const { return L"CAboutDlg"; }

CAboutDlg* CAboutDlg::Open(HWND hOwner)
{
    CAboutDlg* pDlg = new (std::nothrow) CAboutDlg();
    if (!pDlg)
        return nullptr;
    // After a successful Create the box outlives this call and is not deleted here; a failed one
    // is freed at once and the caller gets null.
    if (!pDlg->Create(hOwner, L"CAboutDlg", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW))
    {
        delete pDlg;
        return nullptr;
    }
    pDlg->CenterWindow();
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

CUIString CAboutDlg::BuildInfoText(const wchar_t* pszLanguage, const CUIString& strSiteHost)
{
    ITranslator* p = GetLanPtr();
    CUIString strLang(pszLanguage ? pszLanguage : L"");
    // Letter case is ignored. English and Japanese set the host in font 3, while other languages,
    // or a null name, use font 1.
    bool bWestern = strLang.CompareNoCase(L"english") == 0 || strLang.CompareNoCase(L"japanese") == 0;
    CUIString strText = p ? p->GetText(L"STRING_COMPANYNAME_COPYRIGHT_CH") : L"STRING_COMPANYNAME_COPYRIGHT_CH";
    strText += L"<n>";
    strText += L"<i res='IDB_VELMORA_COPY_RIGHT' restype='png'><n><f 1><c #383939>V";
    strText += GetVersionTextW();
    strText += L"</c></f>";
    strText += L" ";
    strText += bWestern ? L"<f 3>" : L"<f 1>";
    strText += L"<a http://" + strSiteHost + L"><c #2395D1>" + strSiteHost + L"</c></a></f>";
    return strText;
}

void CAboutDlg::Init()
{
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    if (hOwner)
        ::EnableWindow(hOwner, FALSE);
    m_pLogo = m_PaintManager.FindControl(L"Logo");
    m_pVelmoraInfo = m_PaintManager.FindControl(L"VelmoraInfo");
    m_pPruductName = m_PaintManager.FindControl(L"PruductName");
    if (m_pLogo)
        m_pLogo->SetBkImage(L"res='IDB_VELMORA_LOGO' restype='png' dest='0,0,121,27' source='0,0,121,27' ");
    if (m_pPruductName)
        m_pPruductName->SetText(CUIString(L"/ ") + kProductName);
    ITranslator* p = GetLanPtr();
    if (m_pVelmoraInfo)
        m_pVelmoraInfo->SetText(BuildInfoText(p ? p->GetLanguage() : L"", GetProductSiteHost()));
}

bool CAboutDlg::OnClose(TNotifyUI&)
{
    Close(1);
    return true;
}

LRESULT CAboutDlg::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // The owner must be enabled before the base handler goes on: if it were still disabled when
    // this window is destroyed, Windows would activate some other window instead.
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    if (hOwner)
        ::EnableWindow(hOwner, TRUE);
    return CAppWindow::OnClose(uMsg, wParam, lParam, bHandled);
}

bool CAboutDlg::OnLinkInfo(TNotifyUI&)
{
    // Called for its side effect: it sets the address that OpenProductSite uses, so it has to run
    // before the thread starts.
    GetProductSiteHost();
    HANDLE h = CreateThread(nullptr, 0, OpenProductSite, nullptr, 0, nullptr);
    if (h)
        CloseHandle(h);
    return true;
}
