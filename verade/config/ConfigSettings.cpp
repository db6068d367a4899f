// The configuration module's settings in login.ini, the data folder's
// config.ini and the per-user config.ini.
#include "Config.h"

#include <climits>
#include <cstring>
#include <cwchar>

#include "ConfigFiles.h"
#include "ConfigLog.h"
#include "InstallDefaults.h"
#include "LegacyIni.h"
#include "ModulePath.h"
#include "ProfileIni.h"
#include "SharedIni.h"
#include "VerAde.h"
#include "ZqvMtCfgApi.h"
#include "core/StateMachine.h"
#include "system/LogoBitmap.h"

namespace
{
// The access servers written when the server lists are seeded, unless the
// installation names its own.
const wchar_t kDefaultServerAddr[] = L"aps.velmora.com";
// An address of the documentation range: an installation sets its own.
const wchar_t kSecondServerAddr[] = L"192.0.2.18";

CUIString DefaultServerAddr()
{
    // The installation's own entry comes first; the built-in name is the fallback handed to the
    // lookup.
    return GetInstallDefault(L"AccessServer", kDefaultServerAddr);
}

// Lengths in characters passed to the profile reader for texts. A setting that needs longer values
// must use a larger one of these.
const int kShortText = 64;
const int kPathText = 260;
const int kAutoMsgText = 256;
const int kOnlineNotifyText = 132;

bool PathExists(const wchar_t* pszPath)
{
    // True for files as well as folders, since just the existence of attributes is tested. Null
    // and empty paths are refused before the system is asked.
    return pszPath && *pszPath && GetFileAttributesW(pszPath) != INVALID_FILE_ATTRIBUTES;
}

CUIString IndexedKey(const wchar_t* pszPrefix, int nIndex)
{
    CUIString strKey;
    // The index is written without padding: prefix "Msg" and index 3 give "Msg3". Readers, writers
    // and the clean-up below build their names here, so they agree on the form.
    strKey.Format(L"%s%d", pszPrefix, nIndex);
    return strKey;
}

// Indices of the keys "<prefix><n>" present in a section.
std::vector<int> FindIndexedKeys(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszPrefix)
{
    std::vector<int> vecIndex;
    // Has to come before the first read, because the loop below reads the file directly with the
    // system call.
    ConvertLegacyIniOnce(pszFile);
    std::vector<wchar_t> buf(8192);
    for (;;)
    {
        // A null key name makes Windows return the names of all keys in the section, each ended by
        // a zero and the list by another.
        DWORD dwLen = GetPrivateProfileStringW(pszSection, nullptr, L"", buf.data(),
                                               static_cast<DWORD>(buf.size()), pszFile);
        // For a list that does not fit, the call returns the buffer size less 2, so dwLen + 2
        // equal to the size means that names may be missing. The buffer then grows fourfold, from
        // 8192 to 32768 and on; a size of 1048576 or more ends the attempts with what was read.
        if (dwLen + 2 < buf.size() || buf.size() >= (1u << 20))
            break;
        buf.assign(buf.size() * 4, 0);
    }
    size_t nPrefix = wcslen(pszPrefix);
    for (const wchar_t* p = buf.data(); *p; p += wcslen(p) + 1)
    {
        // Compared without regard to case, as Windows treats key names in ini files.
        if (_wcsnicmp(p, pszPrefix, nPrefix) != 0)
            continue;
        int nIndex = 0;
        const wchar_t* pszDigits = p + nPrefix;
        // The first character after the prefix must be a digit, so names that continue with a
        // letter, a sign or nothing are passed over before ParseInt sees them. For prefix "Msg",
        // "Msg12" gives 12 and "MsgTip" gives nothing.
        if (*pszDigits >= L'0' && *pszDigits <= L'9' && CProfileIni::ParseInt(pszDigits, &nIndex) && nIndex >= 0)
            vecIndex.push_back(nIndex);
    }
    return vecIndex;
}
}

// ---- files ----

CUIString CConfig::LoginIni()
{
    // This and the next two functions give the paths under short names that the macros below take
    // as their FILE argument.
    return CConfigFiles::GetLoginIni();
}

CUIString CConfig::DataConfigIni()
{
    return CConfigFiles::GetDataConfigIni();
}

CUIString CConfig::UserConfigIni()
{
    return CConfigFiles::GetUserConfigIni();
}

// Writes the entries in order and removes every "<prefix><n>" key at or
// beyond the new length, so that no entry of an older, longer list survives.
void CConfig::WriteIndexedList(const CUIString& strFile, const wchar_t* pszSection, const wchar_t* pszPrefix,
                               int nOldCount, const std::vector<CUIString>& vecItems)
{
    // With five old entries and three new ones, keys 0 to 2 are written and 3 and 4 deleted. The
    // count key is not touched here: callers write it afterwards and must read the old count
    // beforehand.
    int nNew = static_cast<int>(vecItems.size());
    for (int i = 0; i < nNew; ++i)
        CProfileIni::SetText(strFile, pszSection, IndexedKey(pszPrefix, i), vecItems[i]);
    for (int i = nNew; i < nOldCount; ++i)
        CProfileIni::DeleteKey(strFile, pszSection, IndexedKey(pszPrefix, i));
    // Catches keys that the stored count does not cover, such as an index 9 left in a file whose
    // count says 5. The prefix must not fit an unrelated key of the section that ends in a number,
    // or that key would be deleted too.
    for (int nIndex : FindIndexedKeys(strFile, pszSection, pszPrefix))
        if (nIndex >= nNew)
            CProfileIni::DeleteKey(strFile, pszSection, IndexedKey(pszPrefix, nIndex));
}

