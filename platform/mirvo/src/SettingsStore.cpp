/*
 * Validates, loads and stores four groups of settings: the login servers, the user's general
 * options, the chat options and the global hot keys. The first two go through IMtcConfig, with
 * auto-start kept in the Run key, and the last two through an ini file reached by CSharedIni. For
 * each group a load function fills a plain struct, a check function answers null or the key of the
 * first error found, and a save function runs that check before its first write. The user, chat
 * and hot-key savers load the stored values again and write just the differences. Nothing is
 * remembered between calls, so the caller owns the structs and passes the configuration, registry
 * key or ini path each time.
 */
#include "SettingsStore.h"

#include <shlobj.h>
#include <commctrl.h>

#include <cwctype>

#include "IMtcConfig.h"
#include "SharedIni.h"

namespace {

bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsAsciiAlnum(wchar_t c) { return IsAsciiDigit(c) || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// An empty text passes, since the loop finds nothing to refuse; CheckServerAddress has turned
// empty texts away before it asks.
bool OnlyDigitsAndDots(const std::wstring& s)
{
    for (wchar_t c : s)
        if (!IsAsciiDigit(c) && c != L'.')
            return false;
    return true;
}

// The four numbers of a dotted address; false when the text is not one.
bool ParseIpv4(const std::wstring& s, unsigned anPart[4])
{
    // Each round reads one number and then, except after the fourth, the dot behind it. On failure
    // anPart may already hold the first numbers, so it counts only when the answer is true.
    int nPart = 0;
    size_t i = 0;
    while (nPart < 4)
    {
        size_t nDigits = 0;
        unsigned nValue = 0;
        // Up to four digits are read although three are allowed: the fourth makes a number like
        // 1234 fail the length test below, and the stop keeps nValue from overflowing on a long
        // run of digits.
        while (i < s.size() && IsAsciiDigit(s[i]) && nDigits < 4)
        {
            nValue = nValue * 10 + static_cast<unsigned>(s[i] - L'0');
            ++i;
            ++nDigits;
        }
        // Catches a missing number as in "1..2.3", where nDigits is 0, and a value such as 256.
        // Leading zeros pass and count as decimal, so "010" gives 10.
        if (nDigits == 0 || nDigits > 3 || nValue > 255)
            return false;
        anPart[nPart++] = nValue;
        if (nPart < 4)
        {
            if (i >= s.size() || s[i] != L'.')
                return false;
            ++i;
        }
    }
    // Text left after the fourth number makes the whole address bad: "1.2.3.4.5" stops in front of
    // ".5" and is refused.
    return i == s.size();
}

// A null text pointer becomes an empty string, because building a std::wstring from null is
// undefined. The loaders below rely on this for each text they take from the configuration.
std::wstring ToText(const CUIString& str)
{
    const wchar_t* p = str;
    return p ? std::wstring(p) : std::wstring();
}

}  // namespace

std::wstring TrimBlanks(const std::wstring& strText)
{
    // Blanks here are spaces and tabs alone, and those inside the text stay. For " a b " nFirst is
    // 1 and nLast is 3, so three characters, "a b", are kept. A text of nothing but blanks has no
    // first position and gives an empty string.
    const size_t nFirst = strText.find_first_not_of(L" \t");
    if (nFirst == std::wstring::npos)
        return std::wstring();
    const size_t nLast = strText.find_last_not_of(L" \t");
    return strText.substr(nFirst, nLast - nFirst + 1);
}

const wchar_t* CheckIpv4Address(const std::wstring& strText)
{
    if (strText.empty())
        return L"STRING_SRVCFG_ERR_EMPTY";
    unsigned an[4] = {};
    if (!ParseIpv4(strText, an))
        return L"STRING_SRVCFG_ERR_IPV4";
    // Both addresses are well-formed, so ParseIpv4 lets them through; they are refused here
    // because neither can name a single host to connect to.
    const bool bZero = !an[0] && !an[1] && !an[2] && !an[3];
    const bool bBroadcast = an[0] == 255 && an[1] == 255 && an[2] == 255 && an[3] == 255;
    return bZero || bBroadcast ? L"STRING_SRVCFG_ERR_IPV4" : nullptr;
}

const wchar_t* CheckServerAddress(const std::wstring& strText)
{
    if (strText.empty())
        return L"STRING_SRVCFG_ERR_EMPTY";
    if (strText.size() > SERVER_TEXT_MAX)
        return L"STRING_SRVCFG_ERR_LONG";
    // Digits and dots alone can only be an address: 300.1.1.1 is no host name.
    if (OnlyDigitsAndDots(strText))
        return CheckIpv4Address(strText);
    // nLabel counts the characters since the last dot, and cPrev starts as a dot so that the text
    // begins like a fresh label. "a..b" fails at the second dot with nLabel 0, and "a-.b" fails at
    // the dot because cPrev is a hyphen. Letters outside ASCII, underscores and blanks are refused
    // too.
    size_t nLabel = 0;
    wchar_t cPrev = L'.';
    for (wchar_t c : strText)
    {
        if (c == L'.')
        {
            if (nLabel == 0 || cPrev == L'-')
                return L"STRING_SRVCFG_ERR_HOST";
            nLabel = 0;
        }
        else if (IsAsciiAlnum(c) || c == L'-')
        {
            if (c == L'-' && nLabel == 0)
                return L"STRING_SRVCFG_ERR_HOST";
            if (++nLabel > 63)
                return L"STRING_SRVCFG_ERR_HOST";
        }
        else
            return L"STRING_SRVCFG_ERR_HOST";
        cPrev = c;
    }
    // The last label has no dot behind it to trigger the tests in the loop, so they are repeated
    // here. This also refuses a closing dot: "host." ends with nLabel 0.
    return nLabel == 0 || cPrev == L'-' ? L"STRING_SRVCFG_ERR_HOST" : nullptr;
}

const wchar_t* CheckPort(const std::wstring& strText)
{
    // The limit of five characters holds the value to 99999 at most, so the sum below cannot
    // overflow. "00080" passes as 80, while "65536" fails the range test at the end.
    if (strText.empty() || strText.size() > 5)
        return L"STRING_SRVCFG_ERR_PORT";
    unsigned nValue = 0;
    for (wchar_t c : strText)
    {
        if (!IsAsciiDigit(c))
            return L"STRING_SRVCFG_ERR_PORT";
        nValue = nValue * 10 + static_cast<unsigned>(c - L'0');
    }
    return nValue >= 1 && nValue <= 65535 ? nullptr : L"STRING_SRVCFG_ERR_PORT";
}

const wchar_t* CheckServerSettings(const TServerSettings& t)
{
    if (t.vecServers.empty())
        return L"STRING_SRVCFG_ERR_NO_SERVER";
    if (t.vecServers.size() > SERVER_LIST_MAX)
        return L"STRING_SRVCFG_ERR_FULL";
    // Each server is compared with those before it, which covers every pair once. Case is ignored,
    // as host names do not depend on it: "Srv1" and "srv1" are duplicates. The texts are compared
    // as given, so blanks must be trimmed beforehand.
    for (size_t i = 0; i < t.vecServers.size(); ++i)
    {
        if (const wchar_t* pszError = CheckServerAddress(t.vecServers[i]))
            return pszError;
        for (size_t j = 0; j < i; ++j)
            if (_wcsicmp(t.vecServers[i].c_str(), t.vecServers[j].c_str()) == 0)
                return L"STRING_SRVCFG_ERR_DUPLICATE";
    }
    // The check for a server text is reused, but its keys are exchanged for ones that name the DNS
    // box. The std::wstring makes this a comparison of characters; two bare pointers would compare
    // addresses.
    if (t.bUseDns)
        if (const wchar_t* pszError = CheckIpv4Address(t.strDns))
            return pszError == std::wstring(L"STRING_SRVCFG_ERR_EMPTY") ? L"STRING_SRVCFG_ERR_DNS_EMPTY"
                                                                         : L"STRING_SRVCFG_ERR_DNS";
    if (t.bUseProxy)
    {
        // An empty proxy address and a malformed one get the same key, unlike the DNS server
        // above. A proxy must be a dotted address; a host name is refused.
        if (CheckIpv4Address(t.strProxyAddr))
            return L"STRING_SRVCFG_ERR_PROXY";
        if (const wchar_t* pszError = CheckPort(t.strProxyPort))
            return pszError;
    }
    return nullptr;
}

// The addresses are trimmed but not checked, so a stored bad or repeated server still appears in
// the result and is refused at the next save. Without a configuration the struct's defaults come
// back.
TServerSettings LoadServerSettings(IMtcConfig* pConfig)
{
    TServerSettings t;
    if (!pConfig)
        return t;
    const int nCount = pConfig->GetServerCount();
    // The limit is tested against the servers kept, not the index, so blank entries use up no
    // place. With twelve entries of which the first two are blank, the remaining ten are all
    // loaded.
    for (int i = 0; i < nCount && t.vecServers.size() < SERVER_LIST_MAX; ++i)
    {
        const std::wstring strAddr = TrimBlanks(ToText(pConfig->GetServerAddrList(i)));
        if (!strAddr.empty())
            t.vecServers.push_back(strAddr);
    }
    // Type 1 alone means in use; any other value reads as off. SaveServerSettings compares in the
    // same way, which is how it can leave such a value untouched.
    t.bUseDns = pConfig->GetDNSServerType() == 1;
    t.strDns = TrimBlanks(ToText(pConfig->GetDNSServerAddr()));
    t.bUseProxy = pConfig->GetUsedProxy() != 0;
    t.strProxyAddr = TrimBlanks(ToText(pConfig->GetProxyAddr()));
    // "0" stands for no proxy address.
    if (t.strProxyAddr == L"0")
        t.strProxyAddr.clear();
    t.strProxyPort = TrimBlanks(ToText(pConfig->GetProxyPort()));
    return t;
}

bool SaveServerSettings(IMtcConfig* pConfig, const TServerSettings& t)
{
    // The whole set is checked before the first setter runs, so a refused set changes nothing.
    if (!pConfig || CheckServerSettings(t))
        return false;
    std::vector<CUIString> vecAddr;
    for (const std::wstring& s : t.vecServers)
        vecAddr.push_back(CUIString(s.c_str()));
    pConfig->SetServerAddrList(vecAddr);
    // The switches are written only when they change: other values of the
    // DNS type are not this window's to reset.
    if ((pConfig->GetDNSServerType() == 1) != t.bUseDns)
        pConfig->SetDNSServerType(t.bUseDns ? 1 : 0);
    // The address is written only while the switch is on. Turning DNS off therefore keeps the
    // stored address, and LoadServerSettings offers it again later; the proxy's address and port
    // below follow the same rule.
    if (t.bUseDns)
        pConfig->SetDNSServerAddr(CUIString(t.strDns.c_str()));
    if ((pConfig->GetUsedProxy() != 0) != t.bUseProxy)
        pConfig->SetUsedProxy(t.bUseProxy ? 1 : 0);
    if (t.bUseProxy)
    {
        pConfig->SetProxyAddr(CUIString(t.strProxyAddr.c_str()));
        pConfig->SetProxyPort(CUIString(t.strProxyPort.c_str()));
    }
    return true;
}

// ---- the user's settings ----------------------------------------------------

const wchar_t* const g_apszLanguages[3] = {L"chinese", L"english", L"japanese"};

namespace {
const wchar_t kRunValue[] = L"Velmora";

// Answers true only for a REG_SZ value with some text. A null key, a missing value, another type
// or a text too long for the buffer all count as no auto-start.
bool ReadRunValue(HKEY hRunKey, std::wstring& strValue)
{
    wchar_t sz[522] = {};
    DWORD dwType = 0;
    // One character less than the buffer is offered. Registry strings need not end in a null, and
    // the last zeroed element guarantees one before sz is read as text.
    DWORD cb = sizeof sz - sizeof(wchar_t);
    if (!hRunKey || RegQueryValueExW(hRunKey, kRunValue, nullptr, &dwType, reinterpret_cast<BYTE*>(sz), &cb) !=
                        ERROR_SUCCESS ||
        dwType != REG_SZ)
        return false;
    strValue = sz;
    return !strValue.empty();
}
}  // namespace

// No separator is added, so the folder must end in a backslash.
std::wstring AutoStartCommand(const std::wstring& strProgramDir) { return strProgramDir + L"RunVelmora.exe"; }

const wchar_t* CheckFolder(const std::wstring& strPath)
{
    if (strPath.empty())
        return L"STRING_CFG_ERR_FOLDER_EMPTY";
    if (strPath.size() > 200)
        return L"STRING_CFG_ERR_FOLDER_LONG";
    // The backslash after the colon is required: "D:\Files" is absolute, while "D:Files" depends
    // on the drive's current folder. A share needs at least one character after its two
    // backslashes.
    const bool bDrive = strPath.size() >= 3 && iswalpha(strPath[0]) && strPath[1] == L':' && strPath[2] == L'\\';
    const bool bShare = strPath.size() > 2 && strPath[0] == L'\\' && strPath[1] == L'\\';
    if (!bDrive && !bShare)
        return L"STRING_CFG_ERR_FOLDER_PATH";
    for (size_t i = 0; i < strPath.size(); ++i)
    {
        const wchar_t c = strPath[i];
        if (c < 32 || wcschr(L"<>\"|?*", c) || (c == L':' && i != 1))
            return L"STRING_CFG_ERR_FOLDER_PATH";
    }
    // A folder named ".." would leave the place the user typed.
    if (strPath.find(L"\\..") != std::wstring::npos || strPath.find(L"..\\") != std::wstring::npos)
        return L"STRING_CFG_ERR_FOLDER_PATH";
    return nullptr;
}

// The language must match one of the offered names exactly, including case. It gets no exemption
// for being stored already, unlike the folders below.
const wchar_t* CheckUserSettings(const TUserSettings& t, const TUserSettings* pStored)
{
    bool bKnown = false;
    for (const wchar_t* psz : g_apszLanguages)
        bKnown = bKnown || t.strLanguage == psz;
    if (!bKnown)
        return L"STRING_CFG_ERR_LANGUAGE";
    // Pointers to members let one loop read the same folder from both t and *pStored.
    for (std::wstring TUserSettings::*p : {&TUserSettings::strRecvPath, &TUserSettings::strRecordPath,
                                           &TUserSettings::strSnapPath})
    {
        if (pStored && t.*p == pStored->*p)
            continue;
        if (const wchar_t* pszError = CheckFolder(t.*p))
            return pszError;
    }
    return nullptr;
}

TUserSettings LoadUserSettings(IMtcConfig* pConfig, HKEY hRunKey)
{
    TUserSettings t;
    std::wstring strRun;
    // The Run key is read before the configuration is tested, so bAutoStart is right even when
    // pConfig is null and the rest are defaults. It tells that the value exists, not that its
    // command equals AutoStartCommand.
    t.bAutoStart = ReadRunValue(hRunKey, strRun);
    if (!pConfig)
        return t;
    t.bAutoLogin = pConfig->GetAutoLogin() != 0;
    t.bFrontShow = pConfig->GetFrontShow() != 0;
    t.strLanguage = ToText(pConfig->GetLangType());
    t.bRingChat = pConfig->GetChatMsgState() != 0;
    t.bRingCallIn = pConfig->GetCallInState() != 0;
    t.bRingCallOut = pConfig->GetCallOutState() != 0;
    t.bRingOnline = pConfig->GetOnLineState() != 0;
    t.bRingWarning = pConfig->GetWarningState() != 0;
    t.bTipMeeting = pConfig->GetMeetingNotify() != 0;
    t.bTipQuit = pConfig->GetQuitTipMode() != 0;
    t.bTipDiagnose = pConfig->GetDiagnoseTip() != 0;
    t.bTipFolder = pConfig->GetClearFolderNotify() != 0;
    t.strRecvPath = ToText(pConfig->GetRecvPath());
    t.strRecordPath = ToText(pConfig->GetRecordPath());
    t.strSnapPath = ToText(pConfig->GetSnapShortPath());
    return t;
}

bool SaveUserSettings(IMtcConfig* pConfig, HKEY hRunKey, const std::wstring& strProgramDir, const TUserSettings& t)
{
    if (!pConfig)
        return false;
    // The stored settings serve twice: they exempt unchanged folders from the check, and they
    // decide below what is written.
    const TUserSettings old = LoadUserSettings(pConfig, hRunKey);
    if (CheckUserSettings(t, &old))
        return false;
    if (hRunKey && old.bAutoStart != t.bAutoStart)
    {
        if (t.bAutoStart)
        {
            // The size is in bytes and must include the closing null, hence the + 1: a command of
            // 30 characters is stored as 62 bytes. The type must stay REG_SZ, since ReadRunValue
            // accepts no other.
            const std::wstring strCmd = AutoStartCommand(strProgramDir);
            RegSetValueExW(hRunKey, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(strCmd.c_str()),
                           static_cast<DWORD>((strCmd.size() + 1) * sizeof(wchar_t)));
        }
        else
            RegDeleteValueW(hRunKey, kRunValue);
    }
    // Each row joins the old and new state of one switch to its setter. A new switch needs a row
    // here and a line in LoadUserSettings, or its change is never written.
    struct
    {
        bool bOld, bNew;
        void (IMtcConfig::*pfnSet)(int);
    } flags[] = {
        {old.bAutoLogin, t.bAutoLogin, &IMtcConfig::SetAutoLogin},
        {old.bFrontShow, t.bFrontShow, &IMtcConfig::SetFrontShow},
        {old.bRingChat, t.bRingChat, &IMtcConfig::SetChatMsgState},
        {old.bRingCallIn, t.bRingCallIn, &IMtcConfig::SetCallInState},
        {old.bRingCallOut, t.bRingCallOut, &IMtcConfig::SetCallOutState},
        {old.bRingOnline, t.bRingOnline, &IMtcConfig::SetOnLineState},
        {old.bRingWarning, t.bRingWarning, &IMtcConfig::SetWarningState},
        {old.bTipMeeting, t.bTipMeeting, &IMtcConfig::SetMeetingNotify},
        {old.bTipQuit, t.bTipQuit, &IMtcConfig::SetQuitTipMode},
        {old.bTipDiagnose, t.bTipDiagnose, &IMtcConfig::SetDiagnoseTip},
        {old.bTipFolder, t.bTipFolder, &IMtcConfig::SetClearFolderNotify},
    };
    // The comparison is between bools, so a stored value such as 2 that loads as true is left
    // alone while the switch stays on.
    for (const auto& f : flags)
        if (f.bOld != f.bNew)
            (pConfig->*f.pfnSet)(f.bNew ? 1 : 0);
    if (old.strLanguage != t.strLanguage)
        pConfig->SetLangType(CUIString(t.strLanguage.c_str()));
    struct
    {
        const std::wstring& strOld;
        const std::wstring& strNew;
        void (IMtcConfig::*pfnSet)(const CUIString&);
    } paths[] = {
        {old.strRecvPath, t.strRecvPath, &IMtcConfig::SetRecvPath},
        {old.strRecordPath, t.strRecordPath, &IMtcConfig::SetRecordPath},
        {old.strSnapPath, t.strSnapPath, &IMtcConfig::SetSnapShortPath},
    };
    for (const auto& p : paths)
    {
        // An unchanged folder is neither created nor written, in line with the exemption
        // CheckUserSettings gives it.
        if (p.strOld == p.strNew)
            continue;
        // The folder is made now, so that a path that cannot exist is found
        // here and not at the first received file.
        SHCreateDirectoryExW(nullptr, p.strNew.c_str(), nullptr);
        (pConfig->*p.pfnSet)(CUIString(p.strNew.c_str()));
    }
    return true;
}

// ---- the chat settings of the user's config.ini -------------------------------

namespace {
// The entry is read as text with an empty default, which keeps a stored 0 apart from no value at
// all: "0" answers 0, an empty result answers nDefault. Text that is no number also answers 0, as
// _wtoi does.
int ReadUserInt(const std::wstring& strIni, const wchar_t* pszSection, const wchar_t* pszKey, int nDefault)
{
    wchar_t sz[32] = {};
    CSharedIni::ReadText(strIni.c_str(), pszSection, pszKey, L"", sz, 32);
    return sz[0] ? _wtoi(sz) : nDefault;
}

bool WriteUser(const std::wstring& strIni, const wchar_t* pszSection, const wchar_t* pszKey, const std::wstring& s)
{
    return CSharedIni::Write(strIni.c_str(), pszSection, pszKey, s.c_str());
}

const wchar_t* Flag(bool b) { return b ? L"1" : L"0"; }
}  // namespace

int ParseWholeNumber(const std::wstring& strText)
{
    const std::wstring s = TrimBlanks(strText);
    // Six digits give at most 999999, which fits an int. Signs are refused as non-digits, so -1
    // can only mean failure, and it lies below every minimum that CheckChatSettings tests.
    if (s.empty() || s.size() > 6)
        return -1;
    int n = 0;
    for (wchar_t c : s)
    {
        if (!IsAsciiDigit(c))
            return -1;
        n = n * 10 + (c - L'0');
    }
    return n;
}

const wchar_t* CheckChatSettings(const TChatSettings& t)
{
    if (t.nFontSize < CHAT_FONT_SIZE_MIN || t.nFontSize > CHAT_FONT_SIZE_MAX)
        return L"STRING_CFG_ERR_FONT_SIZE";
    if (t.nRecordLimitMb < CHAT_RECORD_LIMIT_MIN || t.nRecordLimitMb > CHAT_RECORD_LIMIT_MAX)
        return L"STRING_CFG_ERR_RECORD_LIMIT";
    if (t.bAwayWhenIdle && (t.nAwayMinutes < AWAY_MINUTES_MIN || t.nAwayMinutes > AWAY_MINUTES_MAX))
        return L"STRING_CFG_ERR_AWAY_MINUTES";
    return nullptr;
}

// The defaults passed here repeat those in TChatSettings, so an empty path and an ini without
// entries give the same settings; change both together. Values are not held to their ranges: a
// stored font size of 50 loads as 50 and is refused at the next save.
TChatSettings LoadChatSettings(const std::wstring& strUserIni)
{
    TChatSettings t;
    if (strUserIni.empty())
        return t;
    t.bSendByEnter = ReadUserInt(strUserIni, L"SendMode", L"ByEnter", 1) != 0;
    wchar_t szFace[LF_FACESIZE] = {};
    CSharedIni::ReadText(strUserIni.c_str(), L"Font", L"FaceName", L"", szFace, LF_FACESIZE);
    t.strFace = szFace;
    t.nFontSize = ReadUserInt(strUserIni, L"Font", L"FontSize", 12);
    t.bBold = ReadUserInt(strUserIni, L"Font", L"Bold", 0) != 0;
    t.bItalic = ReadUserInt(strUserIni, L"Font", L"Italic", 0) != 0;
    t.bUnderline = ReadUserInt(strUserIni, L"Font", L"Underline", 0) != 0;
    t.nRecordLimitMb = ReadUserInt(strUserIni, L"ChatRecordLimit", L"MaxSize", 200);
    t.bTypingNotify = ReadUserInt(strUserIni, L"ChatSet", L"InputStatusNotify", 1) != 0;
    t.bAwayWhenIdle = ReadUserInt(strUserIni, L"StateSwitch", L"OpenStateSwitch", 1) != 0;
    t.nAwayMinutes = ReadUserInt(strUserIni, L"StateSwitch", L"WaitMin", 5);
    return t;
}

int SaveChatSettings(const std::wstring& strUserIni, const TChatSettings& t)
{
    // A face name must leave room for its closing null in LF_FACESIZE characters, the size of the
    // buffer LoadChatSettings reads it into. A longer name would come back cut and look changed at
    // each save.
    if (strUserIni.empty() || CheckChatSettings(t) || t.strFace.size() >= LF_FACESIZE)
        return -1;
    const TChatSettings old = LoadChatSettings(strUserIni);
    int nChanged = 0;
    bool bOk = true;
    if (old.bSendByEnter != t.bSendByEnter)
    {
        // The write stands left of && so that it runs even after an earlier one failed; with bOk
        // first, one failure would skip all later writes.
        bOk = WriteUser(strUserIni, L"SendMode", L"ByEnter", Flag(t.bSendByEnter)) && bOk;
        nChanged |= CHAT_CHANGED_SEND;
    }
    const struct
    {
        bool bChanged;
        const wchar_t* pszKey;
        std::wstring strValue;
    } font[] = {
        {old.strFace != t.strFace, L"FaceName", t.strFace},
        {old.nFontSize != t.nFontSize, L"FontSize", std::to_wstring(t.nFontSize)},
        {old.bBold != t.bBold, L"Bold", Flag(t.bBold)},
        {old.bItalic != t.bItalic, L"Italic", Flag(t.bItalic)},
        // The chat window writes this spelling; keys match without regard to case.
        {old.bUnderline != t.bUnderline, L"UnderLine", Flag(t.bUnderline)},
    };
    // One bit stands for the whole font, however many of its entries changed.
    for (const auto& f : font)
    {
        if (!f.bChanged)
            continue;
        bOk = WriteUser(strUserIni, L"Font", f.pszKey, f.strValue) && bOk;
        nChanged |= CHAT_CHANGED_FONT;
    }
    if (old.nRecordLimitMb != t.nRecordLimitMb)
    {
        bOk = WriteUser(strUserIni, L"ChatRecordLimit", L"MaxSize", std::to_wstring(t.nRecordLimitMb)) && bOk;
        nChanged |= CHAT_CHANGED_RECORD;
    }
    if (old.bTypingNotify != t.bTypingNotify)
    {
        bOk = WriteUser(strUserIni, L"ChatSet", L"InputStatusNotify", Flag(t.bTypingNotify)) && bOk;
        nChanged |= CHAT_CHANGED_TYPING;
    }
    if (old.bAwayWhenIdle != t.bAwayWhenIdle)
    {
        bOk = WriteUser(strUserIni, L"StateSwitch", L"OpenStateSwitch", Flag(t.bAwayWhenIdle)) && bOk;
        nChanged |= CHAT_CHANGED_AWAY;
    }
    // With the switch off the minutes box may hold anything: the stored minutes stay.
    if (t.bAwayWhenIdle && old.nAwayMinutes != t.nAwayMinutes)
        bOk = WriteUser(strUserIni, L"StateSwitch", L"WaitMin", std::to_wstring(t.nAwayMinutes)) && bOk;
    // A -1 after a failed write does not mean that the file is untouched: the entries that could
    // be written stay written.
    return bOk ? nChanged : -1;
}

namespace {
// The rows are indexed by HOTKEY_MESSAGE, HOTKEY_CALL and HOTKEY_CAPTURE and must keep that order.
// nVk and nSys are the defaults, used when the ini has no entry.
const struct
{
    int nId;
    const wchar_t* pszVk;
    const wchar_t* pszSys;
    const wchar_t* pszState;
    int nVk, nSys;
} kHotKeys[HOTKEY_COUNT] = {
    {60000, L"HKRcvMsgVK", L"HKRcvMsgSys", L"HKRcvMsgState", 'Z', HOTKEYF_CONTROL | HOTKEYF_ALT},
    {60001, L"HKAcceptCallVK", L"HKAcceptCallSys", L"HKAcceptCallState", 'X', HOTKEYF_CONTROL | HOTKEYF_ALT},
    {60003, L"HKSnapgrabVK", L"HKSnapgrabSys", L"HKSnapgrabState", 'C', HOTKEYF_CONTROL | HOTKEYF_ALT},
};
const wchar_t kHotKeySection[] = L"HotKeySetting";
}  // namespace

int HotKeyId(int nKey) { return nKey >= 0 && nKey < HOTKEY_COUNT ? kHotKeys[nKey].nId : 0; }

// The flags must be translated one by one, because the two sets number them differently: Ctrl+Alt
// is 6 as HOTKEYF_ values but 3 as MOD_ values. HOTKEYF_EXT is dropped; its value 8 would
// otherwise be taken for MOD_WIN.
UINT HotKeyModifiers(WORD wMods)
{
    return ((wMods & HOTKEYF_ALT) ? MOD_ALT : 0) | ((wMods & HOTKEYF_CONTROL) ? MOD_CONTROL : 0) |
           ((wMods & HOTKEYF_SHIFT) ? MOD_SHIFT : 0);
}

const wchar_t* CheckHotKeySettings(const THotKeySettings& t)
{
    for (int i = 0; i < HOTKEY_COUNT; ++i)
    {
        const THotKey& k = t.aKeys[i];
        // Slots without a key are skipped, so several may be empty without counting as the same.
        // An empty earlier slot cannot equal k either, since k.wVk is not 0 past this point.
        if (!k.wVk)
            continue;
        if (!(k.wMods & (HOTKEYF_CONTROL | HOTKEYF_ALT)))
            return L"STRING_CFG_ERR_HOTKEY_MODIFIER";
        for (int j = 0; j < i; ++j)
            if (t.aKeys[j] == k)
                return L"STRING_CFG_ERR_HOTKEY_SAME";
    }
    return nullptr;
}

THotKeySettings LoadHotKeySettings(const std::wstring& strUserIni)
{
    THotKeySettings t;
    for (int i = 0; i < HOTKEY_COUNT; ++i)
    {
        const int nVk = strUserIni.empty() ? kHotKeys[i].nVk
                                           : ReadUserInt(strUserIni, kHotKeySection, kHotKeys[i].pszVk, kHotKeys[i].nVk);
        const int nSys = strUserIni.empty()
                             ? kHotKeys[i].nSys
                             : ReadUserInt(strUserIni, kHotKeySection, kHotKeys[i].pszSys, kHotKeys[i].nSys);
        // A stored 0 means that the user wants no key and stays so, while a missing entry gets the
        // default. A code outside 1 to 255, such as 300, also becomes no key, and its modifiers
        // are cleared with it.
        t.aKeys[i].wVk = static_cast<WORD>(nVk > 0 && nVk < 256 ? nVk : 0);
        t.aKeys[i].wMods =
            t.aKeys[i].wVk ? static_cast<WORD>(nSys & (HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT | HOTKEYF_EXT)) : 0;
    }
    t.bRemind = strUserIni.empty() || ReadUserInt(strUserIni, kHotKeySection, L"Remind", 1) != 0;
    return t;
}

int SaveHotKeySettings(const std::wstring& strUserIni, const THotKeySettings& t, const int anState[HOTKEY_COUNT])
{
    if (strUserIni.empty() || CheckHotKeySettings(t))
        return -1;
    const THotKeySettings old = LoadHotKeySettings(strUserIni);
    int nChanged = 0;
    bool bOk = true;
    for (int i = 0; i < HOTKEY_COUNT; ++i)
    {
        // No key is kept as no key and no flags, as the main program reads it.
        const THotKey k = t.aKeys[i].wVk ? t.aKeys[i] : THotKey();
        // Comparing after that clean-up means that flags left behind on an emptied slot do not
        // count as a change.
        if (old.aKeys[i] == k)
            continue;
        bOk = WriteUser(strUserIni, kHotKeySection, kHotKeys[i].pszVk, std::to_wstring(k.wVk)) && bOk;
        bOk = WriteUser(strUserIni, kHotKeySection, kHotKeys[i].pszSys, std::to_wstring(k.wMods)) && bOk;
        // The state is written only along with a changed key; a new state for an unchanged key is
        // not stored.
        if (anState[i] >= 0)
            bOk = WriteUser(strUserIni, kHotKeySection, kHotKeys[i].pszState, std::to_wstring(anState[i])) && bOk;
        // With the message and capture keys changed the answer is 1 | 4 = 5. A change to bRemind
        // alone is written below but sets no bit, so it answers 0.
        nChanged |= 1 << i;
    }
    if (old.bRemind != t.bRemind)
        bOk = WriteUser(strUserIni, kHotKeySection, L"Remind", Flag(t.bRemind)) && bOk;
    return bOk ? nChanged : -1;
}
