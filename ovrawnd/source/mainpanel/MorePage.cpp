#include "mainpanel/MorePage.h"

#include "ContainerUI.h"
#include "chatgroup/CreateChatGroupDlg.h"

using namespace LumoraCore;

LUMORA_BEGIN_MESSAGE_MAP(CMorePage, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CMorePage, L"click", L"btnPersistGroup", OnPersistGroup)
LUMORA_ON_NOTIFY(CMorePage, L"click", L"btnTempGroup", OnTempGroup)
LUMORA_END_MESSAGE_MAP()

void CMorePage::InitPage(CContainerUI* pRoot, HWND hOwner, CPaintManagerUI* pManager)
{
    m_pRoot = pRoot;
    m_hOwner = hOwner;
    m_pManager = pManager;
}

void CMorePage::ShowPage(bool bShow)
{
    if (m_pRoot)
        m_pRoot->SetVisible(bShow);
}

bool CMorePage::OnPersistGroup(TNotifyUI&)
{
    CreatePersistChatGroup({}, m_hOwner);
    return true;
}

bool CMorePage::OnTempGroup(TNotifyUI&)
{
    CreateTempChatGroup({}, m_hOwner);
    return true;
}
