/*
 * Runs the organisation page: it finds the page's controls by name, switches between the
 * organisation list and the monitor devices, shows the progress of a load, and turns clicks,
 * hovers and search messages into calls on the model and the list. InitPage has to come first, as
 * it binds the controls, makes the list the model's listener and this page the list's row filler.
 * PopulateTree adds rows for the top departments only; deeper rows are filled on request, each
 * found again by the id kept as its row's text. A control missing from the layout stays null,
 * which Show and IsShown accept.
 */
#include "organization/ArchPage.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <utility>

#include "AnimCtrlUI.h"
#include "ContainerUI.h"
#include "ControlUI.h"
#include "ListContainerElementUI.h"
#include "PaintManagerUI.h"
#include "ZqvMtImTypes.h"
#include "app/StartSteps.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "confpage/ConfNotifyPage.h"
#include "mainframe/MtcSeam.h"
#include "mainpanel/BottomArea.h"
#include "organization/ArchList.h"
#include "organization/ArchLogic.h"
#include "organization/BaseContact.h"
#include "organization/ContactInfoDlg.h"
#include "organization/DepartmentNode.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "receiver/ContactMsgRecver.h"

using namespace LumoraCore;

namespace {

CArchPage::PFN_TIP s_pfnTip = nullptr;

// The children of a top department: the three of the lowest ids last, in id
// order, the others before them by the order value.
std::vector<CDepartmentNode*> TopDepartmentChildOrder(const std::vector<CDepartmentNode*>& children)
{
    // Works on a copy, so the order of the node's own child list stays as it is.
    std::vector<CDepartmentNode*> v = children;
    // Ids are compared as unsigned, so one stored as a negative number sorts after all the
    // positive ones.
    std::stable_sort(v.begin(), v.end(), [](const CDepartmentNode* a, const CDepartmentNode* b) {
        return static_cast<uint32_t>(a->GetId()) < static_cast<uint32_t>(b->GetId());
    });
    const size_t nMoved = std::min<size_t>(3, v.size());
    // Children 1 to 5 become 4, 5, 1, 2, 3. The second sort then touches only the first two: with
    // order values 20 for 4 and 10 for 5 the result is 5, 4, 1, 2, 3. With three children or fewer
    // the rotation changes nothing and plain id order remains.
    std::rotate(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(nMoved), v.end());
    std::stable_sort(v.begin(), v.end() - static_cast<std::ptrdiff_t>(nMoved),
                     [](const CDepartmentNode* a, const CDepartmentNode* b) { return a->GetAuxValue() < b->GetAuxValue(); });
    return v;
}

std::vector<CDepartmentNode*> DepartmentChildOrder(const std::vector<CDepartmentNode*>& children)
{
    std::vector<CDepartmentNode*> v = children;
    // Stable, so children with equal order values keep the order they have in the child list.
    std::stable_sort(v.begin(), v.end(),
                     [](const CDepartmentNode* a, const CDepartmentNode* b) { return a->GetAuxValue() < b->GetAuxValue(); });
    return v;
}

DepartmentRowItem DepartmentRowOf(const CDepartmentNode* p)
{
    DepartmentRowItem item;
    item.bNoChildren = false;
    item.nId = p->GetId();
    item.strName = static_cast<const wchar_t*>(p->GetDisplayText());
    return item;
}

}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CArchPage, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CArchPage, L"timer", L"ArchPage", OnBatchAddTimer)
LUMORA_ON_NOTIFY(CArchPage, L"click", L"BtnRefreshArch", OnRefreshClick)
LUMORA_ON_MESSAGE(CArchPage, WM_BOTTOM_SEARCH, OnSearchMessage)
LUMORA_ON_MESSAGE(CArchPage, WM_SEARCH_ACCOUNT_FAILED, OnAccountQueryFailed)
LUMORA_ON_MESSAGE(CArchPage, WM_SEARCH_ACCOUNT_RESULT, OnAccountQueryDone)
LUMORA_END_MESSAGE_MAP()

