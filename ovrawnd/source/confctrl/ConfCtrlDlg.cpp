/*
 * Runs the conference member window: one row per member, a search box, and for the chairman the
 * switches and row controls that act on the conference. State comes in through WM_CONFCTRL_NOTIFY,
 * which refreshes or rebuilds the rows from the member list of CConfCtrlLogic; clicks go back as
 * calls on that same model or on the data conference source. A row is tied to its member by the
 * pair McuId and MtID, which handlers read back from the row's label. m_bManage picks the layout
 * and must be settled before header and rows are built. Button tags hold the state that the next
 * click reads.
 */
#include "confctrl/ConfCtrlDlg.h"

#include <cstring>
#include <cwchar>
#include <new>
#include <unordered_map>

#include "ButtonUI.h"
#include "ComboUI.h"
#include "EditUI.h"
#include "IMtcConf.h"
#include "IMtcWhiteBoard.h"
#include "ListHeaderUI.h"
#include "ListUI.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "VerAde.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "confctrl/ConfMemListHeaderItemUI.h"
#include "confctrl/ConfMemListItemUI.h"
#include "app/OvrawndApp.h"
#include "chatdlg/ChatMsgFields.h"
#include "conference/ConfLogicText.h"
#include "mainframe/MainLogic.h"
#include "mainpanel/PageMenu.h"
#include "organization/PinyinMatcher.h"
#include "popup/LangText.h"
#include "popup/MessageBoxDlg.h"
#include "receiver/ConfMsgRecver.h"

using namespace LumoraCore;

namespace {
const wchar_t kToggleOn[] = L"res='IDB_BTN_VMP_STYLE_ON'  restype='png' source='0,0,40,20'";
const wchar_t kToggleOff[] = L"res='IDB_BTN_VMP_STYLE_OFF' restype='png' source='0,0,40,20'";
// Paired with the tag in SetSearchButton: this image goes with tag 1, when a click searches, and
// the next one with tag 0, when a click clears the search.
const wchar_t kSearchNor[] = L"res='IDB_BTN_IM_BOTTOM_SEARCH_NOR' restype='png'";
const wchar_t kSearchDel[] = L"res='IDB_BTN_IM_BOTTOM_SEARCH_DEL' restype='png'";
const DWORD kHeaderBk = 0xFFDCDCDC;
const DWORD kTextFocused = 0xFF464646;
const DWORD kTextIdle = 0xFF969696;
const DWORD kTextHint = 0xFFB6B7B7;
const int kRowPadding = 15;
const int kHeaderHeight = 30;
const UINT kCollabMenuSkin = 1465;
const DWORD kMemberBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

// One header cell: the language key of its title, and a width that InitHeader uses as minimum,
// maximum and fixed width alike, so the column cannot change size.
struct TColumn
{
    const wchar_t* pszKey;
    int nWidth;
};
// Both tables add up to the same width, 254+60+60+166+66+66 = 672 here and 3*224 = 672 below, so a
// change of mode keeps the list's width. InitHeader repeats their lengths as 6 and 3, so a new
// column needs that number changed too.
const TColumn kManageColumns[] = {{L"STRING_NAME", 254},      {L"STRING_MIC", 60}, {L"STRING_SPEAKER_DEV", 60},
                                  {L"STRING_ROLE", 166},      {L"STRING_WB_OPER", 66}, {L"STRING_HANG_UP", 66}};
const TColumn kInfoColumns[] = {{L"STRING_NAME", 224}, {L"STRING_ROLE", 224}, {L"STRING_WB_OPER", 224}};

// The member's place in the data conference: online there, and its operator.
void CollabFlagsOf(const TConfMemberInfo& m, const std::vector<tagTDCSConfUserInfo_Api>& vtUsers, bool& bInCollab,
                   bool& bOperator)
{
    // A member missing from the user list keeps both flags false. The number alone links the two
    // lists, and the first entry with that number decides.
    bInCollab = bOperator = false;
    for (const tagTDCSConfUserInfo_Api& u : vtUsers)
    {
        if (FieldText(u.achE164) != m.achE164)
            continue;
        bInCollab = u.bOnline != 0;
        bOperator = u.bOperator != 0;
        return;
    }
}

// The default source, backed by the whiteboard module. It asks for the module's pointer on every
// call instead of keeping it, so the module may come and go: while it is absent there is no data
// conference, no users, a null id, and 0 from both operator calls.
class CWhiteBoardDcs : public IConfCtrlDcs
{
public:
    bool IsInDcsConf() override
    {
        IMtcWhiteBoard* p = GetWhiteBoardPtr();
        return p && p->IsInDcsConf();
    }
    std::vector<tagTDCSConfUserInfo_Api> GetUsers() override
    {
        IMtcWhiteBoard* p = GetWhiteBoardPtr();
        std::vector<tagTDCSConfUserInfo_Api>* pList = p ? p->GetDcsConfUserList() : nullptr;
        // Returned by value, so the caller's list stays as it was even if the module changes its
        // own afterwards.
        return pList ? *pList : std::vector<tagTDCSConfUserInfo_Api>();
    }
    const char* GetConfId() override
    {
        IMtcWhiteBoard* p = GetWhiteBoardPtr();
        return p ? p->GetDcsConfId() : nullptr;
    }
    uint32_t AddOperator(const tagTDCSOperator_Api* pOper) override
    {
        IMtcWhiteBoard* p = GetWhiteBoardPtr();
        return p ? p->AddDcsOperator(pOper) : 0;
    }
    uint32_t DelOperator(const tagTDCSOperator_Api* pOper) override
    {
        IMtcWhiteBoard* p = GetWhiteBoardPtr();
        return p ? p->DelDcsOperator(pOper) : 0;
    }
};
CWhiteBoardDcs g_tWhiteBoardDcs;
// Never null, since SetDcsSource falls back to the whiteboard source; the callers below use it
// without a test.
IConfCtrlDcs* g_pDcs = &g_tWhiteBoardDcs;

CConfCtrlLogic* Model() { return CConfCtrlLogic::Instance(); }

// Each row shown or hidden while its list shows asks the window to repaint the list, a call to the window
// system each: with the list hidden meanwhile, a search over a thousand rows repaints it once.
class CListHiddenScope
{
public:
    // Notes whether the list was showing on entry, and only then hides it here and shows it again
    // at the end. A list that a failed search had already hidden therefore stays hidden, and a
    // null list is accepted.
    explicit CListHiddenScope(CControlUI* pList) : m_pList(pList), m_bShown(pList && pList->IsVisible())
    {
        if (m_bShown)
            m_pList->SetVisible(false);
    }
    ~CListHiddenScope()
    {
        if (m_bShown)
            m_pList->SetVisible(true);
    }
    // A copy would run the destructor twice and show the list while the original scope still wants
    // it hidden.
    CListHiddenScope(const CListHiddenScope&) = delete;
    CListHiddenScope& operator=(const CListHiddenScope&) = delete;

private:
    CControlUI* m_pList;
    bool m_bShown;
};

// The control itself: a notification carries a copy of it, which knows neither its row nor its kind.
CControlUI* RowControl(const TNotifyUI& msg) { return msg.pOrigSender ? msg.pOrigSender : msg.pSender; }
}  // namespace

