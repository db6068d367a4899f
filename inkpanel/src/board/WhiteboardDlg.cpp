/*
 * Runs the main whiteboard window: it builds the canvas and both bars, turns engine messages into
 * interface changes and controls how the window may close. Window messages enter HandleMessage,
 * and those its switch does not name go to OnEngineMessage before the base class. A user's close
 * goes to CloseSequence, which asks, saves and then leaves or ends the conference. The engine's
 * report that the conference is over hides the window, resets the engine and posts the WM_CLOSE
 * that is let through. The process-wide closing flag links the two, since code returning from a
 * question tests it.
 */
#include "board/WhiteboardDlg.h"

#include <algorithm>
#include <list>
#include "ControlUI.h"
#include "InkCore.h"
#include "WbLanguage.h"
#include "WbLibState.h"
#include "WbMessages.h"
#include "WbShell.h"
#include "board/TitleBar.h"
#include "notice/WbMessageBoxDlg.h"
#include "notice/WbPopContainerDlg.h"
#include "toolbar/DrawBarV.h"

using namespace LumoraCore;

namespace
{
const int kNoticeMs = 3000;
const UINT kLibraryIcon = 101;

struct TImageStateText
{
    int nState;
    const wchar_t* pszKey;
};
const TImageStateText kImageStateTexts[] = {
    {0, L"STRING_WB_DOWNLOADING"},      {1, L"STRING_WB_DOWNLOAD_FAIL"}, {2, L"STRING_WB_OWNER_ALREADY_LEAVE"},
    {3, L"STRING_WB_DOWNLOAD_OK"},      {4, L"STRING_WB_INIT"},          {5, L"STRING_WB_CONVERT_FILE_ERR"},
    {6, L"STRING_WB_SELF_ALREADY_LEAVE"}, {7, L"STRING_WB_OWNER_UPLOADING"},
};
}  // namespace

// Creates the missing levels of a path from the top down and reports whether the folder exists at
// the end. "D:/a/b/" becomes "D:\a\b", then "D:\a" and "D:\a\b" are made in turn.
bool WbEnsureFolder(const std::wstring& strFolder)
{
    std::wstring s = strFolder;
    for (wchar_t& c : s)
        if (c == L'/')
            c = L'\\';
    // Stops at three characters so that a drive root such as "D:\" keeps its separator.
    while (s.size() > 3 && s.back() == L'\\')
        s.pop_back();
    if (s.empty())
        return false;
    DWORD dw = GetFileAttributesW(s.c_str());
    // Something already has this name: a folder is a success, a plain file is not.
    if (dw != INVALID_FILE_ATTRIBUTES)
        return (dw & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The search starts after the drive part. The last round has n at npos, where substr gives the
    // whole path, so the final level is made before the loop ends.
    for (size_t n = s.find(L'\\', 3); ; n = s.find(L'\\', n + 1))
    {
        const std::wstring strPart = s.substr(0, n);
        // A failed creation is not reported here; the attribute check after the loop decides the
        // result.
        if (GetFileAttributesW(strPart.c_str()) == INVALID_FILE_ATTRIBUTES)
            CreateDirectoryW(strPart.c_str(), nullptr);
        if (n == std::wstring::npos)
            break;
    }
    dw = GetFileAttributesW(s.c_str());
    return dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY);
}

LUMORA_BEGIN_MESSAGE_MAP(CWhiteboardDlg, CAppWindow)
LUMORA_ON_NOTIFY(CWhiteboardDlg, L"click", L"BtnClose", OnClose)
LUMORA_END_MESSAGE_MAP()

CWhiteboardDlg::CWhiteboardDlg(int bCreator)
    : CAppWindow(2401, 255, true), m_pTitleBar(new CTitleBar()), m_pHeaderBar(new CHeaderBar(this)),
      m_bCreator(bCreator)
{
    // A new dialog clears the flag that the previous conference's end may have left at 1.
    WbSetClosing(0);
}

