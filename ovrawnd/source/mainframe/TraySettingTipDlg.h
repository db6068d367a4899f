#pragma once
#include <vector>

#include "AppWindow.h"
#include "StdString.h"

namespace LumoraCore {
class CControlUI;
class COptionUI;
}

// The tip shown after a login when the system keeps the tray icon in the
// hidden part of the notification area (layout 1475): how to keep it in
// view, eight pictures shown in turn, and "Don't remind". Made on the heap;
// it frees itself when its window goes.
class CTraySettingTipDlg : public LumoraCore::CAppWindow
{
public:
    enum { PICTURE_TIMER_ID = 1, PICTURE_TIMER_MS = 1500 };

    CTraySettingTipDlg();
    // Made without owner, centred, shown and entered in the open-dialog
    // list; its window, or null.
    static HWND ShowNew();
    int GetPictureIndex() const { return m_nPicture; }
    const std::vector<LumoraCore::CStdString>& GetPictures() const { return m_vecPictures; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    bool OnClose(LumoraCore::TNotifyUI& msg) override;

private:
    bool OnBtnOk(LumoraCore::TNotifyUI& msg);
    bool OnPictureTimer(LumoraCore::TNotifyUI& msg);
    void ShowPicture();

    LumoraCore::CControlUI* m_pTxtDescription;
    LumoraCore::CControlUI* m_pLbPicture;
    LumoraCore::COptionUI* m_pCkNoTip;
    std::vector<LumoraCore::CStdString> m_vecPictures;
    int m_nPicture;
};
