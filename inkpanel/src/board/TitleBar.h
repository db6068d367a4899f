// The whiteboard window's title row: minimise, and maximise or restore by
// whichever of the two buttons shows.
#pragma once

#include <windows.h>
#include "NotifyUIImpl.h"

namespace LumoraCore
{
class CControlUI;
class CPaintManagerUI;
}  // namespace LumoraCore
class CWhiteboardDlg;

class CTitleBar : public LumoraCore::CNotifyUIImpl
{
public:
    CTitleBar();
    void Init(LumoraCore::CPaintManagerUI* pManager, CWhiteboardDlg* pDialog, LumoraCore::CControlUI* pTitle);
    void SetTitleText(const wchar_t* pszText);

private:
    bool OnBtnMin(LumoraCore::TNotifyUI& msg);
    bool OnBtnMaxOrRestore(LumoraCore::TNotifyUI& msg);
    LUMORA_DECLARE_MESSAGE_MAP()

    LumoraCore::CPaintManagerUI* m_pManager = nullptr;
    CWhiteboardDlg* m_pDialog = nullptr;
    HWND m_hDialog = nullptr;
    LumoraCore::CControlUI* m_pTitle = nullptr;
    LumoraCore::CControlUI* m_pConfName = nullptr;
    LumoraCore::CControlUI* m_pBtnMax = nullptr;
};
