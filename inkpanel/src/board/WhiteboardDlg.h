// The whiteboard's main window: the title row, the tab row and the drawing
// surface with its tool bar. It opens when the data conference is created or
// joined, follows the engine's messages, asks how to close (leave or end, and
// whether to save), and closes once the engine reports the conference over.
#pragma once

#include <memory>
#include <string>
#include "AppWindow.h"
#include "UIString.h"
#include "canvas/CanvasWnd.h"
#include "tabbar/HeaderBar.h"

class CTitleBar;

enum
{
    WM_WB_DIALOG_TO_FRONT = 29084,
    WB_DIALOG_WIDTH = 1080,
    WB_DIALOG_HEIGHT = 720,
    WB_CANVAS_TOP = 69,   // the title row and the tab row
};

class CWhiteboardDlg : public LumoraCore::CAppWindow, public IWbCanvasHost, public IWbTabBarHost
{
public:
    explicit CWhiteboardDlg(int bCreator);
    ~CWhiteboardDlg() override;

    // IWbCanvasHost, IWbTabBarHost
    HWND GetHostWnd() const override { return m_hWnd; }
    void ShowReqOperTip() override;
    bool SaveTabWithDialog(const CUIString& strTab) override;
    void AutoSaveTab(const CUIString& strTab) override;

    // Asks how to close and then leaves or ends the data conference; the window
    // stays until the engine reports it.
    void CloseSequence();
    // Saves every tab into a folder the user chooses: true when saved.
    bool SaveAllTabsWithFolder();
    // Saves the tabs into the save folder, with the notice that says where.
    void AutoSaveAllTabs();

    CCanvasWnd* GetCanvas() const { return m_pCanvas.get(); }
    CHeaderBar* GetHeaderBar() const { return m_pHeaderBar.get(); }
    const CUIString& GetSaveFolder() const { return m_strSaveFolder; }
    int IsCloseInProgress() const { return m_bCloseInProgress; }
    int IsClosedByConf() const { return m_bClosedByConf; }

protected:
    LPCWSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Init() override;
    void Prepare() override;
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    bool OnEngineMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void PlaceOnWorkArea();
    void HandImageStateTexts();
    void OnSized(WPARAM wParam);
    void OnConfOver();
    void OnDcsConfSvrDisconnectNtf();
    void EndReqOperWait();
    void OnApplyOperFail(WPARAM wParam, LPARAM lParam);
    void RefreshToolState();
    void ShowNotice(const wchar_t* pszKey);
    void ShowReqTip(bool bShow);
    int Ask(int nType, const std::wstring& strText);
    void SaveFailed();
    LUMORA_DECLARE_MESSAGE_MAP()

    std::unique_ptr<CTitleBar> m_pTitleBar;
    std::unique_ptr<CHeaderBar> m_pHeaderBar;
    std::unique_ptr<CCanvasWnd> m_pCanvas;
    LumoraCore::CControlUI* m_pProgress = nullptr;
    LumoraCore::CControlUI* m_pReqOperTip = nullptr;
    LumoraCore::CControlUI* m_pBtnMax = nullptr;
    LumoraCore::CControlUI* m_pBtnClose = nullptr;
    LumoraCore::CControlUI* m_pBtnRestore = nullptr;
    LumoraCore::CControlUI* m_pTitle = nullptr;
    LumoraCore::CControlUI* m_pHeadBar = nullptr;
    int m_bCreator;
    int m_bClosedByConf = 0;
    int m_bCloseInProgress = 0;
    CUIString m_strSaveFolder;
};

// The folder (any "/" made "\") and its missing parents; true when it exists afterwards.
bool WbEnsureFolder(const std::wstring& strFolder);
