/*
 * Shows the stored records of one chat a page at a time in a rich edit, with range, keyword and
 * calendar filters, deletion and export. User actions arrive through Notify, KeyDown and
 * HandleMessage, change the page model and then call Refresh, which reads the current page and has
 * the renderer write it into the output pane. While a backup runs or the records are not ready, a
 * 500 ms timer reloads the model and tries again. OpenFor keeps one window per key in
 * CChatRecordDlgMgr. Closing a window merely hides it; CloseDlg and CloseAll destroy it together
 * with the store it owns.
 */
#include "chathistory/ChatRecordDlg.h"

#include <windowsx.h>

#include <stdio.h>

#include <new>
#include <vector>

#include "AnimCtrlUI.h"
#include "ButtonUI.h"
#include "CalendarUI.h"
#include "EditUI.h"
#include "IGifAnimator.h"
#include "LabelUI.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "OptionUI.h"
#include "RichEditUI.h"
#include "app/OvrawndApp.h"
#include "chat/RichEditUINotify.h"
#include "chathistory/ChatRecordPageModel.h"
#include "chathistory/ChatRecordRenderer.h"
#include "chathistory/RecordPanePictures.h"
#include "chatrecord/ChatRecord.h"
#include "chatrecord/ChatRecordFiles.h"
#include "controls/ControlFactory.h"
#include "log/AppLog.h"
#include "log/StandInLog.h"
#include "mainframe/MainLogic.h"
#include "mainpanel/ChatRecordExport.h"
#include "msgmgr/MsgMgrDlg.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"

using namespace LumoraCore;

namespace {

const UINT kHistoryMenuLayout = 1465;
const UINT kHistoryAppIcon = 496;
const int kHistoryCaptionHeight = 51;
const DWORD kHistoryPlaceholderColour = 0xFFB6B7B7;
const DWORD kHistoryTextColour = 0xFF000000;
const wchar_t kHistorySearchImage[] = L"res='IDB_BTN_CHAT_RECORD_BOTTOM_SEARCH_NOR'  restype='png'";
const wchar_t kHistoryClearImage[] = L"res='IDB_BTN_IM_BOTTOM_SEARCH_DEL'  restype='png'";
// The index is the range mode that Notify hands to SelectRange, so the order has to match the
// model's RANGE_ values.
const wchar_t* const kHistoryRangeNames[4] = {L"IDC_OPT_LAST_WEEK", L"IDc_OPT_LAST_MONTH", L"IDC_OPT_LAST_YEAR",
                                       L"IDC_OPT_ALL"};
// The order carries meaning: UpdatePager treats 0 and 1 as steps back and 2 and 3 as steps
// forward, and Notify picks the model call by index.
const wchar_t* const kHistoryPageNames[4] = {L"IDC_BTN_FIRST_PAGE", L"IDC_BTN_PREV_PAGE", L"IDC_BTN_NEXT_PAGE",
                                      L"IDC_BTN_LAST_PAGE"};

// Trims a copy, so the control keeps its text; a null control gives an empty string.
CUIString HistoryTrimmedText(CControlUI* pControl)
{
    CUIString s = pControl ? static_cast<const wchar_t*>(pControl->GetText()) : L"";
    s.Trim();
    return s;
}

}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CChatRecordDlg, CAppWindow)
LUMORA_END_MESSAGE_MAP()

CChatRecordDlg::CChatRecordDlg(STRINGorID skin, CChatRecord* pStore, UINT nOpacity)
    : CAppWindow(skin, nOpacity, false), m_lfHeader(), m_pStore(pStore)
{
    // The model works on the very store the dialog holds, so both have to be given the same
    // pointer.
    m_pModel = new CChatRecordPageModel(pStore);
    m_lfHeader.lfHeight = 10;
    m_lfHeader.lfWeight = FW_NORMAL;
    wcscpy(m_lfHeader.lfFaceName, L"微软雅黑");
}

// The model holds the store's pointer, so the store is deleted last.
CChatRecordDlg::~CChatRecordDlg()
{
    delete m_pRenderer;
    delete m_pModel;
    delete m_pClipboard;
    delete m_pStore;
}

CChatRecordRenderer* CChatRecordDlg::MakeRenderer(CRichEditUI* pEdit) { return new CChatRecordRenderer(pEdit); }