void CArchPage::SetTipHandler(PFN_TIP pfn)
{
    s_pfnTip = pfn;
}

// Null stands for the standard box, so SetTipHandler(nullptr) brings that one back.
CArchPage::PFN_TIP CArchPage::s_pfnTipOf()
{
    return s_pfnTip ? s_pfnTip : &ShowTipMsgBox;
}

CArchPage::~CArchPage()
{
    // The model must not call a list that goes with its window.
    CArchLogic& model = CArchLogic::Instance();
    // A listener that someone else has set since then is left in place. Without a list of its own
    // the page clears whatever is set.
    if (model.GetListener() == m_pArchList || !m_pArchList)
        model.SetListener(nullptr);
    if (m_pCard)
    {
        // The window goes before its object, so that messages sent during its destruction still
        // find the object. IsWindow passes over a handle that is already destroyed.
        if (m_pCard->GetHWND() && IsWindow(m_pCard->GetHWND()))
            DestroyWindow(m_pCard->GetHWND());
        delete m_pCard;
    }
}

CControlUI* CArchPage::Bind(LPCWSTR pszName) const
{
    if (!m_pRoot)
        return nullptr;
    if (m_pRoot->GetName() == pszName)
        return m_pRoot;
    return m_pRoot->FindSubControl(pszName);
}

void CArchPage::InitPage(CContainerUI* pRoot, HWND hOwner, CPaintManagerUI* pManager)
{
    m_pRoot = pRoot;
    m_hOwner = hOwner;
    m_pManager = pManager;
    m_pArchPage = Bind(L"ArchPage");
    m_pBtnArchlist = Bind(L"BtnArchlist");
    m_pBtnMonitorDevice = Bind(L"BtnMonitorDevice");
    m_pArchContainer = Bind(L"ArchContainer");
    m_pMonDeviceContainer = Bind(L"MonDeviceContainer");
    m_pBtnRefreshArch = Bind(L"BtnRefreshArch");
    Show(m_pBtnRefreshArch, false);
    m_pRefreshContainer = Bind(L"RefreshContainer");
    // The cast gives null both for a missing control and for one of another class, so the code
    // below needs a single test for either case.
    m_pRefreshAnim = dynamic_cast<CAnimCtrlUI*>(Bind(L"RefreshAnim"));
    m_pRefreshProgress = Bind(L"RefreshProgress");
    m_pRefreshNoteText = Bind(L"RefreshNoteText");
    m_pArchList = dynamic_cast<CArchList*>(Bind(L"ArchList"));
    if (m_pArchList)
    {
        m_pArchList->SetVisible(false);
        m_pArchList->SetChildPadding(1);
    }
    // Without a list this sets a null listener, and the model then keeps its state without telling
    // anyone.
    CArchLogic::Instance().SetListener(m_pArchList);
    if (m_pArchList)
        m_pArchList->SetRowFiller(this);
    m_pCloundArchList = dynamic_cast<CArchList*>(Bind(L"CloundArchList"));
    if (m_pCloundArchList)
    {
        m_pCloundArchList->SetVisible(false);
        m_pCloundArchList->SetChildPadding(1);
    }
    m_pConfNotify = dynamic_cast<CContainerUI*>(Bind(L"ConfNotify"));
    m_pConfNotifyLayout = Bind(L"ConfNotifyLayout");
    m_pArchTipCt = Bind(L"ArchTipCt");
    m_pVideoCallBySearch = Bind(L"VideoCallByArchSearch");
    m_pAudioCallBySearch = Bind(L"AudioCallByArchSearch");
    m_pNoPrivilege = Bind(L"NoPrivilege");
}

void CArchPage::Activate()
{
    if (CConfNotifyPage* pBar = CConfNotifyPage::GetInstance())
        TakeNotifyBar(m_pConfNotify, m_pConfNotifyLayout, pBar->GetRootControl());
}

