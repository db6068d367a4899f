#pragma once
// The uninstaller's confirmation window (layout 135): Yes removes the
// installation, No closes.
#include "AppWindow.h"
#include "UnInstallProc.h"

#define IDR_REMOVER_XML_MSGBOX 134
#define IDR_REMOVER_XML 135
#define IDB_REMOVER_SHADOW 139

class CRemoverDlg : public LumoraCore::CAppWindow
{
public:
    explicit CRemoverDlg(CUnInstallProc& proc);
    ~CRemoverDlg() override;
    LUMORA_DECLARE_MESSAGE_MAP()
    LumoraCore::CPaintManagerUI& PaintManager() { return m_PaintManager; }

protected:
    LPCWSTR GetWindowClassName() const override { return L"CInstallerDlg"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Init() override;
    void OnFinalMessage(HWND hWnd) override;

private:
    bool OnYes(LumoraCore::TNotifyUI& msg);
    bool OnNo(LumoraCore::TNotifyUI& msg);
    CUnInstallProc& m_proc;
    bool m_bAnswered;  // Yes or No taken: the window only closes from here on
};

// The box of layout 134 in the uninstaller's language, topmost and modal.
int RemoverMessageBox(HWND hOwner, int nKind, const std::wstring& strTitle, const std::wstring& strText);