// Finds the skin's controls by name and keeps their pointers. The casts are unchecked, so each
// name must belong to a control of that type in the skin; later code tests the pointers for null
// before use. Reset and Refresh come last because they need the controls and the renderer.
void CChatRecordDlg::Init()
{
    CPaintManagerUI& pm = m_PaintManager;
    m_pCalendar = static_cast<CCalendarUI*>(pm.FindControl(L"IDC_BTN_CALENDAR"));
    m_pBtnSearch = static_cast<CButtonUI*>(pm.FindControl(L"IDC_BTN_SEARCH"));
    m_pTotalPages = static_cast<CLabelUI*>(pm.FindControl(L"IDC_TEXT_TOTAL_PAGE"));
    m_pEditPage = static_cast<CEditUI*>(pm.FindControl(L"IDC_EDIT_CURR_PAGE"));
    m_pEditSearch = static_cast<CEditUI*>(pm.FindControl(L"IDC_EDIT_SEARCH"));
    m_pOutput = static_cast<CRichEditUI*>(pm.FindControl(L"output_richedit"));
    m_pStatus = static_cast<CLabelUI*>(pm.FindControl(L"IDC_TEXT_SHOW_ERROR"));
    m_pTitle = static_cast<CLabelUI*>(pm.FindControl(L"IDC_TEXT_TITLE"));
    m_pBtnClose = static_cast<CButtonUI*>(pm.FindControl(L"IDC_BTN_CLOSE"));
    m_pBtnMin = static_cast<CButtonUI*>(pm.FindControl(L"IDC_BTN_MIN"));
    m_pBtnMax = static_cast<CButtonUI*>(pm.FindControl(L"IDC_BTN_MAX"));
    m_pBtnRestore = static_cast<CButtonUI*>(pm.FindControl(L"IDC_BTN_RESTORE"));
    m_pBottomBar = pm.FindControl(L"CTRL_BUTTOM_MENU");
    m_pPager = pm.FindControl(L"IDC_PAGE_MENU");
    for (int i = 0; i < 4; ++i)
    {
        m_apPageButtons[i] = static_cast<CButtonUI*>(pm.FindControl(kHistoryPageNames[i]));
        m_apRanges[i] = static_cast<COptionUI*>(pm.FindControl(kHistoryRangeNames[i]));
    }
    m_pWait = static_cast<CAnimCtrlUI*>(pm.FindControl(L"IDC_ANIM_WAIT"));
    if (m_pOutput)
    {
        m_pOutput->SetPicCompress(TRUE);
        // ENM_CHANGE is added to the mask already set, so the notifications asked for earlier keep
        // coming.
        m_pOutput->SetEventMask(m_pOutput->GetEventMask() | ENM_CHANGE);
        m_pOutput->SetAutoURLDetect(true);
        m_pRenderer = MakeRenderer(m_pOutput);
        m_pRenderer->SetHeaderFont(m_lfHeader);
        m_pRenderer->SetChatKind(m_nChatKind);
    }
    if (m_pStatus)
        m_pStatus->SetText(LangText(L"STRING_PREPARE_CHAT_HISTORY"));
    if (m_pOutput)
    {
        m_pClipboard = new CRichEditUINotify(m_hWnd, m_pOutput);
        pm.AddMessageFilter(m_pClipboard);
    }
    SetIcon(kHistoryAppIcon);
    if (m_pOutput)
    {
        // The pane gets a size before Refresh writes the first page into it.
        RECT rc = {};
        ::GetClientRect(m_hWnd, &rc);
        m_pOutput->SetPos(rc);
    }
    Reset();
    Refresh();
}

// Takes over pStore on every path: it is deleted when a window for the key exists or the
// allocation fails, and otherwise belongs to the dialog, whose destructor deletes it even when
// Launch fails. The caller must not use it afterwards. Null is accepted when the window already
// exists, and gives null otherwise. The chat kind and owner count for a new window alone.
CChatRecordDlg* CChatRecordDlg::OpenFor(const CUIString& strKey, int nChatKind, CChatRecord* pStore, HWND hOwner)
{
    CChatRecordDlgMgr& mgr = CChatRecordDlgMgr::Instance();
    if (CChatRecordDlg* pDlg = mgr.FindDlg(strKey))
    {
        delete pStore;
        ::ShowWindow(pDlg->GetHWND(), ::IsIconic(pDlg->GetHWND()) ? SW_RESTORE : SW_SHOW);
        ::SetForegroundWindow(pDlg->GetHWND());
        // A closed window was just hidden and still has its last filter and page, so reopening
        // starts again from all records.
        pDlg->Reset();
        pDlg->Refresh();
        return pDlg;
    }
    if (!pStore)
        return nullptr;
    CChatRecordDlg* pDlg = new (std::nothrow) CChatRecordDlg(STRINGorID(1447), pStore, 255);
    if (!pDlg)
    {
        delete pStore;
        return nullptr;
    }
    return Launch(pDlg, strKey, nChatKind, hOwner) ? pDlg : nullptr;
}

// Creates, shows and registers the window. On failure pDlg is deleted here, along with its store,
// so the caller must not touch it. The manager learns of the dialog only once Create has
// succeeded, so FindDlg cannot return one without a window.
bool CChatRecordDlg::Launch(CChatRecordDlg* pDlg, const CUIString& strKey, int nChatKind, HWND hOwner)
{
    // Set before Create, because Init passes the chat kind on to the renderer.
    pDlg->SetChatType(nChatKind);
    if (!pDlg->Create(nullptr, LangText(L"STRING_CHAT_RECORD"), 0x00CF0000, 0x00000100, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT))
    {
        delete pDlg;
        return false;
    }
    pDlg->CenterWindow();
    pDlg->SetOwnerHwnd(hOwner);
    pDlg->ShowWindow(SW_SHOW);
    ::SetForegroundWindow(pDlg->GetHWND());
    CChatRecordDlgMgr::Instance().AddDlg(strKey, pDlg);
    // The store is started after the window is up. A page asked for while the record count is
    // still -1 shows the preparing text and is retried by the timer.
    if (pDlg->m_pStore)
        pDlg->m_pStore->Init();
    return true;
}

// Kind 1 takes the one-to-one title and every other kind the group title, so SetChatType has to
// come first.
void CChatRecordDlg::SetChatTitle(const CUIString& strName)
{
    CUIString strTitle;
    strTitle.Format(LangText(m_nChatKind == 1 ? L"STRING_CHAT_RECORD_TITLE_P2P" : L"STRING_CHAT_RECORD_TITLE_MILTI"),
                    static_cast<const wchar_t*>(strName));
    if (m_pTitle)
    {
        m_pTitle->SetText(strTitle);
        m_pTitle->SetToolTip(strTitle);
    }
}