// The controls inside the rows carry the same names in every row, so the map tells a handler which
// kind of control was used but not whose. Those handlers find the row through RowControl and
// RowOf.
LUMORA_BEGIN_MESSAGE_MAP(CConfCtrlDlg, CAppWindow)
LUMORA_ON_NOTIFY(CConfCtrlDlg, L"click", L"BtnCloseWnd", OnCloseClick)
LUMORA_ON_NOTIFY(CConfCtrlDlg, L"click", L"BtnClose", OnCloseClick)
LUMORA_ON_NOTIFY(CConfCtrlDlg, L"click", L"BtnDiscuss", OnDiscuss)
LUMORA_ON_NOTIFY(CConfCtrlDlg, L"click", L"BtnAllMicSilent", OnAllMicSilent)
LUMORA_ON_NOTIFY(CConfCtrlDlg, L"click", L"OptItemMicro", OnItemMicro)
LUMORA_ON_NOTIFY(CConfCtrlDlg, L"click", L"OptItemSpeak", OnItemSpeak)
LUMORA_ON_NOTIFY(CConfCtrlDlg, L"click", L"BtnItemDown", OnItemDown)
LUMORA_ON_NOTIFY(CConfCtrlDlg, L"click", L"BtnItemDataOper", OnItemDataOper)
LUMORA_ON_NOTIFY(CConfCtrlDlg, L"click", L"BtnSearch", OnSearchClick)
LUMORA_ON_NOTIFY(CConfCtrlDlg, L"return", L"EditSearchInfo", OnSearchReturn)
LUMORA_ON_NOTIFY(CConfCtrlDlg, L"setfocus", L"EditSearchInfo", OnSearchSetFocus)
LUMORA_ON_NOTIFY(CConfCtrlDlg, L"killfocus", L"EditSearchInfo", OnSearchKillFocus)
LUMORA_ON_NOTIFY(CConfCtrlDlg, L"textchanged", L"EditSearchInfo", OnSearchTextChanged)
LUMORA_ON_NOTIFY(CConfCtrlDlg, L"itemselect", L"CombItemRole", OnItemRole)
LUMORA_ON_MESSAGE(CConfCtrlDlg, WM_CONFCTRL_SEARCH, OnSearchMsg)
LUMORA_ON_MESSAGE(CConfCtrlDlg, WM_CONFCTRL_NOTIFY, OnConfCtrlNotify)
LUMORA_ON_MESSAGE(CConfCtrlDlg, WM_CONFCTRL_HANGUP, OnHangupMsg)
LUMORA_END_MESSAGE_MAP()

CConfCtrlDlg::CConfCtrlDlg()
    : CAppWindow(static_cast<UINT>(SKIN), 255, true), m_bManage(0), m_bSearching(0), m_bFound(0), m_dwOperMcuId(0),
      m_dwOperMtId(0), m_dwHangMcuId(0), m_dwHangMtId(0), m_pList(nullptr), m_pListTip(nullptr),
      m_pSearchEdit(nullptr), m_pSearchBtn(nullptr), m_pTitle(nullptr), m_pTxDiscuss(nullptr),
      m_pBtnDiscuss(nullptr), m_pTxAllMic(nullptr), m_pBtnAllMic(nullptr), m_bInQuestion(0), m_bGonePending(0)
{
}

CConfCtrlDlg::~CConfCtrlDlg() {}

// Keeps the pointer without taking ownership, so the object must live as long as it is set. Null
// restores the whiteboard source.
void CConfCtrlDlg::SetDcsSource(IConfCtrlDcs* pDcs) { g_pDcs = pDcs ? pDcs : &g_tWhiteBoardDcs; }

// Keeps to one window by way of the model's SLOT_CTRL_DLG, which Init fills and OnDestroy clears.
// The handle is also tested with IsWindow, so a stale one leads to a new window. Without an owner
// the main window is used. Returns null when the window cannot be created.
CConfCtrlDlg* CConfCtrlDlg::Open(HWND hOwner)
{
    CConfCtrlLogic* pCtrl = Model();
    HWND hOpen = pCtrl ? pCtrl->GetSlot(SLOT_CTRL_DLG) : nullptr;
    if (hOpen && ::IsWindow(hOpen))
    {
        ::ShowWindow(hOpen, SW_SHOW);
        ::SetWindowPos(hOpen, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SetForegroundWindow(hOpen);
        // The user data is read back as the CWindowWnd base and then narrowed, so a window of
        // another class gives null instead of a wrongly typed pointer.
        return dynamic_cast<CConfCtrlDlg*>(reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hOpen, GWLP_USERDATA)));
    }
    if (!hOwner && g_pMainLogic)
        hOwner = g_pMainLogic->GetMainWnd();
    IMtcConf* pConf = ConfLogicConf();
    const bool bManage = pConf && pConf->IsChairman();
    CConfCtrlDlg* pDlg = new (std::nothrow) CConfCtrlDlg();
    if (!pDlg)
        return nullptr;
    if (!pDlg->Create(hOwner, LangText(bManage ? L"STRING_CONF_MEMBER_MANAGE" : L"STRING_CONF_MEMBER_INFO"),
                      kMemberBoxStyle, WS_EX_TOOLWINDOW))
    {
        delete pDlg;
        return nullptr;
    }
    pDlg->CenterWindow();
    ::ShowWindow(pDlg->GetHWND(), SW_SHOW);
    ::SetForegroundWindow(pDlg->GetHWND());
    return pDlg;
}

