#include "mainframe/TrayIcon.h"

#include <cwchar>

CTrayIcon& CTrayIcon::Instance()
{
    static CTrayIcon s_tray;
    return s_tray;
}

CTrayIcon::CTrayIcon() : m_nid(), m_bCreated(false), m_bShown(false) { m_nid.cbSize = sizeof(m_nid); }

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
