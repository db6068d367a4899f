#pragma once
// The installer's own message box (layout 110): one button (kind 0), confirm
// and cancel (1), yes and no (2), retry and cancel without the close box (3).
#include "AppWindow.h"
#include "StdString.h"

class CMessageBoxDlg : public LumoraCore::CAppWindow
{
public:
    // The uninstaller carries the same box as its layout 134.
    explicit CMessageBoxDlg(UINT nLayout = 0);

    void SetText(const wchar_t* psz) { m_strText = psz ? psz : L""; }
    void SetTitle(const wchar_t* psz) { m_strTitle = psz ? psz : L""; }
    void SetOwner(HWND hOwner) { m_hOwner = hOwner; }
    void SetKind(int nKind) { m_nKind = nKind; }
    void SetButtonTexts(const wchar_t* pszOk, const wchar_t* pszCancel);
    void SetButtonsEnabled(bool bEnabled) { m_bButtonsEnabled = bEnabled; }
    // The language window's question sits below and right of its owner's centre.
    void SetOffset(int dx, int dy) { m_nOffsetX = dx, m_nOffsetY = dy; }

    // Creates the box over its owner (disabled meanwhile), runs it modally:
    // 1 for OK, 2 for Cancel or Close.
    int DoModal();

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override { return L"CMessageBoxDlg"; }
    void Init() override;
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    bool OnOk(LumoraCore::TNotifyUI& msg);

    LumoraCore::CStdString m_strText;
    LumoraCore::CStdString m_strTitle;
    LumoraCore::CStdString m_strOk;
    LumoraCore::CStdString m_strCancel;
    HWND m_hOwner = nullptr;
    int m_nKind = 1;
    bool m_bButtonsEnabled = true;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
};

// The box as the work object shows it: owner, kind, title and text.
int SetupMessageBox(HWND hOwner, int nKind, const wchar_t* pszTitle, const wchar_t* pszText);
