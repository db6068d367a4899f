/*
 * Edits the video composition layout of a conference: the user picks a style, drags members from
 * the list into the view's cells, and starts or stops the composition. The model behind VmpModel()
 * holds the stored parameters and the dialog's window handle; the dialog keeps the chosen style in
 * m_pSelectedStyle and the cells' members in the view itself. Each style change goes through
 * OnSelectStyle, which saves the cells to m_atCells, rebuilds the view and puts the members back.
 * OpenEditor must set the mode in the model before the window exists, because Init reads it from
 * there. One class serves two skins, so controls of the other mode stay null and are tested before
 * use.
 */
#include "confctrl/ConfCtrlVMPDlg.h"

#include <cwchar>
#include <new>
#include <vector>

#include "ButtonUI.h"
#include "CheckBoxUI.h"
#include "ListHeaderItemUI.h"
#include "ListHeaderUI.h"
#include "ListUI.h"
#include "OptionUI.h"
#include "VerAde.h"
#include "ZqvMtImTypes.h"
#include "chatdlg/ChatMsgFields.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogicText.h"
#include "confctrl/ConfCtrlVMPOption.h"
#include "confctrl/ConfCtrlVMPSubOption.h"
#include "confctrl/DragPreviewDlg.h"
#include "confctrl/VMPMemberListItem.h"
#include "confctrl/VmpLayouts.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"

using namespace LumoraCore;

extern CMainLogic* g_pMainLogic;

namespace {
// Shared by the editor window and the drag preview, so a change here alters both.
const DWORD kVmpStyle = 0x80CC0000;
const DWORD kVmpExStyle = 0x100;
const DWORD kVmpTextOn = 0xFF323232;
const DWORD kVmpTextOff = 0xFF969696;
const wchar_t kVmpSwitchOn[] = L"res='IDB_BTN_VMP_STYLE_ON' restype='png' source='0,0,40,20' dest='26,8,66,28'";
const wchar_t kVmpSwitchOff[] = L"res='IDB_BTN_VMP_STYLE_OFF' restype='png' source='0,0,40,20' dest='26,8,66,28'";
const wchar_t* const kVmpPageNames[CConfCtrlVMPDlg::PAGES] = {L"FirstPage", L"SecondPage", L"ThirdPage", L"FourthPage",
                                                           L"FifthPage"};

// Gives null when no model exists, which is why callers test the result even in handlers of an
// open dialog.
CConfCtrlLogic* VmpModel() { return CConfCtrlLogic::HasInstance() ? CConfCtrlLogic::Instance() : nullptr; }

// A style button is recognised by its name alone: VmpLayoutOfButton must map it to a layout other
// than 0. Its tag plays no part here, though HasStyleButton compares it with the style id.
bool IsVmpStyleButton(CControlUI* p) { return p && VmpLayoutOfButton(p->GetName()) != 0; }

bool IsVmpPageButton(CControlUI* p) { return p && (p->GetName() == L"BtnLeft" || p->GetName() == L"BtnRight"); }

// The name a cell shows for a contact: its mark name, the account's name, its number, else the ids.
CUIString VmpContactName(const tagTImMemberInfo_Api& t, uint32_t dwMcuId, uint32_t dwMtId)
{
    // The record's texts are UTF-8; a code page would garble them.
    std::wstring s = FieldText(t.achRemarkName);
    if (s.empty())
        s = FieldText(t.tAccount.achName);
    if (s.empty())
        s = FieldText(t.tAccount.achE164);
    CUIString str;
    // With no text in the record, ids 3 and 7 give "Mcu3-Ter7", so a placed cell still has a
    // label.
    if (s.empty())
        str.Format(L"Mcu%d-Ter%d", static_cast<int>(dwMcuId), static_cast<int>(dwMtId));
    else
        str = s.c_str();
    return str;
}
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CConfCtrlVMPDlg, CAppWindow)
LUMORA_ON_NOTIFY(CConfCtrlVMPDlg, L"click", L"BtnClose", OnCloseClick)
LUMORA_ON_NOTIFY(CConfCtrlVMPDlg, L"click", L"BtnCancel", OnCloseClick)
LUMORA_ON_NOTIFY(CConfCtrlVMPDlg, L"click", L"BtnLeft", OnTurnPage)
LUMORA_ON_NOTIFY(CConfCtrlVMPDlg, L"click", L"BtnRight", OnTurnPage)
LUMORA_ON_NOTIFY(CConfCtrlVMPDlg, L"click", L"BtnStart", OnStartVMP)
LUMORA_ON_NOTIFY(CConfCtrlVMPDlg, L"click", L"BtnStop", OnStop)
LUMORA_ON_NOTIFY(CConfCtrlVMPDlg, L"click", L"BtnVMPOn", OnLayoutOnOff)
LUMORA_ON_MESSAGE(CConfCtrlVMPDlg, WM_CONFCTRL_NOTIFY, OnConfCtrlNotify)
LUMORA_ON_MESSAGE(CConfCtrlVMPDlg, WM_VMP_CELL_CLEARED, OnCellCleared)
LUMORA_END_MESSAGE_MAP()

CConfCtrlVMPDlg::CConfCtrlVMPDlg(bool bCustom) : CConfCtrlVMPDlg(bCustom ? SKIN_CUSTOM : SKIN_CONF, bCustom ? 1 : 0) {}