// ---- settings with a single key ----

#define CFG_INT(GETTER, SETTER, FILE, SECTION, KEY, DEFAULT)                                   \
    int CConfig::GETTER() { return CProfileIni::GetInt(FILE(), SECTION, KEY, DEFAULT); }      \
    void CConfig::SETTER(int nValue) { CProfileIni::SetInt(FILE(), SECTION, KEY, nValue); }

// Differs from CFG_INT in the setter, which stores through SetFlag. The getter returns the stored
// number as it is, so callers should test for zero or not zero. FILE is a function name called on
// each access, so the path is asked for anew each time.
#define CFG_FLAG(GETTER, SETTER, FILE, SECTION, KEY, DEFAULT)                                  \
    int CConfig::GETTER() { return CProfileIni::GetInt(FILE(), SECTION, KEY, DEFAULT); }      \
    void CConfig::SETTER(int bOn) { CProfileIni::SetFlag(FILE(), SECTION, KEY, bOn); }

// CHARS is the length passed to the reader and applies to the getter alone; the setter passes the
// text on without checking its length.
#define CFG_TEXT(GETTER, SETTER, FILE, SECTION, KEY, DEFAULT, CHARS)                           \
    CUIString CConfig::GETTER() { return CProfileIni::GetText(FILE(), SECTION, KEY, DEFAULT, CHARS); } \
    void CConfig::SETTER(const CUIString& strValue) { CProfileIni::SetText(FILE(), SECTION, KEY, strValue); }

// login.ini
CFG_INT(GetLoginPlatformType, SetLoginPlatformType, LoginIni, L"LoginPlatform", L"PlatformType", 2)
CFG_INT(GetPreLoginPlatformType, SetPreLoginPlatformType, LoginIni, L"PreLoginPlatform", L"PlatformType", 0)
CFG_TEXT(GetProxyAddr, SetProxyAddr, LoginIni, L"RegH323", L"ProxyAddr", L"0", kShortText)
CFG_TEXT(GetProxyPort, SetProxyPort, LoginIni, L"RegH323", L"ProxyPort", L"2776", kShortText)
CFG_FLAG(GetClearTipMode, SetClearTipMode, LoginIni, L"ClearTipMode", L"ClearTipMode", 1)
CFG_FLAG(GetAutoLogin, SetAutoLogin, LoginIni, L"Server", L"AutoLogin", 1)
CFG_INT(GetDNSServerType, SetDNSServerType, LoginIni, L"Server", L"DNSServerType", 0)
CFG_TEXT(GetDNSServerAddr, SetDNSServerAddr, LoginIni, L"Server", L"DNSServerAddr", L"", kShortText)
CFG_FLAG(GetFrontShow, SetFrontShow, LoginIni, L"Start", L"FrontShow", 0)
CFG_TEXT(GetLangType, SetLangType, LoginIni, L"LangType", L"lang", L"chinese", kShortText)
CFG_INT(GetV4CallRate, SetV4CallRate, LoginIni, L"V4CallAddrHis", L"CallRate", 512)

// config.ini of the data folder
CFG_INT(GetH323Stack, SetH323Stack, DataConfigIni, L"H323Stack", L"H323Std", 0)

