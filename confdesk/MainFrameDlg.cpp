/*
 * Runs the window that shows the meeting web page on behalf of a host program. At start it checks
 * the host window named on the command line and greets it; after that, copied records fill in
 * server, user and password, and a login command turns them into an address for the web control.
 * The page stays hidden behind a notice until a finished load is accepted, while a timer and a
 * count of tries limit the waiting. All three meet in m_nNotice, m_nLoginTries and the global
 * first-page flag.
 */
#include <winsock2.h>

#include "MainFrameDlg.h"

#include <tlhelp32.h>

#include "ConfdeskLog.h"
#include "ConfdeskText.h"
#include "PaintManagerUI.h"
#include "WkeWebkitUI.h"

using namespace LumoraCore;

// True until a login has led to a success address. From then on each finished load is shown
// without that test, and nothing in this class sets the flag back.
bool g_bConfdeskFirstPage = true;

namespace {

const wchar_t kWindowProp[] = L"Confdesk20130802";

// Finds this process in a snapshot of all processes and reads its parent's id from there. The
// result is 0 when there is no snapshot or no entry.
DWORD ParentProcessId()
{
    DWORD dwParent = 0;
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W pe = {};
    // Process32FirstW fails unless the size is filled in beforehand.
    pe.dwSize = sizeof pe;
    for (BOOL b = Process32FirstW(hSnap, &pe); b; b = Process32NextW(hSnap, &pe))
        if (pe.th32ProcessID == GetCurrentProcessId())
        {
            dwParent = pe.th32ParentProcessID;
            break;
        }
    CloseHandle(hSnap);
    return dwParent;
}

// Runs on its own thread and ends this program once the host's process is gone, or at once when
// that process cannot be opened. A web view thus does not outlive its host.
DWORD WINAPI WatchHost(void* pv)
{
    DWORD dwPid = 0;
    GetWindowThreadProcessId(static_cast<HWND>(pv), &dwPid);
    if (HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, dwPid))
    {
        WaitForSingleObject(h, INFINITE);
        CloseHandle(h);
    }
    // ExitProcess does not return, so the window gets no WM_DESTROY and the code after the message
    // loop does not run; the return only satisfies the signature.
    ExitProcess(static_cast<UINT>(-1));
    return 0;
}

// Accepts null, so callers can pass on a FindControl result for a control that the layout lacks.
void Show(CControlUI* p, bool b)
{
    if (p)
        p->SetVisible(b);
}

}  // namespace

// The load timer is set on the minimise button, so its notice arrives under that button's name
// although it has nothing to do with minimising.
LUMORA_BEGIN_MESSAGE_MAP(CMainFrameDlg, CAppWindow)
LUMORA_ON_NOTIFY(CMainFrameDlg, L"click", L"IDC_BTN_CLOSE", OnBtnClose)
LUMORA_ON_NOTIFY(CMainFrameDlg, L"click", L"IDC_BTN_MIN", OnBtnMin)
LUMORA_ON_NOTIFY(CMainFrameDlg, L"click", L"IDC_BTN_MAX", OnBtnMax)
LUMORA_ON_NOTIFY(CMainFrameDlg, L"click", L"IDC_BTN_RESTORE", OnBtnRestore)
LUMORA_ON_NOTIFY(CMainFrameDlg, L"link", L"ErrorMessage", OnReload)
LUMORA_ON_NOTIFY(CMainFrameDlg, L"timer", L"IDC_BTN_MIN", OnLoadTimer)
LUMORA_END_MESSAGE_MAP()

CMainFrameDlg::CMainFrameDlg(const wchar_t* pszCommandLine)
    : CAppWindow(1490), m_strCommandLine(pszCommandLine ? pszCommandLine : L"")
{
}

CControlUI* CMainFrameDlg::CreateControl(LPCWSTR pstrClass)
{
    if (_wcsicmp(pstrClass, L"WkeWebkit") == 0)
        return new CWkeWebkitUI();
    return CAppWindow::CreateControl(pstrClass);
}