CWhiteboardDlg::~CWhiteboardDlg()
{
    // The order is spelled out here instead of being left to member declaration order: the notice
    // popup first, then the canvas, the header bar and the title bar.
    CWbPopContainerDlg::Destroy(0);
    m_pCanvas.reset();
    m_pHeaderBar.reset();
    m_pTitleBar.reset();
    // Cleared only if it still names this dialog, so that another one registered meanwhile is not
    // lost.
    if (WbLib().pDialog == this)
        WbLib().pDialog = nullptr;
}

LPCWSTR CWhiteboardDlg::GetWindowClassName() const { return L"CWhiteboardDlg"; }

void CWhiteboardDlg::Prepare()
{
    HINSTANCE hModule = WbLib().hModule;
    if (!hModule)
        return;
    auto icon = [hModule](int nMetricX, int nMetricY) {
        return reinterpret_cast<LPARAM>(LoadImageW(hModule, MAKEINTRESOURCEW(kLibraryIcon), IMAGE_ICON,
                                                   GetSystemMetrics(nMetricX), GetSystemMetrics(nMetricY),
                                                   LR_DEFAULTCOLOR));
    };
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, icon(SM_CXICON, SM_CYICON));
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, icon(SM_CXSMICON, SM_CYSMICON));
}

void CWhiteboardDlg::Init()
{
    // The drawing surface first: it hands this window and itself to the engine.
    m_pCanvas.reset(new CCanvasWnd(this));
    RECT rcClient = {};
    ::GetClientRect(m_hWnd, &rcClient);
    // The constants give only a starting size; OnSized fits the canvas to the client area later.
    // The first tool is chosen only when the canvas window was created.
    if (m_pCanvas->Create(m_hWnd, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                          WB_CANVAS_TOP, WB_DIALOG_WIDTH, WB_DIALOG_HEIGHT - WB_CANVAS_TOP))
    {
        ::ShowWindow(m_pCanvas->GetHWND(), SW_SHOW);
        if (CDrawBarV* pBar = m_pCanvas->GetDrawBar())
            pBar->InitialTool();
    }

    m_pProgress = m_PaintManager.FindControl(L"Progress");
    m_pReqOperTip = m_PaintManager.FindControl(L"ReqOperTip");
    m_pBtnMax = m_PaintManager.FindControl(L"BtnMax");
    m_pBtnClose = m_PaintManager.FindControl(L"BtnClose");
    m_pBtnRestore = m_PaintManager.FindControl(L"BtnRestore");
    m_pTitle = m_PaintManager.FindControl(L"Title");
    m_pHeadBar = m_PaintManager.FindControl(L"HeadBar");
    if (m_pProgress)
        m_pProgress->SetVisible(false);
    // Comes after the canvas and button lookups because SetWindowPos can send WM_SIZE before it
    // returns, and OnSized uses both.
    PlaceOnWorkArea();

    m_pTitleBar->Init(&m_PaintManager, this, m_pTitle);
    AddNotifier(m_pTitleBar.get());
    m_pHeaderBar->Init(&m_PaintManager);
    AddNotifier(m_pHeaderBar.get());
    m_strSaveFolder = GetWbImageSavePath();
    HandImageStateTexts();
    InitEntityTracker(WbCursor(120), WbCursor(117), WbCursor(118), WbCursor(119), WbCursor(121));

    // The creator starts with a new board. A joiner asks the engine to synchronise and shows a
    // provisional title until WM_WB_SYNC_FINISHED replaces it.
    if (m_bCreator)
    {
        m_pTitleBar->SetTitleText(WbText(L"STRING_WB_DATA_OPER").c_str());
        m_pHeaderBar->NewWhiteboard();
    }
    else
    {
        m_pTitleBar->SetTitleText(WbText(L"STRING_WB_DATA_OPER_SYNING").c_str());
        SynDcsConf();
    }
    ::PostMessageW(m_hWnd, WM_WB_DIALOG_TO_FRONT, 0, 0);
}

