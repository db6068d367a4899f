#include "mainpanel/ImDlg.h"

#include <string.h>
#include <string>

#include "ContactRecords.h"
#include "ContainerUI.h"
#include "CorvaneString.h"
#include "DialogBuilder.h"
#include "IMtcContact.h"
#include "LabelUI.h"
#include "VerAde.h"
#include "contact/ContactPage.h"
#include "mainframe/MainFrameWnd.h"
#include "organization/ContactList.h"

using namespace LumoraCore;

CImDlg::CImDlg() : m_pRoot(nullptr), m_pManager(nullptr), m_pMainWnd(nullptr), m_pSelfName(nullptr) {}

// A root never added to IM is ours to free.
CImDlg::~CImDlg()
{
    if (m_pContactPage)
    {
        m_pManager->RemoveNotifier(m_pContactPage);
        m_pManager->RemoveMessageFilter(m_pContactPage);
        delete m_pContactPage;
    }
    if (m_pRoot && !m_pRoot->GetParent())
        delete m_pRoot;
}

CControlUI* CImDlg::Create(UINT nSkin, CMainFrameWnd* pMainWnd, CPaintManagerUI* pManager)
{
    if (m_pRoot)
        return m_pRoot;
    if (!pManager)
        return nullptr;
    m_pManager = pManager;
    m_pMainWnd = pMainWnd;
    // The panel's one custom control so far: the contact list.
    struct CPanelControls : IDialogBuilderCallback
    {
        CPaintManagerUI& pm;
        explicit CPanelControls(CPaintManagerUI& m) : pm(m) {}
        CControlUI* CreateControl(LPCWSTR pstrClass) override
        {
            return pstrClass && wcscmp(pstrClass, L"ContactList") == 0 ? new CContactList(pm) : nullptr;
        }
    } controls(*pManager);
    CDialogBuilder builder;
    m_pRoot = builder.Create(STRINGorID(nSkin), L"xml", &controls, pManager);
    if (CContainerUI* pRoot = dynamic_cast<CContainerUI*>(m_pRoot))
    {
        m_pSelfName = dynamic_cast<CLabelUI*>(pRoot->FindSubControl(L"selfname"));
        if (CContainerUI* pPage = dynamic_cast<CContainerUI*>(pRoot->FindSubControl(L"ContactPage")))
        {
            m_pContactPage = new CContactPage();
            m_pContactPage->InitPage(pPage, pMainWnd ? pMainWnd->GetHWND() : nullptr, pManager);
            pManager->AddNotifier(m_pContactPage);
            pManager->AddMessageFilter(m_pContactPage);
        }
    }
    return m_pRoot;
}

void CImDlg::RefreshTitleAfterLogin()
{
    IMtcContact* pContact = GetContactPtr();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    if (!pSelf || !m_pSelfName)
        return;
    const std::string name(pSelf->achName, strnlen(pSelf->achName, sizeof(pSelf->achName)));
    const CUIString strName = CopyUtf8ToCStringT(name.c_str());
    m_pSelfName->SetText(strName);
    m_pSelfName->SetToolTip(strName);
}
