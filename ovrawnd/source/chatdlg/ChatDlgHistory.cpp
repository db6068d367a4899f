// The pane's history window: one per conversation, kept by the history
// windows' registry under the peer's jid or the room id.
#include "chatdlg/ChatDlg.h"

#include "chathistory/ChatRecordDlg.h"
#include "chatrecord/MultiChatRecord.h"
#include "chatrecord/P2PChatRecord.h"

using namespace LumoraCore;

bool CChatDlg::OnClickRecord(TNotifyUI&)
{
    OpenChatRecordDlg();
    return true;
}

void CChatDlg::OpenChatRecordDlg()
{
    const CUIString strKey = GetChatId();
    if (strKey.IsEmpty())
        return;
    CChatRecord* pStore = nullptr;
    if (!CChatRecordDlgMgr::Instance().FindDlg(strKey))
    {
        // The window pages with a store of its own, not the pane's.
        if (m_bMultiChat)
            pStore = new CMultiChatRecord(strKey, 0, 1);
        else
            pStore = new CP2PChatRecord(strKey, 0, 1);
    }
    CChatRecordDlg::OpenFor(strKey, m_bMultiChat ? m_nChatType : 1, pStore, m_hHost);
    UpdateChatRecordTitle();
}

void CChatDlg::UpdateChatRecordTitle()
{
    if (CChatRecordDlg* pDlg = CChatRecordDlgMgr::Instance().FindDlg(GetChatId()))
        pDlg->SetChatTitle(m_strName);
}