// config.ini of the per-user folder
CFG_FLAG(GetChatDlgCombine, SetChatDlgCombine, UserConfigIni, L"ChatDlg", L"Combine", 1)
CFG_FLAG(GetHotKeyRemind, SetHotKeyRemind, UserConfigIni, L"HotKeySetting", L"Remind", 1)
CFG_INT(GetHKsnapgrabState, SetHKsnapgrabState, UserConfigIni, L"HotKeySetting", L"HKSnapgrabState", 2)
CFG_INT(GetHKsnapgrabVK, SetHKsnapgrabVK, UserConfigIni, L"HotKeySetting", L"HKSnapgrabVK", 67)
CFG_INT(GetHKsnapgrabSys, SetHKsnapgrabSys, UserConfigIni, L"HotKeySetting", L"HKSnapgrabSys", 6)
CFG_INT(GetHKRcvMsgState, SetHKRcvMsgState, UserConfigIni, L"HotKeySetting", L"HKRcvMsgState", 2)
CFG_INT(GetHKRcvMsgSys, SetHKRcvMsgSys, UserConfigIni, L"HotKeySetting", L"HKRcvMsgSys", 6)
CFG_INT(GetHKPublishBlogState, SetHKPublishBlogState, UserConfigIni, L"HotKeySetting", L"HKPublishBlogState", 2)
CFG_INT(GetHKPublishBlogVK, SetHKPublishBlogVK, UserConfigIni, L"HotKeySetting", L"HKPublishBlogVK", 84)
CFG_INT(GetHKPublishBlogSys, SetHKPublishBlogSys, UserConfigIni, L"HotKeySetting", L"HKPublishBlogSys", 6)
CFG_INT(GetHKAcceptCallState, SetHKAcceptCallState, UserConfigIni, L"HotKeySetting", L"HKAcceptCallState", 2)
CFG_INT(GetHKAcceptCallVK, SetHKAcceptCallVK, UserConfigIni, L"HotKeySetting", L"HKAcceptCallVK", 88)
CFG_INT(GetHKAcceptCallSys, SetHKAcceptCallSys, UserConfigIni, L"HotKeySetting", L"HKAcceptCallSys", 6)
CFG_FLAG(GetFireWallTipMode, SetFireWallTipMode, UserConfigIni, L"MessageTipMode", L"FireWallTipMode", 1)
CFG_FLAG(GetShowConfRemainTime, SetShowConfRemainTime, UserConfigIni, L"MessageTipMode", L"ShowConfRemainTime", 1)
CFG_FLAG(GetMeetingNotify, SetMeetingNotify, UserConfigIni, L"MessageTipMode", L"MeetingNotify", 1)
CFG_FLAG(GetDetectP2P, SetDetectP2P, UserConfigIni, L"MessageTipMode", L"DetectP2P", 1)
CFG_FLAG(GetQuitTipMode, SetQuitTipMode, UserConfigIni, L"MessageTipMode", L"QuitTipMode", 1)
CFG_FLAG(GetConfCloseTipMode, SetConfCloseTipMode, UserConfigIni, L"MessageTipMode", L"ConfCloseTipMode", 0)
CFG_FLAG(GetBlogTip, SetBlogTip, UserConfigIni, L"MessageTipMode", L"BlogTip", 1)
CFG_FLAG(GetDiagnoseTip, SetDiagnoseTip, UserConfigIni, L"MessageTipMode", L"DiagnoseTip", 1)
CFG_FLAG(GetPicPivraShareTip, SetPicPivraShareTip, UserConfigIni, L"MessageTipMode", L"PicPivraShareTip", 1)
CFG_FLAG(GetChatMsgState, SetChatMsgState, UserConfigIni, L"Ring", L"ChatMsgState", 1)
CFG_FLAG(GetChatMsgPreState, SetChatMsgPreState, UserConfigIni, L"Ring", L"ChatMsgPreState", 1)
CFG_FLAG(GetCallInState, SetCallInState, UserConfigIni, L"Ring", L"CallInState", 1)
CFG_FLAG(GetCallInPreState, SetCallInPreState, UserConfigIni, L"Ring", L"CallInPreState", 1)
CFG_FLAG(GetCallOutState, SetCallOutState, UserConfigIni, L"Ring", L"CallOutState", 1)
CFG_FLAG(GetCallOutPreState, SetCallOutPreState, UserConfigIni, L"Ring", L"CallOutPreState", 1)
CFG_FLAG(GetOnLineState, SetOnLineState, UserConfigIni, L"Ring", L"OnLineState", 1)
CFG_FLAG(GetOnLinePreState, SetOnLinePreState, UserConfigIni, L"Ring", L"OnLinePreState", 1)
CFG_FLAG(GetWarningState, SetWarningState, UserConfigIni, L"Ring", L"WarningState", 1)
CFG_FLAG(GetWarningPreState, SetWarningPreState, UserConfigIni, L"Ring", L"WarningPreState", 1)
CFG_FLAG(GetAutoDetectBandWidth, SetAutoDetectBandWidth, UserConfigIni, L"BandWidthType", L"AutoDetectBandWidth", 1)
CFG_INT(GetAnswerModel, SetAnswerModel, UserConfigIni, L"UserAnswerModel", L"AnswerModel", 0)
CFG_FLAG(GetConfNeedStrongAuth, SetConfNeedStrongAuth, UserConfigIni, L"UserConfNeedStrongAuth", L"bStrongAuth", 0)
CFG_FLAG(GetAutoSendMsgTip, SetAutoSendMsgTip, UserConfigIni, L"AutoMsg", L"AutoSendMsgTip", 1)
CFG_INT(GetAutoMsgSum, SetAutoMsgSum, UserConfigIni, L"AutoMsg", L"Sum", 0)
CFG_TEXT(GetSelectedAutoMsg, SetSelectedAutoMsg, UserConfigIni, L"AutoMsg", L"SelectedMsg", L"", kAutoMsgText)
CFG_FLAG(GetShieldAutoSendMsgTip, SetShieldAutoSendMsgTip, UserConfigIni, L"ShieldAutoMsg", L"ShieldAutoSendMsgTip", 0)
CFG_FLAG(GetChatWndCloseTipOpen, SetChatWndCloseTipOpen, UserConfigIni, L"ChatSet", L"ChatWndCloseTipOpen", 1)
CFG_FLAG(GetInputStatusNotify, SetInputStatusNotify, UserConfigIni, L"ChatSet", L"InputStatusNotify", 1)
CFG_FLAG(GetAcceptShakeWindow, SetAcceptShakeWindow, UserConfigIni, L"ChatSet", L"AcceptShakeWindow", 1)
CFG_FLAG(GetMessageMerge, SetMessageMerge, UserConfigIni, L"ChatSet", L"MessageMerge", 1)
CFG_INT(GetOnlineModel, SetOnlineModel, UserConfigIni, L"OnlineNotify", L"OnlineModel", 0)
CFG_INT(GetOnlineCount, SetOnlineCount, UserConfigIni, L"OnlineNotify", L"OnlineCount", 0)
CFG_FLAG(GetClearFolderNotify, SetClearFolderNotify, UserConfigIni, L"FileTransfer", L"ClearFolderNotify", 1)
CFG_INT(GetFolderSize, SetFolderSize, UserConfigIni, L"FileTransfer", L"FolderSize", 600)
CFG_FLAG(GetOpenStateSwitch, SetOpenStateSwitch, UserConfigIni, L"StateSwitch", L"OpenStateSwitch", 1)
CFG_INT(GetWaitMin, SetWaitMin, UserConfigIni, L"StateSwitch", L"WaitMin", 5)
CFG_FLAG(GetStaticPicOn, SetStaticPicOn, UserConfigIni, L"ConfStaticPicSetting", L"StaticPicOn", 0)
CFG_INT(GetAvatarPic, SetAvatarPic, UserConfigIni, L"ConfStaticPicSetting", L"AvatarPic", 0)
CFG_TEXT(GetLiveVolume, SetLiveVolume, UserConfigIni, L"Live", L"Volume", L"50", kShortText)

