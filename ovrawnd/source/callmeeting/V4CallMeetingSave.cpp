// The older platform's create dialog: its entries and members saved as a
// local template, replacing one of the same name after confirmation.
#include "ComboUI.h"
#include "EditUI.h"
#include "ControlUI.h"
#include "ListLabelElementUI.h"
#include "StrConv.h"
#include "callmeeting/CallMeetingLogic.h"
#include "callmeeting/V4CallMeetingDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "v4/V4ContactList.h"
#include "CallAddr.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {

const UINT kV4sTipPeriod = 3000;
const UINT WM_V4_TEMPLATES_SAVED = 5202;

// A null control reads as empty text, so the checks in OnSaveTemplateClick refuse it just like a
// field left blank.
CUIString V4sText(const CControlUI* p) { return p ? CUIString(p->GetText().GetData()) : CUIString(); }

CUIString V4sTrim(const CUIString& s)
{
    CUIString t = s;
    t.Trim();
    return t;
}

// Searches the list held by the logic, not the rows of m_pTemplate; each record's name field goes
// through FieldText before it is compared.
bool V4sHasTemplate(const CUIString& strName)
{
    for (const TV4ConfInfo& t : CCallMeetingLogic::Instance().GetV4TemplateList())
        if (CUIString(FieldText(t.achConfName).c_str()) == strName)
            return true;
    return false;
}

CUIString V4sFormatted(const wchar_t* pszKey, const CUIString& strName)
{
    CUIString s;
    s.Format(LangText(pszKey), static_cast<const wchar_t*>(strName));
    return s;
}

}  // namespace

// The checks form one chain, so a single refusal is shown, the first that applies: name, id,
// address present, address valid. The address is trimmed before the IPv4 test.
void CV4CallMeetingDlg::OnSaveTemplateClick()
{
    const CUIString strMcu = V4sTrim(V4sText(m_pMcu));
    const wchar_t* pszRefusal = nullptr;
    if (V4sTrim(V4sText(m_pName)).IsEmpty())
        pszRefusal = L"STRING_ENTER_CONF_NAME";
    else if (V4sTrim(V4sText(m_pConfId)).IsEmpty())
        pszRefusal = L"STRING_ENTER_CONF_ID";
    else if (strMcu.IsEmpty())
        pszRefusal = L"STRING_ENTER_CONF_MCUADDR";
    else if (!CCallAddr::IsValidIpV4(static_cast<const wchar_t*>(strMcu)))
        pszRefusal = L"STRING_ENTER_VALID_IPADDRESS";
    if (pszRefusal)
    {
        ShowErrorTip(LangText(pszRefusal), kV4sTipPeriod);
        return;
    }
    // The main window's template page reads the list again, whatever came of the save.
    HWND hMain = Host().GetMainWnd();
    // In modify mode a successful save runs OnClose, so the main window's handle is fetched before
    // this call and only that local is used after it.
    SaveTemplate();
    if (hMain)
        ::SendMessageW(hMain, WM_V4_TEMPLATES_SAVED, 0, 0);
}

bool CV4CallMeetingDlg::SaveTemplate()
{
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    const CUIString strName = V4sText(m_pName);
    // Copied before SetV4Settings below replaces the logic's settings, because the old strName
    // tells which template a modification replaces.
    const TV4ConfSettings tBefore = logic.GetV4Settings();
    std::vector<CUIString> vecKeys;
    for (int i = 0; m_pSelectedList && i < m_pSelectedList->GetCount(); ++i)
        vecKeys.push_back(m_pSelectedList->KeyAt(i));
    const bool bModify = logic.GetCallMode() == 4;
    const bool bExists = V4sHasTemplate(strName);

    // The settings' own name counts as the previous one, except when modifying under a name not
    // yet in the list while m_strSavedName is set.
    CUIString strPrevious = tBefore.strName;
    if (bModify && !bExists && !m_strSavedName.IsEmpty())
        strPrevious = m_strSavedName;
    // Overwriting another template of that name is asked first.
    if (bExists && (!bModify || strPrevious != strName) &&
        Host().AskOkCancel(static_cast<const wchar_t*>(LangText(L"STRING_CONF_TEMPLATE_EXIST")), m_hWnd) == 2)
        return false;

    logic.SetV4Settings(SettingsWithEntries(), false);
    // Names the templates that give way to the new one. Modifying "A" into an existing "B" gives
    // B, then A; modifying "A" under its own name gives just A; a new, unused name gives an empty
    // list.
    std::vector<CUIString> vecReplaced;
    if (bExists)
        vecReplaced.push_back(strName);
    if (bModify && strPrevious != strName)
        vecReplaced.push_back(strPrevious);
    if (!logic.ReplaceV4Templates(vecReplaced, vecKeys))
    {
        // The file and the list keep their old templates; the dialog stays open.
        Host().ShowTip(static_cast<const wchar_t*>(V4sFormatted(L"STRING_TEMPLATE_SAVE_FAILED", strName)), m_hWnd);
        return false;
    }
    // A finished modification closes the dialog without a tip, while a newly saved template leaves
    // it open and reports success.
    if (bModify)
    {
        TNotifyUI msg;
        OnClose(msg);
        return true;
    }
    // An overwritten name already has its row in the box, so a row is added just for a new name.
    if (!bExists && m_pTemplate)
    {
        CListLabelElementUI* pItem = new CListLabelElementUI;
        pItem->SetText(strName);
        pItem->SetFixedHeight(30);
        m_pTemplate->Add(pItem);
    }
    Host().ShowTip(static_cast<const wchar_t*>(V4sFormatted(L"STRING_TEMPLATE_SAVE_SUC", strName)), m_hWnd);
    return true;
}
