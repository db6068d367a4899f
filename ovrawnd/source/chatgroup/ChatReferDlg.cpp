/*
 * Runs the mention picker's list of members and hands the chosen one back to the chat window.
 * AddReferItem fills the list, and the selection can then be moved row by row. The two ways to
 * choose, PickCurrentItem and a row click in Notify, meet in Pick, which stores the name and jid
 * before it sends WM_CHAT_REFER_PICKED, so the receiver can read them through the getters. Both
 * ways empty the list afterwards, so it must be filled again before the next use.
 */
#include "chatgroup/ChatReferDlg.h"

#include "ListUI.h"
#include "MenuElementUI.h"
#include "log/AppLog.h"

namespace {
const UINT kReferSkin = 1471;
}

LUMORA_BEGIN_MESSAGE_MAP(CChatReferDlg, LumoraCore::CAppWindow)
LUMORA_ON_MESSAGE(CChatReferDlg, WM_MOUSEMOVE, OnMouseMove)
LUMORA_ON_MESSAGE(CChatReferDlg, WM_ACTIVATE, OnActivate)
LUMORA_END_MESSAGE_MAP()

CChatReferDlg::CChatReferDlg() : CAppWindow(kReferSkin, 255, true) {}

CChatReferDlg::~CChatReferDlg() = default;

LPCWSTR CChatReferDlg::GetWindowClassName() const { return L"CChatReferDlg"; }

HWND CChatReferDlg::CreateFor(HWND hChatWnd)
{
    m_hOwner = hChatWnd;
    return Create(hChatWnd, L"CChatReferDlg", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                  WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME);
}

void CChatReferDlg::Init()
{
    m_pList = dynamic_cast<LumoraCore::CListUI*>(GetPaintManagerPtr()->FindControl(L"referlist"));
    if (m_pList)
    {
        m_pList->SetTextCallback(this);
        m_pList->SetEnabled(true);
    }
}

LPCWSTR CChatReferDlg::GetItemText(LumoraCore::CControlUI* pList, int iItem, int)
{
    LumoraCore::CListUI* p = dynamic_cast<LumoraCore::CListUI*>(pList);
    LumoraCore::CControlUI* pRow = p ? p->GetItemAt(iItem) : nullptr;
    return pRow ? pRow->GetText().GetData() : L"";
}

void CChatReferDlg::AddReferItem(const LumoraCore::CStdString& strShowName, const LumoraCore::CStdString& strJid)
{
    // The jid serves as the row's control name, so this lookup drops a member who is already
    // listed.
    if (!m_pList || m_pList->FindSubControl(strJid.GetData()))
        return;
    LumoraCore::CMenuElementUI* pRow = new LumoraCore::CMenuElementUI();
    pRow->SetName(strJid.GetData());
    pRow->SetText(strShowName.GetData());
    pRow->SetUserData(strJid.GetData());
    pRow->SetFixedHeight(25);
    // A row the list refuses still belongs to this method and is deleted here.
    if (!m_pList->Add(pRow))
    {
        delete pRow;
        return;
    }
    m_mapNameToJid.emplace(strShowName, strJid);
}

void CChatReferDlg::ClearReferItems()
{
    if (m_pList)
        m_pList->RemoveAll();
    m_mapNameToJid.clear();
}

void CChatReferDlg::SelectFirstItem()
{
    if (m_pList && m_pList->GetCount() > 0)
        m_pList->SelectItem(0);
}

void CChatReferDlg::MoveSelection(bool bUp)
{
    if (!m_pList || m_pList->GetCount() == 0)
        return;
    const int nCur = m_pList->GetCurSel();
    // With nothing selected, either direction lands on row 0. A step past an end is dropped: up
    // from row 0 gives -1 and the selection stays.
    int n = nCur < 0 ? 0 : nCur + (bUp ? -1 : 1);
    if (n < 0 || n >= m_pList->GetCount())
        return;
    m_pList->SelectItem(n);
    m_pList->EnsureVisible(n);
}

void CChatReferDlg::Pick(LumoraCore::CControlUI* pRow)
{
    m_strPickedName = pRow->GetText();
    // The row's own data: two members may share a show name.
    m_strPickedJid = pRow->GetUserData();
    CUIString strLine;
    strLine.Format(L"CChatReferDlg:: GetSelectItem--%s", m_strPickedName.GetData());
    WriteChatLog(strLine);
    strLine.Format(L"CChatReferDlg:: GetSelectItem--Jid--%s", m_strPickedJid.GetData());
    WriteChatLog(strLine);
    // SendMessageW returns only after the owner has handled the pick, so both picked fields must
    // be set by now.
    if (m_hOwner)
        ::SendMessageW(m_hOwner, WM_CHAT_REFER_PICKED, 0, 0);
}

bool CChatReferDlg::PickCurrentItem()
{
    const int nCur = m_pList ? m_pList->GetCurSel() : -1;
    LumoraCore::CControlUI* pRow = nCur >= 0 ? m_pList->GetItemAt(nCur) : nullptr;
    if (!pRow)
        return false;
    Pick(pRow);
    // Clearing waits until Pick has finished reading the row.
    ClearReferItems();
    return true;
}

bool CChatReferDlg::Notify(LumoraCore::TNotifyUI& msg)
{
    // The sender is a copy of the row; the row itself is the original.
    if (msg.sType == L"itemclick" && msg.pOrigSender && m_pList && m_pList->GetItemIndex(msg.pOrigSender) >= 0)
    {
        Pick(msg.pOrigSender);
        ::ReleaseCapture();
        // The click may have taken the focus from the chat window, so it is given back for typing
        // to go on.
        if (m_hOwner)
            ::SetFocus(m_hOwner);
        ClearReferItems();
        return true;
    }
    return CAppWindow::Notify(msg);
}

LRESULT CChatReferDlg::OnMouseMove(WPARAM, LPARAM, bool& bHandled)
{
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    bHandled = false;
    return 0;
}

LRESULT CChatReferDlg::OnActivate(WPARAM wParam, LPARAM, bool& bHandled)
{
    if (LOWORD(wParam) == WA_CLICKACTIVE)
        ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    bHandled = false;
    return 0;
}
