#pragma once
// The launcher's message box (layout 1436): a title, a text and, by kind, OK
// alone (0), OK and Cancel (1) or Yes and No (4), in the launcher's language.
#include "AppWindow.h"
#include "StdString.h"

enum
{
    LAUNCHER_BOX_OK = 0,
    LAUNCHER_BOX_OK_CANCEL = 1,
    LAUNCHER_BOX_YES_NO = 4,
};

class CMessageBoxUI : public LumoraCore::CAppWindow
{
public:
    CMessageBoxUI(const wchar_t* pszTitle, const wchar_t* pszText, int nKind, int nLang);

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override { return L"CMessageBoxUI"; }
    void Init() override;

private:
    bool OnButton(LumoraCore::TNotifyUI& msg);

    LumoraCore::CStdString m_strTitle;
    LumoraCore::CStdString m_strText;
    int m_nKind;
    int m_nLang;
    LumoraCore::CControlUI* m_pOk = nullptr;
    LumoraCore::CControlUI* m_pCancel = nullptr;
};

// Creates the box at 0,0, centres it and shows it modally: IDOK, IDCANCEL,
// IDYES or IDNO; 0 when the window cannot be made.
int ShowMessageBox(const wchar_t* pszTitle, const wchar_t* pszText, int nKind, int nLang);
