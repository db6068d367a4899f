/*
 * Collects a name, a number and a group, and sends them as a new contact once the checks pass.
 * Showing the page prepares the group chooser and hiding it clears the input, both driven by the
 * showwindow notice. OnOk runs the checks in order, reports refusals through Refuse, and builds
 * the record only at the end. A change to the groups arrives as a window message, is turned into a
 * notice on the combo box, and ends in a refresh of the chooser.
 */
#include "organization/dialogs/AddPhoneContact.h"

#include <cstring>

#include "ComboUI.h"
#include "ContainerUI.h"
#include "EditUI.h"
#include "IMtcContact.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "chatdlg/ChatMsgFields.h"
#include "mainframe/MtcSeam.h"
#include "organization/ContactLogic.h"
#include "organization/dialogs/AddContactDlg.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
// The space belongs to the set, so "+1 (20) 33" is accepted.
const wchar_t kNumberCharacters[] = L"0123456789()/,-;*+#. ";
}

LUMORA_BEGIN_MESSAGE_MAP(CAddPhoneContact, LumoraCore::CNotifyUIImpl)
LUMORA_ON_NOTIFY(CAddPhoneContact, L"click", L"BtnOk", OnBtnOk)
LUMORA_ON_NOTIFY(CAddPhoneContact, L"click", L"BtnCancel", OnBtnCancel)
LUMORA_ON_NOTIFY(CAddPhoneContact, L"click", L"BtnCreateGroup", OnBtnCreateGroup)
LUMORA_ON_NOTIFY(CAddPhoneContact, L"itemselect", L"CmbGroupName", OnNothing)
LUMORA_ON_NOTIFY(CAddPhoneContact, L"showwindow", L"AddPhoneContact", OnShowWindow)
LUMORA_ON_NOTIFY(CAddPhoneContact, L"textchanged", L"EditPhoneNumber", OnTextChanged)
LUMORA_ON_NOTIFY(CAddPhoneContact, L"textchanged", L"EditPhoneName", OnTextChanged)
LUMORA_ON_MESSAGE(CAddPhoneContact, WM_CONTACT_GROUPS_CHANGED, OnGroupsChanged)
LUMORA_END_MESSAGE_MAP()

void CAddPhoneContact::InitPane(CPaintManagerUI* pManager, HWND hDlg)
{
    m_hDlg = hDlg;
    m_pManager = pManager;
    CControlUI* pPage = pManager ? pManager->FindControl(L"AddPhoneContact") : nullptr;
    CContainerUI* pRoot = pPage ? static_cast<CContainerUI*>(pPage->GetInterface(L"Container")) : nullptr;
    auto find = [&](const wchar_t* pszName) -> CControlUI* {
        return pRoot ? pRoot->FindSubControl(pszName) : nullptr;
    };
    m_pName = dynamic_cast<CEditUI*>(find(L"EditPhoneName"));
    m_pNumber = dynamic_cast<CEditUI*>(find(L"EditPhoneNumber"));
    m_pTip = find(L"PhoneTip");
    m_chooser.Bind(dynamic_cast<CComboUI*>(find(L"CmbGroupName")), hDlg);
}

bool CAddPhoneContact::Notify(TNotifyUI& msg)
{
    // Sent by OnGroupsChanged, and consumed here so that it does not reach the message map.
    if (msg.sType == L"update_group_data")
    {
        m_chooser.Refresh();
        return true;
    }
    return CNotifyUIImpl::Notify(msg);
}

LRESULT CAddPhoneContact::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    // Shift is not looked at, since with two boxes forward and back are the same step. If neither
    // box has the focus, the name box gets it.
    if (uMsg == WM_KEYDOWN && wParam == VK_TAB)
    {
        // Tab walks the two boxes only.
        if (m_pName && m_pNumber && m_pName->IsVisible())
            (m_pName->IsFocused() ? m_pNumber : m_pName)->SetFocus();
        bHandled = true;
        return 0;
    }
    return CNotifyUIImpl::MessageHandler(uMsg, wParam, lParam, bHandled);
}

// Hiding the tip leaves its text in the control, so visibility is tested to avoid returning an old
// refusal.
CUIString CAddPhoneContact::GetTipText() const
{
    return m_pTip && m_pTip->IsVisible() ? CUIString(m_pTip->GetText().GetData()) : CUIString();
}

// The focus goes to the number box whatever the reason. The tip stays until the name or number is
// edited or the page is cleared.
void CAddPhoneContact::Refuse(const wchar_t* pszKey)
{
    if (m_pNumber)
        m_pNumber->SetFocus();
    if (m_pTip)
    {
        m_pTip->SetText(LangText(pszKey));
        m_pTip->SetVisible(true);
    }
}