#undef CFG_INT
#undef CFG_FLAG
#undef CFG_TEXT

int CConfig::GetHKRcvMsgVK()
{
    // This getter is written out rather than generated because it also logs which per-user file is
    // being read.
    configlog::Contact(L"[CConfig::GetHKRcvMsgVK]--%s", static_cast<const wchar_t*>(UserConfigIni()));
    return CProfileIni::GetInt(UserConfigIni(), L"HotKeySetting", L"HKRcvMsgVK", 90);
}

void CConfig::SetHKRcvMsgVK(int nValue)
{
    CProfileIni::SetInt(UserConfigIni(), L"HotKeySetting", L"HKRcvMsgVK", nValue);
}

int CConfig::GetChatRecordMaxSize()
{
    return CProfileIni::GetInt(UserConfigIni(), L"ChatRecordLimit", L"MaxSize", 200);
}

int CConfig::GetLogoOn()
{
    return CProfileIni::GetInt(UserConfigIni(), L"MyLogoSetting", L"LogoOn", 1);
}

int CConfig::GetLogoPos()
{
    // The bounds 0 and 3 go with the default 0, so a number edited into the file by hand is
    // checked on reading.
    return CProfileIni::GetIntInRange(UserConfigIni(), L"MyLogoSetting", L"LogoPos", 0, 0, 3);
}

void CConfig::SetLogo(int nOn, const CUIString& strLogo, int nPos)
{
    CUIString strFile = UserConfigIni();
    CProfileIni::SetInt(strFile, L"MyLogoSetting", L"LogoOn", nOn);
    // Switching the logo off leaves the stored position and the bitmap as they are; nPos and
    // strLogo are then ignored.
    if (nOn)
    {
        CProfileIni::SetInt(strFile, L"MyLogoSetting", L"LogoPos", nPos);
        MakeLogoBitmap(nPos, strLogo);
    }
    // Runs last and in both cases, so that the switch, the position and the bitmap are already in
    // place when the encoder's logo is set.
    SetAddLogoIntoEncStreamCmd();
}

// ---- proxy ----

void CConfig::SetUsedProxy(int bUsed)
{
    CProfileIni::SetFlag(LoginIni(), L"RegH323", L"bUsedPxy", bUsed);
}

int CConfig::GetUsedProxy()
{
    // SetUsedProxy writes the file without touching m_nUsedProxy, so the member is brought up to
    // date by this read. LoginV4GK calls this getter and so sees the stored state.
    m_nUsedProxy = CProfileIni::GetInt(LoginIni(), L"RegH323", L"bUsedPxy", 0);
    return m_nUsedProxy;
}

// ---- login ports ----

void CConfig::SetLoginServPort(const TMtLoginPort* ptPort)
{
    if (!ptPort)
        return;
    CUIString strFile = DataConfigIni();
    // Both ports use the key name "Port" and are told apart by their section, which
    // GetLoginServPort must repeat exactly.
    CProfileIni::SetInt(strFile, L"LoginServPort", L"Port", static_cast<int>(ptPort->dwLoginPort));
    CProfileIni::SetInt(strFile, L"HttpsLoginServPort", L"Port", static_cast<int>(ptPort->dwHttpsLoginPort));
}

void CConfig::GetLoginServPort(TMtLoginPort* ptPort)
{
    if (!ptPort)
        return;
    ptPort->dwLoginPort = 60080;
    ptPort->dwHttpsLoginPort = 60090;
    CUIString strFile = DataConfigIni();
    // Limited to 1 to 65535, the usable port numbers, so a 0 in the file is not taken as a port.
    ptPort->dwLoginPort = CProfileIni::GetIntInRange(strFile, L"LoginServPort", L"Port", 60080, 1, 65535);
    ptPort->dwHttpsLoginPort = CProfileIni::GetIntInRange(strFile, L"HttpsLoginServPort", L"Port", 60090, 1, 65535);
}

// ---- antivirus tip ----

int CConfig::GetDetectAntivirus()
{
    CUIString strFile = LoginIni();
    // A 0 under DetectProcess is carried over to MessageTipMode, the entry that SetDetectAntivirus
    // writes. A missing entry reads as 1 and changes nothing.
    if (CProfileIni::GetInt(strFile, L"DetectProcess", L"AntiAir", 1) == 0)
    {
        CProfileIni::SetFlag(strFile, L"MessageTipMode", L"DetectAntivirus", 0);
        // Deleted after the value has been stored in its new place, so an interruption between the
        // two steps loses nothing. If the key stayed, each read would switch the tip off again,
        // even after the user had switched it on.
        CProfileIni::DeleteKey(strFile, L"DetectProcess", L"AntiAir");
    }
    return CProfileIni::GetInt(strFile, L"MessageTipMode", L"DetectAntivirus", 1);
}

void CConfig::SetDetectAntivirus(int bOn)
{
    CProfileIni::SetFlag(LoginIni(), L"MessageTipMode", L"DetectAntivirus", bOn);
}

// ---- sounds ----

CUIString CConfig::GetSoundPath(const wchar_t* pszKey, const wchar_t* pszFile)
{
    // A stored path is returned without a check that the file exists, unlike the folder getters
    // below. An empty entry selects the sound supplied with the program.
    CUIString strPath = CProfileIni::GetText(UserConfigIni(), L"Ring", pszKey, L"", kPathText);
    if (!strPath.IsEmpty())
        return strPath;
    wchar_t szFolder[MAX_PATH] = {0};
    GetModuleFullPathW(nullptr, szFolder, MAX_PATH);
    // Relies on the folder ending in a backslash: the name "sms.wav" is then found as
    // Sound\sms.wav beside the executable.
    return CUIString(szFolder) + L"Sound\\" + pszFile;
}