// Puts the filter back to all records, and the window back to the skin's size unless it is
// maximized. It reloads the model but draws nothing: the caller follows with Refresh.
void CChatRecordDlg::Reset()
{
    m_pModel->SetSearchMode(CChatRecordPageModel::SEARCH_RANGE);
    m_pModel->SetRangeMode(CChatRecordPageModel::RANGE_ALL);
    m_pModel->Reload();
    for (int i = 0; i < 4; ++i)
        if (m_apRanges[i])
        {
            if (i == CChatRecordPageModel::RANGE_ALL)
                m_apRanges[i]->Selected(true);
            // The chosen range is disabled so that it cannot be clicked again; the other three
            // stay open to a click.
            m_apRanges[i]->SetEnabled(i != CChatRecordPageModel::RANGE_ALL);
        }
    if (m_hWnd)
    {
        const SIZE sz = m_PaintManager.GetInitSize();
        if (sz.cx > 0 && sz.cy > 0 && !::IsZoomed(m_hWnd))
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, sz.cx, sz.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Clearing both flags lets UpdatePager arm the one-line scroll again and makes ShowPage skip
    // its jump to the top once.
    m_bNudgeArmed = false;
    m_bScrollToTop = false;
}

// Draws what the model holds now; a caller that has changed the filter must call Reload first.
// During a backup the pane is hidden and the page is not read.
void CChatRecordDlg::Refresh()
{
    if (IsChatBackupRunning())
    {
        if (m_pOutput)
            m_pOutput->SetVisible(false);
        ShowStatus(L"STRING_BACKUPFILE_TIP");
        PlayWait(true);
        // Looks again until the watchdog is done with the files.
        if (m_pStatus)
            m_PaintManager.SetTimer(m_pStatus, CHAT_RECORD_TIMER_RETRY, 500);
        return;
    }
    ShowPage();
}

// Takes the key of a language string, not the text itself.
void CChatRecordDlg::ShowStatus(const wchar_t* pszKey)
{
    if (!m_pStatus)
        return;
    m_pStatus->SetText(LangText(pszKey));
    SetStatusVisible(true);
}

void CChatRecordDlg::SetStatusVisible(bool bVisible)
{
    if (m_pStatus)
        m_pStatus->SetVisible(bVisible);
    if (CControlUI* pPanel = m_PaintManager.FindControl(L"IDC_STATUS_PANEL"))
        pPanel->SetVisible(bVisible);
}

void CChatRecordDlg::PlayWait(bool bPlay)
{
    if (!m_pWait)
        return;
    if (bPlay)
    {
        m_pWait->SetVisible(true);
        // During a backup Refresh comes here every 500 ms; starting a running animation again
        // would throw it back to its beginning each time.
        if (!m_pWait->IsPlaying())
            m_pWait->Play(ANIMATE_LOOP, 100);
    }
    else
    {
        m_pWait->Stop();
        m_pWait->SetVisible(false);
    }
}

// Reads the current page, rewrites the pane and then chooses between the pane and a status text.
// Without an output pane it does nothing, so the pager is not updated either.
void CChatRecordDlg::ShowPage()
{
    if (!m_pOutput)
        return;
    std::vector<TChatRecordItem> vecItems;
    m_pModel->GetPageRecords(vecItems);
    {
        // The inner braces end the batch before the pane is shown and scrolled.
        CRecordPaneBatch batch(m_pOutput);
        m_pOutput->SetText(L"");
        if (m_pRenderer)
        {
            m_pRenderer->SetChatKind(m_nChatKind);
            // Outside keyword mode the renderer gets an empty keyword, so one left from an earlier
            // search has no effect on the page.
            m_pRenderer->SetKeyword(m_pModel->GetSearchMode() == CChatRecordPageModel::SEARCH_KEYWORD
                                        ? m_pModel->GetKeyword()
                                        : CUIString());
            for (size_t i = 0; i < vecItems.size(); ++i)
            {
                if (static_cast<int>(i) + 1 == m_nTargetRow)
                    m_nTargetLine = m_pOutput->GetLineCount() - 1;
                m_pRenderer->ShowRecord(vecItems[i]);
            }
        }
    }
    if (!vecItems.empty())
    {
        m_pOutput->SetVisible(true);
        SetStatusVisible(false);
        // The wait has just ended, so the one-line scroll is released for UpdatePager to arm again
        // below.
        if (m_pWait && m_pWait->IsPlaying())
        {
            m_bNudgeArmed = false;
            PlayWait(false);
        }
        if (m_pStatus)
            m_PaintManager.KillTimer(m_pStatus, CHAT_RECORD_TIMER_RETRY);
        // A false flag holds for one page: this page keeps its position, and the next one goes to
        // the top again.
        if (m_bScrollToTop)
            m_pOutput->HomeUp();
        else
            m_bScrollToTop = true;
    }
    else
    {
        m_PaintManager.KillTimer(m_pOutput);
        HidePictureToolbar();
        m_pOutput->SetVisible(false);
        // The texts go from general to special and the last one set wins: no match or the plain
        // tip first, then the preparing text for a count of -1, or the corrupt text when the
        // database cannot be used.
        ShowStatus(m_pModel->GetSearchMode() != CChatRecordPageModel::SEARCH_OFF ? L"STRING_NO_MATCH_RESULT"
                                                                                : L"STRING_CHAT_HISTORY_TIP");
        if (m_pModel->GetRecordCount() == -1)
        {
            ShowStatus(L"STRING_PREPARE_CHAT_HISTORY");
            // Animation and retry timer are started together, so a playing animation means the
            // timer is already running and need not be set again.
            if (m_pWait && !m_pWait->IsPlaying())
            {
                PlayWait(true);
                if (m_pStatus)
                    m_PaintManager.SetTimer(m_pStatus, CHAT_RECORD_TIMER_RETRY, 500);
            }
        }
        else
        {
            PlayWait(false);
            if (m_pStatus)
                m_PaintManager.KillTimer(m_pStatus, CHAT_RECORD_TIMER_RETRY);
            if (!m_pModel->IsDatabaseUsable())
                ShowStatus(L"STRING_CHAT_RECORD_CORRUPT");
        }
    }
    UpdatePager();
}

// On page 3 of 3 the first two buttons are enabled and the last two are not; on page 1 of 1 all
// four are disabled.
void CChatRecordDlg::UpdatePager()
{
    const int nCur = m_pModel->GetCurPage();
    const int nCount = m_pModel->GetPageCount();
    for (int i = 0; i < 4; ++i)
        if (m_apPageButtons[i])
            m_apPageButtons[i]->SetEnabled(i < 2 ? nCur > 1 : nCur < nCount);
    CUIString s;
    s.Format(L"%d", nCur);
    if (m_pEditPage)
        m_pEditPage->SetText(s);
    s.Format(LangText(L"STRING_PAGE_NUM"), nCount);
    if (m_pTotalPages)
        m_pTotalPages->SetText(s);
    // Armed once and then held by the flag, so an ordinary page turn does not scroll the pane by a
    // further line.
    if (!m_bNudgeArmed && m_pOutput)
    {
        m_PaintManager.SetTimer(m_pOutput, CHAT_RECORD_TIMER_NUDGE, 100);
        m_bNudgeArmed = true;
    }
}

// Called after a deletion, since a day marked in the calendar may have no records left.
void CChatRecordDlg::ClearCalendar()
{
    if (m_pCalendar)
        m_pCalendar->ClearMonthTable();
}

// A keyword in the model outranks the range when the search mode is chosen: picking another range
// during a search keeps keyword mode. The calendar's chosen day is dropped, and Reload must come
// before Refresh for the new filter to show.
void CChatRecordDlg::ApplyFilter()
{
    if (m_pCalendar)
        m_pCalendar->ClearSelectTime();
    m_pModel->SetSearchMode(m_pModel->GetKeyword().IsEmpty() ? CChatRecordPageModel::SEARCH_RANGE
                                                              : CChatRecordPageModel::SEARCH_KEYWORD);
    m_pModel->Reload();
    Refresh();
}

// An empty text leaves the present filter alone; a search is ended through ResetSearchBox.
void CChatRecordDlg::Search(const CUIString& strText)
{
    if (strText.IsEmpty())
        return;
    m_pModel->SetKeyword(strText);
    ApplyFilter();
}

// Puts the placeholder and the search picture back and drops the keyword. The tag tells
// OnSearchButton what the next click means: 1 searches, 0 clears. With the search mode off, the
// records are not reloaded.
void CChatRecordDlg::ResetSearchBox()
{
    if (m_pEditSearch)
    {
        m_pEditSearch->SetText(LangText(L"STRING_ENTER_SEARCH_KEYWORD"));
        m_pEditSearch->SetTextColor(kHistoryPlaceholderColour);
    }
    if (m_pBtnSearch)
    {
        m_pBtnSearch->SetTag(1);
        m_pBtnSearch->SetNormalImage(kHistorySearchImage);
    }
    if (m_pModel->GetSearchMode() != CChatRecordPageModel::SEARCH_OFF)
    {
        m_pModel->SetKeyword(CUIString());
        m_pModel->SetSearchMode(CChatRecordPageModel::SEARCH_RANGE);
        m_pModel->Reload();
        m_bScrollToTop = false;
        Refresh();
    }
}

void CChatRecordDlg::OnSearchButton()
{
    if (m_pBtnSearch && m_pBtnSearch->GetTag() == 0)
        ResetSearchBox();
    else
        SearchFromEdit();
}

void CChatRecordDlg::SearchFromEdit()
{
    // The focus tells the placeholder from a keyword with the same words: typed by the user and
    // sent with the return key, they are searched for, since the box then has the focus.
    const CUIString strText = m_pEditSearch ? static_cast<const wchar_t*>(m_pEditSearch->GetText()) : L"";
    if (strText.IsEmpty())
        return;
    // The placeholder is no keyword.
    if (strText == LangText(L"STRING_ENTER_SEARCH_KEYWORD") && !m_pEditSearch->IsFocused())
        return;
    if (m_pBtnSearch)
    {
        // From here the button clears the search instead of starting one.
        m_pBtnSearch->SetTag(0);
        m_pBtnSearch->SetNormalImage(kHistoryClearImage);
    }
    Search(strText);
}

void CChatRecordDlg::SelectRange(int nMode)
{
    for (int i = 0; i < 4; ++i)
        if (m_apRanges[i])
            m_apRanges[i]->SetEnabled(i != nMode);
    m_pModel->SetRangeMode(nMode);
    ApplyFilter();
}

// A negative result gives the record's row on the page, counted from 1: -3 means row 3. ShowPage
// notes that row's line while writing, and the pane is then scrolled to it. For other results the
// page is just drawn.
void CChatRecordDlg::OnCalendarJump(const SYSTEMTIME& stDay)
{
    const int r = m_pModel->GotoDate(stDay);
    if (r < 0)
    {
        m_nTargetRow = -r;
        m_bScrollToTop = false;
    }
    Refresh();
    if (m_nTargetLine >= 0 && m_pOutput)
        ScrollRecordLineToTop(m_pOutput, m_nTargetLine);
    // Without this, a later jump that names no row would still find row 3 from the last one and
    // scroll to it.
    m_nTargetRow = -1;
    m_nTargetLine = -1;
}

// Emptying m_rcHot makes the next mouse move look for a picture again.
void CChatRecordDlg::HidePictureToolbar()
{
    if (m_pToolbar && m_pToolbar->GetHWND())
        ::ShowWindow(m_pToolbar->GetHWND(), SW_HIDE);
    if (m_pOutput)
        m_PaintManager.KillTimer(m_pOutput, CHAT_RECORD_TIMER_TOOLBAR);
    ::SetRectEmpty(&m_rcHot);
}

bool CChatRecordDlg::PictureUnderMouse(CUIString* pPath, long* pnId, RECT* prcScreen)
{
    return ReadPictureUnderMouse(m_pOutput, m_hWnd, pPath, pnId, prcScreen);
}

// Runs on mouse moves outside m_rcHot and puts the toolbar at the picture under the mouse. With no
// picture there it returns and leaves hiding to the toolbar timer.
void CChatRecordDlg::ShowPictureToolbar()
{
    if (!m_pOutput)
        return;
    // Made at the first picture the mouse rests on: the window opens without it.
    if (!m_pToolbar)
        m_pToolbar = CFaceToolbarDlg::CreateFor(m_hWnd);
    if (!m_pToolbar)
        return;
    const RECT rcOut = RecordPaneScreenRect(m_pOutput, m_hWnd);
    CUIString strPath;
    long nId = -1;
    RECT rcPic = {};
    if (!PictureUnderMouse(&strPath, &nId, &rcPic))
        return;
    // Kept before the check for built-in faces, so a double click can open those too, although
    // they get no toolbar.
    m_strPicPath = strPath;
    if (nId < CHAT_BUILTIN_FACE_COUNT)
    {
        HidePictureToolbar();
        return;
    }
    const RECT rc = PictureToolbarRect(rcPic, rcOut);
    // While the mouse stays inside the toolbar's rectangle, Notify does not start this again.
    m_rcHot = rc;
    m_pToolbar->SetEventSink(this);
    ::MoveWindow(m_pToolbar->GetHWND(), rc.left, rc.top, 64, 30, TRUE);
    m_pToolbar->ShowWindow(SW_SHOWNOACTIVATE);
    // The toolbar is a window of its own, so mouse moves over it do not reach the pane; the timer
    // looks every 50 ms whether the mouse has left.
    m_PaintManager.SetTimer(m_pOutput, CHAT_RECORD_TIMER_TOOLBAR, 50);
}

// Hiding the toolbar leaves m_strPicPath as it is, so the command still gets the picture the
// toolbar was shown for.
void CChatRecordDlg::OnFaceToolBarEvent(int nCommand)
{
    if (m_pToolbar && ::IsWindowVisible(m_pToolbar->GetHWND()))
        HidePictureToolbar();
    RunPictureToolbarCommand(m_pClipboard, nCommand, m_strPicPath);
}

void CChatRecordDlg::OnTimer(UINT nId)
{
    switch (nId)
    {
    case CHAT_RECORD_TIMER_TOOLBAR:
    {
        CUIString strPath;
        long nPicId = -1;
        RECT rcPic = {};
        const bool bPicture = PictureUnderMouse(&strPath, &nPicId, &rcPic);
        if (PictureToolbarLeft(m_pOutput, m_hWnd, m_pToolbar ? m_pToolbar->GetHWND() : nullptr, bPicture, rcPic))
            HidePictureToolbar();
        break;
    }
    case CHAT_RECORD_TIMER_NUDGE:
        // Stopped first, so the pane scrolls one line once per arming.
        m_PaintManager.KillTimer(m_pOutput, CHAT_RECORD_TIMER_NUDGE);
        if (m_pOutput)
            m_pOutput->TxSendMessage(WM_VSCROLL, SB_LINEDOWN, 0, nullptr);
        break;
    case CHAT_RECORD_TIMER_RETRY:
        // The timer is not stopped here: ShowPage does that once records appear or the count is no
        // longer -1, and until then it keeps firing.
        m_pModel->Reload();
        Refresh();
        break;
    default:
        break;
    }
}

// Blocks until the box is answered; the callers take 1 as consent and leave the records alone on
// any other result.
UINT CChatRecordDlg::Confirm(const wchar_t* pszKey)
{
    return ShowModalMsgBox(LangText(pszKey), LangText(L"STRING_TIP"), 1, m_hWnd);
}

HWND CChatRecordDlg::ExportHost() { return g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr; }

void CChatRecordDlg::DeletePageConfirmed()
{
    if (Confirm(L"STRING_DEL_CURPAGE_RECORD") != 1)
        return;
    m_pModel->DeletePage();
    Refresh();
    ClearCalendar();
}

// The flag decides which text the emptied window shows. The delete button passes true, which turns
// the search mode off and gives the plain history tip; the menu passes false, so a range or
// keyword search stays on and gives the no-match text.
void CChatRecordDlg::DeleteAllConfirmed(bool bResetMode)
{
    if (Confirm(L"STRING_CLEAR_ALL_HISTORY") != 1)
        return;
    m_pModel->DeleteAll();
    if (bResetMode)
        m_pModel->SetSearchMode(CChatRecordPageModel::SEARCH_OFF);
    Refresh();
    ClearCalendar();
}

// Only posts the request. The chosen path comes back later as WM_EXPORT_CHAT_RECORD_PATH, and the
// file is written there.
void CChatRecordDlg::ExportClicked()
{
    CUIString strTitle = m_pTitle ? static_cast<const wchar_t*>(m_pTitle->GetText()) : L"";
    // The title sent along is held to 127 characters; a longer one loses its end.
    if (strTitle.GetLength() > 127)
        strTitle = strTitle.Left(127);
    // The owner may have been closed since this window was opened; then this window takes its
    // place.
    const HWND hOwner = m_hOwnerWnd && ::IsWindow(m_hOwnerWnd) ? m_hOwnerWnd : m_hWnd;
    if (!PostExportChatRecord(ExportHost(), strTitle, hOwner, m_hWnd))
        WriteChatLog(L"[CChatRecordDlg::Notify]the export request could not be posted");
}

void CChatRecordDlg::OpenMessageManager()
{
    // The manager numbers its kinds differently: 1 becomes 0, 2 stays 2 and anything else becomes
    // 1.
    const int nKind = m_nChatKind == 1 ? 0 : (m_nChatKind == 2 ? 2 : 1);
    if (CMsgMgrDlg* pMgr = CMsgMgrDlg::Instance())
        pMgr->LocateItem(nKind, m_pModel->GetTargetText());
}

// Sends control events to the methods above. True means handled; events no branch takes go to the
// base class. A message without a sender has an empty name and matches no control.
bool CChatRecordDlg::Notify(TNotifyUI& msg)
{
    const CUIString strName = msg.pSender ? static_cast<const wchar_t*>(msg.pSender->GetName()) : L"";
    const CStdString& type = msg.sType;
    if (type == L"click")
    {
        if (strName == L"IDC_BTN_SEARCH")
            OnSearchButton();
        else if (strName == L"IDC_BTN_CLOSE")
        {
            ::ShowWindow(m_hWnd, SW_HIDE);
            // Done after hiding, so the user does not see the search being cleared and the page
            // redrawn.
            ResetSearchBox();
        }
        else if (strName == L"IDC_BTN_MIN")
            ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        else if (strName == L"IDC_BTN_MAX")
        {
            ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
            // The size message is sent, not posted, so these settings come after the change of
            // size. OnSize sets the same controls, so a change here has to be weighed against it.
            if (m_pBtnMax)
                m_pBtnMax->SetVisible(false);
            if (m_pBtnRestore)
                m_pBtnRestore->SetVisible(true);
            if (m_pBottomBar)
                m_pBottomBar->SetFixedWidth(500);
            if (m_pPager)
                m_pPager->SetFixedWidth(400);
        }
        else if (strName == L"IDC_BTN_RESTORE")
        {
            ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
            if (m_pBtnMax)
                m_pBtnMax->SetVisible(true);
            if (m_pBtnRestore)
                m_pBtnRestore->SetVisible(false);
            if (m_pPager)
                m_pPager->SetFixedWidth(236);
            if (m_pBottomBar)
                m_pBottomBar->SetFixedWidth(418);
        }
        else if (strName == L"IDC_BTN_MSG_MGR")
            OpenMessageManager();
        else if (strName == L"IDC_BTN_EXPORT")
            ExportClicked();
        else if (strName == L"IDC_BTN_DELETE_CURR_PAGE")
            DeletePageConfirmed();
        else if (strName == L"IDC_BTN_DELETE_ALL")
            DeleteAllConfirmed(true);
        else if (strName == kHistoryPageNames[0] || strName == kHistoryPageNames[2] || strName == kHistoryPageNames[3])
        {
            const int r = strName == kHistoryPageNames[0]   ? m_pModel->FirstPage()
                          : strName == kHistoryPageNames[2] ? m_pModel->NextPage()
                                                     : m_pModel->LastPage();
            // The model returns zero when the page did not change, and then nothing is redrawn.
            if (r)
                Refresh();
        }
        else if (strName == kHistoryPageNames[1])
        {
            if (m_pModel->PrevPage())
            {
                // A step back does not jump to the top: going from page 3 to page 2 leaves the
                // pane near the end of page 2, where the two pages meet.
                m_bScrollToTop = false;
                Refresh();
            }
        }
        else
        {
            for (int i = 0; i < 4; ++i)
                if (strName == kHistoryRangeNames[i])
                {
                    SelectRange(i);
                    return true;
                }
            return CAppWindow::Notify(msg);
        }
        return true;
    }
    if (type == L"setfocus" && strName == L"IDC_EDIT_SEARCH")
    {
        if (HistoryTrimmedText(m_pEditSearch) == LangText(L"STRING_ENTER_SEARCH_KEYWORD"))
        {
            m_pEditSearch->SetText(L"");
            m_pEditSearch->SetTextColor(kHistoryTextColour);
        }
        return true;
    }
    if (type == L"killfocus" && strName == L"IDC_EDIT_SEARCH")
    {
        // The placeholder returns only to an empty box, so a typed keyword stays when the focus
        // leaves.
        if (m_pEditSearch && m_pEditSearch->GetText().IsEmpty())
        {
            m_pEditSearch->SetTextColor(kHistoryPlaceholderColour);
            m_pEditSearch->SetText(LangText(L"STRING_ENTER_SEARCH_KEYWORD"));
        }
        return true;
    }
    if (type == L"killfocus" && strName == L"IDC_EDIT_CURR_PAGE")
    {
        // A number typed but not confirmed with return is replaced by the real page.
        CUIString s;
        s.Format(L"%d", m_pModel->GetCurPage());
        if (m_pEditPage)
            m_pEditPage->SetText(s);
        return true;
    }
    if (type == L"return" && strName == L"IDC_EDIT_CURR_PAGE")
    {
        // The raw text goes to the model. The redraw writes the current page back into the box,
        // which also replaces an entry that led nowhere.
        m_pModel->GotoPage(m_pEditPage ? static_cast<const wchar_t*>(m_pEditPage->GetText()) : L"");
        Refresh();
        return true;
    }
    if (type == L"return" && strName == L"IDC_EDIT_SEARCH")
    {
        SearchFromEdit();
        return true;
    }
    // The timers are set on the pane and on the status label, so these two names cover all of
    // them; wParam is the timer's number.
    if (type == L"timer" && (strName == L"output_richedit" || strName == L"IDC_TEXT_SHOW_ERROR"))
    {
        OnTimer(static_cast<UINT>(msg.wParam));
        return true;
    }
    if (type == L"itemselect" && strName == L"IDC_BTN_CALENDAR")
    {
        // wParam is a pointer to the chosen day, valid during this call; null is ignored.
        if (msg.wParam)
            OnCalendarJump(*reinterpret_cast<const SYSTEMTIME*>(msg.wParam));
        return true;
    }
    if (strName == L"output_richedit")
    {
        if (type == L"rbuttonup")
        {
            ShowContextMenu();
            return true;
        }
        if (type == L"dbclick")
        {
            if (m_pClipboard)
                m_pClipboard->ViewPic(m_strPicPath);
            return true;
        }
        if (type == L"mousemove")
        {
            POINT pt = {};
            ::GetCursorPos(&pt);
            if (!::PtInRect(&m_rcHot, pt))
                ShowPictureToolbar();
            return true;
        }
        // Posted, so the message box opens after this notification has returned. wParam tells a
        // missing file (1) from a missing folder (2).
        if (type == L"filelinkerr")
        {
            ::PostMessageW(m_hWnd, WM_CHAT_RECORD_FILELINK_ERR, msg.wParam, 0);
            return true;
        }
    }
    if (type == L"itemclick" && OnMenuCommand(strName))
        return true;
    return CAppWindow::Notify(msg);
}

// Shows the menu at the mouse and fills it. A choice comes back through Notify as itemclick and
// goes to OnMenuCommand. The picture items depend on what lies under the mouse at this moment.
CMenuWnd* CChatRecordDlg::ShowContextMenu()
{
    CMenuWnd* pMenu = new (std::nothrow) CMenuWnd(STRINGorID(kHistoryMenuLayout), L"xml", &m_PaintManager);
    if (!pMenu)
        return nullptr;
    POINT pt = {};
    ::GetCursorPos(&pt);
    pMenu->TrackPopupMenu(MENU_ALIGN_LEFT | MENU_ALIGN_TOP, pt, m_hWnd);
    AddRecordMenuItem(pMenu, L"Menu_Clear_Curr_Page", L"STRING_CLEAR_CURR_PAGE");
    AddRecordMenuItem(pMenu, L"Menu_Clear_All", L"STRING_CLEAR_ALL");
    AddRecordMenuSeparator(pMenu);
    CUIString strPath;
    long nId = -1;
    RECT rcPic = {};
    const bool bPicture = PictureUnderMouse(&strPath, &nId, &rcPic);
    // The address of m_strPicPath goes along because the picture commands read that member when an
    // item is chosen later.
    AddRecordPictureMenu(pMenu, m_pOutput, bPicture, nId, strPath, &m_strPicPath);
    return pMenu;
}

// False for an item nobody here knows, which lets Notify pass it on to the base class.
bool CChatRecordDlg::OnMenuCommand(const CUIString& strItem)
{
    if (strItem == L"Menu_Clear_Curr_Page")
        DeletePageConfirmed();
    else if (strItem == L"Menu_Clear_All")
        DeleteAllConfirmed(false);
    else
        return RunRecordMenuCommand(m_pClipboard, strItem, m_strPicPath);
    return true;
}

// True means the key is used up. Return is used up whatever has the focus, but searches only from
// the search box; Home and End move the record pane wherever the focus is.
bool CChatRecordDlg::KeyDown(WPARAM wKey)
{
    CControlUI* pFocus = m_PaintManager.GetFocus();
    switch (wKey)
    {
    case VK_RETURN:
        if (pFocus && pFocus == m_pEditSearch)
            Search(static_cast<const wchar_t*>(m_pEditSearch->GetText()));
        return true;
    case 'C':
        // GetKeyState is negative while Ctrl is held. A plain C returns false, so it can still be
        // typed into an edit.
        if (::GetKeyState(VK_CONTROL) >= 0)
            return false;
        if (pFocus && pFocus == m_pOutput && m_pClipboard)
            m_pClipboard->Copy();
        return true;
    case VK_HOME:
        if (m_pOutput)
            m_pOutput->HomeUp();
        return true;
    case VK_END:
        if (m_pOutput)
            m_pOutput->EndDown();
        return true;
    default:
        return false;
    }
}

LRESULT CChatRecordDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_KEYDOWN:
        if (KeyDown(wParam))
            return 0;
        break;
    case WMU_CALENDAR_MONTHTABLE:
        // wParam is a pointer to the month asked for, so the message must be sent and not posted.
        // The calendar is left alone when the model has no marks for it.
        if (wParam && m_pCalendar)
        {
            SYSTEMTIME stMonth = {};
            unsigned char abyDays[32] = {};
            if (m_pModel->GetCalendarMarks(*reinterpret_cast<const SYSTEMTIME*>(wParam), &stMonth, abyDays))
                m_pCalendar->SetMonthTable(stMonth, abyDays);
        }
        return 0;
    case WM_CHAT_RECORD_FILELINK_ERR:
        if (wParam == 1)
            ShowTipMsgBox(LangText(L"STRING_NO_FILE_FOR_DELETED"), m_hWnd);
        else if (wParam == 2)
            ShowTipMsgBox(LangText(L"STRING_NO_FOLDER_FOR_DELETED"), m_hWnd);
        return 0;
    case WM_EXPORT_CHAT_RECORD_PATH:
    {
        // Any process can post this number: only an answer registered here is read and freed.
        std::wstring strPath;
        if (!TakeExportAnswer(wParam, &strPath))
            return 0;
        // An empty path is a valid answer that writes no file. Returning 1 tells the sender that
        // the answer was taken, 0 that it was not.
        if (!strPath.empty() && !m_pModel->ExportToFile(strPath.c_str()))
            ShowTipMsgBox(LangText(L"STRING_EXPORT_FAILED"), m_hWnd);
        return 1;
    }
    default:
        break;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

// Hides the window instead of destroying it. bHandled keeps the default handling, which would
// destroy it, from running; the manager still holds the pointer, and OpenFor shows the same window
// again.
LRESULT CChatRecordDlg::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    ::ShowWindow(m_hWnd, SW_HIDE);
    bHandled = TRUE;
    return 0;
}