// The mode given here holds until Init replaces it with the model's. The two cursors are shared
// system cursors, loaded with a null instance, so the destructor does not free them.
CConfCtrlVMPDlg::CConfCtrlVMPDlg(UINT nSkin, int nMode)
    : CAppWindow(nSkin, 255, true), m_pBtnVMPOn(nullptr),
      m_pTxVmpTip(nullptr), m_pBtnLeft(nullptr), m_pBtnRight(nullptr), m_pCkShowAlias(nullptr), m_pBtnStart(nullptr),
      m_pBtnStop(nullptr), m_pVlayVMPBtn(nullptr), m_apPages{}, m_pListMember(nullptr), m_pView(nullptr),
      m_pSelectedStyle(nullptr), m_pHoverCtrl(nullptr), m_pDragPreview(nullptr),
      m_hWaitCursor(LoadCursorW(nullptr, IDC_WAIT)), m_hNoCursor(LoadCursorW(nullptr, IDC_NO)), m_atCells{},
      m_nMode(nMode)
{
}

CConfCtrlVMPDlg::~CConfCtrlVMPDlg()
{
    // The preview object belongs to this dialog. Its window may already be gone, as Windows
    // destroys owned windows with their owner, hence the IsWindow test before DestroyWindow; the
    // object is deleted last.
    if (m_pDragPreview)
    {
        if (::IsWindow(m_pDragPreview->GetHWND()))
            ::DestroyWindow(m_pDragPreview->GetHWND());
        delete m_pDragPreview;
    }
}

CConfCtrlVMPDlg* CConfCtrlVMPDlg::Open(HWND hOwner, bool bCustom)
{
    // The unary plus turns each captureless lambda into a plain function pointer, which gives both
    // branches of the conditional the same type.
    return OpenEditor(hOwner, bCustom ? 1 : 0, bCustom ? +[]() { return new (std::nothrow) CConfCtrlVMPDlg(true); }
                                                       : +[]() { return new (std::nothrow) CConfCtrlVMPDlg(false); });
}

// Keeps one visible editor at a time. If the model's stored handle is a live, visible window, that
// window is raised and returned, and neither nMode nor pfnMake is used. A stale or hidden handle
// does not stop a new dialog from being made. Null comes back when there is no model, or when
// allocation or creation fails.
CConfCtrlVMPDlg* CConfCtrlVMPDlg::OpenEditor(HWND hOwner, int nMode, CConfCtrlVMPDlg* (*pfnMake)())
{
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    if (!pCtrl)
        return nullptr;
    HWND hOpen = pCtrl->GetVmpDlgWnd();
    if (hOpen && ::IsWindow(hOpen) && ::IsWindowVisible(hOpen))
    {
        ::SetWindowPos(hOpen, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // The window's user data is read as its CWindowWnd object; the cast gives null when that
        // object is not this kind of editor.
        return dynamic_cast<CConfCtrlVMPDlg*>(reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hOpen, GWLP_USERDATA)));
    }
    // Has to come before Create: Init takes m_nMode from the model, so a later call would leave
    // the dialog in the previous mode.
    pCtrl->SetCustomVmpMode(nMode);
    if (!hOwner && g_pMainLogic)
        hOwner = g_pMainLogic->GetMainWnd();
    CConfCtrlVMPDlg* pDlg = pfnMake();
    if (!pDlg)
        return nullptr;
    // Until creation succeeds the object is owned here and deleted on failure; afterwards the
    // caller gets a pointer it is not asked to delete.
    if (!pDlg->Create(hOwner, pDlg->GetWindowClassName(), kVmpStyle, kVmpExStyle))
    {
        delete pDlg;
        return nullptr;
    }
    pDlg->CenterWindow();
    ::ShowWindow(pDlg->GetHWND(), SW_SHOW);
    return pDlg;
}

CControlUI* CConfCtrlVMPDlg::CreateControl(LPCWSTR pstrClass)
{
    // Lets the skin use CConfCtrlVMPOption as an element, which Init then finds as "crView". Null
    // for other names means that no control is made here.
    if (pstrClass && wcscmp(pstrClass, L"CConfCtrlVMPOption") == 0)
        return new CConfCtrlVMPOption();
    return nullptr;
}

