#include "mainframe/TrayIcon.h"

#include <cwchar>

namespace {
const UINT_PTR kTrayFlashTimer = 310;
const UINT kTrayFlashMs = 200;
// The frames of the login animation; 618 and 622 are no frames.
const WORD kTrayFlashFrames[] = {617, 619, 620, 621, 623, 624, 625, 626, 627, 628};
int g_nTrayFlashCounter = 0;
}  // namespace

CTrayIcon& CTrayIcon::Instance()
{
    static CTrayIcon s_tray;
    return s_tray;
}

CTrayIcon::CTrayIcon() : m_nid(), m_bCreated(false), m_bShown(false), m_bFlashing(false), m_wResourceId(0)
{
    m_nid.cbSize = sizeof(m_nid);
}

CTrayIcon::~CTrayIcon() { RemoveIcon(); }

bool CTrayIcon::Create(HWND hWnd, UINT uCallbackMessage, const wchar_t* pszTip, HICON hIcon, UINT uId)
{
    if (!IsWindow(hWnd))
        return false;
    // A re-created shell lost the old icon; the record is made anew.
    m_nid = NOTIFYICONDATAW();
    m_nid.cbSize = sizeof(m_nid);
    m_nid.hWnd = hWnd;
    m_nid.uID = uId;
    m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_nid.uCallbackMessage = uCallbackMessage;
    m_nid.hIcon = hIcon;
    if (pszTip)
        wcsncpy(m_nid.szTip, pszTip, sizeof(m_nid.szTip) / sizeof(m_nid.szTip[0]) - 1);
    m_bCreated = true;
    m_bShown = false;
    return true;
}

void CTrayIcon::SetIconHandle(HICON hIcon)
{
    m_nid.hIcon = hIcon;
    if (m_bShown)
        Shell_NotifyIconW(NIM_MODIFY, &m_nid);
}

void CTrayIcon::SetIcon(WORD wResourceId)
{
    m_wResourceId = wResourceId;
    HICON hIcon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(wResourceId), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                LR_SHARED));
    SetIconHandle(hIcon);
}

void CTrayIcon::StartFlash()
{
    if (!IsWindow(m_nid.hWnd))
        return;
    m_bFlashing = SetTimer(m_nid.hWnd, kTrayFlashTimer, kTrayFlashMs, &CTrayIcon::OnFlashTimer) != 0;
}

void CTrayIcon::StopFlash()
{
    if (m_bFlashing && IsWindow(m_nid.hWnd))
        KillTimer(m_nid.hWnd, kTrayFlashTimer);
    m_bFlashing = false;
}

int CTrayIcon::GetFlashCounter() { return g_nTrayFlashCounter; }

void CALLBACK CTrayIcon::OnFlashTimer(HWND, UINT, UINT_PTR, DWORD)
{
    // The tenth tick shows nothing new: the last frame stays for two ticks.
    if (g_nTrayFlashCounter >= 10)
    {
        g_nTrayFlashCounter = 0;
        return;
    }
    Instance().SetIcon(kTrayFlashFrames[g_nTrayFlashCounter]);
    ++g_nTrayFlashCounter;
}

bool CTrayIcon::ShowIcon()
{
    if (!m_bCreated)
        return false;
    if (m_bShown && Shell_NotifyIconW(NIM_MODIFY, &m_nid))
        return true;
    m_bShown = Shell_NotifyIconW(NIM_ADD, &m_nid) != FALSE;
    return m_bShown;
}

void CTrayIcon::RemoveIcon()
{
    StopFlash();
    if (m_bShown)
        Shell_NotifyIconW(NIM_DELETE, &m_nid);
    m_bShown = false;
}

LRESULT CTrayIcon::OnTrayNotification(WPARAM wParam, LPARAM lParam)
{
    if (!m_bCreated || wParam != m_nid.uID)
        return 0;
    if (LOWORD(lParam) == WM_LBUTTONDBLCLK && IsWindow(m_nid.hWnd))
    {
        ShowWindow(m_nid.hWnd, SW_SHOW);
        SetForegroundWindow(m_nid.hWnd);
    }
    return 0;
}
