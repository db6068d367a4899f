/*
 * Gives one chat pane a window to live in while no chat window holds it. Init finds the layout's
 * container, AttachChatDlg puts the pane into it, and DetachChatDlg frees the pane for another
 * host. Attaching and detaching do nothing until Init has found the container.
 */
#include "chatdialogcontainer/ChatHideDlg.h"

#include <new>

#include "ContainerUI.h"
#include "chatdlg/ChatDlg.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
const UINT kHideSkin = 2011;
}

LUMORA_BEGIN_MESSAGE_MAP(CChatHideDlg, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CChatHideDlg::CChatHideDlg() : CAppWindow(kHideSkin, 255, true), m_pContainer(nullptr), m_pChatDlg(nullptr) {}

CChatHideDlg::~CChatHideDlg() {}

CChatHideDlg* CChatHideDlg::CreateHost(bool bNoActivate)
{
    CChatHideDlg* pHost = new (std::nothrow) CChatHideDlg();
    if (!pHost)
        return nullptr;
    if (!pHost->Create(nullptr, LangText(L"STRING_CHAT_WND"), WS_OVERLAPPEDWINDOW,
                       bNoActivate ? WS_EX_NOACTIVATE : 0, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0))
    {
        delete pHost;
        return nullptr;
    }
    return pHost;
}

void CChatHideDlg::Init()
{
    m_pContainer = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(L"chatdlgcontainer"));
}

void CChatHideDlg::AttachChatDlg(CChatDlg* pDlg)
{
    if (!pDlg || !m_pContainer)
        return;
    pDlg->SetHostWindow(this);
    // A pane with controls is only moved, so its window handle and paint manager must be switched
    // to this host; a new one builds its controls straight into the container.
    if (pDlg->IsCreated())
    {
        m_pContainer->Add(pDlg->GetRootContainer());
        pDlg->SetHostHwnd(m_hWnd);
        pDlg->SetPaintManager(&m_PaintManager);
    }
    else
        pDlg->Create(&m_PaintManager, m_hWnd, m_pContainer);
    pDlg->AddNotifier();
    pDlg->SetActive(false);
    if (pDlg->GetRootContainer())
        pDlg->GetRootContainer()->SetVisible(true);
    m_pChatDlg = pDlg;
}

void CChatHideDlg::DetachChatDlg()
{
    if (!m_pChatDlg || !m_pContainer)
        return;
    if (CContainerUI* pRoot = m_pChatDlg->GetRootContainer())
    {
        m_PaintManager.KillTimer(pRoot);
        // Auto-destroy is off for this one Remove, so the root survives it and can be added
        // elsewhere.
        m_pContainer->SetAutoDestroy(false);
        m_pContainer->Remove(pRoot);
        m_pContainer->SetAutoDestroy(true);
    }
    m_pChatDlg->RemoveNotifier();
    m_pChatDlg = nullptr;
}
