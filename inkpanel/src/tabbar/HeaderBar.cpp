/*
 * Keeps the row of whiteboard tabs in step with the engine and turns clicks on it into engine
 * calls. Each tab is a container that owns a heap record with its id and order. Engine notices
 * enter through handlers such as OnTabAdded and OnTabRemoved, while button and selection events
 * come in through the message map. A selection ends in OnTabSelected, which stores the index and
 * calls GoToPage with the tab's m_bNotifyConf, so that flag must be right before a tab is
 * selected. After a modal dialog, WbIsClosing is checked before the bar is used again.
 */
#include "tabbar/HeaderBar.h"

#include <cstring>

#include "ButtonUI.h"
#include "InkCore.h"
#include "InkPanel.h"
#include "OptionUI.h"
#include "PaintManagerUI.h"
#include "WbLanguage.h"
#include "WbLibState.h"
#include "WbMessages.h"
#include "notice/WbMessageBoxDlg.h"
#include "notice/WbPopContainerDlg.h"

using namespace LumoraCore;

namespace
{
// The host's notification that opens its member management.
const int kCloseButtonSize = 14;
// The tab area holds the tabs, then the new button and a filler.
const int kTabAreaExtras = 2;
// The board record's tab id field the engine hands over.
const size_t kTabIdField = 68;

// A UTF-8 id read within its field, whether or not the field ends in a NUL.
CUIString Utf8Field(const char* pField, size_t cbField)
{
    if (!pField)
        return CUIString();
    const void* pEnd = memchr(pField, 0, cbField);
    const int cb = static_cast<int>(pEnd ? static_cast<const char*>(pEnd) - pField : cbField);
    if (cb <= 0)
        return CUIString();
    std::wstring str(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, pField, cb, nullptr, 0)), L'\0');
    if (!str.empty())
        MultiByteToWideChar(CP_UTF8, 0, pField, cb, &str[0], static_cast<int>(str.size()));
    return CUIString(str.c_str());
}

std::wstring TabAttributes()
{
    return L"name=\"wbtabcontainerui\" maxwidth=\"" + std::to_wstring(CHeaderBar::TAB_MAX_WIDTH) +
           L"\" bkimage=\"res='IDB_BK_WB_TAB' restype='png'\" ";
}

}  // namespace

// ---- one tab ----------------------------------------------------------------------

CWbTabContainerUI::CWbTabContainerUI() = default;

CWbTabContainerUI::~CWbTabContainerUI() { delete m_pRecord; }

LPCWSTR CWbTabContainerUI::GetClass() const { return L"CWbTabContainerUI"; }

void CWbTabContainerUI::Build(const TWbTabRecord& rec, const std::wstring& strName)
{
    ApplyAttributeList(TabAttributes().c_str());
    m_pTab = new COptionUI();
    m_pTab->ApplyAttributeList(
        L"name=\"pagetab\" align=\"center\" singleline=\"true\" font=\"0\" endellipsis=\"true\" "
        L"textcolor=\"#FF6a6a6a\" selectedtextcolor=\"#FFe6e6e6\" disabledtextcolor=\"#FF4d4d4d\" group=\"group2\" "
        L"height=\"31\" padding=\"2,1,2,0\" ");
    // Texts a member chose are set as they are, never read as attributes or language keys.
    m_pTab->SetText(strName.c_str());
    m_pTab->SetToolTip(strName.c_str());
    Add(m_pTab);
    m_pClose = new CButtonUI();
    m_pClose->ApplyAttributeList(L"float=\"true\" name=\"closetab\" width=\"14\" height=\"14\" visible=\"false\" "
                                 L"normalimage=\"res='IDB_BTN_WB_TAB_CLOSE' restype='png'\"");
    m_pClose->SetToolTipKey(L"STRING_WB_CLOSE_TAB");
    Add(m_pClose);
    SetTag(reinterpret_cast<UINT_PTR>(new TWbTabRecord(rec)));
}

// Redirected to the inner option, which shows the label; before Build there is none and the text
// is dropped.
void CWbTabContainerUI::SetText(LPCWSTR pstrText)
{
    if (m_pTab)
        m_pTab->SetText(pstrText);
}