void CConfCtrlVMPDlg::Init()
{
    CConfCtrlLogic* pCtrl = VmpModel();
    // Without a model the dialog falls back to conference mode, 0.
    m_nMode = pCtrl && pCtrl->IsCustomVmpMode() == 1 ? 1 : 0;
    // FindControl plus the cast leaves null when the skin lacks the control or has another type
    // under that name, so later code tests these pointers.
    m_pBtnLeft = dynamic_cast<CButtonUI*>(m_PaintManager.FindControl(L"BtnLeft"));
    m_pBtnRight = dynamic_cast<CButtonUI*>(m_PaintManager.FindControl(L"BtnRight"));
    m_pView = dynamic_cast<CConfCtrlVMPOption*>(m_PaintManager.FindControl(L"crView"));
    m_pBtnStart = dynamic_cast<CButtonUI*>(m_PaintManager.FindControl(L"BtnStart"));
    m_pListMember = dynamic_cast<CListUI*>(m_PaintManager.FindControl(L"ListMember"));
    m_pVlayVMPBtn = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(L"VlayVMPBtn"));
    // The stop button is looked up in custom mode alone, and the switch, tip and alias box in
    // conference mode alone. OnLayoutOnOff relies on this: a null m_pBtnVMPOn makes it do nothing
    // in custom mode.
    if (IsCustomMode())
    {
        m_pBtnStop = dynamic_cast<CButtonUI*>(m_PaintManager.FindControl(L"BtnStop"));
        // Start and Stop replace each other: a running custom composition shows Stop, otherwise
        // Start is shown.
        const bool bRunning = pCtrl && pCtrl->IsCustomVmpRunning();
        if (m_pBtnStop)
            m_pBtnStop->SetVisible(bRunning);
        if (m_pBtnStart)
            m_pBtnStart->SetVisible(!bRunning);
    }
    else
    {
        m_pBtnVMPOn = dynamic_cast<CButtonUI*>(m_PaintManager.FindControl(L"BtnVMPOn"));
        m_pTxVmpTip = m_PaintManager.FindControl(L"TxVmpTip");
        m_pCkShowAlias = dynamic_cast<CCheckBoxUI*>(m_PaintManager.FindControl(L"ckShowAlian"));
    }
    for (int i = 0; i < PAGES; ++i)
        m_apPages[i] = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(kVmpPageNames[i]));
    // Registers the window so that OpenEditor can find it; CloseDialog and OnDestroy take it out
    // again.
    if (pCtrl)
        pCtrl->SetVmpDlgWnd(m_hWnd);
    // The rows must exist before the parameters are applied, because InitConfVMPParam may switch
    // the layout off, and SetLayoutEnabled greys the rows it finds at that moment.
    LoadMemberList();
    InitConfVMPParam();
}

LRESULT CConfCtrlVMPDlg::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // Clears the handle only while it is still this window's, so a newer editor that has
    // registered itself is not forgotten.
    if (CConfCtrlLogic* pCtrl = VmpModel())
        if (pCtrl->GetVmpDlgWnd() == m_hWnd)
            pCtrl->SetVmpDlgWnd(nullptr);
    if (m_pHoverCtrl)
        m_PaintManager.KillTimer(m_pHoverCtrl);
    m_pHoverCtrl = nullptr;
    return CAppWindow::OnDestroy(uMsg, wParam, lParam, bHandled);
}

int CConfCtrlVMPDlg::GetRowCount() const { return m_pListMember ? m_pListMember->GetCount() : 0; }

CVMPMemberListItem* CConfCtrlVMPDlg::GetRow(int nIndex) const
{
    return m_pListMember ? dynamic_cast<CVMPMemberListItem*>(m_pListMember->GetItemAt(nIndex)) : nullptr;
}

// Appends one row per conference member without clearing the list first; a caller that refreshes
// must empty it, as OnConfCtrlNotify does.
void CConfCtrlVMPDlg::LoadMemberList()
{
    CConfCtrlLogic* pCtrl = VmpModel();
    if (!m_pListMember || !pCtrl)
        return;
    // SetLayoutEnabled reaches only the rows present when it runs. Rows added later to a disabled
    // list are therefore disabled one by one here.
    const bool bEnabled = m_pListMember->IsEnabled();
    for (const TConfMemberInfo& t : pCtrl->GetConfMemberList())
    {
        // The first text that is not empty wins: name, then alias, then E164 number.
        const wchar_t* pszName = t.achName[0] ? t.achName : (t.achAlias[0] ? t.achAlias : t.achE164);
        CVMPMemberListItem* pRow = new CVMPMemberListItem();
        pRow->InitItem(t.McuId, t.MtID, CUIString(pszName), MemberKey(t), t.bChairm != 0, t.bSpeaker != 0);
        m_pListMember->Add(pRow);
        if (!bEnabled)
            pRow->SetItemEnabled(false);
    }
}

CUIString CConfCtrlVMPDlg::MemberKey(const TConfMemberInfo& t) const { return CUIString(t.achXMPP); }

// Finds the style button whose tag equals the style id, over all pages including hidden ones. Null
// means that the style has no button in this skin.
COptionUI* CConfCtrlVMPDlg::HasStyleButton(uint32_t dwStyle) const
{
    for (CContainerUI* pPage : m_apPages)
        for (int i = 0; pPage && i < pPage->GetCount(); ++i)
        {
            COptionUI* p = dynamic_cast<COptionUI*>(pPage->GetItemAt(i));
            if (p && IsVmpStyleButton(p) && p->GetTag() == dwStyle)
                return p;
        }
    return nullptr;
}

// Null when the first page is missing or empty, or its first child is no option. OnSelectStyle
// accepts null and then applies layout 0.
COptionUI* CConfCtrlVMPDlg::FirstStyleButton() const
{
    return m_apPages[0] && m_apPages[0]->GetCount() ? dynamic_cast<COptionUI*>(m_apPages[0]->GetItemAt(0)) : nullptr;
}

