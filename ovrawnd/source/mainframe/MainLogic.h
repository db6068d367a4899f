#pragma once
#include <windows.h>
#include <tlhelp32.h>

#include <vector>

#include "UICriticalSection.h"
#include "UIString.h"
#include "log/StandInLog.h"

class CMainFrameWnd;
class CMessageBoxDlg;
class CPopContainerDlg;
struct TAccountInfo;

// Callback types of the settings library.
enum EmConfigCallBackType
{
    em_FrontShow = 2,
    em_LeaveState = 3,
    em_OnlineUpdate = 4,
    em_SetLocalVideo = 5,
    em_ClearLocalVideo = 6,
    em_SnapgrabHotKey = 9,
    em_ReloadAccounts = 10,
    em_TypingNotify = 11,
    // The settings window changed what open chats use: the send key (value 1
    // Enter, 0 Ctrl+Enter), the chat font, and the size at which the chat
    // records are backed up (value in megabytes).
    em_SendMode = 12,
    em_ChatFont = 13,
    em_ChatRecordLimit = 14,
};

// Sounds of PlayNotifySound.
enum EmNotifySound
{
    SOUND_CHAT_MSG = 0,
    SOUND_GROUP_MSG = 1,
    SOUND_ONLINE = 2,
    SOUND_WARNING = 3,
    SOUND_SHAKE = 4,
};

// The failure record of a password or account change: the description,
// then the error id.
#pragma pack(push, 1)
struct TAccountUpdateFail
{
    char achDescription[256];
    uint32_t dwErrorId;
};
#pragma pack(pop)
static_assert(sizeof(TAccountUpdateFail) == 260, "TAccountUpdateFail layout");

// The application-wide logic object: created by start-up, deleted first by
// the shut-down. It keeps the main window and the tool windows for everyone
// who must reach them and serves what belongs to no single window.
class CMainLogic
{
public:
    CMainLogic();
    ~CMainLogic();

    void SetMainWnd(HWND hWnd) { m_hMainWnd = hWnd; }
    HWND GetMainWnd() const { return m_hMainWnd; }
    void SetMainFrame(CMainFrameWnd* pFrame) { m_pMainFrame = pFrame; }
    CMainFrameWnd* GetMainFrame() const { return m_pMainFrame; }
    HWND GetSettingsWnd() const { return m_hSettingsWnd; }
    HWND GetDiagnoseWnd() const { return m_hDiagnoseWnd; }
    void SetTrayIconId(WORD wId) { m_wTrayIconId = wId; }
    WORD GetTrayIconId() const { return m_wTrayIconId; }
    void SetSnapgrabStarted(int bStarted) { m_bSnapgrabStarted = bStarted; }
    int IsSnapgrabStarted() const { return m_bSnapgrabStarted; }
    void SetQuitForUpdate(int bQuit) { m_bQuitForUpdate = bQuit; }
    int IsQuitForUpdate() const { return m_bQuitForUpdate; }
    bool IsConfigWndVisible() const;
    bool IsDiagnoseWndVisible() const;
    void HideConfigWnd();
    void HideDiagnoseWnd();
    void HideStatisticWnd();
    CUIString GetUserPicDir() const { return m_strUserPicDir; }

    // Plays a notification sound; the result of PlaySoundW, 0 when nothing played.
    int PlayNotifySound(int nKind);
    void ShowConfigWnd();
    void InitConfigModule(int nPage);
    void ShowDiagnoseWnd();
    void ShowDiagnoseWndForDevice(int nPage);
    static void MsgConfigCallBackFunc(int nType, int* pnValue);
    static void MsgDiagnoseCallBackFunc(int nCode, int* pnValue);
    // The error box of a code; null when nothing is shown.
    HWND ShowErrorCodeTip(int nCode);
    // The one note box of the logic (OK only, titled STRING_TIP): a new one
    // closes the one before. With bAutoClose it closes after 10 seconds.
    HWND ShowTipMsgBox(const CUIString& strText, bool bAutoClose, HWND hOwner);
    void CloseTipMsgBox();
    HWND GetTipMsgBox() const { return IsWindow(m_hTipMsgBox) ? m_hTipMsgBox : nullptr; }
    HWND ShowAccountUpdateError(const TAccountUpdateFail* pFail);
    // True when the caller may go on quitting (bQuit) or logging off.
    bool ConfirmQuitInCall(bool bQuit);
    int LogOut();

    void MarkServerTimeRequest();
    void SetServerTime(uint32_t dwServerTime);
    uint32_t GetServerTime() const;

    // Called by the chat-record loader's thread.
    void QueueLoadedChat(const CUIString& strId);
    // Moves the loaded ids into the caller's list; the queue is left empty.
    void TakeLoadedChats(std::vector<CUIString>& vecOut);
    void ClearLoadedChats();

