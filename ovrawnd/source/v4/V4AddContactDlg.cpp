/*
 * Runs the one add and edit dialog for contacts: it reads three input fields, checks them and
 * passes a filled record to CV4ContactLogic. ResetToAddMode and SetEditContact switch the same
 * controls between the two modes, and the alias field's enabled state carries the mode into the
 * checks. OnOk validates first and then either modifies the contact and hides the window, or adds
 * it and leaves the window open with empty fields. The control pointers are filled in Init, so a
 * mode set before that reaches no control.
 */
#include "v4/V4AddContactDlg.h"

#include <cstring>
#include <new>

#include "IMtcConfig.h"
#include "VerAde.h"
#include "ZqvMtCfgTypes.h"
#include "chatdlg/ChatMsgFields.h"
#include "popup/LangText.h"
#include "receiver/RecverInstance.h"
#include "v4/V4ContactLogic.h"
#include "v4/V4ContactRules.h"

using namespace LumoraCore;

namespace {
const UINT kSkin = 2164;
// The check is made before adding: with 255 contacts one more is accepted, with 256 the next is
// refused.
const int kContactLimit = 256;

// A static inside the function is built on first use, so it does not depend on the initialisation
// order of other files.
std::function<CUIString()>& SelfAliasSource()
{
    static std::function<CUIString()> s_fn;
    return s_fn;
}

// A source that was set wins over the login account. Without a configuration the result is empty,
// which matches no alias in ValidateInput because empty aliases are refused earlier.
CUIString SelfAlias()
{
    if (SelfAliasSource())
        return SelfAliasSource()();
    IMtcConfig* pConfig = GetConfigPtr();
    if (!pConfig)
        return CUIString();
    TMtLoginAccount t;
    memset(&t, 0, sizeof(t));
    pConfig->GetLoginAccountInfo(&t);
    return FieldText(t.achAccount).c_str();
}
}  // namespace

CV4AddContactDlg* CV4AddContactDlg::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CV4AddContactDlg, LumoraCore::CAppWindow)
LUMORA_ON_NOTIFY(CV4AddContactDlg, L"click", L"BtnClose", OnClose)
LUMORA_ON_NOTIFY(CV4AddContactDlg, L"click", L"BtnOk", OnOk)
LUMORA_ON_NOTIFY(CV4AddContactDlg, L"click", L"BtnCancel", OnClose)
LUMORA_ON_NOTIFY(CV4AddContactDlg, L"textchanged", L"EditAliasName", HideTip)
LUMORA_ON_NOTIFY(CV4AddContactDlg, L"textchanged", L"EditIPAdress", HideTip)
LUMORA_ON_NOTIFY(CV4AddContactDlg, L"textchanged", L"EditCallNum", HideTip)
LUMORA_END_MESSAGE_MAP()

CV4AddContactDlg::CV4AddContactDlg() : CAppWindow(kSkin, 255, true) {}

// Clearing the pointer lets the next Instance call build a new dialog instead of returning a dead
// one.
CV4AddContactDlg::~CV4AddContactDlg()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

LPCWSTR CV4AddContactDlg::GetWindowClassName() const { return L"CV4AddContactDlg"; }

CV4AddContactDlg* CV4AddContactDlg::Instance()
{
    // Allocation does not throw, so callers can get null and must check for it.
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CV4AddContactDlg();
    return s_pInstance;
}

void CV4AddContactDlg::DestroyInstance() { DestroyRecver(s_pInstance); }

void CV4AddContactDlg::SetSelfAliasSource(std::function<CUIString()> fn) { SelfAliasSource() = std::move(fn); }

void CV4AddContactDlg::Init()
{
    m_pTitle = m_PaintManager.FindControl(L"Title");
    m_pAlias = m_PaintManager.FindControl(L"EditAliasName");
    m_pIp = m_PaintManager.FindControl(L"EditIPAdress");
    m_pNumber = m_PaintManager.FindControl(L"EditCallNum");
    m_pTip = m_PaintManager.FindControl(L"AddContactTip");
    m_pOk = m_PaintManager.FindControl(L"BtnOk");
    m_pCancel = m_PaintManager.FindControl(L"BtnCancel");
    if (m_pTip)
        m_pTip->SetAttribute(L"endellipsis", L"true");
    if (m_pAlias)
        m_pAlias->SetFocus();
}

// Undoes everything SetEditContact changed, including the disabled alias field; left disabled, the
// next new contact would skip the duplicate and limit checks.
void CV4AddContactDlg::ResetToAddMode()
{
    m_bEditMode = false;
    if (m_pTip)
        m_pTip->SetVisible(false);
    if (m_pOk)
        m_pOk->SetText(LangText(L"STRING_ADD"));
    if (m_pTitle)
        m_pTitle->SetText(LangText(L"STRING_ADD_CONTACT"));
    for (CControlUI* p : {m_pAlias, m_pIp, m_pNumber})
        if (p)
            p->SetText(L"");
    if (m_pAlias)
        m_pAlias->SetEnabled(true);
}

// Fills the fields from the contact and puts the focus on the IP address, since the alias cannot
// be edited here.
void CV4AddContactDlg::SetEditContact(const TV4ContactInfo& t)
{
    m_bEditMode = true;
    if (m_pOk)
        m_pOk->SetText(LangText(L"STRING_OK"));
    if (m_pTitle)
        m_pTitle->SetText(LangText(L"STRING_EDIT_CONTACT_INFO"));
    if (m_pAlias)
    {
        m_pAlias->SetText(FieldText(t.achAlias).c_str());
        // The alias is the contact's key.
        m_pAlias->SetEnabled(false);
    }
    if (m_pIp)
    {
        m_pIp->SetText(FieldText(t.achIp).c_str());
        m_pIp->SetFocus();
    }
    if (m_pNumber)
        m_pNumber->SetText(FieldText(t.achNumber).c_str());
}