// Brings the dialog to the model's stored state. Mode 0 or a style without a button selects the
// first style in custom mode and works the switch in conference mode. Mode 2 selects the first
// style whatever style is stored. Any other mode selects the stored style and fills its cells.
void CConfCtrlVMPDlg::InitConfVMPParam()
{
    CConfCtrlLogic* pCtrl = VmpModel();
    if (!pCtrl)
        return;
    TVmpParam p;
    pCtrl->GetVmpParam(p);
    if (!IsCustomMode() && m_pCkShowAlias)
    {
        m_pCkShowAlias->SetCheck(pCtrl->GetShowAlias() != 0);
        // The box is hidden but keeps its check, and OnStartVMP reads the check without looking at
        // visibility.
        if (IsLoginV4())
            m_pCkShowAlias->SetVisible(false);
    }
    COptionUI* pButton = p.emVmpMode != 0 ? HasStyleButton(p.emStyle) : nullptr;
    if (!pButton)
    {
        if (IsCustomMode())
        {
            OnSelectStyle(FirstStyleButton());
            return;
        }
        // An empty message is enough, as OnLayoutOnOff does not read its argument.
        TNotifyUI msg = {};
        OnLayoutOnOff(msg);
        return;
    }
    if (p.emVmpMode == 2)
    {
        OnSelectStyle(FirstStyleButton());
        return;
    }
    SelectStyleById(p.emStyle);
    if (!m_pView || !m_pView->GetCells())
        return;
    PlaceStoredMembers(p);
    // In conference mode, stored parameters whose composition is not started work the switch once
    // more; custom mode has no switch and stops here.
    if (pCtrl->IsVmpStarted() || IsCustomMode())
        return;
    TNotifyUI msg = {};
    OnLayoutOnOff(msg);
}

// Selects the style and also turns to the page that holds its button, setting the arrows to match:
// on page 0 the left one is disabled, on the last page the right one. False, with nothing changed,
// when the style has no button.
bool CConfCtrlVMPDlg::SelectStyleById(uint32_t dwStyle)
{
    COptionUI* pButton = HasStyleButton(dwStyle);
    if (!pButton)
        return false;
    OnSelectStyle(pButton);
    for (int i = 0; i <= LastPage(); ++i)
        if (m_apPages[i] && m_apPages[i]->GetItemIndex(pButton) >= 0)
        {
            ShowPage(i);
            if (m_pBtnLeft)
                m_pBtnLeft->SetEnabled(i > 0);
            if (m_pBtnRight)
                m_pBtnRight->SetEnabled(i < LastPage());
            break;
        }
    return true;
}

// Counts up to the last position in use, not the members: with members at positions 0 and 2 and
// the rest empty it gives 3. One id other than zero is enough for a position to count.
int CConfCtrlVMPDlg::UsedPositions(const TVmpParam& p)
{
    int n = ZQVMT_VMP_CELLS;
    while (n > 0 && !p.atMember[n - 1].dwMcuId && !p.atMember[n - 1].dwTerId)
        --n;
    return n;
}

// Stored position k goes to cell k, so gaps stay gaps. The result is the number of positions
// looked at, including those skipped for want of a contact or a cell.
int CConfCtrlVMPDlg::PlaceStoredMembers(const TVmpParam& p)
{
    CConfCtrlLogic* pCtrl = VmpModel();
    if (!pCtrl || !m_pView)
        return 0;
    const int n = UsedPositions(p);
    UiLog("[CConfCtrlVMPDlg::InitConfVMPParam]:当前的画面合成风格人数:%d \n", n);
    ConfLogF(L"[CConfCtrlVMPDlg::InitConfVMPParam]:当前的画面合成风格人数:%d ,合成风格类型：%d", n, m_pView->GetLayout());
    for (int k = 0; k < n; ++k)
    {
        const uint32_t dwMcu = p.atMember[k].dwMcuId, dwMt = p.atMember[k].dwTerId;
        tagTImMemberInfo_Api tContact;
        // Zeroed first so that a text the lookup does not fill in reads as empty and
        // VmpContactName moves on to its next choice.
        memset(&tContact, 0, sizeof(tContact));
        const bool bFound = pCtrl->GetContactInfoByLabel(dwMcu, dwMt, tContact);
        UiLog("[CConfCtrlVMPDlg::InitConfVMPParam]:GetContactInfoByMt result:%d \n", bFound ? 1 : 0);
        if (!bFound)
            continue;
        CConfCtrlVMPSubOption* pCell = m_pView->GetCell(k);
        if (!pCell)
        {
            ConfLogF(L"[CConfCtrlVMPDlg::InitConfVMPParam()] m_pLyOption->GetItemAt( index ) return null,index = %d", k);
            continue;
        }
        pCell->SetMember(dwMcu, dwMt);
        pCell->SetMemberName(VmpContactName(tContact, dwMcu, dwMt));
        pCell->SetMemberTip(CUIString(FieldText(tContact.achJid).c_str()));
    }
    return n;
}

// Switches the view to the layout of the sender's button and carries the members over. The order
// matters: the old layout is read and the cells are saved before RemoveAll empties the view, and
// the restore needs the cells that SetLayout has built. Choosing the same style again rebuilds the
// view with the same members.
void CConfCtrlVMPDlg::OnSelectStyle(CControlUI* pSender)
{
    if (!m_pView)
        return;
    const int nOld = m_pView->GetLayout();
    SaveCells();
    m_pView->RemoveAll();
    COptionUI* pStyle = dynamic_cast<COptionUI*>(pSender);
    // m_pSelectedStyle is still null at the first selection, so opening the editor on a running
    // composition leaves Stop showing. A later change to another style brings Start back, letting
    // the user apply it.
    if (m_pSelectedStyle && m_pSelectedStyle != pStyle)
    {
        m_pSelectedStyle->Selected(false);
        CConfCtrlLogic* pCtrl = VmpModel();
        if (pCtrl && pCtrl->IsCustomVmpRunning() && IsCustomMode())
            ShowStartButton();
    }
    m_pSelectedStyle = pStyle;
    if (pStyle && !pStyle->IsSelected())
        pStyle->Selected(true);
    const int nNew = pSender ? VmpLayoutOfButton(pSender->GetName()) : 0;
    m_pView->SetLayout(nNew);
    // KeepsPositions judges from the old and new layouts whether members stay at their cell
    // numbers or close up.
    RestoreCells(KeepsPositions(nOld, nNew));
}