void CArchPage::Deactivate()
{
    if (CConfNotifyPage* pBar = CConfNotifyPage::GetInstance())
        GiveNotifyBar(m_pConfNotify, m_pConfNotifyLayout, pBar->GetRootControl());
}

void CArchPage::ShowPage(bool bShow)
{
    if (m_pRoot)
        m_pRoot->SetVisible(bShow);
    if (!bShow)
    {
        OnHideEmployeeInfo();
        return;
    }
    // With neither flag set the last branch brings up the list view. A view that is already
    // current returns at once and changes nothing.
    if (m_bListView)
        ShowArchListView();
    else if (m_bMonitorView)
        ShowMonitorDeviceView();
    else
        ShowArchListView();
    ShowBottomSearch(7);
    if (IsOwnAccountLimited())
        HideBottomSearchBox();
}

bool CArchPage::IsOwnAccountLimited() const
{
    const TAccountInfo* pSelf = GetMtcSeam().GetSelfDetailInfo();
    return pSelf && pSelf->m_bLimited;
}

bool CArchPage::IsShown(CControlUI* p) const
{
    return p && p->IsVisible();
}

void CArchPage::Show(CControlUI* p, bool bShow)
{
    if (p)
        p->SetVisible(bShow);
}

void CArchPage::Tip(const wchar_t* pszKey)
{
    s_pfnTipOf()(LangText(pszKey), m_hOwner);
}

bool CArchPage::ShowArchListView()
{
    if (m_bListView)
        return false;
    m_bListView = true;
    m_bMonitorView = false;
    if (m_pBtnArchlist)
        m_pBtnArchlist->SetEnabled(false);
    if (m_pBtnMonitorDevice)
        m_pBtnMonitorDevice->SetEnabled(true);
    // The old view is saved before the new one replaces it: coming from the monitor view, previous
    // is MonDeviceContainer and current is ArchContainer. The two containers are not shown or
    // hidden here; the pair can be read through GetSwitchedViews.
    m_pPreviousView = m_pCurrentView;
    m_pCurrentView = m_pArchContainer;
    if (IsOwnAccountLimited())
    {
        Show(m_pNoPrivilege, true);
        Show(m_pRefreshContainer, false);
        Show(m_pArchList, false);
        Show(m_pBtnRefreshArch, false);
    }
    return true;
}

bool CArchPage::ShowMonitorDeviceView()
{
    if (m_bMonitorView)
        return false;
    m_bMonitorView = true;
    m_bListView = false;
    if (m_pBtnArchlist)
        m_pBtnArchlist->SetEnabled(true);
    if (m_pBtnMonitorDevice)
        m_pBtnMonitorDevice->SetEnabled(false);
    m_pPreviousView = m_pCurrentView;
    m_pCurrentView = m_pMonDeviceContainer;
    return true;
}

void CArchPage::GetSwitchedViews(CControlUI** ppPrevious, CControlUI** ppCurrent) const
{
    if (ppPrevious)
        *ppPrevious = m_pPreviousView;
    if (ppCurrent)
        *ppCurrent = m_pCurrentView;
}

bool CArchPage::StartLoadingView()
{
    IMtcSeam& seam = GetMtcSeam();
    // The connection matters only while the data is neither prepared nor loaded; otherwise the
    // loading view comes up even offline. An interrupted load and a missing platform login each
    // lead to a tip, a missing IM connection just to false.
    if (!seam.IsDepPrepareFin() && !seam.IsDepartmentLoadFin())
    {
        if (m_bLoadInterrupted)
        {
            ShowDisconnectedTip();
            return false;
        }
        if (!seam.IsPlatformApiLoginSuc())
        {
            ShowUnavailableTip();
            return false;
        }
        if (!seam.IsImConnected())
            return false;
    }
    m_bLoadInterrupted = false;
    Show(m_pArchList, false);
    if (m_pRefreshNoteText)
        m_pRefreshNoteText->SetText(LangText(L"STRING_REFRESH_ARCH_NOTE"));
    Show(m_pRefreshContainer, true);
    if (m_pRefreshAnim)
        m_pRefreshAnim->Play(ANIMATE_LOOP, 0);
    Show(m_pRefreshProgress, true);
    return true;
}

