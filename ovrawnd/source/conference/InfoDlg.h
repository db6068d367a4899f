#pragma once
#include <windows.h>

#include <string>

// The notice window: the conference notice log, newest first, or a tip while the log is empty.
// Least form until its layout lands: a plain tool window with the tip, a read-only text and Close.
class CInfoDlg
{
public:
    // Brings the open window to the front, else opens one (parent the desktop) and registers it.
    static HWND Open();
    static CInfoDlg* GetOpen() { return s_pOpen; }
    HWND GetHWND() const { return m_hWnd; }
    std::wstring GetContentText() const;
    bool IsTipShown() const;
    void FillNotices();

private:
    CInfoDlg() = default;
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void ShowTip(bool bTip);

    static CInfoDlg* s_pOpen;
    HWND m_hWnd = nullptr;
    HWND m_hTip = nullptr;
    HWND m_hContent = nullptr;
    HWND m_hClose = nullptr;
};
