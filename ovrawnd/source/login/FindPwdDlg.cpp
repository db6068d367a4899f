/*
 * Runs the one password-recovery window, which is created at first use and afterwards hidden and
 * shown again. OnOk sends the mail address and disables the OK button; the answer comes back
 * through ShowFindPwdResult, which shows either a success view or an error text and enables the
 * button again. m_bSent records a successful answer and makes the next OK click reset the form and
 * hide the window. The input hint is ordinary text in the edit, so the code tells it from an
 * address by comparing strings.
 */
#include "login/FindPwdDlg.h"

#include <new>

#include "CorvaneString.h"
#include "EditUI.h"
#include "IMtcConfig.h"
#include "IMtcPivra.h"
#include "VerAde.h"
#include "controls/ControlFactory.h"
#include "popup/LangText.h"
#include "receiver/RecverInstance.h"

using namespace LumoraCore;

namespace {
const UINT kFindPwdSkin = 1472;
const DWORD kFindPwdStyle = 0x80CC0000;
const DWORD kFindPwdHintColor = 0xFFB7B7B6;
const DWORD kFindPwdTextColor = 0xFF000000;
}  // namespace

// The one dialog object, made by Instance; the destructor sets it back to null so that a later
// call can make a new one.
CFindPwdDlg* CFindPwdDlg::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CFindPwdDlg, LumoraCore::CAppWindow)
LUMORA_ON_NOTIFY(CFindPwdDlg, L"click", L"OkBtn", OnOk)
LUMORA_ON_NOTIFY(CFindPwdDlg, L"click", L"CloseBtn", OnCloseBtn)
LUMORA_ON_NOTIFY(CFindPwdDlg, L"click", L"CancelBtn", OnCancel)
LUMORA_ON_NOTIFY(CFindPwdDlg, L"killfocus", L"EmailEdit", OnEmailKillFocus)
LUMORA_ON_NOTIFY(CFindPwdDlg, L"setfocus", L"EmailEdit", OnEmailSetFocus)
LUMORA_END_MESSAGE_MAP()

CFindPwdDlg::CFindPwdDlg()
    : CAppWindow(kFindPwdSkin, 255, true), m_bSent(false), m_pEmailEdit(nullptr), m_pOkBtn(nullptr), m_pCancelBtn(nullptr),
      m_pCloseBtn(nullptr), m_pErrorInfo(nullptr), m_pRightIcon(nullptr), m_pRightText(nullptr), m_pMailIcon(nullptr),
      m_pEmailIconLbl(nullptr)
{
}

CFindPwdDlg::~CFindPwdDlg()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

LPCWSTR CFindPwdDlg::GetWindowClassName() const { return L"CFindPwdDlg"; }

CFindPwdDlg* CFindPwdDlg::Instance()
{
    // When memory runs out this stays null, which ShowFor tests, and the next call tries again.
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CFindPwdDlg();
    return s_pInstance;
}

void CFindPwdDlg::DestroyInstance() { DestroyRecver(s_pInstance); }

LumoraCore::CControlUI* CFindPwdDlg::CreateControl(LPCWSTR pstrClass) { return CreateOvrawndControl(pstrClass); }

void CFindPwdDlg::ShowFor(HWND hOwner)
{
    CFindPwdDlg* pDlg = Instance();
    if (!pDlg)
        return;
    // Only the first call creates the window; later calls find it hidden and show it again.
    if (!::IsWindow(pDlg->GetHWND()) &&
        !pDlg->Create(hOwner, LangText(L"STRING_FORGET_PSW"), kFindPwdStyle, WS_EX_WINDOWEDGE))
        return;
    // A window already on screen is left as it is, without another token request or a move to the
    // centre.
    if (::IsWindowVisible(pDlg->GetHWND()))
        return;
    IMtcConfig* pConfig = GetConfigPtr();
    IMtcPivra* pPivra = GetPivraPtr();
    if (pConfig && pPivra)
    {
        char szServer[64] = {};
        CopyCStringTToChar(pConfig->GetServerAddrList(0), szServer, sizeof szServer);
        pPivra->GetPlatformAccountToken(szServer);
    }
    pDlg->CenterWindow();
    pDlg->ShowWindow(SW_SHOW);
}

void CFindPwdDlg::Init()
{
    m_pEmailEdit = dynamic_cast<CEditUI*>(m_PaintManager.FindControl(L"EmailEdit"));
    m_pOkBtn = m_PaintManager.FindControl(L"OkBtn");
    m_pCancelBtn = m_PaintManager.FindControl(L"CancelBtn");
    m_pCloseBtn = m_PaintManager.FindControl(L"CloseBtn");
    m_pErrorInfo = m_PaintManager.FindControl(L"ErrorInfo");
    m_pRightIcon = m_PaintManager.FindControl(L"righticon");
    m_pRightText = m_PaintManager.FindControl(L"righttext");
    m_pMailIcon = m_PaintManager.FindControl(L"mailicon");
    m_pEmailIconLbl = m_PaintManager.FindControl(L"EmailIconLbl");
    // 32 UTF-16 units take at most 96 bytes in UTF-8, which leaves room for the terminator in
    // OnOk's 128-byte buffer.
    if (m_pEmailEdit)
        m_pEmailEdit->SetMaxChar(32);
    SetHint();
}

// The system close hides the one window like the close button.
LRESULT CFindPwdDlg::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    bHandled = TRUE;
    Cancel();
    return 0;
}