bool CArchPage::OnRefreshClick(TNotifyUI&)
{
    IMtcSeam& seam = GetMtcSeam();
    // Equal versions count as up to date only while the list is on screen; with the list hidden
    // the click goes on to load again.
    if (IsShown(m_pArchList) && seam.GetDepartmentFileVersion() == seam.GetDepartmentServerVersion())
    {
        Tip(L"STRING_ALREADY_NEW_ARCH");
        return true;
    }
    if (!seam.IsImConnected() || !seam.IsPlatformApiLoginSuc())
    {
        ShowUnavailableTip();
        return true;
    }
    // Cleared before StartLoadingView, which would otherwise answer with the disconnected tip
    // while nothing is prepared or loaded.
    m_bLoadInterrupted = false;
    CArchLogic::Instance().RefreshArchitecture();
    Show(m_pBtnRefreshArch, false);
    Show(m_pArchTipCt, false);
    m_nProgress = 0;
    m_nItemsDone = 0;
    m_nEmployeeTotal = 0;
    // More than looks: ShownProgress reads this text back, so a percentage left from the last load
    // would become the starting point of the new one.
    if (m_pRefreshProgress)
        m_pRefreshProgress->SetText(L"0%");
    StartLoadingView();
    return true;
}

void CArchPage::SetServerVersion(uint64_t qwVersion)
{
    // Kept even when there are no rows yet; PopulateTree makes the same comparison once it has
    // filled the list.
    m_qwServerVersion = qwVersion;
    if (!m_pArchList || m_pArchList->GetCount() == 0)
        return;
    Show(m_pBtnRefreshArch, GetMtcSeam().GetDepartmentFileVersion() != qwVersion);
}

// Leaves the refresh container as it is, so a caller that needs it visible has to show it first,
// as SetEmployeeCount does.
void CArchPage::ShowUnavailableView(bool bHideNoPrivilege)
{
    if (m_pRefreshAnim)
        m_pRefreshAnim->Stop();
    if (bHideNoPrivilege)
        Show(m_pNoPrivilege, false);
    Show(m_pArchList, false);
    Show(m_pRefreshProgress, false);
    Show(m_pBtnRefreshArch, true);
    if (m_pRefreshNoteText)
    {
        m_pRefreshNoteText->SetText(LangText(L"STRING_DISCONNECTED_ARCH_TIP"));
        m_pRefreshNoteText->SetVisible(true);
    }
}

void CArchPage::SetEmployeeCount(int nCount)
{
    m_nEmployeeTotal = nCount;
    // Any other total is just stored, as the divisor for UpdateProgress; zero means there is
    // nothing to list.
    if (nCount != 0)
        return;
    Show(m_pRefreshContainer, true);
    ShowUnavailableView(true);
}

void CArchPage::ShowDisconnectedTip()
{
    if (GetMtcSeam().IsDepartmentLoadFin())
        return;
    // Set before the next test, so that it holds even when no tip is shown: StartLoadingView and
    // PopulateTree go by it.
    m_bLoadInterrupted = true;
    if (IsShown(m_pArchList) || IsOwnAccountLimited())
        return;
    ShowUnavailableView(false);
}

void CArchPage::ShowUnavailableTip()
{
    if (GetMtcSeam().IsDepartmentLoadFin() || IsShown(m_pArchList))
        return;
    ShowUnavailableView(true);
}

// The text on screen doubles as the store of the progress for stages 2, 3 and 6. _wtoi stops at
// the first character that is not a digit, so "37%" gives 37, and a text without a leading number
// gives 0.
int CArchPage::ShownProgress() const
{
    if (!m_pRefreshProgress)
        return 0;
    // The integer before the first '%'.
    const CStdString strText = m_pRefreshProgress->GetText();
    return _wtoi(strText.GetData());
}

