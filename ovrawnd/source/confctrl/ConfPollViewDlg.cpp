/*
 * Lets the user set up and steer a poll over conference members, with CConfCtrlLogic holding the
 * poll itself. Open creates the window, Init finds the controls and registers the window under
 * SLOT_POLL, and UpdatePollState fills everything from the model; later notifications repeat all
 * of that or just the member list. The user's choices stay in the dialog until StartPoll hands
 * them to the model. The captions of the two buttons serve as the state: the click handlers
 * compare them with the language strings to decide what to do.
 */
#include "confctrl/ConfPollViewDlg.h"

#include <cwchar>
#include <new>

#include "ButtonUI.h"
#include "CheckBoxUI.h"
#include "ComboUI.h"
#include "ListLabelElementUI.h"
#include "ListUI.h"
#include "OptionUI.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfModules.h"
#include "IMtcConf.h"
#include "app/OvrawndApp.h"
#include "chatdlg/ChatMsgFields.h"
#include "confctrl/ConfViewItem.h"
#include "confctrl/ViewAvatarUI.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "ZqvMtImTypes.h"

using namespace LumoraCore;

namespace {
// UpdatePollState and StartPoll turn these texts back into numbers, so each must be a plain
// integer.
const wchar_t* const kIntervals[] = {L"5", L"10", L"20", L"30"};
const wchar_t kSepFirst[] = L"res='IDB_CONF_TAB_SEPERATE_FIRST' restype='png'";
const wchar_t kSepSecond[] = L"res='IDB_CONF_TAB_SEPERATE_SECOND' restype='png'";
const DWORD kPollStyle = 0x80CC0000;
const DWORD kPollExStyle = 0x100;
const uint32_t kPollStopped = 2;
const uint32_t kPollPaused = 3;

// A missing control matches no text, so after a match the caller can use the button without
// testing it again.
bool PollTextIs(CControlUI* p, const wchar_t* pszKey) { return p && p->GetText() == LangText(pszKey); }
}  // namespace

// The control names do not tell the roles: BtnStart pauses and continues, while BtnCancel starts
// and stops.
LUMORA_BEGIN_MESSAGE_MAP(CConfPollViewDlg, CAppWindow)
LUMORA_ON_NOTIFY(CConfPollViewDlg, L"click", L"BtnClose", OnCloseClick)
LUMORA_ON_NOTIFY(CConfPollViewDlg, L"click", L"BtnAVPoll", OnAVPollTab)
LUMORA_ON_NOTIFY(CConfPollViewDlg, L"click", L"BtnVideoPoll", OnVideoPollTab)
LUMORA_ON_NOTIFY(CConfPollViewDlg, L"click", L"BtnStart", OnPauseContinue)
LUMORA_ON_NOTIFY(CConfPollViewDlg, L"click", L"BtnCancel", OnStartStop)
LUMORA_ON_NOTIFY(CConfPollViewDlg, L"click", L"ckSelectAll", OnSelectAll)
LUMORA_ON_MESSAGE(CConfPollViewDlg, WM_CONFCTRL_NOTIFY, OnConfCtrlNotify)
LUMORA_END_MESSAGE_MAP()

CConfPollViewDlg::CConfPollViewDlg()
    : CAppWindow(static_cast<UINT>(SKIN), 255, true), m_pBtnAVPoll(nullptr), m_pBtnVideoPoll(nullptr),
      m_pSeparate(nullptr), m_pListView(nullptr), m_pSelectAll(nullptr), m_pPollTime(nullptr), m_pBtnStart(nullptr),
      m_pBtnCancel(nullptr), m_bSelectAll(0)
{
}