void CWbTabContainerUI::SetToolTip(LPCWSTR pstrText)
{
    if (m_pTab)
        m_pTab->SetToolTip(pstrText);
}

// The tag is a pointer to a heap TWbTabRecord whose ownership passes to the tab: the previous
// record is deleted here and the last one in the destructor. Passing a record that another tab
// holds would delete it twice. The same pointer again is ignored, as deleting it would leave the
// tab with a freed record.
void CWbTabContainerUI::SetTag(UINT_PTR pTag)
{
    TWbTabRecord* p = reinterpret_cast<TWbTabRecord*>(pTag);
    if (p == m_pRecord)
        return;
    delete m_pRecord;
    m_pRecord = p;
}

void CWbTabContainerUI::SetPos(RECT rc)
{
    CHorizontalLayoutUI::SetPos(rc);
    // The button floats, so its place is set by hand after the layout: a tab ending at x = 200
    // with its top at 0 gets it from 186 to 200 across and from 1 to 15 down.
    if (m_pClose)
    {
        const RECT& r = GetPos();
        m_pClose->SetPos(RECT{r.right - kCloseButtonSize, r.top + 1, r.right, r.top + 1 + kCloseButtonSize});
    }
}

void CWbTabContainerUI::DoEvent(TEventUI& event)
{
    // A tab with the mouse disabled passes mouse events to its parent, so hovering over it does
    // not bring up the close button.
    if (!IsMouseEnabled() && event.Type > EVT__MOUSEBEGIN && event.Type < EVT__MOUSEEND)
    {
        if (GetParent())
            GetParent()->DoEvent(event);
        else
            CHorizontalLayoutUI::DoEvent(event);
        return;
    }
    if (event.Type == EVT_MOUSEENTER || event.Type == EVT_MOUSELEAVE)
    {
        if (m_pClose)
            m_pClose->SetVisible(event.Type == EVT_MOUSEENTER);
        Invalidate();
    }
    CHorizontalLayoutUI::DoEvent(event);
}

// ---- the row ----------------------------------------------------------------------

LUMORA_BEGIN_MESSAGE_MAP(CHeaderBar, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CHeaderBar, L"click", L"new", OnNew)
LUMORA_ON_NOTIFY(CHeaderBar, L"click", L"closetab", OnCloseTab)
LUMORA_ON_NOTIFY(CHeaderBar, L"click", L"BtnSave", OnSave)
LUMORA_ON_NOTIFY(CHeaderBar, L"click", L"BtnMember", OnMember)
LUMORA_ON_NOTIFY(CHeaderBar, L"click", L"BtnDelAllWb", OnDelAll)
LUMORA_ON_NOTIFY(CHeaderBar, L"selectchanged", L"pagetab", OnTabSelected)
LUMORA_END_MESSAGE_MAP()

CHeaderBar::CHeaderBar(IWbTabBarHost* pHost) : m_pHost(pHost) {}

CHeaderBar::~CHeaderBar() = default;

void CHeaderBar::Init(CPaintManagerUI* pManager)
{
    m_pManager = pManager;
    m_pHeadBar = pManager->FindControl(L"HeadBar");
    m_pTabs = dynamic_cast<CHorizontalLayoutUI*>(pManager->FindControl(L"WbTabList"));
    m_pNew = pManager->FindControl(L"new");
    m_pSave = pManager->FindControl(L"BtnSave");
    m_pDelAll = pManager->FindControl(L"BtnDelAllWb");
    m_pMember = pManager->FindControl(L"BtnMember");
    if (m_pMember)
        m_pMember->SetEnabled(IsInP2PVideoConf() != 1);
    if (m_pTabs)
        m_pTabs->OnSize += MakeDelegate(this, &CHeaderBar::OnTabsResized);
}

bool CHeaderBar::OnTabsResized(void*)
{
    const int nWidth = m_pTabs ? m_pTabs->GetPos().right - m_pTabs->GetPos().left : 0;
    // Only a changed width recomputes the tabs, so a size event caused by the new tab widths
    // themselves stops here instead of looping.
    if (nWidth != m_nLastWidth)
    {
        m_nLastWidth = nWidth;
        UpdateWidths();
    }
    return true;
}

