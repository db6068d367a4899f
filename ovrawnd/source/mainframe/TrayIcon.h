#pragma once
#include <shellapi.h>
#include <windows.h>

// The program's icon in the notification area. One per process, a
// function-local static; removed when the process ends or on request.
class CTrayIcon
{
public:
    static CTrayIcon& Instance();
    ~CTrayIcon();

    // Prepares the icon record for the window; true when it could be made.
    bool Create(HWND hWnd, UINT uCallbackMessage, const wchar_t* pszTip, HICON hIcon, UINT uId);
    void SetIconHandle(HICON hIcon);
    // Shows an icon resource of the program at the small-icon size.
    void SetIcon(WORD wResourceId);
    WORD GetIconResourceId() const { return m_wResourceId; }
    // Adds the icon to the notification area (or updates it); true on success.
    bool ShowIcon();
    void RemoveIcon();
    bool IsShown() const { return m_bShown; }
    UINT GetId() const { return m_nid.uID; }
    HWND GetWnd() const { return m_nid.hWnd; }
    // The login animation: timer 310 on the owner window, a frame each 200 ms.
    void StartFlash();
    void StopFlash();
    bool IsFlashing() const { return m_bFlashing; }
    // The process-wide frame counter, 0..10; a new animation goes on from it.
    static int GetFlashCounter();
    // The shell's callback: a double click brings the main window forward.
    LRESULT OnTrayNotification(WPARAM wParam, LPARAM lParam);

private:
    CTrayIcon();
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;
    static void CALLBACK OnFlashTimer(HWND hWnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);

    NOTIFYICONDATAW m_nid;
    bool m_bCreated;
    bool m_bShown;
    bool m_bFlashing;
    WORD m_wResourceId;
};
