#pragma once
#include <windows.h>
#include <shellapi.h>

namespace LumoraCore {
class CPaintManagerUI;
}

// The program's icon in the notification area. One per process, a
// function-local static; removed by the exit sequence and once more at the end.
class CTrayIcon
{
public:
    static CTrayIcon& Instance();
    virtual ~CTrayIcon();

    // Fills the record and adds the icon; the shell's result. Refused (false)
    // on Windows before 4.0 or without a valid owner window.
    bool Create(HWND hWnd, UINT uCallbackMessage, const wchar_t* pszTip, HICON hIcon, UINT uId,
                LumoraCore::CPaintManagerUI* pManager = nullptr);
    bool SetIconHandle(HICON hIcon);
    // Shows an icon resource of the program at the small-icon size.
    void SetIcon(WORD wResourceId);
    WORD GetIconResourceId() const { return m_wResourceId; }
    HICON GetIconHandle() const { return m_nid.hIcon; }
    // Adds the icon again; true on success.
    bool ShowIcon();
    void RemoveIcon();
    bool IsShown() const { return m_bShown; }
    // False means the shell no longer has the icon.
    bool SetTooltipText(const wchar_t* pszTip);
    const wchar_t* GetTooltipText() const { return m_nid.szTip; }
    UINT GetId() const { return m_nid.uID; }
    HWND GetWnd() const { return m_nid.hWnd; }
    POINT GetLastMousePos() const { return m_ptLastMouse; }
    HWND GetLastMenuWnd() const { return m_hMenuWnd; }
    // The login animation: timer 310, a frame each 200 ms.
    void StartFlash();
    void StopFlash();
    bool IsFlashing() const { return m_bFlashing; }
    // The process-wide frame counter, 0..10; a new animation goes on from it.
    static int GetFlashCounter();
    // The shell's callback (icon id, mouse message).
    virtual LRESULT OnTrayNotification(WPARAM wParam, LPARAM lParam);

private:
    CTrayIcon();
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;
    static void CALLBACK OnFlashTimer(HWND hWnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);
    HWND TimerWnd() const;
    bool IsMenuOpen() const;
    void HideMsgBox();
    void ShowTrayMenu();
    void RestoreMainWindow();

    NOTIFYICONDATAW m_nid;
    POINT m_ptLastMouse;
    LumoraCore::CPaintManagerUI* m_pManager;
    HWND m_hMenuWnd;
    bool m_bCreated;
    bool m_bShown;
    bool m_bFlashing;
    WORD m_wResourceId;
};