void CWhiteboardDlg::PlaceOnWorkArea()
{
    const RECT rcWork = WbShell().pfnWorkArea();
    const int cxWork = rcWork.right - rcWork.left, cyWork = rcWork.bottom - rcWork.top;
    // On a work area smaller than the dialog the difference is negative; max turns it into 0, so
    // the window starts at the left or top edge and its title row stays reachable.
    const int x = rcWork.left + std::max(0, (cxWork - WB_DIALOG_WIDTH) / 2);
    const int y = rcWork.top + std::max(0, (cyWork - WB_DIALOG_HEIGHT) / 2);
    ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, x, y, WB_DIALOG_WIDTH, std::min(static_cast<int>(WB_DIALOG_HEIGHT), cyWork),
                   SWP_SHOWWINDOW);
}

void CWhiteboardDlg::HandImageStateTexts()
{
    std::list<tagTImageStateTipText> lst;
    for (const TImageStateText& t : kImageStateTexts)
    {
        tagTImageStateTipText item = {};
        item.nState = t.nState;
        const std::wstring strText = WbText(t.pszKey);
        // wcsncpy adds no terminator when the text fills the count, so index 259 is set by hand;
        // longer texts are cut to 259 characters.
        wcsncpy(item.szText, strText.c_str(), 259);
        item.szText[259] = 0;
        lst.push_back(item);
    }
    SetImageStateTipTxtList(lst);
}

LRESULT CWhiteboardDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_SIZE:
        OnSized(wParam);
        break;
    case WM_GETMINMAXINFO:
    {
        // The base class fills the structure first; the maximised position and size are then
        // overwritten, so that a maximised window covers the work area and leaves the task bar
        // free.
        const LRESULT lRes = CAppWindow::HandleMessage(uMsg, wParam, lParam);
        const RECT rcWork = WbShell().pfnWorkArea();
        auto* pInfo = reinterpret_cast<MINMAXINFO*>(lParam);
        pInfo->ptMaxPosition.x = rcWork.left;
        pInfo->ptMaxPosition.y = rcWork.top;
        pInfo->ptMaxSize.x = rcWork.right - rcWork.left;
        pInfo->ptMaxSize.y = rcWork.bottom - rcWork.top;
        return lRes;
    }
    case WM_WINDOWPOSCHANGED:
        // The tool bar's shadow follows the window.
        if (m_pCanvas && m_pCanvas->GetDrawBar() && ::IsWindow(m_pCanvas->GetDrawBar()->GetHWND()))
            ::PostMessageW(m_pCanvas->GetDrawBar()->GetHWND(), WM_MOVE, 0, 0);
        break;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of wParam internally, so they are masked off before
        // comparing: 0xF062 becomes 0xF060, which is SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_CLOSE)
        {
            CloseSequence();
            return 0;
        }
        break;
    case WM_TIMER:
        if (wParam == CDrawBarV::IDT_REQ_OPER_WAIT)
        {
            // The wait ran out without an answer, so requests are allowed again.
            EndReqOperWait();
            return 0;
        }
        break;
    case WM_CLOSE:
        // Only the conference's end closes the window; any other close asks first, so nothing is lost.
        if (!m_bClosedByConf && !WbIsClosing())
        {
            CloseSequence();
            return 0;
        }
        break;
    case WM_DESTROY:
        // The engine's window handles are cleared only while they still refer to this canvas,
        // which spares those of another dialog.
        if (m_pCanvas && GetCanvasWnd() == m_pCanvas->GetHWND())
        {
            SetCanvasWnd(nullptr);
            SetWhiteBoardWnd(nullptr);
        }
        break;
    default:
        if (OnEngineMessage(uMsg, wParam, lParam))
            return 0;
        break;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