void CArchPage::ShowProgress(int nPercent, bool bEvenUnchanged)
{
    if (!m_pRefreshProgress)
        return;
    // Sixteen characters hold any int: the longest, -2147483648 with its percent sign, takes 12
    // and the terminator.
    wchar_t achText[16];
    swprintf(achText, 16, L"%d%%", nPercent);
    if (bEvenUnchanged || m_pRefreshProgress->GetText() != achText)
        m_pRefreshProgress->SetText(achText);
}

// The stage picks the rule for the number. Stages 0 to 3 bring the load up to at most 10%, 4 and 5
// follow the items done against the total from stage 1, and 6 creeps towards 100. An unknown stage
// changes nothing.
void CArchPage::UpdateProgress(int nAmount, unsigned nStage)
{
    switch (nStage)
    {
    case 0:
        m_nProgress = 1;
        ShowProgress(m_nProgress, false);
        break;
    case 1:
        m_nEmployeeTotal = nAmount;
        m_nProgress = 2;
        ShowProgress(m_nProgress, false);
        break;
    case 2:
        // One more percent per call, up to 10: starting from the 2 of stage 1, eight calls reach
        // the limit.
        m_nProgress = std::min(ShownProgress() + 1, 10);
        ShowProgress(m_nProgress, false);
        break;
    case 3:
        // Fixes the base that stage 4 adds to, without changing the text.
        m_nProgress = std::min(ShownProgress(), 10);
        break;
    case 4:
        // The done count grows while m_nProgress stays the fixed base. With a base of 10 and 100
        // of 400 items done, the text shows 10 + 80 * 100 / 400 = 30%.
        m_nItemsDone += nAmount;
        // A total not known yet shows nothing (and divides by nothing).
        if (m_nItemsDone < m_nEmployeeTotal)
            ShowProgress(m_nProgress + static_cast<int>(80.0 * m_nItemsDone / m_nEmployeeTotal), false);
        break;
    case 5:
        m_nItemsDone += nAmount;
        // No base is added here: 200 of 400 items give 90 * 200 / 400 = 45%. Once the total is
        // reached the text is left alone, and stage 6 takes it further.
        if (m_nItemsDone < m_nEmployeeTotal)
        {
            m_nProgress = static_cast<int>(90.0 * m_nItemsDone / m_nEmployeeTotal);
            ShowProgress(m_nProgress, false);
        }
        break;
    case 6:
        m_nProgress = std::min(ShownProgress() + 1, 100);
        ShowProgress(m_nProgress, true);
        break;
    default:
        break;
    }
}

void CArchPage::AddEmployeeRow(CArchList& list, const Employee& e, Node* pRow)
{
    EmployeeRowItem item;
    item.strJid = e.GetJid();
    item.bOffline = e.GetState()->dwState <= CONTACT_STATE_OFFLINE;  // states 0 and 1
    item.strStateImage = CArchList::GetStateIcon(static_cast<int>(e.GetState()->dwState));
    item.strName = static_cast<const wchar_t*>(e.GetShowName());
    list.AddEmployeeItem(item, pRow);
}

void CArchPage::FillTopRows(CArchList& list)
{
    // A null parent row puts the department at the top level. The row is marked unbuilt because
    // its children are not added here; FillDepartmentRows does that.
    for (CDepartmentNode* p : CArchLogic::Instance().GetDepartmentList())
        if (p->GetParentId() == 0)
            list.MarkUnbuilt(list.AddDepartmentItem(DepartmentRowOf(p), nullptr));
}

