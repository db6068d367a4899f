#pragma once
#include <windows.h>

#include <vector>

#include "UIString.h"
#include "VerAdeUiMsg.h"

// The conference short-message window of the older platform. Least form until its layout lands: a
// plain window listing the received messages, each with its time stamp. Its close button only hides
// it; the object frees itself when its window is destroyed.
class CV4ChatDlgWnd
{
public:
    // Creates the window titled with STRING_SHORTMSG, centred; shown when bShow.
    static CV4ChatDlgWnd* Create(bool bShow);
    HWND GetHWND() const { return m_hWnd; }
    void AddRecvMsg(const TMtcShortMsg& tMsg);
    const std::vector<CUIString>& GetLines() const { return m_vtLines; }

private:
    CV4ChatDlgWnd() = default;
    ~CV4ChatDlgWnd() = default;
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
    HWND m_hList = nullptr;
    std::vector<CUIString> m_vtLines;
};