// True means the message was consumed and HandleMessage returns 0; false passes it on to the base
// class. The tab messages carry addresses in wParam or lParam, which are tested for null and read
// during the call.
bool CWhiteboardDlg::OnEngineMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_WB_CONF_QUIT:
    case WM_WB_CONF_END:
    case WM_WB_CONF_END_NTF: OnConfOver(); return true;
    case WM_WB_CONF_SVR_DISCONNECTED: OnDcsConfSvrDisconnectNtf(); return true;
    // Ends the wait and nothing more; the tools and the notice change under WM_WB_BECOME_OPERATOR.
    case WM_WB_APPLY_OPER_OK: EndReqOperWait(); return true;
    case WM_WB_APPLY_OPER_FAIL: OnApplyOperFail(wParam, lParam); return true;
    case WM_WB_APPLY_OPER_REJECTED:
        // Requests stay blocked until the wait timer ends.
        ShowReqTip(false);
        ShowNotice(L"STRING_WB_APPLY_OPER_REJECTED");
        return true;
    case WM_WB_BECOME_OPERATOR:
        if (m_pCanvas && m_pCanvas->GetDrawBar())
            m_pCanvas->GetDrawBar()->InitialTool();
        RefreshToolState();
        ShowReqTip(false);
        ShowNotice(L"STRING_WB_BECOME_DATA_OPERATOR");
        return true;
    case WM_WB_OPERATOR_CANCELLED:
        RefreshToolState();
        ShowNotice(L"STRING_WB_DATA_OPERATOR_CANCELLED");
        return true;
    case WM_WB_DIALOG_TO_FRONT:
        ::ShowWindow(m_hWnd, SW_SHOW);
        ::UpdateWindow(m_hWnd);
        ::SetForegroundWindow(m_hWnd);
        return true;
    case WM_WB_SYNC_FINISHED:
        m_pTitleBar->SetTitleText(WbText(L"STRING_WB_DATA_OPER").c_str());
        m_pHeaderBar->SelectWithoutNotify(GetSynFinshTabId());
        RefreshToolState();
        return true;
    case WM_WB_SYNC_FAILED: Ask(WB_BOX_OK, WbText(L"STRING_WB_SYSN_FAIL")); return true;
    case WM_WB_CURVE_LIMIT: ShowNotice(L"STRING_WB_CURVE_REACH_LIMIT"); return true;
    case WM_WB_TAB_ADDED:
        if (wParam)
            m_pHeaderBar->OnTabAdded(*reinterpret_cast<const TWbTabNotice*>(wParam));
        return true;
    case WM_WB_TAB_ADDED_REMOTE:
        if (wParam && lParam)
            m_pHeaderBar->OnTabAddedRemote(reinterpret_cast<const char*>(wParam),
                                           *reinterpret_cast<const TWbTabRefresh*>(lParam));
        return true;
    case WM_WB_TAB_REMOVED:
        if (wParam)
            m_pHeaderBar->OnTabRemoved(*reinterpret_cast<const TWbTabClosedNotice*>(wParam));
        return true;
    case WM_WB_ALL_TABS_REMOVED: m_pHeaderBar->OnAllTabsRemoved(static_cast<int>(wParam)); return true;
    case WM_WB_TAB_SWITCHED: m_pHeaderBar->OnTabSwitched(); return true;
    case WM_WB_STATE_CHANGED: RefreshToolState(); return true;
    default: return false;
    }
}

void CWhiteboardDlg::OnSized(WPARAM wParam)
{
    // Minimising leaves both buttons as they were, so the right one shows when the window comes
    // back.
    if (wParam == SIZE_MAXIMIZED || wParam == SIZE_RESTORED)
    {
        if (m_pBtnMax)
            m_pBtnMax->SetVisible(wParam != SIZE_MAXIMIZED);
        if (m_pBtnRestore)
            m_pBtnRestore->SetVisible(wParam == SIZE_MAXIMIZED);
    }
    RECT rc = {};
    ::GetClientRect(m_hWnd, &rc);
    // A minimised or empty client area would shrink the canvas to nothing, and a WM_SIZE can
    // arrive before the canvas exists.
    if (wParam == SIZE_MINIMIZED || rc.right <= 0 || !m_pCanvas || !::IsWindow(m_pCanvas->GetHWND()))
        return;
    ::MoveWindow(m_pCanvas->GetHWND(), 0, WB_CANVAS_TOP, rc.right, std::max(0L, rc.bottom - static_cast<LONG>(WB_CANVAS_TOP)), TRUE);
}

