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

using namespace LumoraCore;

CImDlg::CImDlg() : m_pRoot(nullptr), m_pManager(nullptr), m_pMainWnd(nullptr), m_pSelfName(nullptr) {}

// A root never added to IM is ours to free.
CImDlg::~CImDlg()
{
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
    CDialogBuilder builder;
    m_pRoot = builder.Create(STRINGorID(nSkin), L"xml", nullptr, pManager);
    if (CContainerUI* pRoot = dynamic_cast<CContainerUI*>(m_pRoot))
        m_pSelfName = dynamic_cast<CLabelUI*>(pRoot->FindSubControl(L"selfname"));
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