LPCWSTR CConfCtrlDlg::GetWindowClassName() const { return L"CConfCtrlDlg"; }

// The order matters: the mode is decided first because InitHeader picks its columns by it, and the
// header comes before the rows because FillMemberList writes the count into its first cell and
// takes the row widths from it. Any control the skin lacks stays null, and the code using it tests
// for that.
void CConfCtrlDlg::Init()
{
    m_pList = dynamic_cast<CListUI*>(m_PaintManager.FindControl(L"ListConfMember"));
    m_pListTip = m_PaintManager.FindControl(L"ListConfMemberTip");
    m_pSearchEdit = dynamic_cast<CEditUI*>(m_PaintManager.FindControl(L"EditSearchInfo"));
    m_pSearchBtn = dynamic_cast<CButtonUI*>(m_PaintManager.FindControl(L"BtnSearch"));
    m_pTitle = m_PaintManager.FindControl(L"TxWndTitle");
    m_pTxDiscuss = m_PaintManager.FindControl(L"TxDiscuss");
    m_pBtnDiscuss = m_PaintManager.FindControl(L"BtnDiscuss");
    m_pTxAllMic = m_PaintManager.FindControl(L"TxAllMicSilent");
    m_pBtnAllMic = m_PaintManager.FindControl(L"BtnAllMicSilent");
    if (m_pSearchEdit)
    {
        m_pSearchEdit->SetText(LangText(L"STRING_ENTER_SEARCH_KEYWORD"));
        m_pSearchEdit->SetTextColor(kTextHint);
    }
    if (CConfCtrlLogic* pCtrl = Model())
        pCtrl->SetSlot(SLOT_CTRL_DLG, m_hWnd);
    IMtcConf* pConf = ConfLogicConf();
    m_bManage = pConf && pConf->IsChairman() ? 1 : 0;
    // Only a window without chairman rights sends this command, with 1 here and with 0 in
    // OnCloseClick.
    if (!m_bManage && pConf)
    {
        const int nOn = 1;
        pConf->SetSubMtListCmd(&nOn);
    }
    SetManageMode(m_bManage != 0);
    InitHeader();
    FillMemberList();
    UpdateStateButtons();
}

// The slot is cleared only while it still holds this window's handle, so the registration of
// another window is left alone.
LRESULT CConfCtrlDlg::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // Whichever way the window ends, the model must stop telling it.
    if (CConfCtrlLogic::HasInstance() && CConfCtrlLogic::Instance()->GetSlot(SLOT_CTRL_DLG) == m_hWnd)
        CConfCtrlLogic::Instance()->SetSlot(SLOT_CTRL_DLG, nullptr);
    return CAppWindow::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void CConfCtrlDlg::OnFinalMessage(HWND hWnd)
{
    // The conference can end while the hang-up question runs its loop inside our handler: the object
    // goes once that handler has returned.
    if (m_bInQuestion)
    {
        // ConfirmHangup checks this flag when its modal loop ends and stops there; OnHangupMsg
        // then deletes the object in place of the base class call skipped here.
        m_bGonePending = 1;
        return;
    }
    CAppWindow::OnFinalMessage(hWnd);
}

// A column drag or the first layout realigns the rows and still goes on to the base class. An item
// click is offered to the data operation menu first and ends here only if it was one of that
// menu's two entries.
bool CConfCtrlDlg::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"listcoldrag" || msg.sType == L"windowinit")
        LayoutRows();
    else if (msg.sType == L"itemclick" && OnCollabMenuClick(msg))
        return true;
    return CAppWindow::Notify(msg);
}

bool CConfCtrlDlg::OnCloseClick(TNotifyUI&)
{
    if (!m_bManage)
        if (IMtcConf* pConf = ConfLogicConf())
        {
            const int nOff = 0;
            pConf->SetSubMtListCmd(&nOff);
        }
    Close();
    return true;
}

void CConfCtrlDlg::SetManageMode(bool bManage)
{
    if (m_pTitle)
        m_pTitle->SetText(LangText(bManage ? L"STRING_CONF_MEMBER_MANAGE" : L"STRING_CONF_MEMBER_INFO"));
    // The switch for all microphones needs both the chairman's mode and a platform that is not
    // older. UpdateStateButtons applies the same platform test when it sets visibility again, so
    // the two must stay in step.
    const bool bAllMic = bManage && !CConfMsgRecver::IsOlderPlatform();
    for (CControlUI* p : {m_pTxDiscuss, m_pBtnDiscuss})
        if (p)
            p->SetVisible(bManage);
    for (CControlUI* p : {m_pTxAllMic, m_pBtnAllMic})
        if (p)
            p->SetVisible(bAllMic);
}

