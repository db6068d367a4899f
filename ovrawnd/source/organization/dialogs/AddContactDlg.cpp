/*
 * Runs a two-page window from one shared object and does the work that concerns both pages:
 * switching between them, resetting them and hiding the window. Init looks up the controls, gives
 * each pane the paint manager and window handle, and registers it as a notifier so that it can
 * handle its own page's events. Tab clicks and Ctrl+Tab lead to ShowSearchPage or ShowPhonePage,
 * while the close routes lead to Hide, which resets the pages first. The page methods have no
 * controls to work on until Init has run.
 */
#include "organization/dialogs/AddContactDlg.h"

#include <new>

#include "EditUI.h"
#include "contact/SearchContactList.h"
#include "controls/ControlFactory.h"

using namespace LumoraCore;

namespace {
const UINT kAddContactSkin = 1481;
}

CAddContactDlg* CAddContactDlg::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CAddContactDlg, LumoraCore::CAppWindow)
LUMORA_ON_NOTIFY(CAddContactDlg, L"click", L"BtnClose", OnBtnClose)
LUMORA_ON_NOTIFY(CAddContactDlg, L"click", L"BtnAddPhoneContact", OnBtnPhone)
LUMORA_ON_NOTIFY(CAddContactDlg, L"click", L"BtnAddGeneralContact", OnBtnSearch)
LUMORA_ON_MESSAGE(CAddContactDlg, WM_ADD_CONTACT_CLOSE, OnCloseRequest)
LUMORA_END_MESSAGE_MAP()

CAddContactDlg::CAddContactDlg() : CAppWindow(kAddContactSkin, 255, false) {}

CAddContactDlg::~CAddContactDlg()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

LPCWSTR CAddContactDlg::GetWindowClassName() const { return L"CAddContactDlg"; }

// Makes the object on first use but not its window. The allocation does not throw, so the result
// can be null and callers have to test it.
CAddContactDlg* CAddContactDlg::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CAddContactDlg();
    return s_pInstance;
}

void CAddContactDlg::DestroyInstance()
{
    // The pointer is copied because the destructor clears s_pInstance. The window goes before the
    // object, since the object handles the window's messages.
    CAddContactDlg* p = s_pInstance;
    if (!p)
        return;
    if (::IsWindow(p->GetHWND()))
        ::DestroyWindow(p->GetHWND());
    delete p;
}

CControlUI* CAddContactDlg::CreateControl(LPCWSTR pstrClass)
{
    // The search pane casts its list to CSearchContactList, so the element must be built as that
    // class here or the pane ends up with a null list. The match ignores case.
    if (pstrClass && _wcsicmp(pstrClass, L"SearchContactList") == 0)
        return new CSearchContactList(m_PaintManager);
    return CreateOvrawndControl(pstrClass);
}

void CAddContactDlg::Init()
{
    m_pLine1 = m_PaintManager.FindControl(L"Line1Lbl");
    m_pLine2 = m_PaintManager.FindControl(L"Line2Lbl");
    m_pBtnSearchTab = m_PaintManager.FindControl(L"BtnAddGeneralContact");
    m_pBtnPhoneTab = m_PaintManager.FindControl(L"BtnAddPhoneContact");
    m_pSearchPage = m_PaintManager.FindControl(L"AddGeneralContact");
    m_pPhonePage = m_PaintManager.FindControl(L"AddPhoneContact");
    if (m_pSearchPage)
        m_pSearchPage->SetVisible(true);
    if (m_pPhonePage)
        m_pPhonePage->SetVisible(false);
    // Each pane is bound before it is registered, so its first event finds its controls set.
    // ShowSearchPage comes last because it focuses the keyword box, an event the search pane
    // handles.
    m_phonePane.InitPane(&m_PaintManager, m_hWnd);
    AddNotifier(&m_phonePane);
    m_searchPane.InitPane(&m_PaintManager, m_hWnd);
    AddNotifier(&m_searchPane);
    ShowSearchPage();
}

