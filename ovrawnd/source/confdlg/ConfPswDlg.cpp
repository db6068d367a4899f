/*
 * Runs a modal prompt for a conference password and keeps the typed text within 32 UTF-8 bytes.
 * Run starts the loop; an edit goes through OnTextChanged, which cuts the text to size, stores it
 * and switches the OK button, and OnOk reads the field once more before it closes. The caller
 * takes the result from Run and then the text from GetPassword. A timer started in Init keeps the
 * keyboard focus in the field until OnOk or OnCancel stops it.
 */
#include "confdlg/ConfPswDlg.h"

#include <string>

#include "EditUI.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
const UINT kConfPswDlgSkin = 1553;
const UINT kFocusTimer = 276;
const UINT kFocusTimerMs = 50;
// What the conference module's password fields hold, in UTF-8 bytes.
const int kSecretBytes = 32;
}

// Adds up the UTF-8 length of the characters and cuts before the first one that would pass the
// limit. Eleven characters of three bytes make 33, so ten stay, with 30 bytes; 32 ASCII characters
// fit exactly and are left alone.
bool FitSecretToField(CUIString& strText)
{
    const wchar_t* p = strText;
    const int nLen = strText.GetLength();
    int nBytes = 0;
    for (int i = 0; i < nLen; ++i)
    {
        int nChar = 1;
        const wchar_t c = p[i];
        // A surrogate pair is two UTF-16 units but one character of 4 bytes, so both are counted
        // together and the loop skips the second. A surrogate without its partner falls through to
        // 3 bytes.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < nLen && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF)
            nChar = 4;
        else if (c >= 0x800)
            nChar = 3;
        else if (c >= 0x80)
            nChar = 2;
        if (nBytes + nChar > kSecretBytes)
        {
            strText = strText.Left(i);
            return true;
        }
        nBytes += nChar;
        if (nChar == 4)
            ++i;
    }
    return false;
}

BYTE CConfPswDlg::s_byFocusForced = 0;

LUMORA_BEGIN_MESSAGE_MAP(CConfPswDlg, CAppWindow)
LUMORA_ON_NOTIFY(CConfPswDlg, L"click", L"BtnOk", OnOk)
LUMORA_ON_NOTIFY(CConfPswDlg, L"return", L"EditPwd", OnOk)
LUMORA_ON_NOTIFY(CConfPswDlg, L"click", L"BtnCancel", OnCancel)
LUMORA_ON_NOTIFY(CConfPswDlg, L"click", L"BtnClose", OnCancel)
LUMORA_ON_NOTIFY(CConfPswDlg, L"textchanged", L"EditPwd", OnTextChanged)
LUMORA_ON_NOTIFY(CConfPswDlg, L"timer", L"CPwdDlg", OnFocusTimer)
LUMORA_END_MESSAGE_MAP()

CConfPswDlg::CConfPswDlg()
    : CAppWindow(kConfPswDlgSkin, 255, false), m_pRoot(nullptr), m_pTip(nullptr), m_pBtnOk(nullptr),
      m_pEdit(nullptr), m_nResult(2), m_bWrongPassword(false)
{
}

LPCWSTR CConfPswDlg::GetWindowClassName() const { return L"CPwdDlg"; }

void CConfPswDlg::Init()
{
    m_pRoot = m_PaintManager.FindControl(L"CPwdDlg");
    m_pTip = m_PaintManager.FindControl(L"LabelTip");
    m_pBtnOk = m_PaintManager.FindControl(L"BtnOk");
    m_pEdit = dynamic_cast<CEditUI*>(m_PaintManager.FindControl(L"EditPwd"));
    if (m_pTip)
        m_pTip->SetText(LangText(m_bWrongPassword ? L"STRING_WRONG_CONF_PASSWORD" : L"STRING_ENTER_CONF_PSW"));
    if (m_pBtnOk)
        m_pBtnOk->SetEnabled(false);
    if (m_pEdit)
        m_pEdit->SetMaxChar(kSecretBytes);
    if (m_pRoot)
        m_PaintManager.SetTimer(m_pRoot, kFocusTimer, kFocusTimerMs);
}

UINT CConfPswDlg::Run()
{
    m_nResult = 2;
    ShowModal();
    return m_nResult;
}

void CConfPswDlg::StopFocusTimer()
{
    if (m_pRoot)
        m_PaintManager.KillTimer(m_pRoot, kFocusTimer);
}

bool CConfPswDlg::OnTextChanged(TNotifyUI&)
{
    if (!m_pEdit)
        return true;
    CUIString strText = static_cast<const wchar_t*>(m_pEdit->GetText());
    if (FitSecretToField(strText))
    {
        // Setting the text raises the change again, with what fits.
        m_pEdit->SetText(strText);
        m_pEdit->SetPosition(strText.GetLength());
        return true;
    }
    m_strPassword = strText;
    if (!m_strPassword.IsEmpty())
    {
        // A refusal's tip stays until the field is emptied once.
        if (m_pBtnOk)
            m_pBtnOk->SetEnabled(true);
        return true;
    }
    if (m_pTip)
        m_pTip->SetText(LangText(L"STRING_ENTER_CONF_PSW"));
    if (m_pBtnOk)
        m_pBtnOk->SetEnabled(false);
    return true;
}

bool CConfPswDlg::OnOk(TNotifyUI&)
{
    CUIString strText = m_pEdit ? CUIString(static_cast<const wchar_t*>(m_pEdit->GetText())) : CUIString();
    // Blanks alone enable the OK button in OnTextChanged, but they trim to nothing here, so the
    // prompt stays open.
    strText.Trim();
    m_strPassword = strText;
    if (m_strPassword.IsEmpty())
        return true;
    StopFocusTimer();
    m_nResult = 1;
    Close(1);
    return true;
}

bool CConfPswDlg::OnCancel(TNotifyUI&)
{
    // The result stays at the 2 that Run put there.
    StopFocusTimer();
    Close(2);
    return true;
}

// Whenever the prompt itself holds the focus the field takes it back, never on two ticks in a row.
bool CConfPswDlg::OnFocusTimer(TNotifyUI&)
{
    // The flag is static, so all prompts share it. The tick after a forced focus only clears the
    // flag, so at 50 ms a tick the field is focused about every 100 ms at most.
    if (::GetFocus() == m_hWnd && s_byFocusForced == 0 && m_pEdit)
    {
        s_byFocusForced = 1;
        m_pEdit->SetFocus();
        m_pEdit->SetPosition(m_pEdit->GetText().GetLength());
        return true;
    }
    s_byFocusForced = 0;
    return true;
}
