/*
 * Builds the panel for a running login, keeps its texts and picture current, and turns its two
 * button clicks into actions. Init creates the controls, joins the paint manager as a notifier and
 * caches the controls that later calls use, so it has to run first. The setters and animation
 * calls skip a control that was not found. Clicks come back through the message map and use the
 * window handle that Init kept.
 */
#include "login/LoginCancelDlg.h"

#include "AnimCtrlUI.h"
#include "ContainerUI.h"
#include "DialogBuilder.h"
#include "LabelUI.h"
#include "VerAde.h"
#include "login/FindPwdDlg.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
const UINT kLoginAnimMs = 100;
}

LUMORA_BEGIN_MESSAGE_MAP(CLoginCancelDlg, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CLoginCancelDlg, L"click", L"BtnCancelLogin", OnCancelLogin)
LUMORA_ON_NOTIFY(CLoginCancelDlg, L"click", L"BtnFindPwd", OnFindPwd)
LUMORA_END_MESSAGE_MAP()

CLoginCancelDlg::CLoginCancelDlg()
    : m_pRoot(nullptr), m_pManager(nullptr), m_hWnd(nullptr), m_pLoginAnim(nullptr), m_pHeadIcon(nullptr),
      m_pLoginTip(nullptr), m_pAccountName(nullptr)
{
}

CLoginCancelDlg::~CLoginCancelDlg() {}

CControlUI* CLoginCancelDlg::Init(UINT nSkin, CPaintManagerUI* pManager, HWND hWnd)
{
    // A repeated call returns the tree already built, so the notifier is not added a second time.
    if (m_pRoot)
        return m_pRoot;
    if (!pManager)
        return nullptr;
    m_pManager = pManager;
    m_hWnd = hWnd;
    CDialogBuilder builder;
    m_pRoot = builder.Create(STRINGorID(nSkin), L"xml", nullptr, pManager);
    // A failed build leaves m_pRoot null, so a later Init tries again.
    if (!m_pRoot)
        return nullptr;
    pManager->AddNotifier(this);
    CContainerUI* pRoot = dynamic_cast<CContainerUI*>(m_pRoot);
    // A root that is not a container has no children to look up: it is still returned, and the
    // cached control pointers stay null.
    if (!pRoot)
        return m_pRoot;
    m_pHeadIcon = dynamic_cast<CLabelUI*>(pRoot->FindSubControl(L"HeadIcon"));
    m_pLoginAnim = dynamic_cast<CAnimCtrlUI*>(pRoot->FindSubControl(L"LoginAnim"));
    m_pLoginTip = dynamic_cast<CLabelUI*>(pRoot->FindSubControl(L"logintip"));
    m_pAccountName = dynamic_cast<CLabelUI*>(pRoot->FindSubControl(L"accountname"));
    if (m_pAccountName)
        m_pAccountName->SetText(L"");
    if (CControlUI* pFind = pRoot->FindSubControl(L"BtnFindPwd"))
        pFind->SetVisible(true);
    return m_pRoot;
}

void CLoginCancelDlg::PlayLoginAnim()
{
    if (m_pLoginAnim)
        m_pLoginAnim->Play(ANIMATE_LOOP, kLoginAnimMs);
}

void CLoginCancelDlg::StopLoginAnim()
{
    if (m_pLoginAnim)
        m_pLoginAnim->Stop();
}

void CLoginCancelDlg::SetHeadImage(const CUIString& strImage)
{
    // An empty path keeps the picture that is already shown.
    if (m_pHeadIcon && !strImage.IsEmpty())
        m_pHeadIcon->SetBkImage(strImage);
}

void CLoginCancelDlg::SetAccountName(const CUIString& strName)
{
    if (m_pAccountName)
    {
        m_pAccountName->SetText(strName);
        m_pAccountName->SetToolTip(strName);
    }
}

// Undoes the cancelling text that OnCancelLogin leaves in the tip.
void CLoginCancelDlg::ResetLoginTip()
{
    if (m_pLoginTip)
        m_pLoginTip->SetText(LangText(L"STRING_LOGINING"));
}

bool CLoginCancelDlg::OnCancelLogin(TNotifyUI&)
{
    // The tip changes before CancelLogin is called, and nothing here changes it back.
    if (m_pLoginTip)
        m_pLoginTip->SetText(LangText(L"STRING_CANCELLING_LOGIN"));
    CancelLogin();
    return true;
}

bool CLoginCancelDlg::OnFindPwd(TNotifyUI&)
{
    CFindPwdDlg::ShowFor(m_hWnd);
    return true;
}