CUIString CConfig::GetChatMsgPath() { return GetSoundPath(L"ChatMsgPath", L"sms.wav"); }
CUIString CConfig::GetCallInPath() { return GetSoundPath(L"CallInPath", L"callin.wav"); }
CUIString CConfig::GetCallOutPath() { return GetSoundPath(L"CallOutPath", L"callout.wav"); }
CUIString CConfig::GetOnLinePath() { return GetSoundPath(L"OnLinePath", L"onlinering.wav"); }
CUIString CConfig::GetWarningPath() { return GetSoundPath(L"WarningPath", L"warning.wav"); }

void CConfig::SetChatMsgPath(const CUIString& strPath) { CProfileIni::SetText(UserConfigIni(), L"Ring", L"ChatMsgPath", strPath); }
void CConfig::SetCallInPath(const CUIString& strPath) { CProfileIni::SetText(UserConfigIni(), L"Ring", L"CallInPath", strPath); }
void CConfig::SetCallOutPath(const CUIString& strPath) { CProfileIni::SetText(UserConfigIni(), L"Ring", L"CallOutPath", strPath); }
void CConfig::SetOnLinePath(const CUIString& strPath) { CProfileIni::SetText(UserConfigIni(), L"Ring", L"OnLinePath", strPath); }
void CConfig::SetWarningPath(const CUIString& strPath) { CProfileIni::SetText(UserConfigIni(), L"Ring", L"WarningPath", strPath); }

// ---- folders ----

CUIString CConfig::GetRecordPath()
{
    CUIString strPath = CProfileIni::GetText(UserConfigIni(), L"Record", L"RecordPath", L"", kPathText);
    // A stored folder that has been removed, or is on a drive not connected now, gives way to the
    // default for this call; the entry stays and counts again once the folder is back. The default
    // itself is neither checked nor created here. GetSnapShortPath and GetRecvPath work alike.
    if (PathExists(strPath))
        return strPath;
    return CConfigFiles::GetUserFolder() + L"ZQCVideo";
}

void CConfig::SetRecordPath(const CUIString& strPath)
{
    // An empty path is ignored and the former entry kept. The folder need not exist yet, as the
    // getter checks that on each read.
    if (!strPath.IsEmpty())
        CProfileIni::SetText(UserConfigIni(), L"Record", L"RecordPath", strPath);
}

CUIString CConfig::GetSnapShortPath()
{
    CUIString strPath = CProfileIni::GetText(UserConfigIni(), L"SnapShort", L"SnapShortPath", L"", kPathText);
    if (PathExists(strPath))
        return strPath;
    StateMachine* pHub = StateMachine::Get();
    // On V4 the default for snapshots lies in the picture folder instead of the per-user folder.
    // Without a state machine the per-user folder is used.
    if (pHub && pHub->GetLoginPlatform() == emPlatformV4)
        return CConfigFiles::GetPicFolder() + L"ZQCCap";
    return CConfigFiles::GetUserFolder() + L"ZQCCap";
}

void CConfig::SetSnapShortPath(const CUIString& strPath)
{
    if (!strPath.IsEmpty())
        CProfileIni::SetText(UserConfigIni(), L"SnapShort", L"SnapShortPath", strPath);
}

CUIString CConfig::GetRecvPath()
{
    CUIString strPath = CProfileIni::GetText(UserConfigIni(), L"FileTransfer", L"RecvPath", L"", kPathText);
    if (PathExists(strPath))
        return strPath;
    return CConfigFiles::GetUserFolder() + L"ZQCRecv";
}

void CConfig::SetRecvPath(const CUIString& strPath)
{
    // Stricter than the setters for recordings and snapshots: the folder must exist at this
    // moment, or the former entry stays.
    if (PathExists(strPath))
        CProfileIni::SetText(UserConfigIni(), L"FileTransfer", L"RecvPath", strPath);
}

CUIString CConfig::GetPicPath()
{
    return CConfigFiles::GetUserFolder() + L"ZQCPic";
}

CUIString CConfig::GetLogPath()
{
    return CConfigFiles::GetDataFolder() + L"log";
}

CUIString CConfig::GetLogoPath()
{
    return CConfigFiles::GetUserFolder() + L"mylogo.bmp";
}

// ---- bandwidth, SIP connection, encryption, firewall ----

int CConfig::GetBandWidth()
{
    // The limit depends on the platform type stored under PreLoginPlatform. The two V5 platforms
    // have keys of their own, with defaults of 512 and 384; V4 gives a fixed 8192, and any other
    // type a fixed 512.
    switch (GetPreLoginPlatformType())
    {
    case emPlatformV4:
        return 8192;
    case emPlatformV5Zqv:
        return CProfileIni::GetInt(UserConfigIni(), L"BandWidthType", L"PlatformV5ZqvBandWidth", 512);
    case emPlatformV5Ent:
        return CProfileIni::GetInt(UserConfigIni(), L"BandWidthType", L"PlatformV5EntBandWidth", 384);
    default:
        return 512;
    }
}