// The base class sets up the window first; then come the icons and the property by which a second
// start finds this window.
LRESULT CMainFrameDlg::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    const LRESULT lRes = CAppWindow::OnCreate(uMsg, wParam, lParam, bHandled);
    HINSTANCE hInstance = GetModuleHandleW(nullptr);
    if (HICON hBig = LoadIconW(hInstance, MAKEINTRESOURCEW(108)))
        ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hBig));
    if (HICON hSmall = LoadIconW(hInstance, MAKEINTRESOURCEW(107)))
        ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hSmall));
    ::SetPropW(m_hWnd, kWindowProp, reinterpret_cast<HANDLE>(1));
    return lRes;
}

// A window's properties should be removed before it is gone, hence here. The quit message ends the
// loop in wWinMain.
LRESULT CMainFrameDlg::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    ::RemovePropW(m_hWnd, kWindowProp);
    ::PostQuitMessage(0);
    return CAppWindow::OnDestroy(uMsg, wParam, lParam, bHandled);
}

// Keeps the title buttons for later use. Restore starts hidden, as the window does not open
// maximised; ShowSizeButtons swaps the two afterwards.
void CMainFrameDlg::Init()
{
    m_pBtnMin = m_PaintManager.FindControl(L"IDC_BTN_MIN");
    m_pBtnMax = m_PaintManager.FindControl(L"IDC_BTN_MAX");
    m_pBtnRestore = m_PaintManager.FindControl(L"IDC_BTN_RESTORE");
    m_pBtnClose = m_PaintManager.FindControl(L"IDC_BTN_CLOSE");
    Show(m_pBtnRestore, false);
}

bool CMainFrameDlg::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"windowinit")
    {
        OnPrepare();
        return true;
    }
    // Only the control named webbrowser counts, and the address it reached comes in wParam as a
    // text pointer.
    if (msg.sType == L"urlloadingfinish" && msg.pOrigSender && msg.pOrigSender->GetName() == L"webbrowser")
    {
        OnLoadingFinished(reinterpret_cast<const wchar_t*>(msg.wParam));
        return true;
    }
    return CAppWindow::Notify(msg);
}

bool CMainFrameDlg::IsOurHost(HWND hWnd) const
{
    // Only the program that started this one, or a window of this process.
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    // GetWindowThreadProcessId leaves 0 for a handle that is no window, and ParentProcessId gives
    // 0 when it finds nothing. The first test keeps these two zeros from counting as a match.
    return dwPid != 0 && (dwPid == GetCurrentProcessId() || dwPid == ParentProcessId());
}

// Without an accepted host the window closes, which also ends the program through OnDestroy.
void CMainFrameDlg::OnPrepare()
{
    m_PaintManager.SetTransparent(255);
    ConfdeskLog(L"CMainFrameDlg::OnPrepare%s", m_strCommandLine.c_str());
    HWND hHost = ConfdeskHostFromCommandLine(m_strCommandLine.c_str());
    if (!hHost || !::IsWindow(hHost) || !IsOurHost(hHost))
    {
        if (hHost)
            ConfdeskLog(L"CMainFrameDlg::OnPrepare the host window is not the starting program's");
        Close();
        return;
    }
    // Has to be set before the greeting: the host may send its records while SendMessageW is still
    // waiting, and OnCopyData drops everything as long as m_hHost is null.
    m_hHost = hHost;
    ::SendMessageW(m_hHost, WM_CONFDESK_COMMAND, CONFDESK_CMD_HELLO, reinterpret_cast<LPARAM>(m_hWnd));
    if (m_bWatchHost)
    {
        // Closing the handle does not stop the thread; it goes on waiting for the host.
        if (HANDLE h = CreateThread(nullptr, 0, WatchHost, m_hHost, 0, nullptr))
            CloseHandle(h);
    }
    ShowWindow(SW_SHOW);
}

void CMainFrameDlg::ShowNotice(int nState, const wchar_t* pszKey)
{
    // The state is kept apart from the text, because OnLoadTimer may replace the loading notice
    // but no other.
    m_nNotice = nState;
    if (CControlUI* p = m_PaintManager.FindControl(L"ErrorMessage"))
    {
        p->SetText(ConfdeskText(pszKey).c_str());
        p->SetVisible(true);
    }
}

