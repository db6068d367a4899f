#pragma once
// The first-start guide: four pages of new features, paged every 4.5 seconds
// or by the previous and next buttons, closed with the experience button of
// the last page or the close button (layout 1474).
#include "AppWindow.h"
#include "StdString.h"

class CVlStartDlg : public LumoraCore::CAppWindow
{
public:
    enum
    {
        PAGE_COUNT = 4,
        PAGE_TIMER_ID = 1001,
        PAGE_TIMER_MS = 4500,
        PAGE_SLOTS = 5,  // the fifth entry of each array is never shown
    };

    explicit CVlStartDlg(LumoraCore::STRINGorID layout = LumoraCore::STRINGorID(1474u));
    ~CVlStartDlg() override;
    // The program's own controls by their layout names.
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    int GetPage() const { return m_nPage; }
    // The photos and indicator images of the pages, then their texts.
    void LoadPageResources();
    void BuildPageTexts();
    const LumoraCore::CStdString& GetPhoto(int nPage) const { return m_strPhotos[nPage]; }
    const LumoraCore::CStdString& GetIndicator(int nPage) const { return m_strIndicators[nPage]; }
    const LumoraCore::CStdString& GetPageText(int nPage) const { return m_strPageTexts[nPage]; }
    // The rich text of a page in the current language.
    static LumoraCore::CStdString BuildPageText(int nPage);

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void Prepare() override {}
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    using CAppWindow::OnClose;

private:
    void ShowPage(int nPage);
    bool OnTimer(LumoraCore::TNotifyUI& msg);
    bool OnBtnPre(LumoraCore::TNotifyUI& msg);
    bool OnBtnNext(LumoraCore::TNotifyUI& msg);
    bool OnBtnExperience(LumoraCore::TNotifyUI& msg);

    int m_nPage;
    LumoraCore::CStdString m_strPhotos[PAGE_SLOTS];
    LumoraCore::CStdString m_strIndicators[PAGE_SLOTS];
    LumoraCore::CStdString m_strPageTexts[PAGE_SLOTS];
    LumoraCore::CControlUI* m_pBtnNext;
    LumoraCore::CControlUI* m_pBtnPre;
    LumoraCore::CControlUI* m_pBtnExperience;
    LumoraCore::CControlUI* m_pPhoto;
    LumoraCore::CControlUI* m_pIndicator;
    LumoraCore::CControlUI* m_pText;
    LumoraCore::CControlUI* m_pRoot;
};

// Shows the guide modally with no owner; the start-up adds WS_EX_TOOLWINDOW
// and WS_EX_TOPMOST. The modal result, or 0 when no window could be made or
// its layout is missing (an empty captionless window could not be closed).
UINT ShowStartGuide(DWORD dwExStyle, LumoraCore::STRINGorID layout = LumoraCore::STRINGorID(1474u));
// The main window's "menu_openguid": the guide as a tool window, kept in the
// open-dialog list while it is shown so that a log-out or quit closes it.
UINT ShowStartGuideListed(LumoraCore::STRINGorID layout = LumoraCore::STRINGorID(1474u));
