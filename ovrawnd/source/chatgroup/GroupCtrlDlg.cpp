/*
 * Asks for one name in a small window and turns it into a request on IMtcContact. Open and
 * OpenRename fill the shared CGroupCtrlParam before the window is created; Init and OnOk read the
 * mode and inputs back from it, so a second opening overwrites what the first one left. The OK
 * button and Enter both end in OnOk, which either shows an error and stays open, or sends at most
 * one request and closes. The owner window is disabled in Init and enabled again in OnClose.
 */
#include "chatgroup/GroupCtrlDlg.h"

#include "ControlUI.h"
#include "EditUI.h"
#include "IMtcContact.h"
#include "VerAde.h"
#include "chatdlg/ChatMsgFields.h"
#include "organization/BaseContact.h"
#include "popup/LangText.h"

namespace {

const UINT kGroupCtrlSkin = 1442;

// UTF-8 within a request's byte limit, cut between characters.
std::string Utf8Within(const CUIString& s, size_t nBytes)
{
    // The result is read up to the first zero, so the terminator has to fit in the buffer too: a
    // limit of 21 leaves at most 20 bytes of text.
    std::vector<char> buf(nBytes);
    PutUtf8Field(buf.data(), nBytes, static_cast<const wchar_t*>(s));
    return std::string(buf.data());
}

}  // namespace

CGroupCtrlParam& CGroupCtrlParam::Instance()
{
    static CGroupCtrlParam s_instance;
    return s_instance;
}

void CGroupCtrlParam::Reset()
{
    m_nMode = GROUP_CTRL_NEW_GROUP;
    m_strEnteredName.Empty();
    m_strParentGroupId.Empty();
    m_strGroupSn.Empty();
    m_strGroupName.Empty();
    // The block does not own the contact; only the pointer is dropped.
    m_pContact = nullptr;
    m_bSelectNewGroup = false;
}

LUMORA_BEGIN_MESSAGE_MAP(CGroupCtrlDlg, LumoraCore::CAppWindow)
LUMORA_ON_NOTIFY(CGroupCtrlDlg, L"click", L"BtnClose", OnBtnClose)
LUMORA_ON_NOTIFY(CGroupCtrlDlg, L"click", L"BtnOk", OnBtnOk)
LUMORA_ON_NOTIFY(CGroupCtrlDlg, L"click", L"BtnCancel", OnBtnClose)
LUMORA_ON_NOTIFY(CGroupCtrlDlg, L"textchanged", L"EditContent", OnTextChanged)
LUMORA_END_MESSAGE_MAP()

CGroupCtrlDlg::CGroupCtrlDlg() : CAppWindow(kGroupCtrlSkin, 255, true) {}

CGroupCtrlDlg::~CGroupCtrlDlg() = default;

LPCWSTR CGroupCtrlDlg::GetWindowClassName() const { return L"CGroupCtrlDlg"; }

CGroupCtrlDlg* CGroupCtrlDlg::Open(HWND hOwner, int nMode, CBaseContact* pContact)
{
    CGroupCtrlParam& param = CGroupCtrlParam::Instance();
    // Reset comes first because the block outlives each dialog and would otherwise carry over the
    // previous name, sn or contact.
    param.Reset();
    param.SetMode(nMode);
    // In the other modes the contact argument is ignored and the block's pointer stays null.
    if (nMode == GROUP_CTRL_MARK_NAME)
        param.SetContact(pContact);
    return OpenWithParam(hOwner);
}

CGroupCtrlDlg* CGroupCtrlDlg::OpenRename(HWND hOwner, const CUIString& strSn, const CUIString& strName)
{
    CGroupCtrlParam& param = CGroupCtrlParam::Instance();
    param.Reset();
    param.SetMode(GROUP_CTRL_RENAME_GROUP);
    param.SetGroupSn(strSn);
    param.SetGroupName(strName);
    return OpenWithParam(hOwner);
}

// The parameter block has to be filled before this call, since the mode is read from it at once.
CGroupCtrlDlg* CGroupCtrlDlg::OpenWithParam(HWND hOwner)
{
    const bool bRename = CGroupCtrlParam::Instance().GetMode() == GROUP_CTRL_RENAME_GROUP;
    CGroupCtrlDlg* pDlg = new CGroupCtrlDlg();
    if (!pDlg->Create(hOwner, LangText(bRename ? L"STRING_RENAME_GROUP" : L"STRING_ADD_CONTACT_GROUP"),
                      WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_WINDOWEDGE))
    {
        delete pDlg;
        return nullptr;
    }
    pDlg->CenterWindow();
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

void CGroupCtrlDlg::Init()
{
    // The owner is remembered because OnClose has to enable the same window again.
    m_hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    if (m_hOwner)
        ::EnableWindow(m_hOwner, FALSE);
    LumoraCore::CPaintManagerUI* pm = GetPaintManagerPtr();
    m_pTitle = pm->FindControl(L"LbTitleName");
    m_pContentName = pm->FindControl(L"LbContentName");
    m_pEdit = dynamic_cast<LumoraCore::CEditUI*>(pm->FindControl(L"EditContent"));
    m_pError = pm->FindControl(L"LbErrorInfo");
    const CGroupCtrlParam& param = CGroupCtrlParam::Instance();
    if (param.GetMode() == GROUP_CTRL_MARK_NAME)
    {
        if (m_pTitle)
            m_pTitle->SetText(LangText(L"STRING_MODIFY_MARK"));
        if (m_pContentName)
        {
            m_pContentName->SetText(LangText(L"STRING_MARK_NAME"));
            m_pContentName->SetToolTip(LangText(L"STRING_MARK_NAME"));
        }
        if (m_pEdit)
        {
            // Only the mark name is limited while typing; the length of a group name is checked in
            // OnOk.
            m_pEdit->SetMaxChar(10);
            // The box starts with the alias, or with the contact's name when there is no alias
            // yet.
            if (const CBaseContact* pContact = param.GetContact())
                m_pEdit->SetText(pContact->GetAlias().IsEmpty() ? pContact->GetName() : pContact->GetAlias());
        }
        return;
    }
    const bool bRename = param.GetMode() == GROUP_CTRL_RENAME_GROUP;
    if (m_pTitle)
        m_pTitle->SetText(LangText(bRename ? L"STRING_RENAME_GROUP" : L"STRING_ADD_CONTACT_GROUP"));
    if (m_pContentName)
        m_pContentName->SetText(LangText(L"STRING_NEW_CONTACT_GROUP_NAME"));
    if (m_pEdit)
    {
        if (bRename)
            m_pEdit->SetText(param.GetGroupName());
        m_pEdit->SetFocus();
    }
}

LRESULT CGroupCtrlDlg::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // The owner is enabled before the base class handles the close: Windows cannot activate a
    // disabled window, so the focus would otherwise go to some other one.
    if (m_hOwner)
        ::EnableWindow(m_hOwner, TRUE);
    return CAppWindow::OnClose(uMsg, wParam, lParam, bHandled);
}