int CHeaderBar::GetTabCount() const { return m_pTabs ? m_pTabs->GetCount() - kTabAreaExtras : 0; }

CWbTabContainerUI* CHeaderBar::TabAt(int nIndex) const
{
    if (!m_pTabs || nIndex < 0 || nIndex >= GetTabCount())
        return nullptr;
    // The cast relies on the tabs taking the first places: AddTab inserts at GetTabCount() at the
    // latest, ahead of the two extras, so with 5 children indexes 0 to 2 are tabs.
    return static_cast<CWbTabContainerUI*>(m_pTabs->GetItemAt(nIndex));
}

int CHeaderBar::FindTab(const CUIString& strTab) const
{
    for (int i = 0; i < GetTabCount(); ++i)
        if (TabAt(i)->Record() && TabAt(i)->Record()->strTabId == strTab)
            return i;
    return -1;
}

std::wstring CHeaderBar::DefaultName(uint32_t dwAnonymous) const
{
    return WbFillText(WbText(L"STRING_WB_DEFAULT_WB_NAME"), {std::to_wstring(dwAnonymous)});
}

void CHeaderBar::ShowLimitNotice()
{
    TWbNoticeRequest req;
    req.strTitle = WbText(L"STRING_TIP");
    req.strText = WbFillText(WbText(L"STRING_WB_NUM_UP_TO_LIMIT"), {std::to_wstring(MAX_TABS)});
    req.nMode = 0;
    req.nStayMs = 3000;
    CWbPopContainerDlg::Show(req);
}

void CHeaderBar::AddTab(const CUIString& strTab, const std::wstring& strName, uint32_t dwOrder, uint32_t dwSequence,
                        uint32_t dwAnonymous, int bCreatedHere)
{
    if (strName.empty() || !m_pTabs)
        return;
    if (GetTabCount() >= MAX_TABS)
    {
        ShowLimitNotice();
        return;
    }
    TWbTabRecord rec;
    rec.strTabId = strTab;
    rec.dwOrder = dwOrder;
    rec.dwSequence = dwSequence;
    rec.dwAnonymous = dwAnonymous;
    auto* pTab = new CWbTabContainerUI();
    pTab->Build(rec, strName);
    // The tab goes before the first one with a higher order and after those with an equal one:
    // with orders 1, 3, 5 a new 3 lands at index 2. With no higher order it goes last, still ahead
    // of the extras.
    int nAt = GetTabCount();
    for (int i = 0; i < GetTabCount(); ++i)
        if (TabAt(i)->Record()->dwOrder > dwOrder)
        {
            nAt = i;
            break;
        }
    m_pTabs->AddAt(pTab, nAt);
    UpdateWidths();
    if (bCreatedHere && IsWbSynFinished())
    {
        pTab->m_bNotifyConf = 1;
        pTab->Tab()->Selected(true);
    }
}

void CHeaderBar::NewWhiteboard()
{
    if (GetTabCount() >= MAX_TABS)
    {
        ShowLimitNotice();
        return;
    }
    // No tab is added here: the engine is asked for a page, and adding the tab is left to
    // OnTabAdded. The same index goes into the default name and into NewPage.
    const int nAnonymous = GetAnonymousIndexForNewPage();
    CUIString strId;
    NewPage(DefaultName(static_cast<uint32_t>(nAnonymous)).c_str(), strId, emDcsWbModeNormal, 1, 1, 0, 1,
            CUIString(), 0, static_cast<unsigned>(nAnonymous), 0);
}

