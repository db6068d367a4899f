#pragma once
#include "AppWindow.h"
#include "StdString.h"

// Results of the message box.
enum
{
    MSGBOX_RESULT_NONE = 0,    // closed by a WM_CLOSE that carried no result
    MSGBOX_RESULT_OK = 1,
    MSGBOX_RESULT_CANCEL = 2,  // Cancel, No or the caption's close button
};

// The message box of the program (layout 1436): a title, a text and, by button
// type, OK alone (0), OK and Cancel (1) or Yes and No (2).
class CMessageBoxDlg : public LumoraCore::CAppWindow
{
public:
    explicit CMessageBoxDlg(bool bDeleteOnFinalMessage = false);
    ~CMessageBoxDlg() override;

    // Texts as shown (already translated); owner may be null.
    void SetMessage(LPCWSTR pszText, LPCWSTR pszTitle, HWND hOwner, int nButtonType);
    int GetButtonType() const { return m_nButtonType; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void Prepare() override {}
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    using CAppWindow::OnClose;

private:
    bool OnOk(LumoraCore::TNotifyUI& msg);
    bool OnCancel(LumoraCore::TNotifyUI& msg);
    void ShowButton(LPCWSTR pszName, LPCWSTR pszTextKey);

    HWND m_hOwner = nullptr;
    int m_nButtonType = 1;
    LumoraCore::CStdString m_strText;
    LumoraCore::CStdString m_strTitle;
};

// The start-up's boxes: the text of pszTextKey under the title STRING_TIP, OK
// only, no owner, centred, top-most, shown modally. Returns the result.
UINT ShowStartupBox(LPCWSTR pszTextKey);