// Copies the cells into m_atCells up to its size. Records past the last cell are already empty,
// because RestoreCells clears the whole array each time. The automatic layout is not saved.
void CConfCtrlVMPDlg::SaveCells()
{
    if (!m_pView || m_pView->GetLayout() == VMP_LAYOUT_AUTO)
        return;
    for (int i = 0; i < m_pView->GetCells() && i < VMP_MAX_CELLS; ++i)
    {
        CConfCtrlVMPSubOption* pCell = m_pView->GetCell(i);
        TVmpCellRecord& r = m_atCells[i];
        pCell->GetMember(r.dwMcuId, r.dwMtId);
        r.strTip = pCell->GetMemberTip();
        r.strName = pCell->GetMemberName();
    }
}

// Fills the new cells from the saved records. With records A, empty, B and two cells, a positional
// restore gives A and an empty cell, while the other way skips the gap and gives A and B.
void CConfCtrlVMPDlg::RestoreCells(bool bPositional)
{
    if (m_pView && m_pView->GetLayout() != VMP_LAYOUT_AUTO)
    {
        int r = 0;
        for (int i = 0; i < m_pView->GetCells(); ++i)
        {
            const TVmpCellRecord* pTaken = nullptr;
            while (r < VMP_MAX_CELLS)
            {
                pTaken = &m_atCells[r++];
                // A positional restore takes the next record even if empty; otherwise the search
                // goes on to one with an id.
                if (bPositional || pTaken->dwMcuId || pTaken->dwMtId)
                    break;
            }
            // Null once the records have run out, so the remaining cells keep the state SetLayout
            // gave them.
            if (!pTaken)
                continue;
            CConfCtrlVMPSubOption* pCell = m_pView->GetCell(i);
            pCell->SetMember(pTaken->dwMcuId, pTaken->dwMtId);
            pCell->SetMemberTip(pTaken->strTip);
            pCell->SetMemberName(pTaken->strName);
        }
    }
    // Runs for the automatic layout too. Members that found no cell are dropped here, so going to
    // automatic and back does not bring them back.
    for (TVmpCellRecord& rec : m_atCells)
        rec = TVmpCellRecord();
}

void CConfCtrlVMPDlg::ShowPage(int nPage)
{
    for (int i = 0; i < PAGES; ++i)
        if (m_apPages[i])
            m_apPages[i]->SetVisible(i == nPage);
}

// Page 0 stands in when no page is visible.
int CConfCtrlVMPDlg::VisiblePage() const
{
    for (int i = 0; i < PAGES; ++i)
        if (m_apPages[i] && m_apPages[i]->IsVisible())
            return i;
    return 0;
}

// Moves one page and does not wrap round. If the last page is 2, turning right from 1 shows 2 and
// disables the right arrow; another right turn keeps page 2. Either way the opposite arrow is
// enabled.
void CConfCtrlVMPDlg::TurnPage(bool bRight)
{
    const int nLast = LastPage();
    const int nPage = VisiblePage();
    if (bRight)
    {
        if (nPage < nLast)
        {
            ShowPage(nPage + 1);
            if (nPage + 1 == nLast && m_pBtnRight)
                m_pBtnRight->SetEnabled(false);
        }
        if (m_pBtnLeft)
            m_pBtnLeft->SetEnabled(true);
        return;
    }
    if (nPage > 0)
    {
        ShowPage(nPage - 1);
        if (nPage == 1 && m_pBtnLeft)
            m_pBtnLeft->SetEnabled(false);
    }
    if (m_pBtnRight)
        m_pBtnRight->SetEnabled(true);
}

bool CConfCtrlVMPDlg::OnTurnPage(TNotifyUI& msg)
{
    CControlUI* pSender = msg.pOrigSender ? msg.pOrigSender : msg.pSender;
    TurnPage(pSender == m_pBtnRight);
    return true;
}

// Lets the user change style or page in the middle of a drag by resting on a button. The timer
// starts only while the preview is visible, which is how the dialog knows a drag is under way.
void CConfCtrlVMPDlg::OnHoverEnter(CControlUI* pSender)
{
    if (m_pHoverCtrl)
        m_PaintManager.KillTimer(m_pHoverCtrl);
    m_pHoverCtrl = pSender;
    if (m_pDragPreview && ::IsWindowVisible(m_pDragPreview->GetHWND()))
        m_PaintManager.SetTimer(pSender, VMP_HOVER_TIMER, HOVER_MS);
}

void CConfCtrlVMPDlg::OnHoverLeave(CControlUI* pSender)
{
    if (!m_pHoverCtrl)
        return;
    m_PaintManager.KillTimer(pSender, VMP_HOVER_TIMER);
    m_pHoverCtrl = nullptr;
}

// Fires once per hover: the timer is killed before anything else happens, so the pointer must
// leave the button and enter again to turn another page.
void CConfCtrlVMPDlg::OnHoverTimer(CControlUI* pSender, WPARAM wTimer)
{
    if (m_pHoverCtrl)
        m_PaintManager.KillTimer(m_pHoverCtrl);
    m_pHoverCtrl = nullptr;
    if (wTimer != VMP_HOVER_TIMER)
        return;
    m_PaintManager.KillTimer(pSender);
    // Tested again because the drag may have ended while the timer ran.
    if (!m_pDragPreview || !::IsWindowVisible(m_pDragPreview->GetHWND()))
        return;
    if (IsVmpPageButton(pSender))
        TurnPage(pSender == m_pBtnRight);
    else
        OnSelectStyle(pSender);
}

