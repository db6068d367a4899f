#pragma once
// The message manager: one window in which the user browses the stored records
// of every conversation the client knows, by contact, group, conference group,
// temporary session and system channel.
#include <windows.h>

#include <string>

#include "AppWindow.h"
#include "UIString.h"
#include "chat/FaceToolbarDlg.h"
#include "chatrecord/ChatRecordTypes.h"
#include "chatrecord/IMsgMgrView.h"
#include "msgmgr/MsgMgrLists.h"
#include "msgmgr/MsgMgrRecordSource.h"

namespace LumoraCore {
class CAnimCtrlUI;
class CButtonUI;
class CCalendarUI;
class CEditUI;
class CLabelUI;
class CMenuWnd;
class COptionUI;
class CRichEditUI;
class CTabLayoutUI;
}  // namespace LumoraCore
class CChatRecordRenderer;
class CMsgMgrListUpdates;
class CRichEditUINotify;

enum
{
    WM_MSGMGR_FILELINK_ERR = 5252,   // wParam 1 file, 2 folder
    MSGMGR_TIMER_TOOLBAR = 262,
    MSGMGR_TIMER_NUDGE = 315,
    MSGMGR_TIMER_LOCATE = 318,
    MSGMGR_TIMER_RETRY = 336,
};

// A system message's text as the pane shows it: a title and the lines below it.
struct TSystemMessageParts
{
    std::wstring strTitle;
    std::wstring strRest;
};
TSystemMessageParts SplitSystemMessage(const std::wstring& strText);

class CMsgMgrDlg : public LumoraCore::CAppWindow, public IFaceToolBarEvent, public IMsgMgrView
{
public:
    enum ETab { TAB_CONTACT = 0, TAB_GROUP = 1, TAB_CONF_GROUP = 2, TAB_TEMP_CHAT = 3, TAB_SYSTEM = 4 };

    CMsgMgrDlg(LumoraCore::STRINGorID skin, UINT nOpacity, bool bDeleteOnFinalMessage);
    ~CMsgMgrDlg() override;

    // The one window, made and shown on first use.
    static CMsgMgrDlg* Instance();
    // The window when one is open.
    static CMsgMgrDlg* Current() { return s_pInstance; }
    void ShowAndActivate();
    // Kinds: 0 a contact or temporary session, 1 a chat group or conference
    // group, 2 a conference group, 3 a temporary session.
    bool LocateItem(int nKind, const CUIString& strId);

    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;
    HWND GetHwnd() const { return m_hWnd; }

    CUIMsgMgrList* GetList(int nTab) const { return nTab >= 0 && nTab < 5 ? m_apLists[nTab] : nullptr; }
    int GetCurTab() const;
    CMsgMgrRecordSource& GetSource() { return m_source; }
    bool IsGroupTab() const;
    const CUIString& GetPicturePath() const { return m_strPicPath; }
    LumoraCore::CPaintManagerUI& GetPaintManager() { return m_PaintManager; }
    const TMsgMgrGroupHeaders& GetGroupHeaders() const { return m_headers; }

    void FillContactList();
    void FillGroupList();
    void FillConferenceGroupList();
    void FillTempChatList();
    void FillSystemList();
    void SwitchTab(int nTab);
    void ShowItem(CUIMsgMgrList* pList, const CUIString& strId);

    // The record pane.
    void AppendMessageRecord(const TChatRecordItem& item);
    void AppendTipRecord(const TChatRecordItem& item);
    void AppendSystemRecord(const TChatRecordItem& item, bool bFirst);
    LumoraCore::CMenuWnd* ShowContextMenu();
    bool OnMenuCommand(const CUIString& strItem);
    void ShowPictureToolbar();
    void OnFaceToolBarEvent(int nCommand) override;
    CFaceToolbarDlg* GetPictureToolbar() const { return m_pToolbar; }
    const RECT& GetHotRect() const { return m_rcHot; }
    // The day of the last system message drawn is shared by every page; a new program starts without one.
    static void ForgetSystemMessageDay();