void CFindPwdDlg::SetHint()
{
    if (!m_pEmailEdit)
        return;
    // The hint colour has to be undone when typing starts; OnEmailSetFocus does that.
    m_pEmailEdit->SetTextColor(kFindPwdHintColor);
    m_pEmailEdit->SetText(LangText(L"STRING_PLEASE_INPUT_EMAIL"));
}

bool CFindPwdDlg::OnOk(TNotifyUI&)
{
    // Covers an answer that came as a failure but carries the "have sent" text: there is nothing
    // more to send, so OK just closes.
    if (m_pErrorInfo && m_pErrorInfo->IsVisible() && m_pErrorInfo->GetText() == LangText(L"STRING_HAVE_SENT_TO_MAIL") &&
        !m_bSent)
    {
        Cancel();
        return true;
    }
    // After a success the OK button only ends the dialog. The form is reset before it is hidden,
    // so the next ShowFor finds the input view.
    if (m_bSent)
    {
        ResetForm();
        ::ShowWindow(m_hWnd, SW_HIDE);
        return true;
    }
    const CUIString strMail = m_pEmailEdit ? CUIString(m_pEmailEdit->GetText()) : CUIString();
    // An untouched edit holds the hint, not an empty string, so both count as no address.
    if (strMail.IsEmpty() || strMail == LangText(L"STRING_PLEASE_INPUT_EMAIL"))
    {
        if (m_pErrorInfo)
        {
            m_pErrorInfo->SetText(LangText(L"STRING_MAIL_CANNOT_EMPTY"));
            m_pErrorInfo->SetVisible(true);
        }
        m_bSent = false;
        return false;
    }
    char szMail[128] = {};
    CopyCStringTToUtf8(strMail, szMail, sizeof szMail);
    if (IMtcPivra* pPivra = GetPivraPtr())
        pPivra->PassWordByMailReq(szMail);
    if (m_pErrorInfo)
        m_pErrorInfo->SetVisible(false);
    // Blocks a second request while the answer is awaited; ShowFindPwdResult or Cancel enables the
    // button again.
    if (m_pOkBtn)
        m_pOkBtn->SetEnabled(false);
    return true;
}

void CFindPwdDlg::ShowFindPwdResult(const CUIString& strText, bool bSuccess)
{
    if (bSuccess)
    {
        if (m_pRightIcon)
            m_pRightIcon->SetVisible(true);
        if (m_pRightText)
        {
            m_pRightText->SetText(strText);
            m_pRightText->SetVisible(true);
        }
        // The list needs one element type, hence the cast of the edit pointer. Controls the layout
        // lacks are null and are skipped.
        for (CControlUI* p : {m_pMailIcon, static_cast<CControlUI*>(m_pEmailEdit), m_pCancelBtn, m_pErrorInfo, m_pEmailIconLbl})
            if (p)
                p->SetVisible(false);
    }
    else if (m_pErrorInfo)
    {
        m_pErrorInfo->SetText(strText);
        m_pErrorInfo->SetVisible(true);
    }
    // A failure sets this to false, so the next OK click sends the address again.
    m_bSent = bSuccess;
    if (m_pOkBtn)
        m_pOkBtn->SetEnabled(true);
}

void CFindPwdDlg::Cancel()
{
    if (m_pErrorInfo)
    {
        m_pErrorInfo->SetVisible(false);
        m_pErrorInfo->SetText(L"");
    }
    // Replaces whatever was typed, so an address given up is not there at the next showing.
    SetHint();
    if (m_pOkBtn)
        m_pOkBtn->SetEnabled(true);
    ::ShowWindow(m_hWnd, SW_HIDE);
}

bool CFindPwdDlg::OnCancel(TNotifyUI&)
{
    Cancel();
    return true;
}

bool CFindPwdDlg::OnCloseBtn(TNotifyUI&)
{
    Cancel();
    return true;
}

void CFindPwdDlg::ResetForm()
{
    if (m_pRightIcon)
        m_pRightIcon->SetVisible(false);
    if (m_pRightText)
        m_pRightText->SetVisible(false);
    // Brings back what ShowFindPwdResult hid on success, except the error text, which stays hidden
    // until there is one to show.
    for (CControlUI* p : {m_pMailIcon, static_cast<CControlUI*>(m_pEmailEdit), m_pCancelBtn, m_pEmailIconLbl})
        if (p)
            p->SetVisible(true);
    if (m_pErrorInfo)
    {
        m_pErrorInfo->SetVisible(false);
        m_pErrorInfo->SetText(L"");
    }
    SetHint();
    m_bSent = false;
    if (m_pOkBtn)
        m_pOkBtn->SetEnabled(true);
}

// Only the hint goes: what the user typed stays.
bool CFindPwdDlg::OnEmailSetFocus(TNotifyUI&)
{
    if (!m_pEmailEdit)
        return true;
    if (m_pEmailEdit->GetText() == LangText(L"STRING_PLEASE_INPUT_EMAIL"))
        m_pEmailEdit->SetText(L"");
    // Set for typed text too, since SetHint may have left the edit in the hint colour.
    m_pEmailEdit->SetTextColor(kFindPwdTextColor);
    return true;
}

bool CFindPwdDlg::OnEmailKillFocus(TNotifyUI&)
{
    // The hint returns only to an empty edit; a partly typed address is kept.
    if (m_pEmailEdit && CUIString(m_pEmailEdit->GetText()).IsEmpty())
        SetHint();
    return true;
}