// Turns the composition switch over. The current state is read from whether the alias box is
// enabled, which SetLayoutEnabled sets below, so that box must keep following the switch. Turning
// on also ticks the box.
bool CConfCtrlVMPDlg::OnLayoutOnOff(TNotifyUI&)
{
    if (!m_pBtnVMPOn)
        return true;
    const bool bOn = m_pCkShowAlias && m_pCkShowAlias->IsEnabled();
    m_pBtnVMPOn->SetBkImage(bOn ? kVmpSwitchOff : kVmpSwitchOn);
    m_pBtnVMPOn->SetTag(bOn ? 0 : 1);
    if (!bOn && m_pCkShowAlias)
        m_pCkShowAlias->SetCheck(true);
    SetLayoutEnabled(!bOn);
    if (!bOn)
        OnSectionOn();
    return true;
}

void CConfCtrlVMPDlg::EnableStyleButtons(bool bEnabled)
{
    for (CContainerUI* pPage : m_apPages)
        for (int i = 0; pPage && i < pPage->GetCount(); ++i)
            pPage->GetItemAt(i)->SetEnabled(bEnabled);
}

// Enables or greys the whole editing area. In both directions the view goes back to the automatic
// layout, so members placed in the cells are given up.
void CConfCtrlVMPDlg::SetLayoutEnabled(bool bEnabled)
{
    for (CControlUI* p : {static_cast<CControlUI*>(m_pView), static_cast<CControlUI*>(m_pCkShowAlias),
                          static_cast<CControlUI*>(m_pBtnLeft), static_cast<CControlUI*>(m_pBtnRight)})
        if (p)
            p->SetEnabled(bEnabled);
    if (m_pTxVmpTip)
        m_pTxVmpTip->SetText(
            LangText(bEnabled ? L"STRING_SHOW_MGR_OR_SPEAKER_AFTER_CLOSE_VMP" : L"STRING_SEL_VMP_STYLE_AFTER_START"));
    EnableStyleButtons(bEnabled);
    COptionUI* pAuto = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"BtnVMPAuto"));
    OnSelectStyle(pAuto);
    // OnSelectStyle has just selected the automatic button; when disabling, this takes the mark
    // off again while m_pSelectedStyle still points to it.
    if (pAuto)
        pAuto->Selected(bEnabled);
    const DWORD dwText = bEnabled ? kVmpTextOn : kVmpTextOff;
    // The tip's colour is set after OnSelectStyle, since that call replaces the cells and would
    // lose an earlier colour.
    if (m_pView && m_pView->GetCells())
        if (CContainerUI* pCell = m_pView->GetCell(0))
            for (int i = 0; i < pCell->GetCount(); ++i)
                if (pCell->GetItemAt(i)->GetName() == L"LabAutoVMPTip")
                    static_cast<CLabelUI*>(pCell->GetItemAt(i))->SetTextColor(dwText);
    if (CListHeaderUI* pHeader = m_pListMember ? m_pListMember->GetHeader() : nullptr)
        for (int i = 0; i < pHeader->GetCount(); ++i)
            if (CListHeaderItemUI* pItem = dynamic_cast<CListHeaderItemUI*>(pHeader->GetItemAt(i)))
                pItem->SetTextColor(dwText);
    for (int i = 0; i < GetRowCount(); ++i)
        if (CVMPMemberListItem* pRow = GetRow(i))
            pRow->SetItemEnabled(bEnabled);
    if (m_pListMember)
        m_pListMember->SetEnabled(bEnabled);
}

// Applies what the dialog shows. An enabled view means start, automatic or with the chosen cells;
// a view disabled by the switch means stop. The dialog then closes, except when a chosen layout
// has no member.
bool CConfCtrlVMPDlg::OnStartVMP(TNotifyUI&)
{
    CConfCtrlLogic* pCtrl = VmpModel();
    if (!pCtrl || !m_pView)
        return true;
    if (m_pView->IsEnabled())
    {
        pCtrl->ResetVmpParam();
        // Stays 0 in custom mode, which has no alias box.
        const BYTE bAlias = !IsCustomMode() && m_pCkShowAlias && m_pCkShowAlias->GetCheck() ? 1 : 0;
        const int nLayout = m_pView->GetLayout();
        if (nLayout == VMP_LAYOUT_AUTO)
        {
            pCtrl->SetShowAlias(bAlias);
            pCtrl->StartAutoVmp();
        }
        else
        {
            pCtrl->SetVmpStyle(static_cast<uint32_t>(nLayout), static_cast<uint32_t>(m_pView->GetCells()));
            UiLog("[CConfCtrlVMPDlg::OnStartVMP]画面合成类型:%d\n", nLayout);
            UI_ERROR_REPORT(L"[CConfCtrlVMPDlg::OnStartVMP]画面合成类型:%d\n", nLayout);
            bool bAny = false;
            for (int i = 0; i < m_pView->GetCells(); ++i)
            {
                CConfCtrlVMPSubOption* pCell = m_pView->GetCell(i);
                uint32_t dwMcu = 0, dwMt = 0;
                pCell->GetMember(dwMcu, dwMt);
                // Empty cells are sent too, with zero ids, so that each member keeps its cell
                // number as its position.
                pCtrl->SetVmpMember(dwMcu, dwMt, static_cast<uint32_t>(i));
                // A cell counts as filled only when both ids are set; ids 3 and 0 would not do.
                bAny = bAny || (dwMcu && dwMt);
                const CUIString strName = pCell->GetMemberName(), strTip = pCell->GetMemberTip();
                UiLog("[CConfCtrlVMPDlg::OnStartVMP]画面合成成员%d:%s,Jid:%s,终端标识:%u,%u\n", i,
                      ToUtf8(static_cast<const wchar_t*>(strName)).c_str(),
                      ToUtf8(static_cast<const wchar_t*>(strTip)).c_str(), dwMcu, dwMt);
                UI_ERROR_REPORT(L"[CConfCtrlVMPDlg::OnStartVMP]画面合成成员%d:%s,Jid:%s,终端标识:%u,%u\n", i,
                                static_cast<const wchar_t*>(strName), static_cast<const wchar_t*>(strTip), dwMcu, dwMt);
            }
            // Leaves before the start and before CloseDialog, so the user can still drag a member
            // in.
            if (!bAny)
            {
                ShowTipMsgBox(LangText(L"STRING_PLEASE_CHOOSE_VMP_MEMBER"), m_hWnd);
                return true;
            }
            if (!IsCustomMode())
                pCtrl->SetShowAlias(bAlias);
            pCtrl->StartCustomVmp();
        }
    }
    else
        pCtrl->StopVmp();
    CloseDialog();
    return true;
}