    // Changes made elsewhere, followed in the filled lists.
    void InsertContactRow(const CUIString& strJid, const CUIString& strGroupSn, const CUIString& strName) override;
    bool RemoveContactRow(const CUIString& strJid, const CUIString& strGroupSn) override;
    void InsertTempChatRow(const CUIString& strJid, const CUIString& strName, bool bOutside) override;
    bool RemoveTempChatRow(const CUIString& strJid) override;
    void RenameContactRow(const CUIString& strJid, const CUIString& strName) override;
    void InsertContactGroupHeader(const CUIString& strSn, const CUIString& strName) override;
    void RemoveContactGroupHeader(const CUIString& strSn) override;
    void RenameContactGroupHeader(const CUIString& strSn, const CUIString& strName) override;
    void RedrawTempChatIcon(const char* pszJid) override;
    void InsertChatGroupRow(const CUIString& strRoomId, const CUIString& strName, bool bPersistent) override;
    void SetConfGroupRow(const CUIString& strRoomId, const CUIString& strName) override;
    void MoveGroupRowToExited(const CUIString& strRoomId, const CUIString& strName) override;
    void RenameChatGroupRow(const CUIString& strRoomId, const CUIString& strName) override;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override { return L"CMsgMgrDlg"; }
    void OnFinalMessage(HWND hWnd) override;
    void Init() override;
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // Asks the middleware for a temporary session's account; tests record it.
    virtual void RequestAccountInfo(const CUIString& strId);
    // The picture the mouse rests on in the pane; tests place one.
    virtual bool PictureUnderMouse(CUIString* pPath, long* pnId, RECT* prcScreen);

private:
    int FindItem(CUIMsgMgrList* pList, const CUIString& strId);
    bool TryLocate(int nTab, const CUIString& strId);
    void ShowPage();
    void UpdatePager();
    void RenderPage();
    void ShowTip(const wchar_t* pszKey);
    void OnTimer(UINT nId);
    void OnCalendarMonth(const SYSTEMTIME& stShown);
    void OnCalendarJump(const SYSTEMTIME& stDay);
    void SetText(LumoraCore::CControlUI* pControl, const wchar_t* pszText);
    void SetPageTexts(int nCur, int nCount);
    void HidePictureToolbar();
    void KeyDown(WPARAM wKey);
    bool PaneNotify(LumoraCore::TNotifyUI& msg);

    CUIMsgMgrList* m_apLists[5] = {};
    LumoraCore::CTabLayoutUI* m_pTab = nullptr;
    LumoraCore::CRichEditUI* m_pPane = nullptr;
    LumoraCore::CEditUI* m_pEditPage = nullptr;
    LumoraCore::CButtonUI* m_pBtnMax = nullptr;
    LumoraCore::CButtonUI* m_pBtnRestore = nullptr;
    LumoraCore::CButtonUI* m_apPageButtons[4] = {};
    LumoraCore::COptionUI* m_apOptions[5] = {};
    LumoraCore::CLabelUI* m_pPageCount = nullptr;
    LumoraCore::CLabelUI* m_pTip = nullptr;
    LumoraCore::CCalendarUI* m_pCalendar = nullptr;
    CMsgMgrRecordSource m_source;
    LOGFONTW m_lfHeader;
    int m_nLocatedRow = -1;
    CUIMsgMgrList* m_pLocatedList = nullptr;
    LumoraCore::CAnimCtrlUI* m_pWait = nullptr;
    CUIString m_strPicPath;
    CChatRecordRenderer* m_pRenderer = nullptr;
    bool m_bNudgeArmed = false;
    bool m_bKeepView = false;
    int m_nTargetRow = -1;
    int m_nTargetLine = -1;
    TMsgMgrGroupHeaders m_headers;
    CFaceToolbarDlg* m_pToolbar = nullptr;
    CRichEditUINotify* m_pClipboard = nullptr;
    RECT m_rcHot = {};
    CMsgMgrListUpdates* m_pUpdates = nullptr;

    static CMsgMgrDlg* s_pInstance;
};