void CWhiteboardDlg::RefreshToolState()
{
    // The three states are read once, so the tool bar and the header bar are updated from the same
    // values.
    const int bOperator = IsDcsConfOperator();
    const int bSynFinished = IsWbSynFinished();
    const int bAllTabClosed = IsWbAllTabClosed();
    if (m_pCanvas && m_pCanvas->GetDrawBar())
        m_pCanvas->GetDrawBar()->Layout(bOperator, bSynFinished, bAllTabClosed);
    m_pHeaderBar->EnableButtons(bSynFinished, bOperator, bAllTabClosed);
}

void CWhiteboardDlg::ShowNotice(const wchar_t* pszKey)
{
    TWbNoticeRequest req;
    req.strTitle = WbText(L"STRING_TIP");
    req.strText = WbText(pszKey);
    req.nMode = 0;
    req.nStayMs = kNoticeMs;
    CWbPopContainerDlg::Show(req);
}

void CWhiteboardDlg::ShowReqTip(bool bShow)
{
    if (m_pReqOperTip)
        m_pReqOperTip->SetVisible(bShow);
}

void CWhiteboardDlg::ShowReqOperTip() { ShowReqTip(true); }

// Shared by the timer, the granted request and the failed one. It hides the tip, allows requests
// again and stops the timer, which does no harm when the timer is no longer running.
void CWhiteboardDlg::EndReqOperWait()
{
    ShowReqTip(false);
    EnableReqOper(1);
    ::KillTimer(m_hWnd, CDrawBarV::IDT_REQ_OPER_WAIT);
}

void CWhiteboardDlg::OnApplyOperFail(WPARAM wParam, LPARAM lParam)
{
    EndReqOperWait();
    const wchar_t* pszKey = L"STRING_WB_APPLY_OPER_FAIL";
    // The specific reasons apply only with lParam 0: 25607 with 0 gives the number limit text,
    // while 25607 with any other lParam keeps the general one.
    if (!lParam && wParam == 25607)
        pszKey = L"STRING_WB_APPLY_OPER_FAIL_FOR_NUM_LIMIT";
    else if (!lParam && wParam == 25613)
        pszKey = L"STRING_WB_APPLY_OPER_FAIL_FOR_REJECT_COUNT_LIMIT";
    ShowNotice(pszKey);
}

// The window still receives messages while the box is open, so a caller that goes on must first
// test the closing flag and its saved window handle.
int CWhiteboardDlg::Ask(int nType, const std::wstring& strText)
{
    return CWbMessageBoxDlg::Run(WbText(L"STRING_TIP"), strText, nType, m_hWnd);
}

bool CWhiteboardDlg::OnClose(TNotifyUI&)
{
    CloseSequence();
    return true;
}