void CConfig::SetBandWidth(int nBandWidth)
{
    const wchar_t* pszKey = L"PlatformV5ZqvBandWidth";
    switch (GetPreLoginPlatformType())
    {
    case emPlatformV4:
        pszKey = L"PlatformV4BandWidth";
        break;
    case emPlatformV5Ent:
        pszKey = L"PlatformV5EntBandWidth";
        break;
    default:
        break;
    }
    CProfileIni::SetInt(UserConfigIni(), L"BandWidthType", pszKey, nBandWidth);
}

int CConfig::GetSipConnectType()
{
    return CProfileIni::GetIntInRange(UserConfigIni(), L"SipConnectType", L"ConnectType", 0, 0, 3);
}

void CConfig::SetSipConnectType(int nType)
{
    // A type outside 0 to 3 is dropped without notice and the stored one remains; the getter is
    // given the same bounds.
    if (nType >= 0 && nType <= 3)
        CProfileIni::SetInt(UserConfigIni(), L"SipConnectType", L"ConnectType", nType);
}

int CConfig::GetEncryptModel()
{
    // The file holds a position from 0 to 3, while callers use the values 0, 10, 2 and 4. A stored
    // 1 gives 10 and a stored 3 gives 4; unknown numbers give 0. SetEncryptModel holds the reverse
    // table, so a new value has to be added to both.
    switch (CProfileIni::GetInt(UserConfigIni(), L"UserEncryptModel", L"EncryptModel", 0))
    {
    case 1:
        return 10;
    case 2:
        return 2;
    case 3:
        return 4;
    default:
        return 0;
    }
}

void CConfig::SetEncryptModel(int nModel)
{
    const wchar_t* pszStored = nullptr;
    switch (nModel)
    {
    case 0:
        pszStored = L"0";
        break;
    case 10:
        pszStored = L"1";
        break;
    case 2:
        pszStored = L"2";
        break;
    case 4:
        pszStored = L"3";
        break;
    default:
        // A value without a stored form leaves the file unchanged, since writing it would be read
        // back as something else.
        return;
    }
    CProfileIni::SetText(UserConfigIni(), L"UserEncryptModel", L"EncryptModel", pszStored);
}

int CConfig::GetCallFirewall()
{
    return CProfileIni::GetInt(UserConfigIni(), L"UserCallModel", L"Firewall", 0);
}

int CConfig::SetCallFirewall(int bOn)
{
    // The file is written before the SDK is told, so the choice is kept even if the command fails.
    // The returned code is that of the SDK command, which also updates the cached firewall state.
    CProfileIni::SetFlag(UserConfigIni(), L"UserCallModel", L"Firewall", bOn);
    return SetIncomingCallFWCfgCmd(bOn ? 1 : 0);
}

// ---- priority video and asymmetric network ----

int CConfig::SetVidPriorFormatAndRes(const TMtPriVidPrior* ptCfg)
{
    if (!ptCfg)
        return -1;
    // Both values share one number, dwFirst in the low four bits and dwSecond above them: 6 and 3
    // are stored as 3 * 16 | 6 = 54. dwFirst must stay below 16, or its upper bits would run into
    // dwSecond.
    int nPacked = static_cast<int>(ptCfg->dwSecond * 16 | ptCfg->dwFirst);
    // Each protocol keeps its own entry, so the one in use now decides which is written;
    // GetConfCallProtocol asks the SDK for it.
    const wchar_t* pszKey = GetConfCallProtocol() == 1 ? L"H323" : L"SIP";
    CProfileIni::SetInt(LoginIni(), L"VidPriorFormatAndRes", pszKey, nPacked);
    return static_cast<int>(ZqvMt_CFGSetPriVidPriorCfgCmd(ptCfg, ZQVMT_SESSION));
}

void CConfig::GetVidPriorFormatAndRes(TMtPriVidPrior* ptCfg, int nProtocol)
{
    if (!ptCfg)
        return;
    memset(ptCfg, 0, 160);
    ptCfg->byValid = 1;
    const wchar_t* pszKey = nProtocol == 2 ? L"SIP" : L"H323";
    int nPacked = CProfileIni::GetIntInRange(LoginIni(), L"VidPriorFormatAndRes", pszKey, 0, 0, INT_MAX);
    // Undoes the packing: 54 gives 54 & 15 = 6 and 54 >> 4 = 3. A 0 stands for no entry, so a
    // stored pair of two zeros also leads to the defaults below.
    if (nPacked != 0)
    {
        ptCfg->dwFirst = static_cast<uint32_t>(nPacked) & 15;
        ptCfg->dwSecond = static_cast<uint32_t>(nPacked) >> 4;
        return;
    }
    // The conditional takes the whole && expression as its test: 6 applies to protocol 2 with HD
    // capability, and 4 to all other cases. For other protocols the capability is not even
    // checked.
    ptCfg->dwFirst = nProtocol == 2 && CheckHdCapability() ? 6 : 4;
    ptCfg->dwSecond = 0;
}

int CConfig::SetAsymmetricNetInfo(const TMtAsymmetricNet* ptInfo)
{
    if (!ptInfo)
        return -1;
    // While logged in, the platform comes from the PreLoginPlatform entry, otherwise from
    // LoginPlatform. GetAsymmetricNetInfo has to choose the same way, or it would look for the
    // flag under other conditions than those it was saved under.
    int nPlatform = IsLogin() ? GetPreLoginPlatformType() : GetLoginPlatformType();
    // Off V4 the enable flag is also kept in login.ini; the SDK receives the whole structure on
    // any platform.
    if (nPlatform != emPlatformV4)
        CProfileIni::SetFlag(LoginIni(), L"V5AsymmetricNetInfo", L"IsEnable", ptInfo->bEnable);
    return static_cast<int>(ZqvMt_CFGSetAsymmetricNetCfgCmd(ptInfo, ZQVMT_SESSION));
}