// Reuses the window registered under SLOT_POLL while it exists and is visible; otherwise a new one
// is made. Returns null when the allocation or the window creation fails.
CConfPollViewDlg* CConfPollViewDlg::Open(HWND hOwner)
{
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    HWND hOpen = pCtrl ? pCtrl->GetSlot(SLOT_POLL) : nullptr;
    if (hOpen && ::IsWindow(hOpen) && ::IsWindowVisible(hOpen))
    {
        ::SetWindowPos(hOpen, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // The window's user data is read as a CWindowWnd pointer, and the dynamic_cast from there
        // finds the dialog, or gives null for a window of another class.
        return dynamic_cast<CConfPollViewDlg*>(reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hOpen, GWLP_USERDATA)));
    }
    if (!hOwner && g_pMainLogic)
        hOwner = g_pMainLogic->GetMainWnd();
    CConfPollViewDlg* pDlg = new (std::nothrow) CConfPollViewDlg();
    if (!pDlg)
        return nullptr;
    if (!pDlg->Create(hOwner, L"CConfPollViewDlg", kPollStyle, kPollExStyle))
    {
        delete pDlg;
        return nullptr;
    }
    pDlg->CenterWindow();
    ::ShowWindow(pDlg->GetHWND(), SW_SHOW);
    return pDlg;
}

LPCWSTR CConfPollViewDlg::GetWindowClassName() const { return L"CConfPollViewDlg"; }

// A control that the skin lacks, or that has another type, leaves its pointer null, which is why
// the methods below test the pointers before use.
void CConfPollViewDlg::Init()
{
    m_pBtnAVPoll = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"BtnAVPoll"));
    m_pBtnVideoPoll = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"BtnVideoPoll"));
    m_pSeparate = m_PaintManager.FindControl(L"lbSperate");
    m_pListView = dynamic_cast<CListUI*>(m_PaintManager.FindControl(L"listView"));
    m_pSelectAll = dynamic_cast<CCheckBoxUI*>(m_PaintManager.FindControl(L"ckSelectAll"));
    m_pPollTime = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(L"CombPollTime"));
    m_pBtnStart = dynamic_cast<CButtonUI*>(m_PaintManager.FindControl(L"BtnStart"));
    m_pBtnCancel = dynamic_cast<CButtonUI*>(m_PaintManager.FindControl(L"BtnCancel"));
    if (m_pPollTime)
    {
        for (const wchar_t* psz : kIntervals)
        {
            CListLabelElementUI* p = new CListLabelElementUI;
            p->SetText(psz);
            p->SetFixedHeight(26);
            m_pPollTime->Add(p);
        }
        // The default for an interval that is not in the list: UpdatePollState then finds no match
        // and leaves this entry selected, so a model value of 15 would show 5.
        m_pPollTime->SelectItem(0);
    }
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->SetSlot(SLOT_POLL, m_hWnd);
    UpdatePollState();
}

LRESULT CConfPollViewDlg::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // The slot is cleared only while it still names this window. After ClosePoll has emptied it,
    // another dialog may have registered, and that entry must stay.
    if (CConfCtrlLogic::HasInstance() && CConfCtrlLogic::Instance()->GetSlot(SLOT_POLL) == m_hWnd)
        CConfCtrlLogic::Instance()->SetSlot(SLOT_POLL, nullptr);
    return CAppWindow::OnDestroy(uMsg, wParam, lParam, bHandled);
}

int CConfPollViewDlg::GetItemCount() const { return m_pListView ? m_pListView->GetCount() : 0; }

// Null for a missing list and for an entry of another type, so callers test each result.
CConfViewItem* CConfPollViewDlg::GetItem(int nIndex) const
{
    return m_pListView ? dynamic_cast<CConfViewItem*>(m_pListView->GetItemAt(nIndex)) : nullptr;
}

// Changes the display only. The selected state of BtnAVPoll is what StartPoll later reads to
// choose the media type.
void CConfPollViewDlg::ShowTab(bool bAudioVideo)
{
    if (m_pSeparate)
        m_pSeparate->SetBkImage(bAudioVideo ? kSepFirst : kSepSecond);
    if (COptionUI* p = bAudioVideo ? m_pBtnAVPoll : m_pBtnVideoPoll)
        p->Selected(true);
}

