/*
 * Fills a combo box with the contact groups and turns the chosen text back into a middleware group
 * sn. Bind comes first, then Prepare, which registers the owner window for group changes; the
 * owner then calls Refresh when a change arrives. The selection is followed by its text, not its
 * index, because Fill rebuilds the list from nothing. CGroupCtrlParam is shared with the
 * group-name dialog and tells Refresh whether to select the group just made.
 */
#include "organization/dialogs/GroupChooser.h"

#include <algorithm>
#include <cstring>

#include "ComboUI.h"
#include "IMtcContact.h"
#include "ListLabelElementUI.h"
#include "VerAde.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/GroupCtrlDlg.h"
#include "mainframe/MtcSeam.h"
#include "organization/ContactGroup.h"
#include "organization/ContactLogic.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"

using namespace LumoraCore;

namespace {
const int kItemHeight = 33;

CUIString UngroupedText() { return LangText(L"STRING_UNGROUPED_CONTACT_GROUP"); }
}  // namespace

// A negative answer counts as 0; cast directly to size_t it would become huge and pass for a full
// roster.
size_t RosterContactCount() { return static_cast<size_t>(std::max(0, GetMtcSeam().GetRosterSize())); }

void CGroupChooser::Fill()
{
    if (!m_pCombo)
        return;
    m_pCombo->RemoveAll();
    const CUIString strRecent = LangText(L"STRING_RECENT_CONTACT_GROUP");
    for (const CContactGroup* pGroup : CContactLogic::Instance().GetGroupList())
    {
        if (!pGroup || pGroup->GetName() == strRecent)
            continue;
        CListLabelElementUI* pItem = new CListLabelElementUI;
        // Group "1" is shown by its translated text whatever its stored name is, so SelectText and
        // ChosenGroupSn must compare with that same text.
        pItem->SetText(pGroup->GetId() == CUIString(L"1") ? UngroupedText() : pGroup->GetName());
        pItem->SetFixedHeight(kItemHeight);
        // The item belongs to the combo once added; if the combo refuses it, it is freed here.
        if (!m_pCombo->AddAt(pItem, m_pCombo->GetCount()))
            delete pItem;
    }
}

void CGroupChooser::SelectText(const CUIString& strText)
{
    if (!m_pCombo)
        return;
    // Remembered during the same pass as the fallback: looking for a group that has been deleted
    // ends on the ungrouped entry.
    int nUngrouped = -1;
    const CUIString strUngrouped = UngroupedText();
    for (int i = 0; i < m_pCombo->GetCount(); ++i)
    {
        const CUIString strItem = m_pCombo->GetItemAt(i)->GetText().GetData();
        if (strItem == strText)
        {
            m_pCombo->SelectItem(i, false);
            return;
        }
        if (nUngrouped < 0 && strItem == strUngrouped)
            nUngrouped = i;
    }
    if (nUngrouped >= 0)
        m_pCombo->SelectItem(nUngrouped, false);
}

void CGroupChooser::Prepare()
{
    CContactLogic::Instance().SetGroupChangeWindow(m_hOwner);
    Fill();
    SelectText(UngroupedText());
}

void CGroupChooser::Refresh()
{
    if (!HasSelection())
        return;
    // Read before Fill, which empties the combo and the selection with it.
    const CUIString strPrevious = SelectedText();
    Fill();
    const CGroupCtrlParam& param = CGroupCtrlParam::Instance();
    // The group-name dialog keeps the name as typed and adds it trimmed.
    CUIString strNew = param.GetEnteredName();
    strNew.Trim();
    SelectText(param.IsSelectNewGroup() ? strNew : strPrevious);
}

void CGroupChooser::CreateGroup()
{
    // 999 groups still open the dialog; 1000 show the tip instead.
    if (static_cast<size_t>(std::max(0, GetMtcSeam().GetContactGroupCount())) >= kMaxGroups)
    {
        ShowTipMsgBox(LangText(L"STRING_GROUP_REACH_LIMIT"), m_hOwner);
        return;
    }
    // The dialog resets the block itself; the flag is set once it stands.
    if (CGroupCtrlDlg::Open(m_hOwner, GROUP_CTRL_NEW_GROUP, nullptr))
        CGroupCtrlParam::Instance().SetSelectNewGroup(true);
}

void CGroupChooser::Clear()
{
    if (m_pCombo)
        m_pCombo->RemoveAll();
}

bool CGroupChooser::HasSelection() const { return m_pCombo && m_pCombo->GetCurSel() >= 0; }

CUIString CGroupChooser::SelectedText() const
{
    if (!HasSelection())
        return CUIString();
    CControlUI* pItem = m_pCombo->GetItemAt(m_pCombo->GetCurSel());
    return pItem ? CUIString(pItem->GetText().GetData()) : CUIString();
}

std::string CGroupChooser::ChosenGroupSn() const
{
    const CUIString strText = SelectedText();
    // The ungrouped entry is answered first, since its shown text need not be a group name the
    // middleware knows.
    if (strText == UngroupedText())
        return CONTACT_GROUP_DEFAULT_SN;
    char achName[65] = {};
    PutUtf8Field(achName, static_cast<const wchar_t*>(strText));
    return GetMtcSeam().GetGroupSnByName(achName);
}
