#pragma once
// The older platform's conference short-message window (layout 2281): the
// conversation, the input with its send row and send-mode menu, and in a
// multi-point conference the member list (rows of layout 2282). The close
// button only hides it; the object frees itself when its window is destroyed.
#include <windows.h>

#include <richedit.h>

#include <vector>

#include "AppWindow.h"
#include "DialogBuilder.h"
#include "UIString.h"
#include "VerAdeUiMsg.h"
#include "chatdlg/ChatMarkup.h"

namespace LumoraCore {
class CListUI;
class CMenuWnd;
class CRichEditUI;
}  // namespace LumoraCore

class CV4ChatDlgWnd : public LumoraCore::CAppWindow
{
public:
    // Characters one input may send, and the pieces' sizes with the prefix.
    static const int kMaxInputChars = 1260;
    static const int kP2PPieceChars = 84;
    static const int kMultiPieceChars = 42;
    static const int kMaxRecipients = 255;

    // Makes the window titled with STRING_SHORTMSG, without owner, centred; shown when bShow.
    static CV4ChatDlgWnd* Create(bool bShow);

    // A received message, named by the terminal it came from.
    void AppendMessage(const TConfShortMsg& tMsg);
    // The input goes out (the send button and the Enter rule); false when nothing was sent.
    bool SendInput();
    // The text in pieces, each with the own account's prefix; false when nothing was sent.
    bool SendMsg(const CUIString& strText, bool bP2P);
    // The pieces a text goes out as, the prefix not included; empty when the prefix leaves no room.
    static std::vector<std::wstring> SplitPieces(const std::wstring& strText, int nPieceChars);

    // The member list, its separator and the title by the call or conference now running.
    void ApplyConfMode();
    void RefreshMemberList();
    LumoraCore::CMenuWnd* ShowDisplayMenu(POINT pt);
    LumoraCore::CMenuWnd* ShowInputMenu(POINT pt);
    LumoraCore::CMenuWnd* ShowSendModeMenu();
    bool OnMenuCommand(const CUIString& strName);
    void PastePlainText();
    void UndoInput();
    void RedoInput();
    void SetSendByEnter(bool bByEnter);
    bool IsSendByEnter() const { return m_bSendByEnter; }

    // The last tip box shown over the window and its text.
    HWND GetLastTip() const { return m_hLastTip; }
    const CUIString& GetLastTipText() const { return m_strLastTip; }

    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Init() override;
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    CV4ChatDlgWnd();
    ~CV4ChatDlgWnd() override;

    bool OnMin(LumoraCore::TNotifyUI& msg);
    bool OnMax(LumoraCore::TNotifyUI& msg);
    bool OnRestore(LumoraCore::TNotifyUI& msg);
    bool OnSend(LumoraCore::TNotifyUI& msg);
    bool OnSendSet(LumoraCore::TNotifyUI& msg);
    bool OnKeyDown(WPARAM wParam);
    // Enter sends by the mode: plain Enter, or Ctrl+Enter.
    bool IsSendKey(bool bCtrl) const { return m_bSendByEnter != bCtrl; }
    void AppendPiece(const TConfShortMsg& tMsg, bool bOwn);
    CUIString SenderName(const TConfShortMsg& tMsg, bool bOwn) const;
    void ShowTip(const CUIString& strText);
    void InitFonts();
    void FitTitle();
    void SetInputText(const std::wstring& strText);

    LumoraCore::CControlUI* m_pMin = nullptr;
    LumoraCore::CControlUI* m_pMax = nullptr;
    LumoraCore::CControlUI* m_pClose = nullptr;
    LumoraCore::CControlUI* m_pRestore = nullptr;
    LumoraCore::CControlUI* m_pDlgTitle = nullptr;
    LumoraCore::CControlUI* m_pChatMemberList = nullptr;
    LumoraCore::CListUI* m_pMemberList = nullptr;
    LumoraCore::CControlUI* m_pMemberListHeader = nullptr;
    LumoraCore::CControlUI* m_pLeftRightSeperator = nullptr;
    LumoraCore::CRichEditUI* m_pChatDisplay = nullptr;
    LumoraCore::CRichEditUI* m_pChatEdit = nullptr;
    LumoraCore::CControlUI* m_pBtnSendSet = nullptr;
    LumoraCore::CDialogBuilder m_rowBuilder;
    CHARFORMAT2W m_cfHeader = {};
    CHARFORMAT2W m_cfContent = {};
    bool m_bSendByEnter = true;
    CChatInputHistory m_history;
    bool m_bApplying = false;
    CUIString m_strTitle;
    HWND m_hLastTip = nullptr;
    CUIString m_strLastTip;
};