// Gives the borderless parts of the window their resize and drag areas. GET_X_LPARAM keeps the
// sign, which matters on a monitor left of the main one, where screen coordinates are negative.
LRESULT CChatRecordDlg::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    RECT rcClient = {};
    ::GetClientRect(m_hWnd, &rcClient);
    // A maximized window has no resize edges. Otherwise corners are tested before sides: with a
    // size box of 4, the point (2, 2) is the top left corner and (2, 100) the left edge.
    if (!::IsZoomed(m_hWnd))
    {
        const RECT rcBox = m_PaintManager.GetSizeBox();
        const bool bLeft = pt.x < rcClient.left + rcBox.left;
        const bool bRight = pt.x >= rcClient.right - rcBox.right;
        if (pt.y < rcClient.top + rcBox.top)
            return bLeft ? HTTOPLEFT : (bRight ? HTTOPRIGHT : HTTOP);
        if (pt.y >= rcClient.bottom - rcBox.bottom)
            return bLeft ? HTBOTTOMLEFT : (bRight ? HTBOTTOMRIGHT : HTBOTTOM);
        if (bLeft)
            return HTLEFT;
        if (bRight)
            return HTRIGHT;
    }
    // Rows 0 to 50 drag the window, except over buttons, options, texts and labels, which must
    // stay client area to get their own mouse events.
    if (pt.y >= rcClient.top && pt.y < rcClient.top + kHistoryCaptionHeight)
    {
        CControlUI* pControl = m_PaintManager.FindControl(pt);
        if (!pControl)
            return HTCLIENT;
        const wchar_t* pszClass = pControl->GetClass();
        if (wcscmp(pszClass, L"ButtonUI") != 0 && wcscmp(pszClass, L"OptionUI") != 0 &&
            wcscmp(pszClass, L"TextUI") != 0 && wcscmp(pszClass, L"LabelUI") != 0)
            return HTCAPTION;
    }
    return HTCLIENT;
}

