/*
 * Binds the two grids of secondary buttons to their layouts and turns clicks into actions. The
 * message maps route a click by the button's name to a handler, which hands the work to shared
 * functions or singletons and keeps no state of its own. InitPage has to run first, because it
 * stores the control pointers that showing, activating and the tooltip update rely on. Activate
 * and Deactivate form a pair that moves the shared in-conference notice bar into and out of the
 * page's own container.
 */
#include "app/OvrawndApp.h"
#include "mainpanel/MorePage.h"

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "v4/V4ContactLogic.h"
#include "mainframe/MainFrameWnd.h"
#include "mainframe/HotkeyLogic.h"
#include "mainframe/MainLogic.h"
#include "chatdlg/ChatMsgFields.h"
#include "mainframe/MtcSeam.h"
#include "mainpanel/ImBottomMoreDlg.h"
#include "mainpanel/ImDlg.h"
#include "mainpanel/MoreActions.h"
#include "msgmgr/MsgMgrDlg.h"
#include "popup/LangText.h"
#include "system/TextHelpers.h"

using namespace LumoraCore;

namespace {

// A page of the panel this page belongs to (the notice bar, the bottom area).
CBasePage* PanelPage(int nRole)
{
    // Walks from the main logic to the frame, the panel and the page, and gives null as soon as
    // one link is missing, so callers have a single pointer to test.
    CMainFrameWnd* pFrame = g_pMainLogic ? g_pMainLogic->GetMainFrame() : nullptr;
    CImDlg* pPanel = pFrame ? pFrame->GetImDlg() : nullptr;
    return pPanel ? pPanel->GetPage(nRole) : nullptr;
}

CControlUI* NotifyBarRoot()
{
    CBasePage* pBar = PanelPage(PANEL_PAGE_NOTIFY_BAR);
    return pBar ? pBar->GetRoot() : nullptr;
}

template <class T>
T* FindIn(CContainerUI* pRoot, const wchar_t* pszName)
{
    // The cast also yields null when a control of that name exists with another type, so a layout
    // mismatch shows up as a missing control and not as a bad pointer.
    return pRoot ? dynamic_cast<T*>(pRoot->FindSubControl(pszName)) : nullptr;
}

}  // namespace

// ---- CMorePage -------------------------------------------------------------------

LUMORA_BEGIN_MESSAGE_MAP(CMorePage, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CMorePage, L"click", L"btnAddContact", OnAddContact)
LUMORA_ON_NOTIFY(CMorePage, L"click", L"btnCreateConf", OnCreateConf)
LUMORA_ON_NOTIFY(CMorePage, L"click", L"btnScreenShot", OnScreenShot)
LUMORA_ON_NOTIFY(CMorePage, L"click", L"btnPersistGroup", OnPersistGroup)
LUMORA_ON_NOTIFY(CMorePage, L"click", L"btnTempGroup", OnTempGroup)
LUMORA_ON_NOTIFY(CMorePage, L"click", L"btnMsgManage", OnMsgManage)
LUMORA_ON_NOTIFY(CMorePage, L"click", L"btnConfdesk", OnConfdesk)
LUMORA_ON_NOTIFY(CMorePage, L"click", L"btnSetting", OnSetting)
LUMORA_END_MESSAGE_MAP()

void CMorePage::InitPage(CContainerUI* pRoot, HWND hOwner, CPaintManagerUI* pManager)
{
    m_pRoot = pRoot;
    m_hOwner = hOwner;
    m_pManager = pManager;
    m_pConfNotify = FindIn<CContainerUI>(pRoot, L"ConfNotify");
    m_pConfNotifyLayout = FindIn<CControlUI>(pRoot, L"ConfNotifyLayout");
    m_pBtnScreenShot = FindIn<CButtonUI>(pRoot, L"btnScreenShot");
    // Must follow the button lookup above, since the update returns at once while the button
    // pointer is null.
    UpdateScreenShotTip();
}

void CMorePage::ShowPage(bool bShow)
{
    if (m_pRoot)
        m_pRoot->SetVisible(bShow);
    // Hiding the page stops here: the search bar is not brought back, so whoever shows the next
    // page has to do that.
    if (!bShow)
        return;
    // The search bar belongs to the lists; the grid has nothing to search.
    if (CBasePage* pBottom = PanelPage(PANEL_PAGE_BOTTOM))
        pBottom->ShowPage(false);
    UpdateScreenShotTip();
}

// The bar's root is looked up at each switch instead of being stored, and it is null while the
// panel or its bar page does not exist. The container and layout pointers are the ones InitPage
// found.
void CMorePage::Activate() { TakeNotifyBar(m_pConfNotify, m_pConfNotifyLayout, NotifyBarRoot()); }

void CMorePage::Deactivate() { GiveNotifyBar(m_pConfNotify, m_pConfNotifyLayout, NotifyBarRoot()); }

void CMorePage::UpdateScreenShotTip()
{
    if (!m_pBtnScreenShot)
        return;
    CUIString strTip = LangText(L"STRING_SCREEN_CATCH");
    CHotkeyLogic::ISettings& keys = CHotkeyLogic::Settings();
    const WORD wKey = static_cast<WORD>(keys.GetVk(CHotkeyLogic::HOTKEY_SNAPGRAB));
    const WORD wMods = static_cast<WORD>(keys.GetSys(CHotkeyLogic::HOTKEY_SNAPGRAB));
    // Either part is enough to show a key. With both zero the tooltip stays the plain text;
    // otherwise a space and the key text follow, so "Capture" and "Alt+A" would give "Capture
    // Alt+A".
    if (wKey || wMods)
    {
        strTip += L" ";
        strTip += GetHotKeyText(wKey, wMods);
    }
    m_pBtnScreenShot->SetToolTip(strTip);
}

