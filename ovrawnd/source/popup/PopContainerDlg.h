#pragma once
#include <windows.h>

#include "UIString.h"

// The sliding pop-up container at the screen's lower right. Least form until its layout lands: a plain
// window with the text and, for the call-answer pages (pop types 1, 15, 16, 5, 14), an accept and a
// refuse button; pop type 10 is the system-message page. The pop type is set before Create.
class CPopContainerDlg
{
public:
    CPopContainerDlg() = default;
    virtual ~CPopContainerDlg();
    CPopContainerDlg(const CPopContainerDlg&) = delete;
    CPopContainerDlg& operator=(const CPopContainerDlg&) = delete;

    void SetPopType(int nPopType) { m_nPopType = nPopType; }
    int GetPopType() const { return m_nPopType; }
    bool Create();
    HWND GetHWND() const { return m_hWnd; }
    void SetTitle(const CUIString& strTitle);
    const CUIString& GetTitle() const { return m_strTitle; }
    // Kept for the next ShowPop as the stay time; 3000 ms when never set.
    void SetAutoCloseTime(UINT nMs) { m_nStayMs = nMs; }
    UINT GetAutoCloseTime() const { return m_nStayMs; }
    void ShowPop(const CUIString& strText, int nPopType);
    void HidePop();
    const CUIString& GetText() const { return m_strText; }
    bool IsCallAnswerPage() const;
    // The page's accept and refuse actions; each hides the container.
    void Accept();
    void Refuse();

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void Layout();

    HWND m_hWnd = nullptr;
    HWND m_hText = nullptr;
    HWND m_hAccept = nullptr;
    HWND m_hRefuse = nullptr;
    int m_nPopType = 0;
    UINT m_nStayMs = 3000;
    CUIString m_strTitle;
    CUIString m_strText;
};