// Expects trimmed text: OnOk turns a number of spaces into an empty one, which is refused as
// missing, while untrimmed spaces would pass. Only the characters are checked, not their order or
// count: "12a" fails at the "a", but "--" passes. Null means accepted.
const wchar_t* CAddPhoneContact::CheckNumberText(const CUIString& strNumber)
{
    if (strNumber.IsEmpty())
        return L"STRING_ENTER_PHONE_NUM";
    for (const wchar_t* p = strNumber; *p; ++p)
        if (!wcschr(kNumberCharacters, *p))
            return L"STRING_ENTER_VALID_PHONE_NUM";
    return nullptr;
}

void CAddPhoneContact::BuildRecord(tagTImMemberInfo_Api& t, const CUIString& strName, const CUIString& strNumber,
                                   const std::string& strGroupSn)
{
    memset(&t, 0, sizeof(t));
    // A phone contact keeps its number where an account contact keeps its jid.
    PutUtf8Field(t.achGroupSn, FromUtf8(strGroupSn));
    PutUtf8Field(t.achJid, static_cast<const wchar_t*>(strNumber));
    // The number stands in for an empty name: with no name and number "123", both achJid and
    // achRemarkName become "123".
    PutUtf8Field(t.achRemarkName, static_cast<const wchar_t*>(strName.IsEmpty() ? strNumber : strName));
    t.dwContactType = 2;
}

bool CAddPhoneContact::OnOk()
{
    CUIString strNumber = m_pNumber ? CUIString(m_pNumber->GetText().GetData()) : CUIString();
    strNumber.Trim();
    if (const wchar_t* pszRefusal = CheckNumberText(strNumber))
    {
        Refuse(pszRefusal);
        return false;
    }
    if (!m_chooser.HasSelection())
        return false;
    const std::string sn = m_chooser.ChosenGroupSn();
    char achNumber[128] = {};
    PutUtf8Field(achNumber, static_cast<const wchar_t*>(strNumber));
    IMtcSeam& seam = GetMtcSeam();
    // Looks in the chosen group only, so the same number in another group does not refuse it here.
    if (seam.IsContactInGroup(achNumber, sn.c_str()))
    {
        Refuse(L"STRING_BE_CONTACT_ALREADY");
        return false;
    }
    // Reaching the limit is already a refusal, because the new contact would go beyond it.
    if (RosterContactCount() >= CGroupChooser::kMaxContacts)
    {
        Refuse(L"STRING_CONTACT_NUM_LIMIT");
        return false;
    }
    CUIString strName = m_pName ? CUIString(m_pName->GetText().GetData()) : CUIString();
    strName.Trim();
    tagTImMemberInfo_Api* pRecord = new tagTImMemberInfo_Api;
    BuildRecord(*pRecord, strName, strNumber, sn);
    // The record still belongs to this method and is freed right after the call, so AddContact
    // must be done with the pointer when it returns.
    seam.AddContact(pRecord);
    delete pRecord;
    // Only the two boxes are emptied; the page stays open and the chosen group is not touched,
    // ready for another contact.
    if (m_pName)
        m_pName->SetText(L"");
    if (m_pNumber)
        m_pNumber->SetText(L"");
    return true;
}

void CAddPhoneContact::ClearPage()
{
    if (m_pName)
        m_pName->SetText(L"");
    if (m_pNumber)
        m_pNumber->SetText(L"");
    if (m_pTip)
        m_pTip->SetVisible(false);
    m_chooser.Clear();
}

// The result is dropped, as the click is handled either way and refusals are shown in the tip.
bool CAddPhoneContact::OnBtnOk(TNotifyUI&)
{
    OnOk();
    return true;
}

// The request is posted, not sent, so this click handler returns before the dialog resets and
// hides the page it belongs to.
bool CAddPhoneContact::OnBtnCancel(TNotifyUI&)
{
    ::PostMessageW(m_hDlg, WM_ADD_CONTACT_CLOSE, 0, 0);
    return true;
}

bool CAddPhoneContact::OnBtnCreateGroup(TNotifyUI&)
{
    m_chooser.CreateGroup();
    return true;
}

bool CAddPhoneContact::OnNothing(TNotifyUI&) { return true; }

bool CAddPhoneContact::OnShowWindow(TNotifyUI& msg)
{
    // A nonzero wParam means the page is being shown. Clearing on hide keeps old input and
    // refusals from appearing at the next opening.
    if (msg.wParam)
        m_chooser.Prepare();
    else
        ClearPage();
    return true;
}

bool CAddPhoneContact::OnTextChanged(TNotifyUI&)
{
    if (m_pTip)
        m_pTip->SetVisible(false);
    return true;
}

LRESULT CAddPhoneContact::OnGroupsChanged(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // The notice comes back through Notify, which refreshes the chooser. Without a manager or a
    // combo box there is nothing to refresh, but the message still counts as handled.
    if (m_pManager && m_chooser.Combo())
        m_pManager->SendNotify(m_chooser.Combo(), L"update_group_data", 0, 0, false);
    return 0;
}
