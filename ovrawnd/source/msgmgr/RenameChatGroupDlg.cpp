/*
 * Asks for a new chat group name in a modal dialog and sends the rename request. RenameChatGroup
 * runs the whole sequence: it gives the dialog the current name, shows it and, on result 1, builds
 * and sends the request. OnOK checks the text and closes with 1 for an accepted name or 2 for an
 * unchanged one, the same result that Close and Cancel give. m_strName holds the old name until
 * OnOK accepts a new one.
 */
#include "msgmgr/RenameChatGroupDlg.h"

#include <string.h>

#include "EditUI.h"
#include "ZqvMtChatTypes.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroupLogic.h"
#include "log/AppLog.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"

using namespace LumoraCore;

namespace {
const UINT kRenameChatGroupSkin = 1793;
}

LUMORA_BEGIN_MESSAGE_MAP(CRenameChatGroupDlg, CAppWindow)
LUMORA_ON_NOTIFY(CRenameChatGroupDlg, L"click", L"Close", OnClickClose)
LUMORA_ON_NOTIFY(CRenameChatGroupDlg, L"click", L"OK", OnClickOK)
LUMORA_ON_NOTIFY(CRenameChatGroupDlg, L"click", L"Cancel", OnClickClose)
LUMORA_END_MESSAGE_MAP()

CRenameChatGroupDlg::CRenameChatGroupDlg() : CAppWindow(kRenameChatGroupSkin, 255, false) {}

void CRenameChatGroupDlg::Init()
{
    m_pEdit = static_cast<CEditUI*>(m_PaintManager.FindControl(L"ChatGroupName"));
    if (!m_pEdit)
        return;
    m_pEdit->SetMaxChar(MAX_NAME_CHARS);
    m_pEdit->SetText(m_strName.GetLength() > MAX_NAME_CHARS ? m_strName.Left(MAX_NAME_CHARS) : m_strName);
    m_pEdit->SetFocus();
}

LRESULT CRenameChatGroupDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Enter can reach OnOK in two ways: as a key message here, or as the edit's return
    // notification in Notify.
    if (uMsg == WM_KEYDOWN && wParam == VK_RETURN)
    {
        OnOK();
        return 0;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

bool CRenameChatGroupDlg::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"return" && m_pEdit && msg.pOrigSender == m_pEdit)
    {
        OnOK();
        return true;
    }
    return CAppWindow::Notify(msg);
}

bool CRenameChatGroupDlg::OnClickClose(TNotifyUI&)
{
    EndDialog(2);
    return true;
}

bool CRenameChatGroupDlg::OnClickOK(TNotifyUI&)
{
    OnOK();
    return true;
}

void CRenameChatGroupDlg::ShowTip(const wchar_t* pszKey) { ShowTipMsgBox(LangText(pszKey), m_hWnd); }

void CRenameChatGroupDlg::OnOK()
{
    CUIString strText = m_pEdit ? static_cast<const wchar_t*>(m_pEdit->GetText()) : L"";
    // Trimmed before the checks, so blanks alone count as empty and a trailing space does not make
    // a new name.
    strText.Trim();
    if (strText.IsEmpty())
    {
        ShowTip(L"STRING_CHAT_GROUP_NAME_EMPTY_TIP");
        return;
    }
    // Tested before the lookup for used names, which might otherwise report the group's own name
    // as taken.
    if (strText == m_strName)
    {
        EndDialog(2);
        return;
    }
    if (CChatGroupLogic::Instance().IsChatGroupNameUsed(strText))
    {
        ShowTip(L"STRING_EXIST_SAME_CHAT_GROUP");
        return;
    }
    m_strName = strText;
    EndDialog(1);
}

void CRenameChatGroupDlg::BuildRenameRequest(const CUIString& strRoomId, const CUIString& strName, TRoomConfigNtf* pReq)
{
    // Request fields that are not set below go out as zero.
    memset(pReq, 0, sizeof(*pReq));
    // At most 64 and 128 bytes: the fields keep their terminating zero.
    PutUtf8Field(pReq->achName, 65, static_cast<const wchar_t*>(strName));
    PutUtf8Field(pReq->achRoomId, 129, static_cast<const wchar_t*>(strRoomId));
}

bool CRenameChatGroupDlg::RenameChatGroup(HWND hOwner, const CUIString& strRoomId, const CUIString& strCurrentName)
{
    CRenameChatGroupDlg dlg;
    // Init copies this name into the edit, so it is set before the window is created.
    dlg.SetChatGroupName(strCurrentName);
    if (!dlg.Create(hOwner, LangText(L"STRING_TIP"), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                    WS_EX_WINDOWEDGE))
        return false;
    dlg.CenterWindow();
    if (dlg.ShowModal() != 1)
        return false;
    TRoomConfigNtf tReq;
    BuildRenameRequest(strRoomId, dlg.GetChatGroupName(), &tReq);
    // The outcome of the call is not checked, so true means only that the request was handed over.
    GetChatGroupRequests().ReNameChatGroup(tReq);
    return true;
}