bool CAddContactDlg::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"windowinit")
        ShowSearchPage();
    return CAppWindow::Notify(msg);
}

LRESULT CAddContactDlg::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    // The high bit of GetKeyState means that Ctrl is down; Tab without it goes on to the base
    // class.
    if (uMsg == WM_KEYDOWN && wParam == VK_TAB && (::GetKeyState(VK_CONTROL) & 0x8000))
    {
        if (IsPhonePageShown())
            ShowSearchPage();
        else if (m_pSearchPage && m_pSearchPage->IsVisible())
            ShowPhonePage();
        bHandled = true;
        return 0;
    }
    return CAppWindow::MessageHandler(uMsg, wParam, lParam, bHandled);
}

// The underline under the page shown, and its tab button off.
void CAddContactDlg::MarkTab(bool bSearch)
{
    if (m_pLine1)
        m_pLine1->SetVisible(bSearch);
    if (m_pLine2)
        m_pLine2->SetVisible(!bSearch);
    if (m_pBtnSearchTab)
        m_pBtnSearchTab->SetEnabled(!bSearch);
    if (m_pBtnPhoneTab)
        m_pBtnPhoneTab->SetEnabled(bSearch);
}

bool CAddContactDlg::IsPhonePageShown() const { return m_pPhonePage && m_pPhonePage->IsVisible(); }

void CAddContactDlg::ShowSearchPage()
{
    if (m_pSearchPage)
        m_pSearchPage->SetVisible(true);
    if (m_pPhonePage)
        m_pPhonePage->SetVisible(false);
    MarkTab(true);
    if (CEditUI* pKeyword = dynamic_cast<CEditUI*>(m_PaintManager.FindControl(L"KeyWordEdit")))
    {
        pKeyword->SetFocus();
        // Equal start and end place the caret behind the text with nothing selected: for "abc"
        // this is SetSel(3, 3).
        const long n = static_cast<long>(pKeyword->GetText().GetLength());
        pKeyword->SetSel(n, n);
    }
}

void CAddContactDlg::ShowPhonePage()
{
    if (m_pSearchPage)
        m_pSearchPage->SetVisible(false);
    if (m_pPhonePage)
        m_pPhonePage->SetVisible(true);
    MarkTab(false);
    if (CControlUI* pName = m_PaintManager.FindControl(L"EditPhoneName"))
        pName->SetFocus();
}

void CAddContactDlg::ResetPages()
{
    // A page already showing is hidden first, so that showing it is a real change of state.
    // ResetSearch does not stop the animation or enable the inputs again; the pane does that in
    // OnPaneShow, on the page's showwindow notice.
    if (m_pSearchPage)
    {
        if (m_pSearchPage->IsVisible())
            m_pSearchPage->SetVisible(false);
        m_pSearchPage->SetVisible(true);
    }
    m_searchPane.ResetSearch();
    if (m_pPhonePage && m_pPhonePage->IsVisible())
        m_pPhonePage->SetVisible(false);
    MarkTab(true);
}

void CAddContactDlg::Hide()
{
    ResetPages();
    if (::IsWindow(m_hWnd))
        ::ShowWindow(m_hWnd, SW_HIDE);
}

// The base version is not called, so the window and the control pointers found by Init outlive a
// close.
bool CAddContactDlg::OnClose(TNotifyUI&)
{
    Hide();
    return true;
}

bool CAddContactDlg::OnBtnClose(TNotifyUI& msg) { return OnClose(msg); }

bool CAddContactDlg::OnBtnPhone(TNotifyUI&)
{
    ShowPhonePage();
    return true;
}

bool CAddContactDlg::OnBtnSearch(TNotifyUI&)
{
    ShowSearchPage();
    return true;
}

LRESULT CAddContactDlg::OnCloseRequest(WPARAM, LPARAM, bool& bHandled)
{
    Hide();
    bHandled = true;
    return 0;
}