void CHeaderBar::UpdateTab(const CUIString& strTab, uint32_t dwOrder, uint32_t dwSequence, uint32_t dwAnonymous,
                           int bPlain)
{
    const int nCur = FindTab(strTab);
    if (nCur < 0)
        return;
    CWbTabContainerUI* pTab = TabAt(nCur);
    TWbTabRecord* pRec = pTab->Record();
    pRec->dwOrder = dwOrder;
    pRec->dwSequence = dwSequence;
    pRec->dwAnonymous = dwAnonymous;
    // A plain tab is named by its number, so a new number means a new label. The name is also
    // stored through SetTabPageName, as the move below reads it back by id.
    if (bPlain)
    {
        const std::wstring strName = DefaultName(dwAnonymous);
        pTab->SetText(strName.c_str());
        pTab->SetToolTip(strName.c_str());
        SetTabPageName(strTab, strName.c_str());
    }
    int nTarget = nCur;
    for (int i = GetTabCount() - 1; i >= 0; --i)
    {
        if (i == nCur)
            continue;
        if (TabAt(i)->Record()->dwOrder < dwOrder)
        {
            nTarget = i + 1;
            break;
        }
    }
    if (nTarget > GetTabCount() - 1)
        nTarget = GetTabCount() - 1;
    if (nTarget < 0)
        nTarget = 0;
    if (nTarget == nCur)
        return;
    // The tabs in between move one place towards the old place; the target takes this tab.
    TWbTabRecord* pMoving = new TWbTabRecord(*pRec);
    // The controls stay where they are and only their contents travel. From 1 to 3, place 1 takes
    // the contents of 2, place 2 those of 3, and place 3 the moving record. The copy above is
    // needed because the first SetTag deletes the record pRec points to.
    const int nStep = nTarget > nCur ? 1 : -1;
    for (int i = nCur; i != nTarget; i += nStep)
    {
        CWbTabContainerUI* pTo = TabAt(i);
        CWbTabContainerUI* pFrom = TabAt(i + nStep);
        pTo->SetTag(reinterpret_cast<UINT_PTR>(new TWbTabRecord(*pFrom->Record())));
        pTo->SetText(pFrom->Tab()->GetText());
        pTo->SetToolTip(pFrom->Tab()->GetToolTip());
    }
    CWbTabContainerUI* pTarget = TabAt(nTarget);
    pTarget->SetTag(reinterpret_cast<UINT_PTR>(pMoving));
    // This tab's old label was overwritten by the first step of the shift, so the name is fetched
    // by id.
    const CUIString strName = GetTabPageName(strTab);
    pTarget->SetText(strName);
    pTarget->SetToolTip(strName);
    if (IsWbSynFinished())
        SelectWithoutNotify(strTab);
}

void CHeaderBar::RemoveTab(CWbTabContainerUI* pTab, int nHint)
{
    const int nIndex = m_pTabs ? m_pTabs->GetItemIndex(pTab) : -1;
    if (nIndex < 0)
        return;
    // The index to select after the removal. With four tabs and the hint equal to the tab's own
    // index, removing 3 selects 2, and removing 1 keeps 1, the tab that moves up. Removing the
    // only tab gives -1, and the empty row takes the GoToPage branch.
    int nSelected = nHint;
    if (nIndex < nHint || nHint == GetTabCount() - 1)
        --nSelected;
    const CUIString strTab = pTab->Record()->strTabId;
    // The engine decides first: if it does not remove the page, the tab stays in the row and the
    // selection and widths are left alone.
    const bool bRemoved = RemoveSelectPage(strTab, 0) != 0;
    if (bRemoved)
        m_pTabs->Remove(pTab);
    if (m_pManager)
        m_pManager->ReleaseCapture();
    if (!bRemoved)
        return;
    m_nSelected = nSelected;
    UpdateWidths();
    if (GetTabCount() > 0)
    {
        if (CWbTabContainerUI* p = TabAt(m_nSelected < 0 ? 0 : m_nSelected))
        {
            // Selecting an already selected option tells nobody: the conference still has to hear of it.
            if (p->Tab()->IsSelected())
                p->Tab()->Selected(false);
            p->Tab()->Selected(true);
        }
    }
    else
        GoToPage(CUIString(), 0, 1);
}

void CHeaderBar::RemoveTabById(const CUIString& strTab)
{
    const int n = FindTab(strTab);
    if (n >= 0)
        RemoveTab(TabAt(n), n);
}

void CHeaderBar::RemoveAllTabs()
{
    while (GetTabCount() > 0)
    {
        const int nBefore = GetTabCount();
        RemoveTab(TabAt(0), 0);
        if (GetTabCount() == nBefore)
            break;   // the engine keeps it (no engine): stop rather than loop
    }
}