void CConfCtrlVMPDlg::ShowStartButton()
{
    if (m_pBtnStop)
        m_pBtnStop->SetVisible(false);
    if (m_pBtnStart)
        m_pBtnStart->SetVisible(true);
}

// Stops the composition but keeps the dialog open, with Start shown so that the layout can be
// started again.
bool CConfCtrlVMPDlg::OnStop(TNotifyUI& msg)
{
    CControlUI* pSender = msg.pOrigSender ? msg.pOrigSender : msg.pSender;
    if (pSender && _wcsicmp(pSender->GetName(), L"BtnStop") == 0)
        if (CConfCtrlLogic* pCtrl = VmpModel())
            pCtrl->StopVmp();
    ShowStartButton();
    return true;
}

// Empties the cells of members who have left the conference. Cells without both ids are passed
// over, and the automatic layout is left alone.
void CConfCtrlVMPDlg::RemoveAbsentMembers()
{
    CConfCtrlLogic* pCtrl = VmpModel();
    if (!m_pView || !pCtrl || m_pView->GetLayout() == VMP_LAYOUT_AUTO)
        return;
    const std::vector<TConfMemberInfo> vtMembers = pCtrl->GetConfMemberList();
    for (int i = 0; i < m_pView->GetCells(); ++i)
    {
        CConfCtrlVMPSubOption* pCell = m_pView->GetCell(i);
        uint32_t dwMcu = 0, dwMt = 0;
        pCell->GetMember(dwMcu, dwMt);
        if (!dwMcu || !dwMt)
            continue;
        bool bPresent = false;
        for (const TConfMemberInfo& t : vtMembers)
            bPresent = bPresent || (t.McuId == dwMcu && t.MtID == dwMt);
        if (!bPresent)
            pCell->ClearMember();
    }
}

LRESULT CConfCtrlVMPDlg::OnConfCtrlNotify(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (wParam == CONFCTRL_CLOSE)
        CloseDialog();
    else if (wParam == CONFCTRL_MEMBERS_CHANGED)
    {
        // Emptied first, as LoadMemberList only adds rows. The cells are then checked against the
        // same model list.
        if (m_pListMember)
            m_pListMember->RemoveAll();
        LoadMemberList();
        RemoveAbsentMembers();
    }
    return 0;
}

LRESULT CConfCtrlVMPDlg::OnCellCleared(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    CConfCtrlLogic* pCtrl = VmpModel();
    // The cells no longer match the running custom composition, so Start comes back to let the
    // user apply the change.
    if (pCtrl && pCtrl->IsCustomVmpRunning() && IsCustomMode())
        ShowStartButton();
    return 0;
}

bool CConfCtrlVMPDlg::OnCloseClick(TNotifyUI&)
{
    CloseDialog();
    return true;
}

void CConfCtrlVMPDlg::CloseDialog()
{
    // Unregisters before closing, so that OpenEditor cannot hand out a dialog on its way out.
    // OnDestroy makes the same check for windows destroyed by another route.
    if (CConfCtrlLogic* pCtrl = VmpModel())
        if (pCtrl->GetVmpDlgWnd() == m_hWnd)
            pCtrl->SetVmpDlgWnd(nullptr);
    HideDragPreview();
    Close(1);
}

// Puts a listed member into the cell under the point. False when no cell is there, when the cell
// is the automatic one, or when no row has both ids, as for a member removed from the list during
// the drag.
bool CConfCtrlVMPDlg::DropMember(POINT pt, uint32_t dwMcuId, uint32_t dwMtId)
{
    CConfCtrlVMPSubOption* pCell = m_pView ? m_pView->CellAt(pt) : nullptr;
    if (!pCell || pCell->GetTag() == VMP_LAYOUT_AUTO)
        return false;
    for (int i = 0; i < GetRowCount(); ++i)
    {
        CVMPMemberListItem* pRow = GetRow(i);
        uint32_t dwMcu = 0, dwMt = 0;
        if (pRow)
            pRow->GetLabel(dwMcu, dwMt);
        if (!pRow || dwMcu != dwMcuId || dwMt != dwMtId)
            continue;
        pCell->SetMember(dwMcuId, dwMtId);
        pCell->SetMemberTip(pRow->GetXmppId());
        pCell->SetMemberName(pRow->GetShowName());
        pCell->ShowCloseButton(true);
        pCell->SetHot(false);
        return true;
    }
    return false;
}