TMtAsymmetricNet* CConfig::GetAsymmetricNetInfo(TMtAsymmetricNet* ptInfo)
{
    if (!ptInfo)
        return ptInfo;
    memset(ptInfo, 0, sizeof(*ptInfo));
    ZqvMt_CFGGetAsymmetricNetInfoCfg(ptInfo, ZQVMT_SESSION);
    int nPlatform = IsLogin() ? GetPreLoginPlatformType() : GetLoginPlatformType();
    // Comes after the SDK call because the file's flag overrides the SDK's answer off V4. The
    // other fields remain as the SDK filled them.
    if (nPlatform != emPlatformV4)
        ptInfo->bEnable = CProfileIni::GetInt(LoginIni(), L"V5AsymmetricNetInfo", L"IsEnable", 0) ? 1 : 0;
    return ptInfo;
}

// ---- server lists ----

int CConfig::SeedServerList()
{
    CUIString strFile = LoginIni();
    // A first look without the lock, so the usual case of an existing list ends here without an
    // edit.
    int nCount = CProfileIni::GetInt(strFile, L"Server", L"SerCount", 0);
    if (nCount != 0)
        return nCount;
    // The default goes in only where the file, read whole under its lock,
    // has no list: a list another process was writing is never replaced.
    const CUIString strDefault = DefaultServerAddr();
    CSharedIni::EditWith(strFile, [&](const wchar_t* pszCopy) {
        wchar_t szCount[32] = {0};
        GetPrivateProfileStringW(L"Server", L"SerCount", L"", szCount, 32, pszCopy);
        // The count is tested again because another process may have written a list since the
        // first look. nCount is captured by reference, so a count found here is also the one
        // returned. A missing, unreadable or zero count leads to the default.
        if (CProfileIni::ParseInt(szCount, &nCount) && nCount != 0)
            return false;
        nCount = 1;
        // The plain system calls work on the copy passed in, not on login.ini itself. Both writes
        // must succeed for the edit to report success, so that a count of 1 does not go in without
        // its address.
        return WritePrivateProfileStringW(L"Server", L"SerCount", L"1", pszCopy) &&
               WritePrivateProfileStringW(L"Server", L"ServerAddr0", strDefault, pszCopy);
    });
    return nCount;
}

// Returns nothing despite its name: it puts the login server entries of login.ini in order. A 0
// under ServerType is first moved to AutoLogin and its key deleted, so that a later SetAutoLogin
// is not undone by the next call.
void CConfig::GetServerType()
{
    CUIString strFile = LoginIni();
    if (CProfileIni::GetInt(strFile, L"ServerType", L"Auto", 1) == 0)
    {
        CProfileIni::SetFlag(strFile, L"Server", L"AutoLogin", 0);
        CProfileIni::DeleteKey(strFile, L"ServerType", L"Auto");
    }
    // The section is removed and rebuilt on each call, so changes made to it by hand do not last.
    // SrvCount has to equal the number of SrvAddr keys written below, as GetAutoLoginSrvList uses
    // it as its limit.
    CProfileIni::DeleteSection(strFile, L"AutoLoginServer");
    CProfileIni::SetInt(strFile, L"AutoLoginServer", L"SrvCount", 2);
    CProfileIni::SetText(strFile, L"AutoLoginServer", L"SrvAddr0", DefaultServerAddr());
    CProfileIni::SetText(strFile, L"AutoLoginServer", L"SrvAddr1",
                         GetInstallDefault(L"SecondAccessServer", kSecondServerAddr));
    SeedServerList();
}

int CConfig::GetServerCount()
{
    // Reading the count can write to login.ini: with an empty list the default server is entered
    // first and the result is 1.
    return SeedServerList();
}

void CConfig::SetServerCount(int nCount)
{
    CProfileIni::SetInt(LoginIni(), L"Server", L"SerCount", nCount);
}

CUIString CConfig::GetServerAddrList(int nIndex)
{
    // Seeding comes first, so that index 0 gives the default server even on a fresh file.
    // LoginV4GK relies on this when it takes the first server as its proxy.
    int nCount = SeedServerList();
    if (nIndex < 0 || nIndex >= nCount)
        return CUIString();
    return CProfileIni::GetText(LoginIni(), L"Server", IndexedKey(L"ServerAddr", nIndex), L"", kShortText);
}

void CConfig::SetServerAddrList(std::vector<CUIString> vecAddr)
{
    CUIString strFile = LoginIni();
    // Read straight from the file, because GetServerCount would seed a default that is about to be
    // replaced.
    int nOld = CProfileIni::GetInt(strFile, L"Server", L"SerCount", 0);
    WriteIndexedList(strFile, L"Server", L"ServerAddr", nOld, vecAddr);
    // Written after the entries, so a longer list is not announced before its addresses are there.
    // An empty vector stores 0, and the next read of the list then brings the default server back.
    SetServerCount(static_cast<int>(vecAddr.size()));
}

int CConfig::GetAutoLoginSrvCount()
{
    return CProfileIni::GetInt(LoginIni(), L"AutoLoginServer", L"SrvCount", 0);
}

CUIString CConfig::GetAutoLoginSrvList(int nIndex)
{
    // The count is 0 until GetServerType has built the section, so each index gives an empty text
    // before that.
    if (nIndex < 0 || nIndex >= GetAutoLoginSrvCount())
        return CUIString();
    return CProfileIni::GetText(LoginIni(), L"AutoLoginServer", IndexedKey(L"SrvAddr", nIndex), L"", kShortText);
}