void CHeaderBar::SelectWithoutNotify(const CUIString& strTab)
{
    const int n = FindTab(strTab);
    if (n < 0)
        return;
    CWbTabContainerUI* p = TabAt(n);
    // OnTabSelected has to run inside Selected for this to work: it then reads 0 and passes that
    // to GoToPage. A queued selectchanged would see the restored 1 instead.
    p->m_bNotifyConf = 0;
    p->Tab()->Selected(true);
    p->m_bNotifyConf = 1;
}

void CHeaderBar::Restyle()
{
    // The look follows m_nSelected and not the options' own state, so the index has to be updated
    // before this is called.
    for (int i = 0; i < GetTabCount(); ++i)
    {
        CWbTabContainerUI* p = TabAt(i);
        const bool bSel = i == m_nSelected;
        p->ApplyAttributeList(bSel ? L"bkimage=\"res='IDB_BK_WB_TAB' restype='png'\"" : L"bkimage=\"\"");
        p->Tab()->ApplyAttributeList(bSel ? L"font=\"1\"" : L"font=\"0\"");
    }
}

void CHeaderBar::UpdateWidths()
{
    const bool bEnable = IsWbSynFinished() && IsDcsConfOperator();
    const int n = GetTabCount();
    for (int i = 0; i < n; ++i)
        TabAt(i)->SetEnabled(bEnable);
    if (n > 0 && m_pTabs)
    {
        const int nContainer = m_pTabs->GetPos().right - m_pTabs->GetPos().left;
        const int nNew = m_pNew ? m_pNew->GetFixedWidth() : 0;
        // The width left is shared equally: an area of 803 with a 30-wide new button and 7 tabs
        // gives (803 - 30 - 3) / 7 = 110 each, before the cap at TAB_MAX_WIDTH. Integer division
        // leaves a remainder unused.
        int nWidth = (nContainer - nNew - 3) / n;
        if (nWidth > TAB_MAX_WIDTH)
            nWidth = TAB_MAX_WIDTH;
        for (int i = 0; i < n; ++i)
            TabAt(i)->SetFixedWidth(nWidth);
    }
    Restyle();
}

// Saving needs only a finished synchronisation and an open tab; creating, deleting all and using
// the tabs also need the operator role. The new button ignores bAllTabClosed, so an operator can
// start again from an empty row.
void CHeaderBar::EnableButtons(int bSynFinished, int bOperator, int bAllTabClosed)
{
    if (m_pNew)
        m_pNew->SetEnabled(bSynFinished && bOperator);
    if (m_pSave)
        m_pSave->SetEnabled(bSynFinished && !bAllTabClosed);
    if (m_pDelAll)
        m_pDelAll->SetEnabled(bSynFinished && bOperator && !bAllTabClosed);
    for (int i = 0; i < GetTabCount(); ++i)
        TabAt(i)->SetEnabled(bSynFinished && bOperator);
}

void CHeaderBar::CloseTab(CWbTabContainerUI* pTab)
{
    if (!pTab || !pTab->Record())
        return;
    pTab->Tab()->Selected(true);
    // Only the id is kept across the dialogs: they run a message loop in which the tab may be
    // removed, so pTab is not used after the box and the tab is looked up again by id.
    const CUIString strTab = pTab->Record()->strTabId;
    if (IsNeedSaveTabPage(strTab))
    {
        if (m_bCloseInProgress)
            return;
        // Set while the box or the save dialog runs, so a close that comes in meanwhile does not
        // open a second box; a path that leaves the bar alive has to reset it.
        m_bCloseInProgress = 1;
        const std::wstring strText =
            WbFillText(WbText(L"STRING_WB_SAVE_CONFIRM"), {std::wstring(pTab->Tab()->GetText())});
        const int nAnswer = CWbMessageBoxDlg::Run(WbText(L"STRING_TIP"), strText, WB_BOX_SAVE,
                                                  m_pHost ? m_pHost->GetHostWnd() : nullptr);
        if (WbIsClosing())
            return;
        if (nAnswer == WB_BOX_RESULT_SAVE)
        {
            const bool bSaved = m_pHost && m_pHost->SaveTabWithDialog(strTab);
            if (WbIsClosing())
                return;
            if (!bSaved)
            {
                m_bCloseInProgress = 0;
                return;
            }
        }
        else if (nAnswer == WB_BOX_RESULT_CANCEL)
        {
            m_bCloseInProgress = 0;
            return;
        }
    }
    // In a conference the tab itself stays until a removal notice reaches OnTabRemoved; otherwise
    // RemoveTab takes it out at once.
    if (IsInDcsConf())
        RemoveSelectPage(strTab, 1);
    else
    {
        const int n = FindTab(strTab);
        if (n >= 0)
            RemoveTab(TabAt(n), n);
    }
    m_bCloseInProgress = 0;
}