void CMorePage::OnBtnMsgManage()
{
    CMsgMgrDlg* pManager = CMsgMgrDlg::Instance();
    const std::vector<std::string> vecTemp = GetMtcSeam().GetTempContactJids();
    // With several temporary contacts the last one in the list is located, so for {a, b, c} it is
    // c. The empty test must come before back(), which is undefined on an empty vector. The
    // converted text is a temporary that lives until the call ends, so its c_str() is valid just
    // for that call.
    if (pManager && !vecTemp.empty())
        pManager->LocateItem(0, FieldText(vecTemp.back().c_str(), vecTemp.back().size()).c_str());
}

bool CMorePage::OnAddContact(TNotifyUI&)
{
    OpenAddContactDlg();
    return true;
}

bool CMorePage::OnCreateConf(TNotifyUI&)
{
    CheckAndCreateConf();
    return true;
}

bool CMorePage::OnScreenShot(TNotifyUI&)
{
    CImBottomMoreDlg::OnScreenShot();
    return true;
}

bool CMorePage::OnPersistGroup(TNotifyUI&)
{
    CreatePersistChatGroup({}, nullptr);
    return true;
}

bool CMorePage::OnTempGroup(TNotifyUI&)
{
    CreateTempChatGroup({}, nullptr);
    return true;
}

bool CMorePage::OnMsgManage(TNotifyUI&)
{
    OnBtnMsgManage();
    return true;
}

bool CMorePage::OnConfdesk(TNotifyUI&)
{
    // The click counts as handled even when there is no main logic and nothing opens.
    if (g_pMainLogic)
        g_pMainLogic->Openconfdesk();
    return true;
}

bool CMorePage::OnSetting(TNotifyUI&)
{
    if (g_pMainLogic)
        g_pMainLogic->ShowConfigWnd();
    return true;
}

// ---- CV4MorePage -----------------------------------------------------------------

LUMORA_BEGIN_MESSAGE_MAP(CV4MorePage, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CV4MorePage, L"click", L"V4BtnAddContact", OnAddContact)
LUMORA_ON_NOTIFY(CV4MorePage, L"click", L"V4BtnCreateConf", OnCreateConf)
LUMORA_ON_NOTIFY(CV4MorePage, L"click", L"V4BtnImportContact", OnImportContact)
LUMORA_ON_NOTIFY(CV4MorePage, L"click", L"V4BtnExportContact", OnExportContact)
LUMORA_ON_NOTIFY(CV4MorePage, L"click", L"V4BtnSetting", OnSetting)
LUMORA_END_MESSAGE_MAP()

void CV4MorePage::InitPage(CContainerUI* pRoot, HWND hOwner, CPaintManagerUI* pManager)
{
    m_pRoot = pRoot;
    m_hOwner = hOwner;
    m_pManager = pManager;
    m_pConfNotify = FindIn<CContainerUI>(pRoot, L"V4ConfNotify");
    m_pConfNotifyLayout = FindIn<CControlUI>(pRoot, L"V4ConfNotifyLayout");
    m_pBtnCreateConf = FindIn<CControlUI>(pRoot, L"V4BtnCreateConf");
    // A terminal behind the H.323 proxy on port 2876 cannot create conferences.
    IMtcSeam& seam = GetMtcSeam();
    // The proxy is examined once, while the page is being bound. A proxy setting that changes
    // later leaves the button as it was until InitPage runs again, and this code has no step that
    // enables it.
    if (m_pBtnCreateConf && seam.GetUsedProxy() && seam.GetProxyPort() == L"2876")
        m_pBtnCreateConf->SetEnabled(false);
}

void CV4MorePage::ShowPage(bool bShow)
{
    // Unlike CMorePage, this page leaves the bottom search bar alone and has no tooltip to
    // refresh.
    if (m_pRoot)
        m_pRoot->SetVisible(bShow);
}

void CV4MorePage::Activate() { TakeNotifyBar(m_pConfNotify, m_pConfNotifyLayout, NotifyBarRoot()); }

void CV4MorePage::Deactivate() { GiveNotifyBar(m_pConfNotify, m_pConfNotifyLayout, NotifyBarRoot()); }

bool CV4MorePage::OnAddContact(TNotifyUI&)
{
    OpenV4AddContactDlg();
    return true;
}

bool CV4MorePage::OnCreateConf(TNotifyUI&)
{
    CheckAndCreateConf();
    return true;
}

bool CV4MorePage::OnImportContact(TNotifyUI&)
{
    // Import and export both go to the shared contact logic, so the page itself holds no address
    // book data.
    CV4ContactLogic::Instance().ImportAddrBook();
    return true;
}

bool CV4MorePage::OnExportContact(TNotifyUI&)
{
    CV4ContactLogic::Instance().ExportAddrBook();
    return true;
}

bool CV4MorePage::OnSetting(TNotifyUI&)
{
    if (g_pMainLogic)
        g_pMainLogic->ShowConfigWnd();
    return true;
}