// Starts one login try. The early returns leave the count of tries and the current notice as they
// were; an empty user name is allowed, an empty server or password is not.
void CMainFrameDlg::LoadLoginPage()
{
    if (m_pBtnMin)
        m_PaintManager.KillTimer(m_pBtnMin);
    if (m_strServer.empty() || m_strPassword.empty())
        return;
    const std::wstring address = ConfdeskLoginAddress(m_strServer, m_strUser, m_strPassword);
    if (address.empty())
    {
        // The log gets no address here, since the address contains the password.
        ConfdeskLog(L"CMainFrameDlg::LoadLoginPage the address is too long");
        return;
    }
    ++m_nLoginTries;
    // Hiding the page comes before the load, as OnLoadTimer takes a visible page as a sign that
    // loading has finished.
    Show(m_PaintManager.FindControl(L"webbrowser"), false);
    ShowNotice(CONFDESK_NOTICE_LOADING, L"STRING_LOADING");
    if (m_pBtnMin)
        m_PaintManager.SetTimer(m_pBtnMin, CONFDESK_TIMER_LOAD, CONFDESK_LOAD_MS);
    CControlUI* p = m_PaintManager.FindControl(L"webbrowser");
    // The interface is asked for as WbkWebkit, which differs from the class name WkeWebkit in
    // CreateControl; a mismatch ends in a null pointer and no load.
    if (auto* pWeb = p ? static_cast<CWkeWebkitUI*>(p->GetInterface(L"WbkWebkit")) : nullptr)
        pWeb->LoadUrl(address.c_str());
}

void CMainFrameDlg::OnLoadingFinished(const wchar_t* pszUrl)
{
    const std::wstring url = pszUrl ? pszUrl : L"";
    if (g_bConfdeskFirstPage)
    {
        ConfdeskLog(L"CMainFrameDlg::OnLoadingFinished %s", ConfdeskWithoutQuery(url).c_str());
        // Whether the login worked is read from the address that was reached, not from the page's
        // content. The comparison is case-sensitive.
        if (url.find(L"success") == std::wstring::npos)
        {
            // A site that never answers with success gets three tries, not an endless loop.
            if (m_nLoginTries < CONFDESK_LOGIN_TRIES)
                LoadLoginPage();
            else
            {
                if (m_pBtnMin)
                    m_PaintManager.KillTimer(m_pBtnMin);
                Show(m_PaintManager.FindControl(L"webbrowser"), false);
                ShowNotice(CONFDESK_NOTICE_CANNOT_LOAD, L"STRING_CANNOT_LOAD_RETRY");
            }
            return;
        }
        g_bConfdeskFirstPage = false;
    }
    // Reached by the accepted login page and by every later one. The timer has to stop before the
    // page is shown and the notice cleared.
    if (m_pBtnMin)
        m_PaintManager.KillTimer(m_pBtnMin);
    m_nNotice = CONFDESK_NOTICE_NONE;
    Show(m_PaintManager.FindControl(L"webbrowser"), true);
    Show(m_PaintManager.FindControl(L"ErrorMessage"), false);
}

// Works as a one-shot, as the timer is stopped first. The notice changes only while the page is
// hidden and still marked as loading, so a late timer does not overwrite a missing-right notice.
bool CMainFrameDlg::OnLoadTimer(TNotifyUI&)
{
    if (m_pBtnMin)
        m_PaintManager.KillTimer(m_pBtnMin);
    CControlUI* pWeb = m_PaintManager.FindControl(L"webbrowser");
    if (pWeb && !pWeb->IsVisible() && m_nNotice == CONFDESK_NOTICE_LOADING)
        ShowNotice(CONFDESK_NOTICE_CANNOT_LOAD, L"STRING_CANNOT_LOAD_RETRY");
    return true;
}

// A click on the link in the notice gives the user a full set of tries again.
bool CMainFrameDlg::OnReload(TNotifyUI&)
{
    m_nLoginTries = 0;
    LoadLoginPage();
    return true;
}

