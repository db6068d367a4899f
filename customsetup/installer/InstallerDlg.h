/*
 * Declares a window that holds its four page objects by value, so the pages live exactly as long
 * as the window. Each page takes the paint manager, the window and its own layout control through
 * Init. The folder page and the installing page declare message maps of their own, while the first
 * and last pages declare nothing beyond Init. The window declares the close, minimise, previous
 * and next handlers and tracks the current page by number.
 */
#pragma once
// The installation wizard (layout 112) and its four pages: welcome, the
// installation folder, installing, finish.
#include <string>

#include "AppWindow.h"
#include "NotifyUIImpl.h"

// The pages take a pointer to the window and the window holds the pages by value, so its name has
// to be known before they are declared.
class CInstallerDlg;

class CWelcomeImpl : public LumoraCore::CNotifyUIImpl
{
public:
    void Init(LumoraCore::CPaintManagerUI* pManager, CInstallerDlg* pDlg, LumoraCore::CControlUI* pLayout);
};

class CPathSelImpl : public LumoraCore::CNotifyUIImpl
{
public:
    void Init(LumoraCore::CPaintManagerUI* pManager, CInstallerDlg* pDlg, LumoraCore::CControlUI* pLayout);
    LUMORA_DECLARE_MESSAGE_MAP()

    // 0 good, 1 invalid folder, 2 not enough space.
    int CheckFolder();
    void UpdateSpace();
    void SetFolder(const std::wstring& strFolder, bool bIntoEdit);
    // A reference to the page's own string, which changes with it; copy it to keep the present
    // value.
    const std::wstring& Folder() const { return m_strFolder; }
    // Gives the stored result without checking the folder again; it starts at 0.
    int Status() const { return m_nStatus; }
    bool m_bFilledOnce = false;

    // The browse rule: a trailing "\" and, unless the path names the
    // product already, "Velmora\"; empty when the result would not fit.
    static std::wstring BrowseResult(const std::wstring& strChosen);

private:
    bool OnBrowse(LumoraCore::TNotifyUI& msg);
    bool OnTextChanged(LumoraCore::TNotifyUI& msg);
    LumoraCore::CPaintManagerUI* m_pManager = nullptr;
    CInstallerDlg* m_pDlg = nullptr;
    LumoraCore::CControlUI* m_pEdit = nullptr;
    LumoraCore::CControlUI* m_pSpace = nullptr;
    std::wstring m_strDefault;
    std::wstring m_strFolder;
    int m_nStatus = 0;
    bool m_bSetting = false;
};

class CInstallingImpl : public LumoraCore::CNotifyUIImpl
{
public:
    void Init(LumoraCore::CPaintManagerUI* pManager, CInstallerDlg* pDlg, LumoraCore::CControlUI* pLayout);
    LUMORA_DECLARE_MESSAGE_MAP()
    int Progress() const { return m_nProgress; }

private:
    bool OnTimer(LumoraCore::TNotifyUI& msg);
    LRESULT OnProgress(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnStatus(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LumoraCore::CControlUI* m_pPic = nullptr;
    LumoraCore::CControlUI* m_pText = nullptr;
    LumoraCore::CControlUI* m_pProgress = nullptr;
    int m_nProgress = 0;
    int m_nPicture = 0;
    int m_anPictures[4] = {};
};

class CFinishImpl : public LumoraCore::CNotifyUIImpl
{
public:
    void Init(LumoraCore::CPaintManagerUI* pManager, CInstallerDlg* pDlg, LumoraCore::CControlUI* pLayout);
};

class CInstallerDlg : public LumoraCore::CAppWindow
{
public:
    CInstallerDlg();
    ~CInstallerDlg() override;
    LUMORA_DECLARE_MESSAGE_MAP()

    int CurrentPage() const { return m_nPage; }
    void ShowPage(int nPage);
    void PreviousPage();
    void NextPage();
    // Hands out the live page, not a copy, so changes made through it reach the window.
    CPathSelImpl& PathPage() { return m_pathSel; }
    int m_bRestartAccepted = 0;

protected:
    // SetupMessageBox compares the owner's class name with "CLangSelDlg"; with this name a box
    // over the wizard stays centred.
    LPCWSTR GetWindowClassName() const override { return L"CInstallerDlg"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Init() override;
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    bool OnMin(LumoraCore::TNotifyUI& msg);
    bool OnPrevious(LumoraCore::TNotifyUI& msg);
    bool OnNext(LumoraCore::TNotifyUI& msg);
    LRESULT OnInstallComplete(WPARAM wParam, LPARAM lParam, bool& bHandled);
    bool IsSelected(const wchar_t* pszName);

    CWelcomeImpl m_welcome;
    CPathSelImpl m_pathSel;
    CInstallingImpl m_installing;
    CFinishImpl m_finish;
    LumoraCore::CControlUI* m_apLayouts[4] = {};
    // Starts at 1, whereas the valid indexes of m_apLayouts are 0 to 3, so mind the base before
    // using it as an index.
    int m_nPage = 1;
    int m_bMoveAnswer = 0;
    int m_nInstalledMajor = 0;
};