    int DetectSoft(int nKind);
    static CUIString FindDetectSoftName(const CUIString& strExe, const wchar_t* pszSection);
    // The found names and the tips of the last DetectSoft, for the pop-up.
    const std::vector<CUIString>& GetLastDetectTips() const { return m_vecLastDetectTips; }
    void Openconfdesk();
    void OpenCreateConfDlg();
    int GetMainWndWidth() const;

    // The notices above the tray. Each kind has its own container, made on
    // first use and rebuilt when its window has gone; the general one also
    // when the pop type changes.
    void ShowPopNotify(const CUIString& strText, const CUIString& strTitle, int nPopType, int nStayMs);
    void ShowUpdateTipPop(const CUIString& strText);
    void RefreshUpdateTipButtons();
    void ShowOnlineNotify(const struct TContactState& tState);
    void ShowNewMsgNotify(const CUIString& strId, bool bGroup);
    void ShowWndShakeNotify(const struct tagTImMemberInfo_Api& tContact);
    void ShowAddContactNotify(const struct tagTImMemberInfo_Api& tContact);
    void ShowMeetingNotify(const CUIString& strText, const CUIString& strTitle);
    void ShowLoginFailPop();
    void ShowDetectSoftTip(const CUIString& strText, const CUIString& strTitle, int nPageKind);
    void HideAllPops();
    // The container fields, in this order.
    enum EmPopSlot
    {
        POP_UPDATE_TIP = 0,
        POP_PRESENCE,
        POP_NEW_MSG,
        POP_WND_SHAKE,
        POP_MEETING,
        POP_ADD_CONTACT,
        POP_LOGIN_FAIL,
        POP_SOFT_TIP,
        POP_GENERAL,
        POP_SLOT_COUNT
    };
    CPopContainerDlg* GetPopContainer(int nSlot) const
    {
        return nSlot >= 0 && nSlot < POP_SLOT_COUNT ? m_apPopContainers[nSlot] : nullptr;
    }
    // A display name longer than 24 characters: its first 20 and "...",
    // never cutting a surrogate pair.
    static CUIString CutShowName(const CUIString& strName);
    // Puts the values in place of the format's "%s" in turn; the values are
    // never read as formats themselves.
    static CUIString FillText(const CUIString& strFormat, const CUIString& strFirst, const CUIString& strSecond = CUIString());
    // Every notice shown, newest last (at most 64).
    struct TPopNotice
    {
        CUIString strText;
        CUIString strTitle;
        int nPopType;
        int nStayMs;
    };
    const std::vector<TPopNotice>& GetPopNotices() const { return m_vecPopNotices; }
    void ClearPopNotices() { m_vecPopNotices.clear(); }

    // The per-user folders. The own account record comes from the contact
    // module; tests put another source in place (null: the module).
    static void SetSelfRecordSource(bool (*pfnSelf)(TAccountInfo* ptInfo));
    void CreateUserFolders();
    void CreateV4UserFolders();
    void InitUserPicDir();

    // The tip box last shown by ConfirmQuitInCall.
    static HWND GetQuitInCallTip() { return s_hQuitInCallTip; }

    // The clock the server time runs on and the running processes; tests
    // put others in place (null: the system's).
    static void SetTickSource(DWORD (*pfnTick)());
    static void SetProcessListSource(bool (*pfnList)(std::vector<PROCESSENTRY32W>& vecList));

private:
    CMainLogic(const CMainLogic&) = delete;
    CMainLogic& operator=(const CMainLogic&) = delete;

    HWND ShowErrorBox(const wchar_t* pszText);
    // The container of a slot, made or rebuilt as needed; the pop type is
    // the one the general container must have.
    CPopContainerDlg* GetPop(int nSlot, int nPopType);
    void KeepPopNotice(const CUIString& strText, const CUIString& strTitle, int nPopType, int nStayMs);

    CPopContainerDlg* m_apPopContainers[POP_SLOT_COUNT];
    HWND m_hMainWnd;
    HWND m_hSettingsWnd;
    HWND m_hDiagnoseWnd;
    CMainFrameWnd* m_pMainFrame;
    // The box frees itself when its window goes: only its window is kept.
    HWND m_hTipMsgBox;
    uint32_t m_dwServerTimeBase;
    uint32_t m_dwTickAtBase;
    uint32_t m_dwRequestTick;
    WORD m_wTrayIconId;
    CUIString m_strUserPicDir;
    int m_bSnapgrabStarted;
    mutable CUICriticalSection m_lock;
    std::vector<CUIString> m_vecLoadedChats;
    int m_bQuitForUpdate;
    std::vector<CUIString> m_vecLastDetectTips;
    std::vector<TPopNotice> m_vecPopNotices;

    static HWND s_hQuitInCallTip;
};