// Its sub-departments in the rows' order.
static std::vector<CDepartmentNode*> ChildRowOrder(CArchList& list, Node* pRow, CDepartmentNode* pDept)
{
    // A row directly under the list's root is a top department, and only its children get the
    // order with the three lowest ids last.
    return pRow->parent() == list.GetRootNode() ? TopDepartmentChildOrder(pDept->GetChildList())
                                                : DepartmentChildOrder(pDept->GetChildList());
}

void CArchPage::FillDepartmentRows(CArchList& list, Node* pRow, bool bMatchedOnly)
{
    // A department's row carries its id as decimal text. The model may have dropped the department
    // since the row was made, and then nothing is added.
    CDepartmentNode* pDept = pRow ? CArchLogic::Instance().FindDepartment(_wtoi(pRow->data().text.GetData())) : nullptr;
    if (!pDept)
        return;
    // Its sub-departments' rows, then its employees.
    for (CDepartmentNode* pChild : ChildRowOrder(list, pRow, pDept))
        list.MarkUnbuilt(list.AddDepartmentItem(DepartmentRowOf(pChild), pRow));
    // The match filter applies to employees alone; rows for the sub-departments above are added in
    // either case.
    for (Employee* p : pDept->GetEmployeeList())
        if (!bMatchedOnly || p->IsMatched())
            AddEmployeeRow(list, *p, pRow);
}

void CArchPage::FillEmployeeRow(CArchList& list, Node* pRow, const CUIString& strJid)
{
    const int nId = pRow ? _wtoi(pRow->data().text.GetData()) : 0;
    CArchLogic& model = CArchLogic::Instance();
    // A search's row waits for the view; whoever left the matches meanwhile gets none.
    if (Employee* p = model.FindEmployee(nId, strJid))
        if (!model.IsSearchMode() || p->IsMatched())
            AddEmployeeRow(list, *p, pRow);
}

// Gives ids and jids instead of building rows; FillEmployeeRow can make a row from a jid later.
// Both vectors are appended to, not cleared.
void CArchPage::ListSearchRows(CArchList& list, Node* pRow, std::vector<int>& vecDepartments,
                               std::vector<CUIString>& vecJids)
{
    CDepartmentNode* pDept = pRow ? CArchLogic::Instance().FindDepartment(_wtoi(pRow->data().text.GetData())) : nullptr;
    if (!pDept)
        return;
    for (CDepartmentNode* pChild : ChildRowOrder(list, pRow, pDept))
        vecDepartments.push_back(pChild->GetId());
    vecJids.reserve(pDept->GetMatchList().size());
    // Walks the employee list and not the match list, so that the jids come in the same order as
    // the rows of FillDepartmentRows.
    for (Employee* p : pDept->GetEmployeeList())
        if (p->IsMatched())
            vecJids.push_back(p->GetJid());
}

int CArchPage::MatchedCountOf(int nDeptId)
{
    CDepartmentNode* p = CArchLogic::Instance().FindDepartment(nDeptId);
    // Counts the department's own matches, without those of its sub-departments.
    return p ? static_cast<int>(p->GetMatchList().size()) : 0;
}

Node* CArchPage::AddDepartmentRow(CArchList& list, Node* pRow, int nDeptId)
{
    CDepartmentNode* p = CArchLogic::Instance().FindDepartment(nDeptId);
    return p ? list.AddDepartmentItem(DepartmentRowOf(p), pRow) : nullptr;
}

int CArchPage::ParentDepartmentOf(int nDeptId)
{
    CDepartmentNode* p = CArchLogic::Instance().FindDepartment(nDeptId);
    // Uses the linked parent, not the parent id of the record: a department that was never linked
    // gives 0, like an unknown one.
    return p && p->GetParent() ? p->GetParent()->GetId() : 0;
}