// Resets before hiding, so the dialog opens in add mode the next time unless SetEditContact is
// called.
bool CV4AddContactDlg::OnClose(TNotifyUI&)
{
    ResetToAddMode();
    ShowWindow(SW_HIDE);
    return true;
}

bool CV4AddContactDlg::HideTip(TNotifyUI&)
{
    if (m_pTip && m_pTip->IsVisible())
        m_pTip->SetVisible(false);
    return true;
}

// A control missing from the layout reads as empty text.
CUIString CV4AddContactDlg::EditText(CControlUI* p, bool bTrim) const
{
    CUIString s = p ? CUIString(p->GetText()) : CUIString();
    if (bTrim)
        s.Trim();
    return s;
}

void CV4AddContactDlg::ShowTip(const wchar_t* pszKey, CControlUI* pFocus)
{
    if (m_pTip)
    {
        m_pTip->SetText(LangText(pszKey));
        m_pTip->SetToolTip(LangText(pszKey));
        m_pTip->SetVisible(true);
    }
    if (pFocus)
        pFocus->SetFocus();
}

// The first failing check decides the message, so an empty alias is reported even when the IP
// address is wrong too. The IP address may be empty, while the call number is always passed to its
// check. True means that input was refused.
bool CV4AddContactDlg::ValidateInput()
{
    const CUIString strAlias = EditText(m_pAlias, true);
    const CUIString strIp = EditText(m_pIp, false);
    const CUIString strNumber = EditText(m_pNumber, false);
    // Editing keeps an alias that already exists, so the duplicate and limit checks apply only
    // while the alias field is enabled.
    const bool bAddMode = m_pAlias && m_pAlias->IsEnabled();
    CV4ContactLogic& logic = CV4ContactLogic::Instance();
    const wchar_t* pszKey = nullptr;
    // Problems send the focus to the alias unless a branch picks another field; the comma in those
    // branches sets key and focus in one statement.
    CControlUI* pFocus = m_pAlias;
    if (strAlias.IsEmpty())
        pszKey = L"STRING_PLEASE_INPUT_ALIASNAME";
    else if (IsDigitsAndHashOnly(strAlias))
        pszKey = L"STRING_INPUT_VALID_ALIAS";
    else if (!strIp.IsEmpty() && !IsValidV4Ip(strIp))
        pszKey = L"STRING_ENTER_VALID_IPADDRESS", pFocus = m_pIp;
    else if (!IsValidV4CallNumber(strNumber))
        pszKey = L"STRING_ENTER_VALID_CALL_NUM", pFocus = m_pNumber;
    else if (strAlias == SelfAlias())
        pszKey = L"STRING_CANNOT_ADD_SELF";
    else if (bAddMode && logic.HasContact(strAlias))
        pszKey = L"STRING_BE_CONTACT_ALREADY";
    else if (bAddMode && logic.GetContactCount() >= kContactLimit)
        pszKey = L"STRING_CONTACT_NUM_LIMIT";
    if (!pszKey)
        return false;
    ShowTip(pszKey, pFocus);
    return true;
}

bool CV4AddContactDlg::OnOk(TNotifyUI& msg)
{
    if (ValidateInput())
        return true;
    // The fields below are written over the record that NewContact supplies.
    TV4ContactInfo t = CV4ContactLogic::NewContact();
    t.dwValue = 2;
    const std::wstring strAlias = static_cast<const wchar_t*>(EditText(m_pAlias, true));
    // The alias goes into both achReserved and achAlias, trimmed just as ValidateInput saw it.
    PutUtf8Field(t.achReserved, strAlias);
    PutUtf8Field(t.achAlias, strAlias);
    PutUtf8Field(t.achIp, static_cast<const wchar_t*>(EditText(m_pIp, false)));
    PutUtf8Field(t.achNumber, static_cast<const wchar_t*>(EditText(m_pNumber, false)));
    if (m_bEditMode)
    {
        CV4ContactLogic::Instance().ModifyContact(t);
        OnClose(msg);
    }
    else
        CV4ContactLogic::Instance().AddContact(t, false);
    // After adding, this empties the fields for another entry; after editing, OnClose has already
    // reset them and the repeat changes nothing.
    ResetToAddMode();
    return true;
}

// Moves the focus with Tab in a fixed ring of five controls; other messages go to the base class.
LRESULT CV4AddContactDlg::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    if (uMsg != WM_KEYDOWN || wParam != VK_TAB)
        return CAppWindow::MessageHandler(uMsg, wParam, lParam, bHandled);
    CControlUI* const cycle[] = {m_pAlias, m_pIp, m_pNumber, m_pOk, m_pCancel};
    const int n = static_cast<int>(sizeof(cycle) / sizeof(cycle[0]));
    CControlUI* pFocus = m_PaintManager.GetFocus();
    // Stays -1 when the focus is outside the ring, so the search starts at index (-1 + 1 + 5) % 5
    // = 0, the alias.
    int nAt = -1;
    for (int i = 0; i < n; ++i)
        if (cycle[i] == pFocus)
            nAt = i;
    // The next one that can take the focus (the alias is disabled in edit mode).
    for (int k = 1; k <= n; ++k)
    {
        // From Cancel at index 4 the next index is (4 + 1 + 5) % 5 = 0. In edit mode the alias is
        // disabled there, so k = 2 gives index 1, the IP address.
        CControlUI* p = cycle[(nAt + k + n) % n];
        if (p && p->IsEnabled() && p->IsVisible())
        {
            p->SetFocus();
            break;
        }
    }
    // Marked as handled even when no control could take the focus.
    bHandled = true;
    return 0;
}