// Order matters: the select-all box is set before LoadMembers reads it, and m_bSelectAll before
// EnableSelection writes it back to the box.
void CConfPollViewDlg::UpdatePollState()
{
    const TConfPollParam p = CConfCtrlLogic::Instance()->GetPollParam();
    for (int i = 0; m_pPollTime && i < m_pPollTime->GetCount(); ++i)
        if (_wtoi(m_pPollTime->GetItemAt(i)->GetText()) == p.wInterval)
        {
            m_pPollTime->SelectItem(i);
            break;
        }
    // Media type 1 is the video tab; any other value shows the audio and video tab. StartPoll
    // writes 1 or 3 to match.
    ShowTab(p.dwMediaType != 1);
    if (m_pSelectAll)
        m_pSelectAll->SetCheck(p.bSelectAll != 0);
    m_bSelectAll = p.bSelectAll ? 1 : 0;
    LoadMembers();
    const bool bStopped = p.dwAction == kPollStopped;
    if (m_pBtnStart)
    {
        m_pBtnStart->SetVisible(!bStopped);
        // A running poll and a stopped one both get the pause caption, so the hidden button
        // already has the right text when a poll starts.
        m_pBtnStart->SetText(LangText(p.dwAction == kPollPaused ? L"STRING_CONTINUE_POLL" : L"STRING_PAUSE_POLL"));
    }
    if (m_pBtnCancel)
        m_pBtnCancel->SetText(LangText(bStopped ? L"STRING_START_POLL" : L"STRING_STOP_POLL"));
    EnableSelection(bStopped);
}

// Builds the list anew from the model's poll members and works out each check mark again. Called
// for every member change, so the user's marks have to survive it.
void CConfPollViewDlg::LoadMembers()
{
    if (!m_pListView)
        return;
    m_pListView->RemoveAll();
    m_pListView->SetScrollPos({0, 0});
    const bool bSelectAll = m_pSelectAll && m_pSelectAll->GetCheck();
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    const TConfPollParam p = pCtrl->GetPollParam();
    const bool bStopped = p.dwAction == kPollStopped;
    // The old marks are copied before the set is emptied. The set is then refilled only from the
    // rows made below, so the keys of members who have gone drop out.
    const std::set<uint64_t> setBefore = m_setSelected;
    m_setSelected.clear();
    IMtcConf* pConf = ConfLogicConf();
    for (const TPollMtItem& t : pCtrl->GetPollMtList())
    {
        tagTImMemberInfo_Api tContact = {};
        // A member whose contact cannot be found gets no row and so no place in the selection
        // either.
        if (!pConf || !pCtrl->GetContactInfoByMt(pConf->GetMtByLabel(t.McuId, t.MtID), tContact))
            continue;
        CConfViewItem* pItem = new CConfViewItem;
        pItem->SetMt(t.McuId, t.MtID);
        pItem->SetXmppId(FieldText(tContact.achJid).c_str());
        pItem->SetName(t.achName);
        pItem->InitItem(true);
        const uint64_t key = MemberKey(t.McuId, t.MtID);
        // While stopped, the user's marks count: select-all or a key from before. Otherwise the
        // model's poll list decides, so a member marked earlier but not in the poll shows
        // unchecked.
        const bool bChecked = bStopped ? (bSelectAll || setBefore.count(key) != 0) : t.bInPollList != 0;
        pItem->SetChecked(bChecked);
        if (bChecked)
            m_setSelected.insert(key);
        m_pListView->Add(pItem);
    }
    ArrangeItems();
    EnableSelection(bStopped);
}

// Lays the items out as a grid of floating cells, each as large as its item's maximum size.
void CConfPollViewDlg::ArrangeItems()
{
    if (!m_pListView)
        return;
    m_pListView->EnableScrollBar(true, true);
    for (int i = 0; i < GetItemCount(); ++i)
    {
        CConfViewItem* pItem = GetItem(i);
        if (!pItem)
            continue;
        const int w = pItem->GetMaxWidth(), h = pItem->GetMaxHeight();
        pItem->SetFloat(true);
        // With four to a row, index 5 lands in column 1 of row 1, at offset w, h.
        pItem->SetFixedXY({(i % ITEMS_PER_ROW) * w, (i / ITEMS_PER_ROW) * h});
        pItem->SetFixedWidth(w);
        pItem->SetFixedHeight(h);
    }
    m_pListView->NeedUpdate();
}

