#pragma once
// The language window (layout 111), shown before the wizard of a first
// installation.
#include "AppWindow.h"

namespace LumoraCore {
class CComboUI;
}

class CLangSelDlg : public LumoraCore::CAppWindow
{
public:
    CLangSelDlg();
    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override { return L"CLangSelDlg"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Init() override;
    bool OnClose(LumoraCore::TNotifyUI& msg) override;

private:
    void SetTexts();
    bool OnLangSelect(LumoraCore::TNotifyUI& msg);
    bool OnNext(LumoraCore::TNotifyUI& msg);
    bool m_bFilling = false;
};

// The wizard's and the language window's title: "Velmora 安装向导" and the like.
const wchar_t* SetupWindowTitle();
// The exit question over an owner; true when confirmed.
bool AskExit(HWND hOwner, bool bOffset);