// Creates the preview on the first drag and reuses it later. It is left hidden at its new place
// and size; Notify shows it once the snapshot is set. If creation fails m_pDragPreview stays null,
// and the drag goes on without a picture.
void CConfCtrlVMPDlg::ShowDragPreview(POINT pt, int cx, int cy)
{
    if (!m_pDragPreview)
    {
        m_pDragPreview = new (std::nothrow) CDragPreviewDlg();
        if (!m_pDragPreview)
            return;
        if (!m_pDragPreview->Create(m_hWnd, L"CDragPreviewDlg", kVmpStyle, kVmpExStyle))
        {
            delete m_pDragPreview;
            m_pDragPreview = nullptr;
            return;
        }
    }
    HWND hPreview = m_pDragPreview->GetHWND();
    ::ShowWindow(hPreview, SW_HIDE);
    ::MoveWindow(hPreview, pt.x, pt.y, cx, cy, FALSE);
    m_pDragPreview->SetSize(cx, cy);
}

void CConfCtrlVMPDlg::HideDragPreview()
{
    // Hiding the window also ends the drag for the hover code, which takes a visible preview as
    // its sign.
    if (!m_pDragPreview || !::IsWindowVisible(m_pDragPreview->GetHWND()))
        return;
    ::ShowWindow(m_pDragPreview->GetHWND(), SW_HIDE);
    ::MoveWindow(m_pDragPreview->GetHWND(), 0, 0, 0, 0, FALSE);
}

// Handles dragging, clicks in the view and the style buttons, which have no entry in the message
// map. Only the start of a drag returns early; other messages also go on to the base class.
bool CConfCtrlVMPDlg::Notify(TNotifyUI& msg)
{
    CControlUI* pSender = msg.pOrigSender ? msg.pOrigSender : msg.pSender;
    if (msg.sType == MSG_DRAG_BEGIN)
    {
        ShowDragPreview(msg.ptMouse, LOWORD(msg.lParam), HIWORD(msg.lParam));
        if (m_pDragPreview)
        {
            // Both halves are signed, so the word 0xFFFB is an offset of -5 and not 65531.
            m_pDragPreview->SetOffset(static_cast<short>(LOWORD(msg.wParam)), static_cast<short>(HIWORD(msg.wParam)));
            m_pDragPreview->SetSnapshot(pSender, m_hWnd);
            ::ShowWindow(m_pDragPreview->GetHWND(), SW_SHOWNOACTIVATE);
        }
        return true;
    }
    if (msg.sType == MSG_DRAG_MOVING)
    {
        if (m_pDragPreview && ::IsWindowVisible(m_pDragPreview->GetHWND()))
        {
            // The mouse point is relative to the dialog, but the preview is placed on the screen.
            POINT pt = msg.ptMouse;
            ::ClientToScreen(m_hWnd, &pt);
            m_pDragPreview->FollowMouse(pt.x, pt.y);
        }
    }
    else if (msg.sType == MSG_DRAG_OVER)
    {
        const POINT pt = {static_cast<short>(LOWORD(msg.wParam)), static_cast<short>(HIWORD(msg.wParam))};
        // Points to two ids in a row, MCU first and then terminal; it is read during this call and
        // not kept.
        const uint32_t* pLabel = reinterpret_cast<const uint32_t*>(msg.lParam);
        RECT rcView = m_pView ? m_pView->GetPos() : RECT{0, 0, 0, 0};
        if (pLabel && ::PtInRect(&rcView, pt) && DropMember(pt, pLabel[0], pLabel[1]))
        {
            CConfCtrlLogic* pCtrl = VmpModel();
            if (pCtrl && pCtrl->IsCustomVmpRunning() && IsCustomMode())
                ShowStartButton();
        }
        // Done whether or not the drop was accepted, so a refused drop leaves no picture behind.
        HideDragPreview();
    }
    else if (msg.sType == L"rbuttonup")
        HideDragPreview();
    else if (msg.sType == L"click" && m_pView)
    {
        RECT rcView = m_pView->GetPos();
        if (::PtInRect(&rcView, msg.ptMouse))
            m_pView->OnClick(msg);
    }
    if (msg.sType == L"mouseenter" && GetCursor() == m_hWaitCursor)
        SetCursor(m_hNoCursor);
    // The hover timer is set on these buttons, so its messages arrive here as well. Clicks on the
    // page arrows are not taken in this block; the message map sends them to OnTurnPage.
    if (IsVmpStyleButton(pSender) || IsVmpPageButton(pSender))
    {
        if (msg.sType == L"mouseenter")
            OnHoverEnter(pSender);
        else if (msg.sType == L"mouseleave")
            OnHoverLeave(pSender);
        else if (msg.sType == L"timer")
            OnHoverTimer(pSender, msg.wParam);
        else if (msg.sType == L"click" && IsVmpStyleButton(pSender))
            OnSelectStyle(pSender);
    }
    return CAppWindow::Notify(msg);
}