// Used to lock the choices while a poll runs or is paused and to free them once it is stopped.
void CConfPollViewDlg::EnableSelection(bool bEnable)
{
    if (m_pPollTime)
        m_pPollTime->SetEnabled(bEnable);
    if (m_pSelectAll)
    {
        m_pSelectAll->SetEnabled(bEnable);
        // Puts the box back to the remembered state, so every place that changes select-all has to
        // update m_bSelectAll as well.
        m_pSelectAll->SetCheck(m_bSelectAll != 0);
    }
    for (int i = 0; i < GetItemCount(); ++i)
        if (CConfViewItem* p = GetItem(i))
            p->SetEnabled(bEnable);
}

// Catches the mouse release on a member's avatar to keep m_setSelected in step with the check
// marks; everything else goes to the base class.
bool CConfPollViewDlg::Notify(TNotifyUI& msg)
{
    // The notification's sender is a copy; the avatar itself is the original sender.
    CViewAvatarUI* pAvatar = msg.sType == L"buttonup" ? dynamic_cast<CViewAvatarUI*>(msg.pOrigSender) : nullptr;
    if (pAvatar)
    {
        CConfViewItem* pItem = dynamic_cast<CConfViewItem*>(pAvatar->GetParent());
        // A release on an avatar outside this list is consumed without changing the selection.
        if (!pItem || !m_pListView || m_pListView->GetItemIndex(pItem) < 0)
            return true;
        const bool bChecked = pItem->IsChecked();
        // Unchecking one member ends select-all. Both the flag and the box change, or the next
        // EnableSelection would tick the box again. Checking the last open member does not turn
        // select-all on.
        if (!bChecked && m_pSelectAll && m_pSelectAll->GetCheck())
        {
            m_bSelectAll = 0;
            m_pSelectAll->SetCheck(false);
        }
        uint32_t dwMcu = 0, dwMt = 0;
        pItem->GetMt(dwMcu, dwMt);
        if (bChecked)
            m_setSelected.insert(MemberKey(dwMcu, dwMt));
        else
            m_setSelected.erase(MemberKey(dwMcu, dwMt));
        return true;
    }
    return CAppWindow::Notify(msg);
}

// The set is emptied and filled again from the rows, so after clearing the box it is empty, and
// after ticking it holds exactly the listed members.
bool CConfPollViewDlg::OnSelectAll(TNotifyUI&)
{
    m_bSelectAll = m_pSelectAll && m_pSelectAll->GetCheck() ? 1 : 0;
    m_setSelected.clear();
    for (int i = 0; i < GetItemCount(); ++i)
        if (CConfViewItem* p = GetItem(i))
        {
            p->SetChecked(m_bSelectAll != 0);
            uint32_t dwMcu = 0, dwMt = 0;
            p->GetMt(dwMcu, dwMt);
            if (m_bSelectAll)
                m_setSelected.insert(MemberKey(dwMcu, dwMt));
        }
    return true;
}

// The model is not told of a tab change here; it learns the media type when the poll starts.
bool CConfPollViewDlg::OnAVPollTab(TNotifyUI&)
{
    ShowTab(true);
    return true;
}

bool CConfPollViewDlg::OnVideoPollTab(TNotifyUI&)
{
    ShowTab(false);
    return true;
}

bool CConfPollViewDlg::HasCheckedMember() const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (CConfViewItem* p = GetItem(i))
            if (p->IsChecked())
                return true;
    return false;
}