// Takes records from the accepted host window only. The text is copied, because the sender's data
// is valid only while the message is handled. Nothing is loaded here, so the host has to send its
// records before the login command.
void CMainFrameDlg::OnCopyData(HWND hSender, const COPYDATASTRUCT* pCds)
{
    if (!pCds || !m_hHost || hSender != m_hHost)
        return;
    const std::wstring text = ConfdeskRecordText(*pCds);
    switch (pCds->dwData)
    {
    case CONFDESK_DATA_SERVER_URL:
        m_strServer = text;
        ConfdeskLog(L"CMainFrameDlg::HandleMessage%s", text.c_str());
        break;
    case CONFDESK_DATA_USER_NAME:
        m_strUser = text;
        break;
    case CONFDESK_DATA_PASSWORD:
        m_strPassword = text;
        break;
    default:
        break;
    }
}

void CMainFrameDlg::OnCommand(WPARAM wParam)
{
    if (wParam == CONFDESK_CMD_LOGIN)
    {
        m_nLoginTries = 0;
        LoadLoginPage();
    }
    else if (wParam == CONFDESK_CMD_FRONT)
        BringToFront();
    else if (wParam == CONFDESK_CMD_NO_RIGHT)
    {
        // Otherwise the timer of a load still under way would go on running behind this notice.
        if (m_pBtnMin)
            m_PaintManager.KillTimer(m_pBtnMin);
        Show(m_PaintManager.FindControl(L"webbrowser"), false);
        ShowNotice(CONFDESK_NOTICE_NO_RIGHT, L"STRING_NO_RIGHT");
    }
}

// Windows limits which thread may change the foreground window. Joining the input of the thread
// that owns it for a moment lets the calls below take effect.
void CMainFrameDlg::BringToFront()
{
    HWND hForeground = ::GetForegroundWindow();
    const DWORD dwForeground = hForeground ? GetWindowThreadProcessId(hForeground, nullptr) : 0;
    const DWORD dwOwn = GetCurrentThreadId();
    // Skipped when there is no foreground window or it belongs to this thread, since a thread
    // cannot be attached to itself. The result decides whether to detach at the end.
    const bool bAttached = dwForeground && dwForeground != dwOwn && AttachThreadInput(dwOwn, dwForeground, TRUE);
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SetForegroundWindow(m_hWnd);
    ::SetFocus(m_hWnd);
    if (bAttached)
        AttachThreadInput(dwOwn, dwForeground, FALSE);
}

// Keeps exactly one of the two buttons visible, provided the layout has both.
void CMainFrameDlg::ShowSizeButtons(bool bZoomed)
{
    Show(m_pBtnMax, !bZoomed);
    Show(m_pBtnRestore, bZoomed);
}

bool CMainFrameDlg::OnBtnClose(TNotifyUI&)
{
    Close();
    return true;
}

bool CMainFrameDlg::OnBtnMin(TNotifyUI&)
{
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    return true;
}

// The buttons are not swapped here: the size change comes back as WM_SIZE, which covers maximising
// by other means as well.
bool CMainFrameDlg::OnBtnMax(TNotifyUI&)
{
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    if (CControlUI* p = m_PaintManager.FindControl(L"IDC_TITLE"))
        p->Invalidate();
    return true;
}

bool CMainFrameDlg::OnBtnRestore(TNotifyUI&)
{
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    return true;
}

LRESULT CMainFrameDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_COPYDATA:
        // Copied data and commands end here, whereas the size messages break out and go on to the
        // base class.
        OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return TRUE;
    case WM_CONFDESK_COMMAND:
        OnCommand(wParam);
        return 0;
    case WM_SIZE:
        // A minimised window matches neither case, so the buttons keep the state they had before.
        if (wParam == SIZE_MAXIMIZED)
            ShowSizeButtons(true);
        else if (wParam == SIZE_RESTORED)
            ShowSizeButtons(false);
        break;
    case WM_EXITSIZEMOVE:
        // Dragging can also change the maximised state, so the buttons are set again from the
        // window's real state once the move is over.
        if (!::IsIconic(m_hWnd))
            ShowSizeButtons(::IsZoomed(m_hWnd) != FALSE);
        break;
    default:
        break;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}
