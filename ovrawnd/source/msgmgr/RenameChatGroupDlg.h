#pragma once
// The small modal dialog in which a chat group gets a new name: it checks the
// name only; the rename itself goes to the middleware from the opener.
#include "AppWindow.h"
#include "UIString.h"

struct TRoomConfigNtf;
namespace LumoraCore {
class CEditUI;
}

class CRenameChatGroupDlg : public LumoraCore::CAppWindow
{
public:
    enum { MAX_NAME_CHARS = 21 };

    CRenameChatGroupDlg();

    void SetChatGroupName(const CUIString& strName) { m_strName = strName; }
    CUIString GetChatGroupName() const { return m_strName; }
    bool Notify(LumoraCore::TNotifyUI& msg) override;
    void OnOK();

    // Runs the dialog over the owner for the room and, when a new name was
    // accepted, sends the rename request. True when one was sent.
    static bool RenameChatGroup(HWND hOwner, const CUIString& strRoomId, const CUIString& strCurrentName);
    // The request the middleware reads: the name and the room id in UTF-8,
    // each cut between characters to fit its field.
    static void BuildRenameRequest(const CUIString& strRoomId, const CUIString& strName, TRoomConfigNtf* pReq);

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override { return L"CRenameChatGroupDlg"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Init() override;
    // The tip boxes and the end of the dialog; tests watch them.
    virtual void ShowTip(const wchar_t* pszKey);
    virtual void EndDialog(UINT nResult) { Close(nResult); }

private:
    bool OnClickClose(LumoraCore::TNotifyUI& msg);
    bool OnClickOK(LumoraCore::TNotifyUI& msg);

    LumoraCore::CEditUI* m_pEdit = nullptr;
    CUIString m_strName;
};
