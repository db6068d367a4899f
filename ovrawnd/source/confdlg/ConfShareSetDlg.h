#pragma once
#include "AppWindow.h"
#include "ControlUI.h"

class CMaskOptionUI;

namespace LumoraCore {
class CListUI;
}

// Draws one window icon, not owned, in a row of the share chooser.
class CIconControlUI : public LumoraCore::CControlUI
{
public:
    CIconControlUI() : m_hIcon(nullptr) {}
    LPCWSTR GetClass() const override { return L"IconControlUI"; }
    void SetIcon(HICON hIcon) { m_hIcon = hIcon; }
    HICON GetIcon() const { return m_hIcon; }
    void PaintStatusImage(HDC hDC) override;

private:
    HICON m_hIcon;
};

enum : UINT
{
    WM_SHARE_CONFIRM = 5265,
    SHARE_CONFIRM_OVER_RECEIVED = 1,
    SHARE_CONFIRM_ASK_MODE = 2,
};

// The share chooser: the desktop, with a live miniature, or one program's window; OK hands the choice to
// the video logic, which starts the dual stream.
class CConfShareSetDlg : public LumoraCore::CAppWindow
{
public:
    CConfShareSetDlg();
    ~CConfShareSetDlg() override;

    // Runs the chooser modally over the window; while one is open, brings that one to the front instead.
    static void Open(HWND hOwner);
    // Miniature of the desktop, then the windows' list.
    void Refresh();
    CMaskOptionUI* GetDeskOption() const { return m_pOptDesk; }
    LumoraCore::CListUI* GetAppList() const { return m_pListApp; }
    // The window OK would share now: the desktop's, a row's, or null with nothing chosen.
    HWND ChosenWnd() const;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

private:
    bool OnConfirm(LumoraCore::TNotifyUI& msg);
    bool OnCloseClick(LumoraCore::TNotifyUI& msg);
    LRESULT OnShareConfirmMsg(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMemberModelMsg(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void CaptureDesktop();
    void FillAppList();
    void ConfirmOverReceivedDual(HWND hTarget);
    void AskShareMode(HWND hTarget);
    void StartShare(HWND hTarget);
    void CloseChooser();
    // A Yes/No box owned by the chooser, in the member model's pop-up set while it is up.
    bool AskYesNo(const wchar_t* pszText, const wchar_t* pszTitleKey);
    void FreeMiniature();

    CMaskOptionUI* m_pOptDesk;
    LumoraCore::CListUI* m_pListApp;
    HDC m_hMemDC;
    HBITMAP m_hMiniature;
    HGDIOBJ m_hOldBitmap;
    LumoraCore::CControlUI* m_pLastRow;
};