void CHeaderBar::OnTabAdded(const TWbTabNotice& notice)
{
    std::wstring strName = static_cast<const wchar_t*>(notice.strName);
    if (notice.bPlain)
    {
        strName = DefaultName(notice.dwAnonymous);
        SetTabPageName(notice.strTabId, strName.c_str());
    }
    AddTab(notice.strTabId, strName, notice.dwOrder, notice.dwSequence, notice.dwAnonymous, notice.bCreatedHere);
}

// Changes a tab that is already in the row; an id that FindTab does not know is ignored by
// UpdateTab.
void CHeaderBar::OnTabAddedRemote(const char* pszTab, const TWbTabRefresh& refresh)
{
    UpdateTab(Utf8Field(pszTab, kTabIdField), refresh.dwOrder, refresh.dwSequence, refresh.dwAnonymous,
              refresh.bPlain);
}

void CHeaderBar::OnTabRemoved(const TWbTabClosedNotice& notice)
{
    if (notice.bAllTabs)
    {
        RemoveAllTabs();
        return;
    }
    // A page whose closing was not requested here is saved first, since RemoveTabById goes on to
    // remove it from the engine.
    if (!notice.bOwnRequest && m_pHost)
        m_pHost->AutoSaveTab(notice.strTabId);
    RemoveTabById(notice.strTabId);
    if (IsWbAllTabClosed() && notice.dwValue != 0)
        NewWhiteboard();
}

void CHeaderBar::OnAllTabsRemoved(int bOrderedHere)
{
    RemoveAllTabs();
    if (bOrderedHere)
        NewWhiteboard();
}

void CHeaderBar::OnTabSwitched() { SelectWithoutNotify(GetCurTabId()); }

bool CHeaderBar::OnNew(TNotifyUI&)
{
    NewWhiteboard();
    return true;
}

bool CHeaderBar::OnCloseTab(TNotifyUI& msg)
{
    CControlUI* pButton = msg.pOrigSender ? msg.pOrigSender : msg.pSender;
    CloseTab(pButton ? dynamic_cast<CWbTabContainerUI*>(pButton->GetParent()) : nullptr);
    return true;
}

bool CHeaderBar::OnSave(TNotifyUI&)
{
    if (m_pHost)
        m_pHost->SaveTabWithDialog(GetCurTabId());
    return true;
}

bool CHeaderBar::OnMember(TNotifyUI&)
{
    if (WbLib().hNotifyWnd)
        PostMessageW(WbLib().hNotifyWnd, WM_WBN_SHOW_MEMBER_MANAGE, 0, 0);
    return true;
}

bool CHeaderBar::OnDelAll(TNotifyUI&)
{
    const int nAnswer = CWbMessageBoxDlg::Run(WbText(L"STRING_TIP"), WbText(L"STRING_WB_CONFIRM_DEL_ALL_WB"),
                                              WB_BOX_OK_CANCEL, m_pHost ? m_pHost->GetHostWnd() : nullptr);
    // The tabs are not taken out here; that is done by OnAllTabsRemoved.
    if (!WbIsClosing() && nAnswer == WB_BOX_RESULT_OK)
        RemoveAllWb();
    return true;
}

bool CHeaderBar::OnTabSelected(TNotifyUI& msg)
{
    CControlUI* pOption = msg.pOrigSender ? msg.pOrigSender : msg.pSender;
    auto* pTab = pOption ? dynamic_cast<CWbTabContainerUI*>(pOption->GetParent()) : nullptr;
    if (!pTab || !pTab->Record() || !m_pTabs)
        return true;
    m_nSelected = m_pTabs->GetItemIndex(pTab);
    GoToPage(pTab->Record()->strTabId, pTab->m_bNotifyConf, 0);
    Restyle();
    return true;
}