// The base class handles the size first. Minimizing changes nothing here, so the widths are still
// right when the window comes back.
LRESULT CChatRecordDlg::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    const LRESULT lRes = CAppWindow::OnSize(uMsg, wParam, lParam, bHandled);
    if (!m_pBottomBar || !m_pPager)
        return lRes;
    const bool bMax = wParam == SIZE_MAXIMIZED;
    if (wParam == SIZE_MINIMIZED)
        return lRes;
    m_pBottomBar->SetFixedWidth(bMax ? 500 : 418);
    m_pPager->SetFixedWidth(bMax ? 309 : 232);
    for (int i = 0; i < 4; ++i)
        if (m_apPageButtons[i])
        {
            RECT rcPad = m_apPageButtons[i]->GetPadding();
            // Maximized, the page buttons stand 10 apart with 23 after the last one; in the normal
            // size they have no right padding.
            rcPad.right = bMax ? (i == 3 ? 23 : 10) : 0;
            m_apPageButtons[i]->SetPadding(rcPad);
        }
    // Set here as well as on the button clicks, so the right one shows when the window is
    // maximized in some other way.
    if (m_pBtnMax)
        m_pBtnMax->SetVisible(!bMax);
    if (m_pBtnRestore)
        m_pBtnRestore->SetVisible(bMax);
    return lRes;
}

