#pragma once
// What the settings windows edit, read and written through the middleware's
// configuration (login.ini, the user's config.ini) and the user's Run key.
// Saving goes through the two Save functions below and nowhere else.
#include <windows.h>

#include <string>
#include <vector>

class IMtcConfig;

// Before login: the access servers the login tries (the first one is used),
// the DNS server the login resolves names with and the H.323 proxy.
struct TServerSettings
{
    std::vector<std::wstring> vecServers;
    bool bUseDns = false;
    std::wstring strDns;
    bool bUseProxy = false;
    std::wstring strProxyAddr;
    std::wstring strProxyPort;
};

// The list holds at most this many servers; an ini value holds 63 characters.
enum
{
    SERVER_LIST_MAX = 10,
    SERVER_TEXT_MAX = 63,
};

// Each check gives the STRING_ key of what is wrong, or null when the text is good.
// A host name (letters, digits, hyphens, dotted labels) or a dotted IPv4 address.
const wchar_t* CheckServerAddress(const std::wstring& strText);
// A dotted IPv4 address, four numbers 0 to 255, none of 0.0.0.0 and 255.255.255.255.
const wchar_t* CheckIpv4Address(const std::wstring& strText);
// A decimal port 1 to 65535.
const wchar_t* CheckPort(const std::wstring& strText);
// The whole set as OK saves it: at least one server, each good and listed once,
// the DNS server and the proxy checked only while they are in use.
const wchar_t* CheckServerSettings(const TServerSettings& tSettings);

// The texts trimmed of blanks at both ends.
std::wstring TrimBlanks(const std::wstring& strText);

TServerSettings LoadServerSettings(IMtcConfig* pConfig);
// False when there is no configuration or the set does not pass CheckServerSettings.
bool SaveServerSettings(IMtcConfig* pConfig, const TServerSettings& tSettings);

// After login: the general, sound, tip and folder settings of the user.
struct TUserSettings
{
    bool bAutoStart = false;
    bool bAutoLogin = false;
    bool bFrontShow = false;
    std::wstring strLanguage;  // "chinese", "english" or "japanese"
    bool bRingChat = true, bRingCallIn = true, bRingCallOut = true, bRingOnline = true, bRingWarning = true;
    bool bTipMeeting = true, bTipQuit = true, bTipDiagnose = true, bTipFolder = true;
    std::wstring strRecvPath, strRecordPath, strSnapPath;
};

// The languages the program ships, in the order they are offered.
extern const wchar_t* const g_apszLanguages[3];

// A folder text the user may keep: an absolute path on a drive or share, of
// at most 200 characters, with no characters a path cannot hold.
const wchar_t* CheckFolder(const std::wstring& strPath);
// With the stored settings given, a folder kept as it was is not checked: the
// user is not held up by a value the program wrote.
const wchar_t* CheckUserSettings(const TUserSettings& tSettings, const TUserSettings* pStored = nullptr);

// The Run key's value that starts the program with Windows, for the program folder given.
std::wstring AutoStartCommand(const std::wstring& strProgramDir);

TUserSettings LoadUserSettings(IMtcConfig* pConfig, HKEY hRunKey);
// Writes what changed against the stored settings; false when there is no
// configuration or the set does not pass CheckUserSettings.
bool SaveUserSettings(IMtcConfig* pConfig, HKEY hRunKey, const std::wstring& strProgramDir, const TUserSettings& tSettings);

// After login: what the chat windows take from the user's own config.ini,
// the send key, the chat font and the size at which the chat records are
// backed up, the typing notice, and the switch to away after idle minutes.
struct TChatSettings
{
    bool bSendByEnter = true;
    bool bTypingNotify = true;
    bool bAwayWhenIdle = true;
    int nAwayMinutes = 5;
    std::wstring strFace;  // empty: the system's font
    int nFontSize = 12;
    bool bBold = false, bItalic = false, bUnderline = false;
    int nRecordLimitMb = 200;
};

enum
{
    CHAT_FONT_SIZE_MIN = 8,
    CHAT_FONT_SIZE_MAX = 36,
    CHAT_RECORD_LIMIT_MIN = 10,
    CHAT_RECORD_LIMIT_MAX = 2048,
    AWAY_MINUTES_MIN = 1,
    AWAY_MINUTES_MAX = 99,
    // What SaveChatSettings changed.
    CHAT_CHANGED_SEND = 1,
    CHAT_CHANGED_FONT = 2,
    CHAT_CHANGED_RECORD = 4,
    CHAT_CHANGED_TYPING = 8,
    CHAT_CHANGED_AWAY = 16,
};

// A whole number typed (the record limit in megabytes, the idle minutes); -1 when it is none.
int ParseWholeNumber(const std::wstring& strText);
const wchar_t* CheckChatSettings(const TChatSettings& t);
TChatSettings LoadChatSettings(const std::wstring& strUserIni);
// The idle minutes are checked only while the switch to away is on.
// Writes what changed and answers the CHAT_CHANGED_ bits; -1 when the set
// does not pass CheckChatSettings, there is no file to write or a write failed.
int SaveChatSettings(const std::wstring& strUserIni, const TChatSettings& t);

// After login: the program's global hot keys, kept in the user's own
// config.ini and registered on the main window: the newest message, the
// waiting call and the screen capture. A key is a virtual key with the
// hot-key control's modifier flags (HOTKEYF_); no virtual key is no hot key.
struct THotKey
{
    WORD wVk = 0;
    WORD wMods = 0;
    bool operator==(const THotKey& o) const { return wVk == o.wVk && wMods == o.wMods; }
    bool operator!=(const THotKey& o) const { return !(*this == o); }
};

enum
{
    HOTKEY_MESSAGE = 0,
    HOTKEY_CALL = 1,
    HOTKEY_CAPTURE = 2,
    HOTKEY_COUNT = 3,
};

struct THotKeySettings
{
    THotKey aKeys[HOTKEY_COUNT];
    bool bRemind = true;  // a notice when another program holds a key
};

// The id each key is registered with on the main window.
int HotKeyId(int nKey);
UINT HotKeyModifiers(WORD wMods);
// A key needs Ctrl or Alt, so that no plain typing is taken from other
// programs; two keys are never the same.
const wchar_t* CheckHotKeySettings(const THotKeySettings& t);
THotKeySettings LoadHotKeySettings(const std::wstring& strUserIni);
// Writes what changed with each changed key's registration state (0
// registered, 1 held by another program, 2 no key; below 0 left as stored); answers the changed keys
// as bits 1 << key, -1 when the set does not pass the check or a write failed.
int SaveHotKeySettings(const std::wstring& strUserIni, const THotKeySettings& t, const int anState[HOTKEY_COUNT]);