// ---- automatic replies ----

int CConfig::GetAutoMsgInited()
{
    return CProfileIni::GetInt(UserConfigIni(), L"AutoMsg", L"Inited", 0);
}

void CConfig::InitAutoMsg(const std::vector<CUIString>& vecMsg)
{
    CUIString strFile = UserConfigIni();
    // Taken before Sum is overwritten below; WriteIndexedList needs the old length to remove
    // surplus messages.
    int nOld = CProfileIni::GetInt(strFile, L"AutoMsg", L"Sum", 0);
    CProfileIni::SetText(strFile, L"AutoMsg", L"Inited", L"1");
    CProfileIni::SetFlag(strFile, L"AutoMsg", L"AutoSendMsgTip", 1);
    WriteIndexedList(strFile, L"AutoMsg", L"Msg", nOld, vecMsg);
    CProfileIni::SetInt(strFile, L"AutoMsg", L"Sum", static_cast<int>(vecMsg.size()));
    // The first message becomes the selected one, and an empty list clears the selection.
    // SetAutoMsg replaces the messages without touching the selection, the tip switch or the
    // Inited mark.
    CProfileIni::SetText(strFile, L"AutoMsg", L"SelectedMsg", vecMsg.empty() ? CUIString() : vecMsg[0]);
}

void CConfig::SetAutoMsg(const std::vector<CUIString>& vecMsg)
{
    CUIString strFile = UserConfigIni();
    WriteIndexedList(strFile, L"AutoMsg", L"Msg", GetAutoMsgSum(), vecMsg);
    SetAutoMsgSum(static_cast<int>(vecMsg.size()));
}

CUIString CConfig::GetAutoMsg(int nIndex)
{
    // Sum is the limit, so a key left in the file beyond it is not returned.
    if (nIndex < 0 || nIndex >= GetAutoMsgSum())
        return CUIString();
    return CProfileIni::GetText(UserConfigIni(), L"AutoMsg", IndexedKey(L"Msg", nIndex), L"", kAutoMsgText);
}

// ---- online notices ----

CUIString CConfig::GetOnlineNotifyItem(int nIndex)
{
    int nCount = GetOnlineCount();
    if (nCount <= 0 || nIndex < 0 || nIndex >= nCount)
        return CUIString();
    return CProfileIni::GetText(UserConfigIni(), L"OnlineNotify", IndexedKey(L"OnlineNotify", nIndex), L"",
                                kOnlineNotifyText);
}

void CConfig::SetOnlineNotifyList(const std::vector<CUIString>& vecItems)
{
    CUIString strFile = UserConfigIni();
    // Section and key prefix have the same name here. The section's other keys, OnlineModel and
    // OnlineCount, do not start with that prefix, so the clean-up leaves them alone.
    WriteIndexedList(strFile, L"OnlineNotify", L"OnlineNotify", GetOnlineCount(), vecItems);
    SetOnlineCount(static_cast<int>(vecItems.size()));
}

void CConfig::DelOnlineNotifyItem(const CUIString& strItem)
{
    CUIString strFile = UserConfigIni();
    int nCount = GetOnlineCount();
    if (nCount <= 0)
        return;
    int nFound = -1;
    // Stops at the first match, so of two equal entries one remains. Compare must give 0, and an
    // item not found leaves the file unchanged.
    for (int i = 0; i < nCount && nFound < 0; ++i)
    {
        CUIString strValue =
            CProfileIni::GetText(strFile, L"OnlineNotify", IndexedKey(L"OnlineNotify", i), L"", kOnlineNotifyText);
        if (strValue.Compare(strItem) == 0)
            nFound = i;
    }
    if (nFound < 0)
        return;
    // From here nCount is both the new length and the index of the last entry. With four entries
    // and the match at index 1 it becomes 3: entry 3 is read, its key deleted, its text written to
    // key 1 and the count 3 stored. The order of the list is not kept.
    --nCount;
    // The last entry fills the hole.
    CUIString strLast;
    // Read before its key is deleted below. If the match is itself the last entry, nothing has to
    // be moved and deleting it is enough.
    if (nFound < nCount)
        strLast = CProfileIni::GetText(strFile, L"OnlineNotify", IndexedKey(L"OnlineNotify", nCount), L"",
                                       kOnlineNotifyText);
    CProfileIni::DeleteKey(strFile, L"OnlineNotify", IndexedKey(L"OnlineNotify", nCount));
    if (nFound < nCount)
        CProfileIni::SetText(strFile, L"OnlineNotify", IndexedKey(L"OnlineNotify", nFound), strLast);
    SetOnlineCount(nCount);
}

// ---- older-platform account aliases ----

CUIString CConfig::GetV4AccountAlias(const CUIString& strAccount)
{
    if (strAccount.IsEmpty())
        return CUIString();
    // The account name itself is the key, with the alias as its value, so an unknown account gives
    // an empty text. An empty account would make an empty key name, which is why all three alias
    // functions turn it away.
    return CProfileIni::GetText(LoginIni(), L"V4AccountToAlias", strAccount, L"", kShortText);
}

void CConfig::SetV4AccountAlias(const CUIString& strAccount, const CUIString& strAlias)
{
    if (!strAccount.IsEmpty())
        CProfileIni::SetText(LoginIni(), L"V4AccountToAlias", strAccount, strAlias);
}

void CConfig::DelV4AccountAlias(const CUIString& strAccount)
{
    if (!strAccount.IsEmpty())
        CProfileIni::DeleteKey(LoginIni(), L"V4AccountToAlias", strAccount);
}