CChatRecordDlgMgr& CChatRecordDlgMgr::Instance()
{
    static CChatRecordDlgMgr s_mgr;
    return s_mgr;
}


// An existing entry would be overwritten without being deleted; OpenFor looks the key up first, so
// a new dialog comes with a free key.
void CChatRecordDlgMgr::AddDlg(const CUIString& strKey, CChatRecordDlg* pDlg) { m_map[strKey] = pDlg; }

// Uses find, because operator[] would add a null entry for an unknown key.
CChatRecordDlg* CChatRecordDlgMgr::FindDlg(const CUIString& strKey) const
{
    auto it = m_map.find(strKey);
    return it == m_map.end() ? nullptr : it->second;
}

// Returns 1 when a dialog was closed and 0 for an unknown key. The entry is erased before the
// window is destroyed, so nothing run by the destruction can find the dying dialog; the object is
// deleted after its window.
int CChatRecordDlgMgr::CloseDlg(const CUIString& strKey)
{
    if (m_map.empty())
        return 0;
    auto it = m_map.find(strKey);
    if (it == m_map.end())
        return 0;
    CChatRecordDlg* pDlg = it->second;
    m_map.erase(it);
    if (pDlg->GetHWND() && ::IsWindow(pDlg->GetHWND()))
        ::DestroyWindow(pDlg->GetHWND());
    delete pDlg;
    return 1;
}

// The map is emptied by the swap before the first window goes, so a call into the manager during
// destruction finds no entries and cannot disturb the loop.
void CChatRecordDlgMgr::CloseAll()
{
    std::map<CUIString, CChatRecordDlg*> map;
    map.swap(m_map);
    for (auto& entry : map)
    {
        if (entry.second->GetHWND() && ::IsWindow(entry.second->GetHWND()))
            ::DestroyWindow(entry.second->GetHWND());
        delete entry.second;
    }
}
