/*
 * Keeps the program's chat panes in one list, in the order they were added, and finds a pane by
 * scanning for its peer id. The list holds bare pointers and never deletes a pane, so a pane must
 * be removed before it is destroyed. The refresh and update methods only note the call and leave
 * the list untouched.
 */
#include "chat/ChatDialogContainer.h"

#include <algorithm>

#include "log/StandInLog.h"

CChatDialogContainer& CChatDialogContainer::Instance()
{
    // Built on the first call and shared by every caller; the list itself takes no lock.
    static CChatDialogContainer s_container;
    return s_container;
}

void CChatDialogContainer::AddChatDlg(CChatDlgRef* pDlg)
{
    // Null and repeated pointers are ignored, so a pane is listed at most once.
    if (pDlg && std::find(m_vecDlgs.begin(), m_vecDlgs.end(), pDlg) == m_vecDlgs.end())
        m_vecDlgs.push_back(pDlg);
}

void CChatDialogContainer::RemoveChatDlg(CChatDlgRef* pDlg)
{
    // A pointer that is not listed leaves the list as it is.
    m_vecDlgs.erase(std::remove(m_vecDlgs.begin(), m_vecDlgs.end(), pDlg), m_vecDlgs.end());
}

CChatDlgRef* CChatDialogContainer::FindChatDlg(const CUIString& strId) const
{
    // If two panes share an id, the one added first wins.
    for (CChatDlgRef* pDlg : m_vecDlgs)
        if (pDlg->GetPeerId() == strId)
            return pDlg;
    return nullptr;
}

void CChatDialogContainer::CloseAllChats()
{
    m_vecDlgs.clear();
    NoteStandInCall("CChatDialogContainer::CloseAllChats");
}

void CChatDialogContainer::RefreshSnapgrabHotKey() { NoteStandInCall("CChatDialogContainer::RefreshSnapgrabHotKey"); }
void CChatDialogContainer::RefreshAllStates() { NoteStandInCall("CChatDialogContainer::RefreshAllStates"); }
void CChatDialogContainer::UpdateCallButtons() { NoteStandInCall("CChatDialogContainer::UpdateCallButtons"); }

void CChatDialogContainer::UpdateContactInfo(const tagTImMemberInfo_Api&)
{
    NoteStandInCall("CChatDialogContainer::UpdateContactInfo");
}

void CChatDialogContainer::UpdateOnlineState(const TContactState&)
{
    NoteStandInCall("CChatDialogContainer::UpdateOnlineState");
}

void CChatDialogContainer::UpdatePortrait(const char*)
{
    NoteStandInCall("CChatDialogContainer::UpdatePortrait");
}

void CChatDialogContainer::UpdateAccountInfo(const TAccountInfo&, int)
{
    NoteStandInCall("CChatDialogContainer::UpdateAccountInfo");
}