void CArchPage::PopulateTree()
{
    // After an interrupted load the disconnected note stays up, instead of a tree that may be
    // incomplete.
    if (m_bLoadInterrupted && !GetMtcSeam().IsDepartmentLoadFin())
        return;
    if (!m_pArchList)
        return;
    if (m_pArchList->GetCount() > 0)
        m_pArchList->RemoveAll();
    // RemoveAll has taken the row this pointed to.
    m_pHoveredRow = nullptr;
    const std::vector<CDepartmentNode*>& departments = CArchLogic::Instance().GetDepartmentList();
    FillTopRows(*m_pArchList);
    if (!departments.empty())
        m_pArchList->SetVisible(true);
    Show(m_pRefreshContainer, false);
    if (m_pRefreshAnim)
        m_pRefreshAnim->Stop();
    Show(m_pRefreshProgress, false);
    // With a server version of 0 there is nothing to compare, and the button stays as it is.
    if (m_qwServerVersion != 0)
        Show(m_pBtnRefreshArch, m_qwServerVersion != GetMtcSeam().GetDepartmentFileVersion());
}

// Decides whether a search without a result offers the two call buttons. All 13 characters must be
// ASCII digits, so a key with a space or a plus sign among them fails.
bool CArchPage::IsThirteenDigitKey(const CUIString& strKey)
{
    if (strKey.GetLength() != 13)
        return false;
    for (int i = 0; i < 13; ++i)
        if (strKey[i] < L'0' || strKey[i] > L'9')
            return false;
    return true;
}

void CArchPage::ShowNoResult(bool bCallButtons)
{
    Show(m_pArchList, false);
    Show(m_pArchTipCt, true);
    Show(m_pVideoCallBySearch, bCallButtons);
    Show(m_pAudioCallBySearch, bCallButtons);
}

LRESULT CArchPage::OnSearchMessage(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    // A wParam of 0 starts a search with lParam as the key text; any other value ends the search
    // and brings the full list back.
    CArchLogic& model = CArchLogic::Instance();
    // The rows the search or its end shows and hides are told and laid out once.
    CListUI::CRowBatch batch(m_pArchList);
    if (wParam == 0)
    {
        if (!IsShown(m_pArchPage))
            return 0;
        MarkStartStep(L"organisation search");
        // While a load is on screen or unfinished the match lists would cover only part of the
        // organisation, so the user is asked to try later.
        if (IsShown(m_pRefreshContainer) || !model.IsArchLoaded())
        {
            MarkStartStep(L"organisation search: not ready");
            Tip(L"STRING_SEARCH_LATER_FOR_ACHI_PREPARING");
            return 0;
        }
        const wchar_t* pszKey = reinterpret_cast<const wchar_t*>(lParam);
        const CUIString strKey = pszKey ? pszKey : L"";
        if (model.StartSearch(strKey))
        {
            Show(m_pArchList, true);
            Show(m_pArchTipCt, false);
            MarkStartStep(L"organisation search: rows shown");
        }
        else
        {
            ShowNoResult(IsThirteenDigitKey(strKey));
            MarkStartStep(L"organisation search: no match");
        }
        // Only a search that has run, with or without a match, is marked as handled. The refusals
        // above and the end of a search below leave bHandled as it came in.
        bHandled = true;
        return 0;
    }
    // During a load the list stays hidden; showing it here would put it beside the progress
    // display.
    if (IsShown(m_pRefreshContainer))
        return 0;
    model.SetSearchMode(false);
    Show(m_pArchList, true);
    Show(m_pArchTipCt, false);
    Show(m_pCloundArchList, false);
    if (m_pCloundArchList)
        static_cast<IEmployeeInterface*>(m_pCloundArchList)->RemoveAllItems();
    return 0;
}

LRESULT CArchPage::OnAccountQueryFailed(WPARAM, LPARAM, bool&)
{
    // The message's parameters are not used; the key comes from the model, which keeps that of the
    // latest search.
    ShowNoResult(IsThirteenDigitKey(CArchLogic::Instance().GetSearchKey()));
    return 0;
}

LRESULT CArchPage::OnAccountQueryDone(WPARAM, LPARAM, bool&)
{
    return 1;
}

