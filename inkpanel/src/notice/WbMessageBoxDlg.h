// The whiteboard's modal message box: eight types of buttons, from a plain OK
// to the save questions and the quit-or-end choice, and the result of the
// button pressed.
#pragma once

#include <string>
#include "AppWindow.h"

enum EWbBoxType
{
    WB_BOX_OK = 0,
    WB_BOX_OK_CANCEL = 1,
    WB_BOX_YES_NO = 2,
    WB_BOX_SAVE = 3,
    WB_BOX_SAVE_ALL = 4,
    WB_BOX_QUIT = 5,
    WB_BOX_QUIT_OR_END = 6,
    WB_BOX_END = 7,
};

enum EWbBoxResult
{
    WB_BOX_RESULT_OK = 1,
    WB_BOX_RESULT_CANCEL = 2,
    WB_BOX_RESULT_QUIT = 3,
    WB_BOX_RESULT_END = 4,
    WB_BOX_RESULT_SAVE = 5,
    WB_BOX_RESULT_SAVE_ALL = 6,
    WB_BOX_RESULT_NOT_SAVE = 7,
};

class CWbMessageBoxDlg : public LumoraCore::CAppWindow
{
public:
    CWbMessageBoxDlg();
    ~CWbMessageBoxDlg() override;

    // Makes the box over the owner, fills it, runs it modally: the result of the button pressed.
    static int Run(const std::wstring& strTitle, const std::wstring& strText, int nType, HWND hOwner);

    void SetType(int nType);
    int GetType() const { return m_nType; }
    int ResultOf(const wchar_t* pszButton) const;

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    bool OnClose(LumoraCore::TNotifyUI& msg) override;

private:
    bool OnButton(LumoraCore::TNotifyUI& msg);
    bool OnBtnClose(LumoraCore::TNotifyUI& msg);
    LUMORA_DECLARE_MESSAGE_MAP()

    int m_nType = WB_BOX_QUIT;
};
