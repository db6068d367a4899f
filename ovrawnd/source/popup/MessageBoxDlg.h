#pragma once
#include "AppWindow.h"
#include "StdString.h"

// Results of the message box.
enum
{
    MSGBOX_RESULT_NONE = 0,     // closed by a WM_CLOSE that carried no result
    MSGBOX_RESULT_OK = 1,       // OK, Yes, OK_Center; a count-down ending in type 0
    MSGBOX_RESULT_CANCEL = 2,   // Cancel, No, the caption's close; a count-down ending in types 1 to 4
    MSGBOX_RESULT_WB_SAVE = 10,      // "Save" in type 3
    MSGBOX_RESULT_WB_SAVE_ALL = 11,  // "All save" in type 4
    MSGBOX_RESULT_WB_NOT_SAVE = 12,  // "Not save" in types 3 and 4
};

enum
{
    MSGBOX_SKIN = 1436,
    MSGBOX_TIMER_COUNTDOWN = 282,
};

// The message box of the program (layout 1436): a title, a text and, by
// button type, OK alone (0), OK and Cancel (1), Yes and No (2), the
// whiteboard's Save / Not save / Cancel (3) and All save / Not save /
// Cancel (4); any other type keeps the layout's three buttons. The window
// given as parent to Create is disabled while the box is up.
class CMessageBoxDlg : public LumoraCore::CAppWindow
{
public:
    explicit CMessageBoxDlg(bool bDeleteOnFinalMessage = false, UINT nSkin = MSGBOX_SKIN);
    ~CMessageBoxDlg() override;

    // Texts as shown (already translated); owner may be null.
    void SetMessage(LPCWSTR pszText, LPCWSTR pszTitle, HWND hOwner, int nButtonType);
    // Above 0: closes after that many seconds, showing what is left.
    void SetCountdown(UINT nSeconds);
    // The count-down runs without being shown.
    void SetAutoClose(bool bAutoClose) { m_bAutoClose = bAutoClose ? 1 : 0; }
    // Non-zero keeps the box out of the open-dialog list.
    void SetNotInDialogList(int bNotIn) { m_bNotInDialogList = bNotIn; }
    int GetButtonType() const { return m_nButtonType; }
    UINT GetCountdownLength() const { return m_nCountdown; }
    UINT GetElapsed() const { return m_nElapsed; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void Prepare() override {}
    void OnFinalMessage(HWND hWnd) override;
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    bool OnOk(LumoraCore::TNotifyUI& msg);
    bool OnOkCenter(LumoraCore::TNotifyUI& msg);
    bool OnCancel(LumoraCore::TNotifyUI& msg);
    bool OnTimer(LumoraCore::TNotifyUI& msg);
    void ShowButton(LumoraCore::CControlUI* pButton, LPCWSTR pszTextKey);
    void ShowCountdownText();
    void FitNote();
    void EnableParent();

    HWND m_hOwner;
    int m_nButtonType;
    LumoraCore::CStdString m_strText;
    LumoraCore::CStdString m_strTitle;
    UINT m_nCountdown;
    UINT m_nElapsed;
    BYTE m_bAutoClose;
    BYTE m_bShowCountdown;
    int m_bNotInDialogList;
    HWND m_hParent;
    LumoraCore::CControlUI* m_pRoot;
    LumoraCore::CControlUI* m_pTitle;
    LumoraCore::CControlUI* m_pClose;
    LumoraCore::CControlUI* m_pOk;
    LumoraCore::CControlUI* m_pOkCenter;
    LumoraCore::CControlUI* m_pCancel;
    LumoraCore::CControlUI* m_pNote;
    LumoraCore::CControlUI* m_pTimer;
};

// The start-up's boxes: the text of pszTextKey under the title STRING_TIP, OK
// only, no owner, centred, top-most, shown modally. Returns the result.
UINT ShowStartupBox(LPCWSTR pszTextKey);