LRESULT CGroupCtrlDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Enter is consumed here, so the base class does not see the key as well.
    if (uMsg == WM_KEYDOWN && wParam == VK_RETURN)
    {
        OnOk();
        return 0;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

bool CGroupCtrlDlg::Notify(LumoraCore::TNotifyUI& msg)
{
    if (msg.sType == L"return" && m_pEdit && msg.pOrigSender == m_pEdit)
    {
        OnOk();
        return true;
    }
    return CAppWindow::Notify(msg);
}

// Serves both BtnClose and BtnCancel. The reset also clears a name that an earlier, rejected OK
// left in the block.
bool CGroupCtrlDlg::OnBtnClose(LumoraCore::TNotifyUI&)
{
    CGroupCtrlParam::Instance().Reset();
    Close(1);
    return true;
}

bool CGroupCtrlDlg::OnBtnOk(LumoraCore::TNotifyUI&)
{
    OnOk();
    return true;
}

// Hides the error as soon as the text changes; the label keeps its old text, so only its
// visibility tells whether an error stands.
bool CGroupCtrlDlg::OnTextChanged(LumoraCore::TNotifyUI&)
{
    if (m_pError)
        m_pError->SetVisible(false);
    return true;
}

void CGroupCtrlDlg::ShowError(const wchar_t* pszKey)
{
    if (m_pEdit)
        m_pEdit->SetFocus();
    if (m_pError)
    {
        m_pError->SetText(LangText(pszKey));
        m_pError->SetVisible(true);
    }
}

CUIString CGroupCtrlDlg::GetErrorText() const
{
    return m_pError && m_pError->IsVisible() ? CUIString(m_pError->GetText().GetData()) : CUIString();
}

// Mark names are handled first and skip the trimming, the length check and the duplicate check
// that group names go through.
void CGroupCtrlDlg::OnOk()
{
    CUIString strText = m_pEdit ? CUIString(m_pEdit->GetText().GetData()) : CUIString();
    CGroupCtrlParam& param = CGroupCtrlParam::Instance();
    IMtcContact* pContact = GetContactPtr();
    if (param.GetMode() == GROUP_CTRL_MARK_NAME)
    {
        const CBaseContact* p = param.GetContact();
        // The comparison ignores case, so changing the alias "Bob" to "BOB" sends nothing. An
        // emptied box differs from an existing alias and is sent as an empty mark name.
        if (p && pContact && _wcsicmp(strText, p->GetAlias()) != 0)
            pContact->ModifyContact(Utf8Within(p->GetSn(), 21).c_str(), Utf8Within(strText, 128).c_str());
        Close(1);
        return;
    }
    // Stored before trimming and checking, so the opener reads the text exactly as typed: "  Team
    // " stays in the block while "Team" is what gets sent.
    param.SetEnteredName(strText);
    strText.Trim();
    if (strText.IsEmpty())
        return ShowError(L"STRING_GROUP_NAME_EMPTY_TIP");
    // Counted after trimming: 64 letters and a trailing space pass, 65 letters do not.
    if (strText.GetLength() > 64)
        return ShowError(L"STRING_GROUP_NAME_LEN_LIMIT");
    const std::string parent = Utf8Within(param.GetParentGroupId(), 128);
    // The duplicate check and the request use this same cut name, so what is checked is what is
    // sent.
    const std::string name = Utf8Within(strText, 128);
    const bool bRename = param.GetMode() == GROUP_CTRL_RENAME_GROUP;
    // An unchanged name is no request.
    if (bRename && strText == param.GetGroupName())
    {
        Close(1);
        return;
    }
    if (pContact && pContact->IsGroupExist(parent.c_str(), name.c_str()))
        return ShowError(L"STRING_EXIST_SAME_GROUP");
    if (bRename)
    {
        // The group is addressed by its sn, as its name is what changes. Without a contact
        // interface nothing is sent and the dialog still closes.
        if (pContact)
            pContact->ModifyGroup(Utf8Within(param.GetGroupSn(), 21).c_str(), name.c_str());
    }
    else if (pContact)
        pContact->AddGroup(name.c_str(), parent.c_str(), 1);
    Close(1);
}
