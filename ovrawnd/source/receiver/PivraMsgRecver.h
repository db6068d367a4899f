#pragma once
#include <string>

#include "AppWindow.h"
#include "UIString.h"
#include "app/ConsoleCommands.h"

// Notifications of kind 6: the account validation at the access server, the
// platform account token, password change and reset, and the meeting notices.
#ifndef MTC_UI_CREATE_MEETING_NOTIFY
#define MTC_UI_CREATE_MEETING_NOTIFY           12080
#define MTC_UI_LIST_NOTIFYS_BY_MAX_ACK         12081
#define MTC_UI_GET_PLATFORM_ACCOUNT_TOKEN_NACK 12285
#define MTC_UI_VALID_ACCOUNT_ACK               12287
#define MTC_UI_VALID_ACCOUNT_NACK              12288
#define MTC_UI_MODIFY_PWD_ACK                  12309
#define MTC_UI_MODIFY_PWD_NACK                 12310
#define MTC_UI_FIND_PWD_ACK                    12311
#define MTC_UI_FIND_PWD_NACK                   12312
#define MTC_UI_GET_REGULAR_CONF_INFO_ACK       12320
#define MTC_UI_GET_NOTIFY_BY_ID_ACK            12321
#define MTC_UI_GET_MEETING_INFO_ACK            12322
#define MTC_UI_GET_ROOM_INFO_ACK               12323
#define MTC_UI_GET_PARTICIPANTS_ACK            12324
#define MTC_UI_DEFAULT_MEETING_SHOW            12325
#endif

// Hidden window, the platform-account and meeting receiver (kind 6). One instance, created on first use from the empty
// layout; it deletes itself when its window ends. On the newer platform the account validation is where the login
// turns into a working client: user folders, settings files, devices, face windows and the meeting program's address.
class CPivraMsgRecver : public LumoraCore::CAppWindow
{
public:
    static CPivraMsgRecver* Instance();
    // Destroys the window (which frees the object) or frees a window-less object.
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    // The face windows of the account a login validated, made once the main
    // panel has taken over: a login does not wait for them (40 ms), and a chat
    // pane that opens first makes its own.
    static void PrepareFaceWindowsIfPending();
    // The same from posted messages, the picker then the recent faces (each
    // 15 to 70 ms), so that the main panel's taking over does not wait for
    // them; a use of either before makes both at once.
    static void QueueFaceWindows();
    // Records a handled notification while its category's print switch is on.
    static void PrintMsg(const char* pszName) { PrintRecvMsg(pszName, RECV_MSG_PIVRA); }
    ~CPivraMsgRecver() override;

    LUMORA_DECLARE_MESSAGE_MAP()

    // Rewrites an ini file as UTF-16 LE with its byte-order mark: the text is read by its own mark (UTF-8 with one,
    // else GBK, or the local code page when the bytes are not GBK), written to a new file that then replaces the old one, so a failure leaves the old
    // file whole. True only when it rewrote the file; a file already in UTF-16 LE is left alone.
    static bool ConvertIniToUnicode(const CUIString& strPath);
    // Empties the Windows DNS resolver cache; true when the call was made.
    static bool FlushDnsCache();
    // A user ini file after the validation: converted when it exists, its sections kept in every UI language,
    // else created empty in UTF-16 LE. True when it was rewritten.
    static bool PrepareUserIni(const CUIString& strPath, unsigned short wUiLanguage, const wchar_t* pszSection,
                               const wchar_t* pszSection2);
    // The meeting program's base address: "http://", the dotted address (network byte order) or else the host
    // name, and ":" with the port when there is one.
    static std::wstring MeetingServerUrl(const char* pszHost, size_t nHostMax, uint32_t dwIp, int nPort);

    // Tests put other sources in place (null: the system's UI language, the dnsapi.dll call).
    static void SetUiLanguageSource(unsigned short (*pfnLanguage)());
    static void SetDnsFlushSource(bool (*pfnFlush)());
    // The find-password dialog's result display (text, success); null: nobody shows it.
    static void SetFindPwdResultSink(void (*pfnShow)(const wchar_t* pszText, bool bSuccess));

    // The device set-up that follows each validation; runs on the UI thread.
    static void RunDeviceSetup();

    // A participant's reply, built over three notices: the reply text with the subject's place, then the subject,
    // then the participant's name shows it.
    CUIString m_strReply;
    char m_achReplyId[68] = {};

private:
    CPivraMsgRecver();
    static CPivraMsgRecver* s_pInstance;
    static bool s_bFacesPending;
    static bool s_bRecentPending;
    static void PreparePickerIfPending();
    static void PrepareRecentIfPending();
    LRESULT OnPrepareFaces(WPARAM wParam, LPARAM lParam, bool& bHandled);

    LRESULT OnCreateMeetingNotify(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnListNotifysByMax(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnTokenNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnValidAccountAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnValidAccountNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnModifyPwdAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnModifyPwdNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnFindPwdAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnFindPwdNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnRegularConfInfo(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnNotifyById(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMeetingInfo(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnRoomInfo(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnParticipants(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDefaultMeetingShow(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDeviceSetup(WPARAM wParam, LPARAM lParam, bool& bHandled);
    // The meeting pop-up and the message manager's system messages; an empty text takes the default with bDefault.
    static void ShowMeetingText(CUIString strText, bool bDefault);
    static bool IsOwnMail(const char* pszMail, size_t nWidth);
    static bool IsOwnId(const char* pszId, size_t nWidth);
};

extern "C" {
__declspec(dllexport) void enablemeeting();
__declspec(dllexport) void enablecalltel();
}
