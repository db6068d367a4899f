#pragma once
// The update window (layout 1569): the three steps of an update (version
// check, download, install), the pages of each, and the middleware's update
// notifications as notify-window kind 8. The main window makes it once,
// hidden; closing only hides it and resets the upgrade module.
#include "AppWindow.h"
#include "UIString.h"
#include "mainframe/MainFrameMsg.h"

namespace LumoraCore {
class CControlUI;
class CRichEditUI;
class CProgressUI;
class CButtonUI;
}  // namespace LumoraCore
class CAnimatedImage;

class CUpdateMainDlg : public LumoraCore::CAppWindow
{
public:
    CUpdateMainDlg();
    ~CUpdateMainDlg() override;

    LUMORA_DECLARE_MESSAGE_MAP()

    // Creates the window hidden, as the main window does at its start.
    HWND CreateHidden();
    // Before every check: centred on the work area, page 0, step 0; shown
    // unless an automatic check runs.
    void StartCheckVersion();

    int GetPage() const { return m_nPage; }
    int GetStep() const { return m_nStep; }
    const CUIString& GetNewVersion() const { return m_strNewVersion; }
    bool IsAnimating() const { return m_pGifAnimator != nullptr; }
    CAnimatedImage* GetAnimator() const { return m_pGifAnimator; }

protected:
    LPCWSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Init() override;
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    using CAppWindow::OnClose;

private:
    bool OnBtnMin(LumoraCore::TNotifyUI& msg);
    bool OnBtnOk(LumoraCore::TNotifyUI& msg);
    bool OnBtnCancel(LumoraCore::TNotifyUI& msg);
    bool OpenWebSite(LumoraCore::TNotifyUI& msg);

    LRESULT OnSusAddrFail(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSusConnectFail(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSusDisconnected(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSusNewVersion(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSusNoNewVersion(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnUpdLoadFileScheduleNtf(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnUpdLoadFileAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSusDownloadFail(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnTimer(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnScrollTop(WPARAM wParam, LPARAM lParam, bool& bHandled);

    void ShowStep(int nStep);
    void ShowPage(int nPage);
    void SetStepPicture(LPCWSTR pszControl, LPCWSTR pszImage, int nFrame);
    void PlayBusy(LumoraCore::CControlUI* pPlace);
    void SetCheckText(LPCWSTR pszText);
    void SetDownText(LPCWSTR pszText);
    void SetButtonText(LumoraCore::CButtonUI* pButton, LPCWSTR pszKey);
    void ShowCloseButton();
    void ShowDownloadFailure(LPCWSTR pszText);

    LumoraCore::CControlUI* m_pAlreadyLatestVer;
    LumoraCore::CControlUI* m_pPicFlags;
    LumoraCore::CControlUI* m_pVersionCheckFlag;
    LumoraCore::CControlUI* m_pVersionCheckGifCtrl;
    LumoraCore::CControlUI* m_pDownLoadFlag;
    LumoraCore::CControlUI* m_pDownLoadGifCtrl;
    LumoraCore::CControlUI* m_pInstallFlag;
    CAnimatedImage* m_pGifAnimator;
    LumoraCore::CControlUI* m_pCheckVersion;
    LumoraCore::CRichEditUI* m_pREditVerDesc;
    LumoraCore::CControlUI* m_pDownLoad;
    LumoraCore::CProgressUI* m_pPrgDownLoad;
    LumoraCore::CControlUI* m_pLbDownNote;
    LumoraCore::CControlUI* m_pLoadComplete;
    LumoraCore::CButtonUI* m_pBtnOk;
    LumoraCore::CButtonUI* m_pBtnCancel;
    int m_nPage;
    CUIString m_strNewVersion;
    int m_nStep;
    bool m_bInstallStarted;  // the unpacker runs: the program is on its way out
};