// An employee's row holds the jid, and its parent row the department id. Both are needed, since
// the same jid may stand in several departments. Folders, spacers and rows without a parent give
// null.
Employee* CArchPage::EmployeeOf(Node* pNode) const
{
    if (!pNode || pNode->folder() || CArchList::IsSpacer(pNode) || !pNode->parent())
        return nullptr;
    const int nDept = _wtoi(pNode->parent()->data().text.GetData());
    return CArchLogic::Instance().FindEmployee(nDept, CUIString(pNode->data().text.GetData()));
}

void CArchPage::OpenChatOf(Node* pNode)
{
    Employee* p = EmployeeOf(pNode);
    if (!p)
        return;
    // An external device of the organisation cannot chat.
    if (p->GetDomainKaid() == L"531")
    {
        Tip(L"STRING_THRID_PARTY_NO_CHAT");
        return;
    }
    // Activating one's own row does nothing.
    if (!CArchLogic::Instance().IsSelf(p->GetJid()))
        CChatDialogContainer::Instance().CreateChat(p->GetJid());
}

bool CArchPage::Notify(TNotifyUI& msg)
{
    // Timers get through while the page is hidden, so that work driven by OnBatchAddTimer is not
    // held up; everything else is dropped.
    if (msg.sType != L"timer" && !IsShown(m_pRoot))
        return false;
    CControlUI* pSender = msg.pOrigSender;
    // The row's parent, not its index: finding the index walks 100,000 rows.
    const bool bListRow = pSender && m_pArchList && wcscmp(pSender->GetClass(), L"ListContainerElementUI") == 0 &&
                          pSender->GetParent() == m_pArchList->GetList();
    if (msg.sType == L"itemclick" && bListRow)
    {
        // The row control's tag holds the pointer to its node, so no search through the rows is
        // needed.
        Node* pNode = reinterpret_cast<Node*>(pSender->GetTag());
        if (pNode && m_pArchList->CanExpand(pNode))
            m_pArchList->SetChildVisible(pNode, !pNode->data().child_visible);
        return true;
    }
    if (msg.sType == L"itemclick" && OnMenuItemClick(pSender))
        return true;
    if (msg.sType == L"itemactivate" && bListRow)
    {
        OpenChatOf(reinterpret_cast<Node*>(pSender->GetTag()));
        return true;
    }
    if (bListRow && (msg.sType == L"mouseenter" || msg.sType == L"mouseleave"))
    {
        if (msg.sType == L"mouseenter")
            OnItemMouseEnter(pSender);
        else
            OnItemMouseLeave(pSender);
        return true;
    }
    if (bListRow && msg.sType == L"rbuttonup")
    {
        Node* pNode = reinterpret_cast<Node*>(pSender->GetTag());
        if (pNode && pNode->folder())
            ShowDepartmentMenu(pNode);
        else
            ShowEmployeeMenu(pNode);
        return true;
    }
    // Here the sender is the list itself and not one of its rows, so the menu is the one for the
    // whole list.
    if (pSender && pSender == m_pArchList && msg.sType == L"rbuttonup")
    {
        ShowListMenu();
        return true;
    }
    if (pSender && msg.sType == L"mouseenter" && pSender->GetName() == L"BtnHover")
    {
        OnHoverButtonEnter(pSender);
        return true;
    }
    // A click that OnOperateClick turns down is not used up: it goes on to the base class at the
    // end, as the one on BtnRefreshArch must to reach its entry in the message map.
    if (pSender && msg.sType == L"click" && OnOperateClick(pSender))
        return true;
    if (pSender && pSender->GetName() == L"contacticon" && msg.sType == L"mouseenter")
    {
        OnShowEmployeeInfo(pSender);
        return true;
    }
    if (pSender && pSender->GetName() == L"contacticon" && msg.sType == L"mouseleave")
    {
        OnHideEmployeeInfo();
        return true;
    }
    return CNotifyUIImpl::Notify(msg);
}