// Starts from an empty header, so it can run again when the chairmanship changes hands and the
// other column table applies.
void CConfCtrlDlg::InitHeader()
{
    CListHeaderUI* pHeader = m_pList ? m_pList->GetHeader() : nullptr;
    if (!pHeader)
        return;
    pHeader->RemoveAll();
    const TColumn* pCols = m_bManage ? kManageColumns : kInfoColumns;
    const int nCols = m_bManage ? 6 : 3;
    for (int i = 0; i < nCols; ++i)
    {
        CConfMemListHeaderItemUI* pCell = new CConfMemListHeaderItemUI;
        if (!m_bManage)
            pCell->SetSepImage(L"");
        pCell->SetDragable(false);
        pCell->SetBkColor(kHeaderBk);
        // The buffer starts as zeros and at most TITLE_CHARS - 1 characters are copied, so an
        // overlong title is cut but still terminated; wcsncpy adds no terminator of its own in
        // that case.
        wchar_t szTitle[TITLE_CHARS] = {};
        wcsncpy(szTitle, LangText(pCols[i].pszKey), TITLE_CHARS - 1);
        pCell->SetText(szTitle);
        pCell->SetMinWidth(pCols[i].nWidth);
        pCell->SetMaxWidth(pCols[i].nWidth);
        pCell->SetFixedWidth(pCols[i].nWidth);
        pCell->SetMaxHeight(kHeaderHeight);
        pHeader->Add(pCell);
    }
    pHeader->SetFixedHeight(kHeaderHeight);
    pHeader->SetMaxHeight(kHeaderHeight);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Puts the number of members behind the name title: with the text "Name" and 12 members it reads
// "Name[12]". It relies on the name being the first column in both tables. The count covers the
// whole conference, not the rows a search leaves visible.
void CConfCtrlDlg::SetFirstTitle(int nCount)
{
    CListHeaderUI* pHeader = m_pList ? m_pList->GetHeader() : nullptr;
    if (!pHeader || pHeader->GetCount() == 0)
        return;
    wchar_t szTitle[TITLE_CHARS] = {};
    _snwprintf(szTitle, TITLE_CHARS - 1, L"%s[%d]", LangText(L"STRING_NAME"), nCount);
    pHeader->GetItemAt(0)->SetText(szTitle);
}

// Brings the list in line with the model in one of two ways. If the rows already stand for the
// same members in the same order, each is refreshed in place; otherwise the list is emptied and
// built anew. New rows know nothing of a running search, so OnConfCtrlNotify calls ReapplySearch
// after this.
void CConfCtrlDlg::FillMemberList()
{
    if (!m_pList)
        return;
    ::SetFocus(m_hWnd);
    // Fetched once for all rows. Outside a data conference it stays empty, which leaves both flags
    // false for everyone.
    std::vector<tagTDCSConfUserInfo_Api> vtUsers;
    if (g_pDcs->IsInDcsConf())
        vtUsers = g_pDcs->GetUsers();
    const std::vector<TConfMemberInfo>& vtMembers = Model()->GetConfMemberList();
    // The same members in the same order: only the rows whose member changed are built again, so that a
    // conference of a thousand follows its state changes; what shows is what a fresh fill shows.
    bool bSameRows = GetRowCount() == static_cast<int>(vtMembers.size());
    // An equal count is not enough: rows A, B against members B, A also have two each, and
    // refreshing in place would then put one member's state under another's label. The first
    // mismatch ends the walk and forces a rebuild.
    for (int i = 0; bSameRows && i < GetRowCount(); ++i)
    {
        uint32_t dwMcu = 0, dwMt = 0;
        CConfMemListItemUI* pRow = GetRow(i);
        if (pRow)
            pRow->GetLabel(dwMcu, dwMt);
        bSameRows = pRow && dwMcu == vtMembers[i].McuId && dwMt == vtMembers[i].MtID;
    }
    // Rebuilding drops the selection along with the rows, so the path that keeps them clears it by
    // hand.
    if (!bSameRows)
        m_pList->RemoveAll();
    else
        m_pList->SelectItem(-1);
    for (size_t i = 0; i < vtMembers.size(); ++i)
    {
        const TConfMemberInfo& m = vtMembers[i];
        bool bInCollab = false, bOperator = false;
        CollabFlagsOf(m, vtUsers, bInCollab, bOperator);
        if (bSameRows)
        {
            // GetRow cannot give null here, because the comparison above has already found a row
            // at every index.
            RefreshRow(GetRow(static_cast<int>(i)), m, bInCollab, bOperator);
            continue;
        }
        CConfMemListItemUI* pRow = new CConfMemListItemUI;
        pRow->SetMemberInfo(m, m_bManage != 0, bInCollab, bOperator);
        m_pList->Add(pRow);
    }
    // Set again, the padding would lay all the rows out again on every change of one member.
    if (m_pList->GetChildPadding() != kRowPadding)
        m_pList->SetChildPadding(kRowPadding);
    SetFirstTitle(static_cast<int>(vtMembers.size()));
    LayoutRows();
}

// Tries the cheapest way first: nothing if the row already shows this state, then an update in
// place by ShowStatus, and only then a full SetMemberInfo. True means the row was set up again and
// its columns need laying out; RefreshOneRow does that for the single row, while FillMemberList
// ignores the result because it lays out all rows at its end.
bool CConfCtrlDlg::RefreshRow(CConfMemListItemUI* pRow, const TConfMemberInfo& m, bool bInCollab, bool bOperator)
{
    if (pRow->Shows(m, m_bManage != 0, bInCollab, bOperator) || pRow->ShowStatus(m, m_bManage != 0, bInCollab, bOperator))
        return false;
    pRow->SetMemberInfo(m, m_bManage != 0, bInCollab, bOperator);
    return true;
}

bool CConfCtrlDlg::RefreshOneRow(size_t nIndex)
{
    // A state change of one member touches its row only: a refill walks and lays out every row of a
    // thousand, a hundred times a second. Anything out of step takes the full fill.
    const std::vector<TConfMemberInfo>& vtMembers = Model()->GetConfMemberList();
    // Index and row count must both fit the model: with 3 members an index of 3 is refused, and so
    // is any index while the list still has 2 rows. False sends the caller to FillMemberList; true
    // means the row is up to date, even if nothing had to change.
    if (!m_pList || nIndex >= vtMembers.size() || GetRowCount() != static_cast<int>(vtMembers.size()))
        return false;
    CConfMemListItemUI* pRow = GetRow(static_cast<int>(nIndex));
    uint32_t dwMcu = 0, dwMt = 0;
    if (pRow)
        pRow->GetLabel(dwMcu, dwMt);
    const TConfMemberInfo& m = vtMembers[nIndex];
    if (!pRow || dwMcu != m.McuId || dwMt != m.MtID)
        return false;
    std::vector<tagTDCSConfUserInfo_Api> vtUsers;
    if (g_pDcs->IsInDcsConf())
        vtUsers = g_pDcs->GetUsers();
    bool bInCollab = false, bOperator = false;
    CollabFlagsOf(m, vtUsers, bInCollab, bOperator);
    if (RefreshRow(pRow, m, bInCollab, bOperator))
    {
        const std::vector<int> vtWidths = ColumnWidths();
        pRow->LayoutColumns(vtWidths.data(), static_cast<int>(vtWidths.size()));
    }
    return true;
}

// Gives one width per header cell, or an empty vector without a header. In the member information
// mode the cells measure 0, 0, 0 before the first layout, so the result is their fixed 224, 224,
// 224. One positive width is enough to trust the measured ones.
std::vector<int> CConfCtrlDlg::ColumnWidths() const
{
    CListHeaderUI* pHeader = m_pList ? m_pList->GetHeader() : nullptr;
    std::vector<int> vtWidths;
    if (!pHeader)
        return vtWidths;
    for (int i = 0; i < pHeader->GetCount(); ++i)
    {
        const RECT rc = pHeader->GetItemAt(i)->GetPos();
        vtWidths.push_back(rc.right - rc.left);
    }
    // Before the first layout pass the cells have no place yet: their fixed widths are what they will get.
    bool bLaidOut = false;
    for (int w : vtWidths)
        bLaidOut = bLaidOut || w > 0;
    if (!bLaidOut)
        for (int i = 0; i < pHeader->GetCount(); ++i)
            vtWidths[static_cast<size_t>(i)] = pHeader->GetItemAt(i)->GetFixedWidth();
    return vtWidths;
}

void CConfCtrlDlg::LayoutRows()
{
    const std::vector<int> vtWidths = ColumnWidths();
    if (vtWidths.empty())
        return;
    for (int i = 0; i < GetRowCount(); ++i)
        GetRow(i)->LayoutColumns(vtWidths.data(), static_cast<int>(vtWidths.size()));
}

// Corrects the two switches from the model, and touches a switch only if its tag disagrees. This
// also undoes a click the model did not follow, since the click handlers change the picture before
// they ask the model.
void CConfCtrlDlg::UpdateStateButtons()
{
    if (!m_bManage)
        return;
    const bool bOlder = CConfMsgRecver::IsOlderPlatform();
    if (m_pBtnDiscuss)
        m_pBtnDiscuss->SetVisible(true);
    if (m_pBtnAllMic)
        m_pBtnAllMic->SetVisible(!bOlder);
    if (m_pTxAllMic)
        m_pTxAllMic->SetVisible(!bOlder);
    CConfCtrlLogic* pCtrl = Model();
    if (m_pBtnDiscuss && (m_pBtnDiscuss->GetTag() != 0) != pCtrl->IsDiscussMode())
        SetToggle(m_pBtnDiscuss, pCtrl->IsDiscussMode());
    if (m_pBtnAllMic && (m_pBtnAllMic->GetTag() != 0) != pCtrl->IsAllMute())
        SetToggle(m_pBtnAllMic, pCtrl->IsAllMute());
}

// Tag and picture change together: the click handlers and UpdateStateButtons read only the tag,
// the user sees only the picture.
void CConfCtrlDlg::SetToggle(CControlUI* pButton, bool bOn)
{
    pButton->SetTag(bOn ? 1 : 0);
    pButton->SetBkImage(bOn ? kToggleOn : kToggleOff);
}

LRESULT CConfCtrlDlg::OnConfCtrlNotify(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    switch (wParam)
    {
    case CONFCTRL_FULL_UPDATE:
    {
        IMtcConf* pConf = ConfLogicConf();
        const bool bChair = pConf && pConf->IsChairman();
        // The chairmanship may have been gained or lost since the last update. If so, title,
        // switches and header are switched over before the rows, which are filled for the new mode
        // and aligned to the new columns.
        if (bChair == (m_bManage != 0))
        {
            FillMemberList();
            UpdateStateButtons();
        }
        else
        {
            m_bManage = bChair ? 1 : 0;
            SetManageMode(bChair);
            InitHeader();
            FillMemberList();
            // The toggles of the new mode show the model's state from the start.
            UpdateStateButtons();
        }
        ReapplySearch();
        break;
    }
    case CONFCTRL_MEMBERS_CHANGED:
        // lParam: 1 + the place of the one member whose state alone changed, or 0.
        if (lParam > 0 && RefreshOneRow(static_cast<size_t>(lParam - 1)))
            break;
        FillMemberList();
        ReapplySearch();
        break;
    case CONFCTRL_STATE_CHANGED:
        UpdateStateButtons();
        break;
    case CONFCTRL_CLOSE:
        Close();
        break;
    default:
        break;
    }
    return 0;
}

// Filters again with the text now in the box, so that members who joined during a search are
// hidden or shown by the same key. Without a running search it does nothing, and with an empty key
// it shows all rows.
void CConfCtrlDlg::ReapplySearch()
{
    if (!m_bSearching)
        return;
    const CUIString strKey = SearchText();
    if (strKey.IsEmpty())
    {
        ShowAllRows(true);
        return;
    }
    m_bFound = FilterRows(strKey) ? 1 : 0;
}

bool CConfCtrlDlg::OnDiscuss(TNotifyUI&)
{
    if (!m_pBtnDiscuss)
        return true;
    // The wanted state is the opposite of the one shown, tag 0 giving on. The switch turns at
    // once, without waiting for the conference; a later CONFCTRL_STATE_CHANGED puts it back if the
    // model says otherwise.
    const bool bOn = m_pBtnDiscuss->GetTag() == 0;
    SetToggle(m_pBtnDiscuss, bOn);
    if (CConfMsgRecver::HasInstance())
        CConfMsgRecver::Instance()->SetDiscussFlag(bOn, true);
    Model()->SetDiscuss(bOn);
    return true;
}

bool CConfCtrlDlg::OnAllMicSilent(TNotifyUI&)
{
    if (!m_pBtnAllMic)
        return true;
    const bool bOn = m_pBtnAllMic->GetTag() == 0;
    SetToggle(m_pBtnAllMic, bOn);
    Model()->SetAllMute(bOn);
    return true;
}

// Looks one level up only, so a control must be a direct child of its row; one nested deeper gives
// null and its click is ignored.
CConfMemListItemUI* CConfCtrlDlg::RowOf(CControlUI* pControl) const
{
    return pControl ? dynamic_cast<CConfMemListItemUI*>(pControl->GetParent()) : nullptr;
}

// Shared by the microphone and speaker buttons: finds the row, reads the member's ids, then flips
// tag and picture. The new state comes back in bOn. On false the button is unchanged, and the
// caller must send nothing.
bool CConfCtrlDlg::FlipDeviceButton(TNotifyUI& msg, bool bMicro, uint32_t& dwMcu, uint32_t& dwMt, bool& bOn)
{
    CConfMemListItemUI* pRow = RowOf(RowControl(msg));
    CButtonUI* pButton = dynamic_cast<CButtonUI*>(RowControl(msg));
    if (!pRow || !pButton || !pRow->GetLabel(dwMcu, dwMt))
        return false;
    bOn = pButton->GetTag() == 0;
    pButton->SetTag(bOn ? 1 : 0);
    pButton->SetNormalImage(CConfMemListItemUI::DeviceImage(bMicro, bOn));
    return true;
}

bool CConfCtrlDlg::OnItemMicro(TNotifyUI& msg)
{
    uint32_t dwMcu = 0, dwMt = 0;
    bool bOn = false;
    // The button's state means microphone on while the model call takes mute, hence the inversion:
    // a click at tag 0 gives bOn true and sends mute false.
    if (FlipDeviceButton(msg, true, dwMcu, dwMt, bOn))
        Model()->SetMemberMute(dwMcu, dwMt, !bOn);
    return true;
}

bool CConfCtrlDlg::OnItemSpeak(TNotifyUI& msg)
{
    uint32_t dwMcu = 0, dwMt = 0;
    bool bOn = false;
    if (FlipDeviceButton(msg, false, dwMcu, dwMt, bOn))
        Model()->SetMemberQuiet(dwMcu, dwMt, bOn);
    return true;
}

bool CConfCtrlDlg::OnItemRole(TNotifyUI& msg)
{
    CConfMemListItemUI* pRow = RowOf(RowControl(msg));
    CComboUI* pCombo = dynamic_cast<CComboUI*>(RowControl(msg));
    uint32_t dwMcu = 0, dwMt = 0;
    if (!pRow || !pCombo || !pRow->GetLabel(dwMcu, dwMt))
        return true;
    const int nSel = pCombo->GetCurSel();
    CControlUI* pItem = nSel >= 0 ? pCombo->GetItemAt(nSel) : nullptr;
    if (!pItem)
        return true;
    // The role is recognised by the displayed text, so the combo's entries must come from the same
    // three language strings. They give 2, 4 and 1 in the order tested; a text that matches none
    // leaves 0, and nothing is sent.
    const CStdString strText = pItem->GetText();
    uint32_t dwRole = 0;
    if (strText == LangText(L"STRING_MGR"))
        dwRole = 2;
    else if (strText == LangText(L"STRING_SPEAKER"))
        dwRole = 4;
    else if (strText == LangText(L"STRING_AUDIENCE"))
        dwRole = 1;
    if (dwRole)
        Model()->ChangeMemberRole(dwMcu, dwMt, dwRole);
    return true;
}

bool CConfCtrlDlg::OnItemDown(TNotifyUI& msg)
{
    // One question at a time: while a visible popup is registered, a further click only brings it
    // to the front. A hidden or destroyed one does not block.
    HWND hPopup = CConfLogic::GetActivePopup();
    if (hPopup && ::IsWindow(hPopup) && ::IsWindowVisible(hPopup))
    {
        ::SetWindowPos(hPopup, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SetForegroundWindow(hPopup);
        return true;
    }
    CConfMemListItemUI* pRow = RowOf(RowControl(msg));
    uint32_t dwMcu = 0, dwMt = 0;
    if (!pRow || !pRow->GetLabel(dwMcu, dwMt))
        return true;
    // The ids are kept instead of the row, because the list may be rebuilt before the posted
    // message arrives. Posting lets the click handler return first, so the question's modal loop
    // does not run inside the notification of a row's button.
    m_dwHangMcuId = dwMcu;
    m_dwHangMtId = dwMt;
    ::PostMessageW(m_hWnd, WM_CONFCTRL_HANGUP, 1, 0);
    return true;
}

LRESULT CConfCtrlDlg::OnHangupMsg(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (wParam != 1)
        return 0;
    ConfirmHangup(m_dwHangMcuId, m_dwHangMtId);
    // The window is already gone in this case, and only the object was kept alive for the handler.
    // The delete must stay the last step, with no member touched after it.
    if (m_bGonePending)
        delete this;
    return 0;
}

// Looks the member up again by its ids, since the row may have moved or gone after the click; if
// it is gone, no question appears. The first row gets the text about quitting the conference, the
// others one with their name, so the order of the list matters here.
void CConfCtrlDlg::ConfirmHangup(uint32_t dwMcuId, uint32_t dwMtId)
{
    int nIndex = -1;
    for (int i = 0; i < GetRowCount() && nIndex < 0; ++i)
    {
        uint32_t dwMcu = 0, dwMt = 0;
        GetRow(i)->GetLabel(dwMcu, dwMt);
        if (dwMcu == dwMcuId && dwMt == dwMtId)
            nIndex = i;
    }
    if (nIndex < 0)
        return;
    CUIString strText;
    if (nIndex == 0)
        strText = LangText(L"STRING_CONFIRM_QUIT_CONF");
    else
        strText = LangFormat(L"STRING_CONFIRM_CALL_OUT_SOMEONE",
                             static_cast<const wchar_t*>(GetRow(nIndex)->GetNameLabel()->GetText()));
    const CUIString strTitle = LangText(L"STRING_TIP");
    CMessageBoxDlg box;
    box.SetAutoClose(false);
    box.SetMessage(strText, strTitle, m_hWnd, 1);
    // Both handles are fetched before the loop, because this window may be destroyed during it and
    // could then no longer name its parent.
    HWND hParent = ::GetParent(m_hWnd);
    HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    if (!box.Create(m_hWnd, strTitle, kMemberBoxStyle, WS_EX_TOOLWINDOW))
        return;
    box.CenterWindow();
    if (hParent)
        ::EnableWindow(hParent, FALSE);
    if (hMain && hMain != hParent)
        ::EnableWindow(hMain, FALSE);
    CConfLogic::SetActivePopup(box.GetHWND());
    // The flag covers exactly the modal loop, during which OnFinalMessage must not let the object
    // go.
    m_bInQuestion = 1;
    const UINT nRet = box.ShowModal();
    m_bInQuestion = 0;
    CConfLogic::SetActivePopup(nullptr);
    // The windows are enabled again before the check for a vanished dialog; returning earlier
    // would leave them dead to input after a conference that ended during the question.
    if (hParent)
        ::EnableWindow(hParent, TRUE);
    if (hMain && hMain != hParent)
        ::EnableWindow(hMain, TRUE);
    if (m_bGonePending)
        return;
    // The model is asked for again since it may have gone during the loop. The ids are this call's
    // own parameters, so a change of the members behind them cannot redirect the hang-up.
    if (nRet == MSGBOX_RESULT_OK && CConfCtrlLogic::HasInstance())
        Model()->SetMtCallDown(dwMcuId, dwMtId);
}

bool CConfCtrlDlg::OnItemDataOper(TNotifyUI& msg)
{
    if (!m_bManage)
        return true;
    CConfMemListItemUI* pRow = RowOf(RowControl(msg));
    CControlUI* pButton = RowControl(msg);
    if (!pRow || !pButton)
        return true;
    // Remembered for OnCollabMenuClick: the menu's click arrives later, from a menu item that
    // knows no row.
    pRow->GetLabel(m_dwOperMcuId, m_dwOperMtId);
    CMenuWnd* pMenu = new (std::nothrow) CMenuWnd(STRINGorID(kCollabMenuSkin), L"xml", &m_PaintManager);
    if (!pMenu)
        return true;
    const RECT rc = pButton->GetPos();
    POINT pt = {rc.left, rc.bottom};
    ::ClientToScreen(m_hWnd, &pt);
    pMenu->TrackPopupMenu(MENU_ALIGN_LEFT | MENU_ALIGN_TOP, pt, m_hWnd);
    pMenu->AddMenuItem(NewPageMenuItem(L"MenuOpenOper", LangText(L"STRING_WB_OPEN_DATA_OPER"), 0));
    pMenu->AddMenuItem(NewPageMenuItem(L"MenuCloseOper", LangText(L"STRING_WB_CLOSE_DATA_OPER"), 0));
    // Tag 1 greys the entry that opens data operation, any other tag the one that closes it, so
    // only the change that makes sense can be chosen.
    pMenu->EnableMenuItem(pButton->GetTag() == 1 ? L"MenuOpenOper" : L"MenuCloseOper", false);
    return true;
}

// Fills a request for exactly one user, hence the list count of 1. Everything not set stays zero
// from the memset, and a null id or number leaves its field empty. Whether the right is given or
// taken shows in bOperator, and the caller picks the matching add or delete call.
bool CConfCtrlDlg::BuildOperator(const char* pszConfId, const wchar_t* pszE164, bool bOpen, tagTDCSOperator_Api& tOut)
{
    memset(&tOut, 0, sizeof(tOut));
    if (pszConfId)
        strncpy(tOut.achConfE164, pszConfId, 64);
    tOut.dwListNum = 1;
    tagTDCSConfUserInfo_Api& tUser = tOut.atUserList[0];
    // At most 32 bytes of the number, cut at a character.
    if (pszE164)
        PutUtf8Field(tUser.achE164, 33, pszE164);
    // The user entry's word at 292 carries 255: no terminal kind given.
    const uint32_t dwNoKind = 255;
    // The offset counts bytes from the start of the entry and covers 292 to 295, so any change to
    // the structure's layout would make this overwrite something else.
    memcpy(reinterpret_cast<char*>(&tUser) + 292, &dwNoKind, sizeof(dwNoKind));
    tUser.bOperator = bOpen ? 1 : 0;
    return true;
}

// False means the item belongs to another menu, and Notify passes it on. Once the name fits,
// ignoring case, the result is true even if the member can no longer be found and nothing is sent.
bool CConfCtrlDlg::OnCollabMenuClick(TNotifyUI& msg)
{
    if (!msg.pSender)
        return false;
    const CStdString strName = msg.pSender->GetName();
    const bool bOpen = _wcsicmp(strName, L"MenuOpenOper") == 0;
    if (!bOpen && _wcsicmp(strName, L"MenuCloseOper") != 0)
        return false;
    IMtcConf* pConf = ConfLogicConf();
    // Only the two ids go in; FillMtInfo supplies the number under which the data conference knows
    // the member.
    TConfMtInfo tMt;
    tMt.m_dwMcuId = m_dwOperMcuId;
    tMt.m_dwTerId = m_dwOperMtId;
    if (!pConf || !pConf->FillMtInfo(tMt))
        return true;
    tagTDCSOperator_Api* pOper = new (std::nothrow) tagTDCSOperator_Api;
    if (!pOper)
        return true;
    BuildOperator(g_pDcs->GetConfId(), tMt.m_strE164Name, bOpen, *pOper);
    if (bOpen)
        g_pDcs->AddOperator(pOper);
    else
        g_pDcs->DelOperator(pOper);
    delete pOper;
    return true;
}

// Gives the trimmed key, or an empty one when the box holds only blanks or the hint. The hint is
// recognised by its text, so typing exactly that text also counts as no key.
CUIString CConfCtrlDlg::SearchText() const
{
    CUIString s;
    if (!m_pSearchEdit)
        return s;
    s = static_cast<const wchar_t*>(m_pSearchEdit->GetText());
    s.Trim();
    if (s == LangText(L"STRING_ENTER_SEARCH_KEYWORD"))
        s.Empty();
    return s;
}

// The tag decides what the next click does: 1 searches, 0 clears. OnSearch reads it, and the
// picture has to follow it.
void CConfCtrlDlg::SetSearchButton(bool bSearchState)
{
    if (!m_pSearchBtn)
        return;
    m_pSearchBtn->SetTag(bSearchState ? 1 : 0);
    m_pSearchBtn->SetNormalImage(bSearchState ? kSearchNor : kSearchDel);
}

bool CConfCtrlDlg::OnSearchSetFocus(TNotifyUI&)
{
    if (!m_pSearchEdit)
        return true;
    if (CUIString(static_cast<const wchar_t*>(m_pSearchEdit->GetText())) == LangText(L"STRING_ENTER_SEARCH_KEYWORD"))
        m_pSearchEdit->SetText(L"");
    m_pSearchEdit->SetTextColor(kTextFocused);
    return true;
}

bool CConfCtrlDlg::OnSearchKillFocus(TNotifyUI&)
{
    if (!m_pSearchEdit)
        return true;
    m_pSearchEdit->SetTextColor(kTextIdle);
    // Tests the text untrimmed: a box with only blanks keeps them and gets no hint, while
    // SearchText still takes it as empty.
    if (m_pSearchEdit->GetText().IsEmpty())
        m_pSearchEdit->SetText(LangText(L"STRING_ENTER_SEARCH_KEYWORD"));
    return true;
}

bool CConfCtrlDlg::OnSearchClick(TNotifyUI&)
{
    OnSearch(false);
    return true;
}

bool CConfCtrlDlg::OnSearchReturn(TNotifyUI&)
{
    OnSearch(true);
    return true;
}

// The button alternates between searching and clearing, whereas the return key searches in either
// state unless the key is empty. After a search the tag is 0, so a click restores the hint and all
// rows, but return runs the filter again.
void CConfCtrlDlg::OnSearch(bool bReturn)
{
    // Without a button the search state is assumed. In that state a hidden list means there is
    // nothing to filter, so the call ends.
    const bool bSearchState = !m_pSearchBtn || m_pSearchBtn->GetTag() == 1;
    if (m_pList && !m_pList->IsVisible() && bSearchState)
        return;
    if (bSearchState || bReturn)
    {
        // The key's buffer travels as a bare pointer in lParam. That holds because SendMessageW
        // returns only after OnSearchMsg has finished; a posted message would find the string
        // already destroyed.
        const CUIString strKey = SearchText();
        if (strKey.IsEmpty())
            return;
        ::SendMessageW(m_hWnd, WM_CONFCTRL_SEARCH, 0, reinterpret_cast<LPARAM>(static_cast<const wchar_t*>(strKey)));
        SetSearchButton(false);
        return;
    }
    if (m_pSearchEdit)
    {
        m_pSearchEdit->SetTextColor(kTextHint);
        m_pSearchEdit->SetText(LangText(L"STRING_ENTER_SEARCH_KEYWORD"));
    }
    ::SendMessageW(m_hWnd, WM_CONFCTRL_SEARCH, 1, 0);
    SetSearchButton(true);
}

// Typing does not filter; it ends the current search. All rows come back and the button returns to
// searching, so results appear only on a click or return.
bool CConfCtrlDlg::OnSearchTextChanged(TNotifyUI&)
{
    if (m_pSearchBtn && m_pSearchBtn->GetTag() != 1)
        SetSearchButton(true);
    ::SendMessageW(m_hWnd, WM_CONFCTRL_SEARCH, 1, 0);
    return true;
}

// With wParam 1 it resets: all rows, the list shown, the tip hidden. With 0 it filters by the
// string in lParam, and is ignored while the list is hidden, as after a search without a match,
// until a reset brings it back.
LRESULT CConfCtrlDlg::OnSearchMsg(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    if (wParam == 1)
    {
        SetSearching(false);
        if (m_pListTip)
            m_pListTip->SetVisible(false);
        if (m_pList)
            m_pList->SetVisible(true);
        return 0;
    }
    if (!m_pList || !m_pList->IsVisible() || !lParam)
        return 0;
    // The filter sets every row, so the search's start hides none itself.
    m_bSearching = 1;
    m_bFound = FilterRows(reinterpret_cast<const wchar_t*>(lParam)) ? 1 : 0;
    // List and tip take turns, so exactly one shows. This has to follow FilterRows, whose own
    // hiding scope puts the earlier visibility back when it returns.
    m_pList->SetVisible(m_bFound != 0);
    if (m_pListTip)
        m_pListTip->SetVisible(m_bFound == 0);
    return 0;
}

bool CConfCtrlDlg::FilterRows(const CUIString& strKey)
{
    // One pass shows each row exactly when it matches: hiding every row first cost a notification
    // and a cast of each of a thousand rows again.
    const bool bWild = wcschr(static_cast<const wchar_t*>(strKey), L'*') != nullptr;
    bool bFound = false;
    const CListHiddenScope hidden(m_pList);
    CPinyinMatcher* pMatcher = CPinyinMatcher::Instance();
    const std::vector<TConfMemberInfo>& vtMembers = Model()->GetConfMemberList();
    // Each row's member by both ids: the first of a label, as a walk of the list would find it.
    std::unordered_map<uint64_t, const TConfMemberInfo*> byLabel;
    byLabel.reserve(vtMembers.size());
    // Both ids are packed into one key: McuId 2 and MtID 5 give 2 * 4294967296 + 5 = 8589934597.
    // The cast must come before the shift, as a 32-bit value cannot be shifted by 32. emplace
    // keeps the first entry of a repeated key. The map points into the model's vector, which must
    // not change before the loop ends.
    for (const TConfMemberInfo& m : vtMembers)
        byLabel.emplace((static_cast<uint64_t>(m.McuId) << 32) | m.MtID, &m);
    for (int i = 0; i < GetRowCount(); ++i)
    {
        CConfMemListItemUI* pRow = GetRow(i);
        if (!pRow)
            continue;
        uint32_t dwMcu = 0, dwMt = 0;
        pRow->GetLabel(dwMcu, dwMt);
        // A row whose member is no longer in the model finds nothing and is hidden like one that
        // does not match.
        const auto it = bWild ? byLabel.end() : byLabel.find((static_cast<uint64_t>(dwMcu) << 32) | dwMt);
        bool bMatch = false;
        if (it != byLabel.end())
        {
            const TConfMemberInfo& m = *it->second;
            bMatch = pMatcher && (pMatcher->IsMatch(m.achAlias, strKey) || pMatcher->IsMatch(m.achE164, strKey) ||
                                  pMatcher->IsMatch(m.achName, strKey));
        }
        pRow->SetVisible(bMatch);
        bFound = bFound || bMatch;
    }
    return bFound;
}

// Only a repeated "on" is skipped. A repeated "off" still shows all rows, so a reset works
// whatever hid them.
void CConfCtrlDlg::SetSearching(bool bOn)
{
    if ((m_bSearching != 0) == bOn && bOn)
        return;
    m_bSearching = bOn ? 1 : 0;
    ShowAllRows(!bOn);
}

void CConfCtrlDlg::ShowAllRows(bool bShow)
{
    const CListHiddenScope hidden(m_pList);
    for (int i = 0; i < GetRowCount(); ++i)
        GetRow(i)->SetVisible(bShow);
}

// Gives 0 without a list, so loops over the rows need no test of their own.
int CConfCtrlDlg::GetRowCount() const { return m_pList ? m_pList->GetCount() : 0; }

CConfMemListItemUI* CConfCtrlDlg::GetRow(int nIndex) const
{
    return m_pList ? dynamic_cast<CConfMemListItemUI*>(m_pList->GetItemAt(nIndex)) : nullptr;
}

// Reads the titles from the header as displayed, so after a fill the first one includes the member
// count in brackets.
std::vector<CUIString> CConfCtrlDlg::GetColumnTitles() const
{
    std::vector<CUIString> v;
    CListHeaderUI* pHeader = m_pList ? m_pList->GetHeader() : nullptr;
    for (int i = 0; pHeader && i < pHeader->GetCount(); ++i)
        v.push_back(static_cast<const wchar_t*>(pHeader->GetItemAt(i)->GetText()));
    return v;
}
