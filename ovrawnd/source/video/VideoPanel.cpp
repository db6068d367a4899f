/*
 * Builds a panel from a layout once and moves its root control between the windows that show it.
 * AttachToHost records the host window and the paint manager, which CreatePanel needs before it
 * can build. AttachTo puts the root into an area and registers the panel with that window's
 * manager; DetachFrom reverses both. While the root sits in an area, that area owns it, so m_pArea
 * decides who deletes it.
 */
#include "video/VideoPanel.h"

#include "ContainerUI.h"
#include "DialogBuilder.h"
#include "controls/ControlFactory.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

namespace {

// Visits every control below the root: the manager the panel leaves forgets
// each one (name, timers, focus and hover).
CControlUI* CALLBACK ReapFromManager(CControlUI* pControl, LPVOID pData)
{
    static_cast<CPaintManagerUI*>(pData)->ReapObjects(pControl);
    // A null result makes FindControl go on to the next control instead of stopping at a match.
    return nullptr;
}

}  // namespace

CVideoPanel::CVideoPanel(UINT nSkin, const wchar_t* pszVolumePanel)
    : m_nSkin(nSkin), m_pszVolumePanel(pszVolumePanel), m_hHost(nullptr), m_pManager(nullptr), m_nHostMode(0),
      m_pRoot(nullptr), m_pArea(nullptr)
{
}

// The root belongs to the container it was added to; one never added is ours.
CVideoPanel::~CVideoPanel()
{
    if (m_pRoot && !m_pArea)
        delete m_pRoot;
}

void CVideoPanel::AttachToHost(HWND hHost, CPaintManagerUI* pManager, int nMode)
{
    m_hHost = hHost;
    m_pManager = pManager;
    m_nHostMode = nMode;
    OnHostChanged();
}

bool CVideoPanel::CreatePanel()
{
    if (m_pRoot)
        return true;
    if (!m_pManager)
        return false;
    CDialogBuilder builder;
    // A failed build leaves the root null, so a later call tries again.
    m_pRoot = builder.Create(STRINGorID(m_nSkin), L"xml", this, m_pManager);
    return m_pRoot != nullptr;
}

void CVideoPanel::HideVolumePanel()
{
    if (!m_pRoot || !m_pszVolumePanel)
        return;
    if (CContainerUI* pRoot = dynamic_cast<CContainerUI*>(m_pRoot))
        if (CControlUI* pPanel = pRoot->FindSubControl(m_pszVolumePanel))
            pPanel->SetVisible(false);
}

void CVideoPanel::AttachTo(CContainerUI* pArea, HWND hHost, CPaintManagerUI* pManager, int nMode)
{
    // If there is still no root after this hook, the new host is recorded but nothing is added or
    // registered.
    OnAttaching();
    AttachToHost(hHost, pManager, nMode);
    if (!pArea || !m_pRoot)
        return;
    if (!IsIn(pArea))
        pArea->Add(m_pRoot);
    m_pArea = pArea;
    if (pManager)
    {
        pManager->AddNotifier(this);
        pManager->AddMessageFilter(this);
    }
    OnPanelAttached();
}

void CVideoPanel::DetachFrom(CContainerUI* pArea, CPaintManagerUI* pManager)
{
    if (pArea && m_pRoot && IsIn(pArea))
    {
        // With auto-destroy on, Remove would delete the root, and the panel could not be attached
        // again.
        pArea->SetAutoDestroy(false);
        pArea->Remove(m_pRoot);
        pArea->SetAutoDestroy(true);
        // The root must not keep the manager of the window it left: that
        // window may go first, and the next Add reaps the root from it.
        if (CPaintManagerUI* pLeft = m_pRoot->GetManager())
        {
            m_pRoot->FindControl(ReapFromManager, pLeft, FIND_ALL);
            m_pRoot->SetManager(nullptr, nullptr, false);
        }
    }
    // A detach from some other area leaves the owner recorded, so the destructor does not delete a
    // root that is still held.
    if (pArea == m_pArea)
        m_pArea = nullptr;
    if (pManager)
    {
        pManager->RemoveMessageFilter(this);
        pManager->RemoveNotifier(this);
    }
}

CControlUI* CVideoPanel::CreateControl(LPCWSTR pstrClass) { return CreateOvrawndControl(pstrClass); }

bool CVideoPanel::IsIn(CContainerUI* pArea) const
{
    if (!pArea || !m_pRoot)
        return false;
    for (int i = 0; i < pArea->GetCount(); ++i)
        if (pArea->GetItemAt(i) == m_pRoot)
            return true;
    return false;
}

bool CVideoPanel::HostOrMainHasFocus() const
{
    HWND hFocus = ::GetForegroundWindow();
    if (!hFocus)
        return false;
    HWND hMain = CVideoCtrlLogic::Instance().GetMainWnd();
    // GA_ROOTOWNER climbs parents and owners, so a pop-up owned by the host or main window
    // resolves to that window.
    HWND hRoot = ::GetAncestor(hFocus, GA_ROOTOWNER);
    return hFocus == m_hHost || hFocus == hMain || (hRoot && (hRoot == m_hHost || hRoot == hMain)) ||
           (m_hHost && ::IsChild(m_hHost, hFocus));
}

bool CVideoPanel::IsOverControl(CControlUI* pControl, POINT ptScreen) const
{
    if (!pControl || !m_hHost)
        return false;
    ::ScreenToClient(m_hHost, &ptScreen);
    // GetPos is in the host's client coordinates, hence the conversion above; it changes only this
    // function's copy of the point.
    const RECT rc = pControl->GetPos();
    return ::PtInRect(&rc, ptScreen) != 0;
}
