#include "chat/ChatTitleDlg.h"

#include "DialogBuilder.h"
#include "HorizontalLayoutUI.h"
#include "LabelUI.h"
#include "PaintManagerUI.h"

using namespace LumoraCore;

namespace {
const UINT kTitleSkin = 1466;
}

CChatTitleDlg::CChatTitleDlg()
    : m_pRoot(nullptr), m_pIcon(nullptr), m_pName(nullptr), m_pUnread(nullptr), m_pClose(nullptr), m_nChatType(1),
      m_bPersistent(false), m_bSelected(false), m_nUnread(0)
{
}

bool CChatTitleDlg::CreateTitle(CPaintManagerUI* pManager, const CUIString& strChatId)
{
    if (m_pRoot || !pManager)
        return m_pRoot != nullptr;
    CDialogBuilder builder;
    m_pRoot = dynamic_cast<CHorizontalLayoutUI*>(builder.Create(STRINGorID(kTitleSkin), L"xml", nullptr, pManager));
    if (!m_pRoot)
        return false;
    m_strChatId = strChatId;
    m_pIcon = dynamic_cast<CLabelUI*>(m_pRoot->FindSubControl(L"TitleIcon"));
    m_pName = dynamic_cast<CLabelUI*>(m_pRoot->FindSubControl(L"TitleName"));
    m_pUnread = dynamic_cast<CLabelUI*>(m_pRoot->FindSubControl(L"TitleUnread"));
    m_pClose = m_pRoot->FindSubControl(L"TitleClose");
    // The tab itself takes the presses and double clicks.
    m_pRoot->SetMouseEnabled(true);
    m_pRoot->SetMouseChildEnabled(true);
    return true;
}

void CChatTitleDlg::SetChatType(int nKind)
{
    m_nChatType = nKind;
    UpdateIcon();
}

void CChatTitleDlg::SetP2PTitle(const CUIString& strName)
{
    m_strName = strName;
    m_bPersistent = false;
    if (m_pName)
    {
        // A peer's name is shown as plain text.
        m_pName->SetShowHtml(false);
        m_pName->SetText(strName);
        m_pName->SetToolTip(strName);
    }
    UpdateIcon();
}

void CChatTitleDlg::SetMultiChatTitle(const CUIString& strName, bool bPersistent)
{
    m_bPersistent = bPersistent;
    SetP2PTitle(strName);
    m_bPersistent = bPersistent;
    UpdateIcon();
}

void CChatTitleDlg::UpdateIcon()
{
    if (!m_pIcon)
        return;
    const wchar_t* pszImage = L"";
    if (m_nChatType == 2)
        pszImage = m_bSelected ? L"res='IDB_CONF_GROUP_CHAT_TITLE_SEL' restype='png'"
                               : L"res='IDB_CONF_GROUP_CHAT_TITLE' restype='png'";
    else if (m_nChatType != 1)
        pszImage = m_bPersistent ? (m_bSelected ? L"res='IDB_CHAT_GROUP_PRES_CHAT_TITLE_SEL' restype='png'"
                                                : L"res='IDB_CHAT_GROUP_PRES_CHAT_TITLE' restype='png'")
                                 : (m_bSelected ? L"res='IDB_CHAT_GROUP_TEMP_CHAT_TITLE_SEL' restype='png'"
                                                : L"res='IDB_CHAT_GROUP_TEMP_CHAT_TITLE' restype='png'");
    m_pIcon->SetBkImage(pszImage);
    m_pIcon->SetFixedWidth(m_nChatType == 1 ? 0 : 19);
}

void CChatTitleDlg::SetSelected(bool bSelected)
{
    m_bSelected = bSelected;
    if (m_pRoot)
        m_pRoot->SetBkColor(bSelected ? 0xFF000000 : 0xFFFFFFFF);
    if (m_pName)
        m_pName->SetTextColor(bSelected ? 0xFFFFFFFF : 0xFF333333);
    UpdateIcon();
}

void CChatTitleDlg::SetUnreadCount(int nCount)
{
    m_nUnread = nCount > 0 ? nCount : 0;
    if (!m_pUnread)
        return;
    wchar_t buf[16];
    swprintf(buf, 16, m_nUnread > 99 ? L"99+" : L"%d", m_nUnread);
    m_pUnread->SetText(buf);
    m_pUnread->SetFixedWidth(m_nUnread ? 22 : 0);
    m_pUnread->SetVisible(m_nUnread > 0);
}

void CChatTitleDlg::SetFixedWidth(int cx)
{
    if (m_pRoot)
        m_pRoot->SetFixedWidth(cx);
}

bool CChatTitleDlg::Owns(const CControlUI* pControl) const
{
    for (const CControlUI* p = pControl; p; p = p->GetParent())
        if (p == m_pRoot)
            return true;
    return false;
}

bool CChatTitleDlg::IsCloseButton(const CControlUI* pControl) const { return pControl && pControl == m_pClose; }