void CWhiteboardDlg::CloseSequence()
{
    // The close button, SC_CLOSE and WM_CLOSE all lead here; a second close while a question is
    // open is ignored.
    if (m_bCloseInProgress)
        return;
    m_bCloseInProgress = 1;
    // The window may go while a question is open: only what is on the stack is used after one.
    HWND hWnd = m_hWnd;
    int bMore = 0;
    CUIString strTab;
    const int bNeedSave = IsWbNeedSave(bMore, strTab);

    // A participant who is not the manager and has unsaved work gets no first question: the answer
    // stays quit, and the save question below is where they can cancel. The point-to-point case is
    // tested first, so it wins even for a manager.
    int nAnswer = WB_BOX_RESULT_QUIT;
    if (IsInP2PVideoConf())
        nAnswer = Ask(WB_BOX_END, WbText(L"STRING_WB_END_CONFIRM"));
    else if (IsDcsConfManager())
        nAnswer = Ask(WB_BOX_QUIT_OR_END, WbText(L"STRING_YOU_HOPE_AFTER_CLOSING"));
    else if (!bNeedSave)
        nAnswer = Ask(WB_BOX_QUIT, WbText(L"STRING_WB_QUIT_CONFIRM"));
    // The flag is tested first because the conference may have ended during the question;
    // m_bCloseInProgress is a member and must not be touched once the window is gone.
    if (WbIsClosing() || !::IsWindow(hWnd))
        return;
    if (nAnswer == WB_BOX_RESULT_CANCEL)
    {
        m_bCloseInProgress = 0;
        return;
    }
    const bool bEnd = nAnswer == WB_BOX_RESULT_END;

    if (bNeedSave)
    {
        // With bMore set the question covers all tabs; otherwise the name of the one tab is filled
        // into the text.
        const int nSave = bMore ? Ask(WB_BOX_SAVE_ALL, WbText(L"STRING_WB_SAVE_ALL_CONFIRM"))
                                : Ask(WB_BOX_SAVE, WbFillText(WbText(L"STRING_WB_SAVE_CONFIRM"),
                                                              {std::wstring(GetTabPageName(strTab))}));
        if (WbIsClosing() || !::IsWindow(hWnd))
            return;
        // Declining to save still goes on with the close. Cancelling, or a false from either save
        // routine, leaves the conference running and allows a later close.
        bool bGoOn = nSave != WB_BOX_RESULT_CANCEL;
        if (nSave == WB_BOX_RESULT_SAVE)
            bGoOn = SaveTabWithDialog(strTab);
        else if (nSave == WB_BOX_RESULT_SAVE_ALL)
            bGoOn = SaveAllTabsWithFolder();
        if (WbIsClosing() || !::IsWindow(hWnd))
            return;
        if (!bGoOn)
        {
            m_bCloseInProgress = 0;
            return;
        }
    }

    // Saving is settled by now, so the automatic save that OnConfOver would otherwise run is
    // switched off before leaving.
    SetNeedAutoSave(0);
    // Nothing here closes the window itself; that follows when the engine's message reaches
    // OnConfOver.
    if (bEnd)
        EndDcsConf(GetDcsConfId(), 0);
    else
        QuitDcsConf(GetDcsConfId(), 1, 0);
    // If the window is still there and no end was reported, the user can try to close again.
    if (!WbIsClosing() && ::IsWindow(hWnd))
        m_bCloseInProgress = 0;
}

void CWhiteboardDlg::OnConfOver()
{
    // Set first, so that a CloseSequence waiting in a question gives up when it returns. Saving
    // must come before ResetWbSdk, and WM_CLOSE is posted so that this handler finishes before the
    // window goes.
    WbSetClosing(1);
    ::ShowWindow(m_hWnd, SW_HIDE);
    if (IsNeedAutoSave())
        AutoSaveAllTabs();
    ResetWbSdk();
    // Lets the posted WM_CLOSE pass and makes a later disconnect message return without saving or
    // resetting again.
    m_bClosedByConf = 1;
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

void CWhiteboardDlg::OnDcsConfSvrDisconnectNtf()
{
    WbSetClosing(1);
    if (m_bClosedByConf)
        return;
    ::ShowWindow(m_hWnd, SW_HIDE);
    if (IsNeedAutoSave())
        AutoSaveAllTabs();
    // m_bClosedByConf stays unset on this path; the posted WM_CLOSE passes because WbIsClosing is
    // already 1.
    ResetWbSdk();
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

void CWhiteboardDlg::OnFinalMessage(HWND hWnd)
{
    // The shared pointer is dropped as soon as the window is gone, without waiting for the
    // destructor, and the object is not used after the base call.
    if (WbLib().pDialog == this)
        WbLib().pDialog = nullptr;
    CAppWindow::OnFinalMessage(hWnd);
}