// Start and stop share one button, and its caption tells which is due. A caption that matches
// neither text does nothing.
bool CConfPollViewDlg::OnStartStop(TNotifyUI&)
{
    if (PollTextIs(m_pBtnCancel, L"STRING_START_POLL"))
    {
        // Checked before any caption changes, so a refused start leaves the dialog as it was.
        if (!HasCheckedMember())
        {
            ShowTipMsgBox(LangText(L"STRING_SEL_POLL_MT"), m_hWnd);
            return true;
        }
        if (m_pBtnStart)
        {
            m_pBtnStart->SetText(LangText(L"STRING_PAUSE_POLL"));
            m_pBtnStart->SetVisible(true);
        }
        m_pBtnCancel->SetText(LangText(L"STRING_STOP_POLL"));
        StartPoll();
    }
    else if (PollTextIs(m_pBtnCancel, L"STRING_STOP_POLL"))
    {
        m_pBtnCancel->SetText(LangText(L"STRING_START_POLL"));
        if (m_pBtnStart)
        {
            m_pBtnStart->SetText(LangText(L"STRING_PAUSE_POLL"));
            m_pBtnStart->SetVisible(false);
        }
        CConfCtrlLogic::Instance()->StopPoll();
        EnableSelection(true);
        // Gives the freed interval box a valid choice when nothing is selected in it.
        if (m_pPollTime && m_pPollTime->GetCurSel() < 0)
            m_pPollTime->SelectItem(0);
    }
    return true;
}

// Select-all, the checked members, the media type and the interval all go to the model before its
// StartPoll is called. The choices are locked last.
void CConfPollViewDlg::StartPoll()
{
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    pCtrl->SetPollSelectAll(m_pSelectAll && m_pSelectAll->GetCheck());
    // 3 stands for audio and video, 1 for video only; without the BtnAVPoll control it is 1.
    const uint32_t dwMedia = m_pBtnAVPoll && m_pBtnAVPoll->IsSelected() ? 3 : 1;
    for (int i = 0; i < GetItemCount(); ++i)
        if (CConfViewItem* p = GetItem(i))
            if (p->IsChecked())
            {
                uint32_t dwMcu = 0, dwMt = 0;
                p->GetMt(dwMcu, dwMt);
                pCtrl->SetPollMember(dwMcu, dwMt, true);
            }
    // The value used when no interval is selected, the same as the first entry of the list.
    int nInterval = 5;
    if (m_pPollTime && m_pPollTime->GetCurSel() >= 0)
        nInterval = _wtoi(m_pPollTime->GetItemAt(m_pPollTime->GetCurSel())->GetText());
    pCtrl->SetPollMediaType(dwMedia);
    pCtrl->SetPollInterval(static_cast<uint16_t>(nInterval));
    pCtrl->StartPoll();
    EnableSelection(false);
}

// Works by caption like OnStartStop: the new text is set first, then the model is told to pause or
// resume.
bool CConfPollViewDlg::OnPauseContinue(TNotifyUI&)
{
    if (PollTextIs(m_pBtnStart, L"STRING_PAUSE_POLL"))
    {
        m_pBtnStart->SetText(LangText(L"STRING_CONTINUE_POLL"));
        CConfCtrlLogic::Instance()->PausePoll();
    }
    else if (PollTextIs(m_pBtnStart, L"STRING_CONTINUE_POLL"))
    {
        m_pBtnStart->SetText(LangText(L"STRING_PAUSE_POLL"));
        CConfCtrlLogic::Instance()->ResumePoll();
    }
    return true;
}

// The slot is emptied before the window closes, so Open no longer finds this dialog and makes a
// new one.
void CConfPollViewDlg::ClosePoll()
{
    if (CConfCtrlLogic::HasInstance())
        CConfCtrlLogic::Instance()->SetSlot(SLOT_POLL, nullptr);
    Close(1);
}

bool CConfPollViewDlg::OnCloseClick(TNotifyUI&)
{
    ClosePoll();
    return true;
}

// A member change reloads only the list, so a tab or interval picked but not yet started is kept;
// a full update replaces both with the model's values. Other codes are marked as handled and
// ignored.
LRESULT CConfPollViewDlg::OnConfCtrlNotify(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (wParam == CONFCTRL_CLOSE)
        ClosePoll();
    else if (wParam == CONFCTRL_MEMBERS_CHANGED)
        LoadMembers();
    else if (wParam == CONFCTRL_FULL_UPDATE)
        UpdatePollState();
    return 0;
}
