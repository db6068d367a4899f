/*
 * Maps typed settings onto fixed section and key names in two ini files and supplies the default
 * for each read. The getters and setters ask Login() or User() for the path and pass it to
 * CIniFile, which does the file access. Flags are stored as 1 or 0, and colours and sizes as
 * decimal text. Only the first-use flag has state in memory: m_lock guards it together with the
 * path it belongs to, and that path decides whether the kept value may be used.
 */
#include "setting/IniSettings.h"

#include <gdiplus.h>
#include <cwchar>
#include <cstdlib>

#include "setting/IniFile.h"
#include "system/AppPaths.h"

namespace {

CUIString Login()
{
    return GetLoginIniPath();
}

// Asked anew on every call, so a change of account takes effect with the next read or write. The
// path can be empty; CIniFile then gives the default or writes nothing.
CUIString User()
{
    return GetUserConfigIniPath();
}

const wchar_t* Flag(bool on)
{
    return on ? L"1" : L"0";
}

}  // namespace

CIniSettings& CIniSettings::Instance()
{
    static CIniSettings settings;
    return settings;
}

void CIniSettings::SetFirstStart(bool first)
{
    // The section name is spelt as every other program of the product reads it.
    CIniFile::WriteText(Login(), L"FisrtStart", L"bFirstStart", Flag(first));
}

bool CIniSettings::GetYaHei() { return CIniFile::ReadInt(Login(), L"Font", L"YaHei", 0) != 0; }
void CIniSettings::SetYaHei() { CIniFile::WriteText(Login(), L"Font", L"YaHei", L"1"); }

// The key holds the opposite of the result: a missing key reads as 0, which means the tip is
// shown.
bool CIniSettings::GetShowTraySettingTip()
{
    return CIniFile::ReadInt(Login(), L"VLTraySettingTip", L"NeverShowTip", 0) == 0;
}

void CIniSettings::SetShowTraySettingTip(bool show)
{
    CIniFile::WriteText(Login(), L"VLTraySettingTip", L"NeverShowTip", show ? L"0" : L"1");
}

int CIniSettings::GetClearSelectMode() { return CIniFile::ReadInt(Login(), L"ClearSelect", L"Mode", 0); }
void CIniSettings::SetClearSelectMode(int mode) { CIniFile::WriteInt(Login(), L"ClearSelect", L"Mode", mode); }

CUIString CIniSettings::GetLangType()
{
    return CIniFile::ReadText(Login(), L"LangType", L"lang", L"chinese", 64);
}

// Writes loginlang, while GetLangType reads lang, so a call here does not change what GetLangType
// returns.
void CIniSettings::SetLoginLang(const CUIString& lang)
{
    CIniFile::WriteText(Login(), L"LangType", L"loginlang", lang);
}

void CIniSettings::SetPreLoginPlatformType(int type)
{
    CIniFile::WriteInt(Login(), L"PreLoginPlatform", L"PlatformType", type);
}

// Same key name as in SetPreLoginPlatformType; only the section keeps the two values apart.
void CIniSettings::SetLoginPlatformType(int type)
{
    CIniFile::WriteInt(Login(), L"LoginPlatform", L"PlatformType", type);
}

int CIniSettings::GetWaitForDebuger() { return CIniFile::ReadInt(Login(), L"CrashReport", L"WaitForDebuger", 0); }
bool CIniSettings::GetPerfmOptimEnable() { return CIniFile::ReadInt(Login(), L"PerfmOptim", L"PerfmOptimEnable", 1) != 0; }
int CIniSettings::GetWorkingSetSize() { return CIniFile::ReadInt(Login(), L"PerfmOptim", L"WorkingSetSize", 50); }
int CIniSettings::GetMemUseRatio() { return CIniFile::ReadInt(Login(), L"PerfmOptim", L"MemUseRatio", 45); }
int CIniSettings::GetSleepTime() { return CIniFile::ReadInt(Login(), L"PerfmOptim", L"SleepTime", 20); }
int CIniSettings::GetCPURate() { return CIniFile::ReadInt(Login(), L"PerfmOptim", L"CPURate", 15); }
int CIniSettings::GetDiskTime() { return CIniFile::ReadInt(Login(), L"PerfmOptim", L"DiskTime", 60); }
int CIniSettings::GetIsRaisePriority() { return CIniFile::ReadInt(Login(), L"PerfmOptim", L"IsRaisePriority", 0); }

bool CIniSettings::GetFirstInstall() { return CIniFile::ReadInt(Login(), L"Install", L"FirstInstall", 1) != 0; }
void CIniSettings::SetFirstInstall(bool first) { CIniFile::WriteText(Login(), L"Install", L"FirstInstall", Flag(first)); }
bool CIniSettings::GetSoftUpdateFirstStart() { return CIniFile::ReadInt(Login(), L"SoftUpdate", L"FirstStart", 1) != 0; }
void CIniSettings::SetSoftUpdateFirstStart(bool first) { CIniFile::WriteText(Login(), L"SoftUpdate", L"FirstStart", Flag(first)); }
// Only the value 1 turns the detection on.
bool CIniSettings::GetDetectAntivirus() { return CIniFile::ReadInt(Login(), L"MessageTipMode", L"DetectAntivirus", 1) == 1; }

int CIniSettings::GetServerCount() { return CIniFile::ReadInt(Login(), L"Server", L"SerCount", 0); }
void CIniSettings::SetServerCount(int count) { CIniFile::WriteInt(Login(), L"Server", L"SerCount", count); }

// The index becomes part of the key, so 0 reads ServerAddr0. An address that is not stored gives
// an empty text, whatever SerCount says.
CUIString CIniSettings::GetServerAddr(int index)
{
    wchar_t key[32];
    _snwprintf(key, 32, L"ServerAddr%d", index);
    key[31] = 0;
    return CIniFile::ReadText(Login(), L"Server", key, L"", 128);
}

// Leaves SerCount alone; the caller stores the number of servers through SetServerCount.
void CIniSettings::SetServerAddr(int index, const CUIString& addr)
{
    wchar_t key[32];
    _snwprintf(key, 32, L"ServerAddr%d", index);
    key[31] = 0;
    CIniFile::WriteText(Login(), L"Server", key, addr);
}

bool CIniSettings::GetFontBold() { return CIniFile::ReadInt(User(), L"Font", L"Bold", 0) != 0; }
void CIniSettings::SetFontBold(bool bold) { CIniFile::WriteText(User(), L"Font", L"Bold", Flag(bold)); }
bool CIniSettings::GetFontItalic() { return CIniFile::ReadInt(User(), L"Font", L"Italic", 0) != 0; }
void CIniSettings::SetFontItalic(bool italic) { CIniFile::WriteText(User(), L"Font", L"Italic", Flag(italic)); }
// Keys match without regard to case, so both spellings name one value.
bool CIniSettings::GetFontUnderline() { return CIniFile::ReadInt(User(), L"Font", L"Underline", 0) != 0; }
void CIniSettings::SetFontUnderline(bool underline) { CIniFile::WriteText(User(), L"Font", L"UnderLine", Flag(underline)); }

COLORREF CIniSettings::GetTextColor()
{
    CUIString text = CIniFile::ReadText(User(), L"Font", L"TextColor", L"", 128);
    if (text.IsEmpty())
        return 0;
    // The text is decimal, as SetTextColor writes it: 16744448 gives 0x00FF8000, which as a
    // COLORREF is blue 255, green 128, red 0. Text that does not start with a number gives 0,
    // black.
    return static_cast<COLORREF>(wcstoul(text, nullptr, 10));
}

void CIniSettings::SetTextColor(COLORREF color)
{
    wchar_t text[16];
    // Unsigned, so that a value with the top bit set is not stored with a minus sign; the largest
    // has 10 digits.
    _snwprintf(text, 16, L"%u", static_cast<unsigned>(color));
    text[15] = 0;
    CIniFile::WriteText(User(), L"Font", L"TextColor", text);
}

// Read as text, so the default 12 stands in for a missing key only. A stored text that is not a
// number, such as abc, becomes 0 through _wtoi, and callers have to expect that.
int CIniSettings::GetFontSize()
{
    CUIString text = CIniFile::ReadText(User(), L"Font", L"FontSize", L"12", 128);
    return _wtoi(text);
}

void CIniSettings::SetFontSize(int size) { CIniFile::WriteInt(User(), L"Font", L"FontSize", size); }

CUIString CIniSettings::GetFaceName()
{
    CUIString face = CIniFile::ReadText(User(), L"Font", L"FaceName", L"", 128);
    if (!face.IsEmpty())
        return face;
    // Reached only without a stored name. GDI names the default font, then GDI+ is asked for that
    // family's name in the user's UI language.
    LOGFONTW lf = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    // Without GDI+ the name from GDI is still a usable answer.
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return CUIString(lf.lfFaceName);
    CUIString result(lf.lfFaceName);
    {
        // The inner block ends the FontFamily's life before GdiplusShutdown; GDI+ objects must be
        // gone by then.
        Gdiplus::FontFamily family(lf.lfFaceName);
        // GetFamilyName expects room for LF_FACESIZE characters.
        wchar_t name[LF_FACESIZE] = {0};
        if (family.GetLastStatus() == Gdiplus::Ok &&
            family.GetFamilyName(name, GetUserDefaultUILanguage()) == Gdiplus::Ok && name[0])
            result = name;
    }
    Gdiplus::GdiplusShutdown(token);
    return result;
}

void CIniSettings::SetFaceName(const CUIString& face) { CIniFile::WriteText(User(), L"Font", L"FaceName", face); }

// Splits each character into its upper and lower four bits and writes one digit for each. For 'l',
// 0x6C, high is 6 and gives '6', low is 12 and gives 'A' + 2, 'C'.
CUIString CIniSettings::EncodeJid(const CUIString& jid)
{
    CUIString out;
    for (int i = 0; i < jid.GetLength(); ++i) {
        unsigned v = static_cast<unsigned>(jid.GetAt(i));
        unsigned high = v / 16;
        unsigned low = v & 0xF;
        out += static_cast<wchar_t>(high < 10 ? L'0' + high : L'A' + (high - 10));
        out += static_cast<wchar_t>(low < 10 ? L'0' + low : L'A' + (low - 10));
    }
    return out;
}

void CIniSettings::SetUserSelfJid(const CUIString& jid)
{
    CIniFile::WriteText(User(), L"UserName", L"UserSelfJid", EncodeJid(jid));
}

bool CIniSettings::GetSendByEnter() { return CIniFile::ReadInt(User(), L"SendMode", L"ByEnter", 1) != 0; }
void CIniSettings::SetSendByEnter(bool byEnter) { CIniFile::WriteText(User(), L"SendMode", L"ByEnter", Flag(byEnter)); }
bool CIniSettings::GetCutScreenHideChatDlg() { return CIniFile::ReadInt(User(), L"CutScreen", L"HideChatDlg", 1) != 0; }
void CIniSettings::SetCutScreenHideChatDlg(bool hide) { CIniFile::WriteText(User(), L"CutScreen", L"HideChatDlg", Flag(hide)); }
int CIniSettings::GetQuitSelectMode() { return CIniFile::ReadInt(User(), L"QuitSelect", L"Mode", 0); }
void CIniSettings::SetQuitSelectMode(int mode) { CIniFile::WriteInt(User(), L"QuitSelect", L"Mode", mode); }
// Answers from memory when the kept value came from the present user's file, otherwise reads the
// file and keeps the result with its path. Without a user file it returns true and leaves the kept
// value untouched.
bool CIniSettings::GetFirstUse()
{
    const CUIString file = User();
    if (file.IsEmpty())
        return true;
    // Path and flag are copied under one lock, so they belong together. The file is read outside
    // the lock, and other threads do not wait for the disk.
    m_lock.Lock();
    const bool bKept = m_strFirstUseFile == file;
    bool first = m_bFirstUse;
    m_lock.Unlock();
    if (bKept)
        return first;
    first = CIniFile::ReadInt(file, L"Start", L"FirstUse", 1) != 0;
    m_lock.Lock();
    m_strFirstUseFile = file;
    m_bFirstUse = first;
    m_lock.Unlock();
    return first;
}

void CIniSettings::SetFirstUse(bool first)
{
    const CUIString file = User();
    // The result of the write decides whether the new value may be kept. After a failed write the
    // kept path is emptied, and since GetFirstUse never compares an empty path, its next call goes
    // to the file.
    const bool bStored = CIniFile::WriteText(file, L"Start", L"FirstUse", Flag(first));
    m_lock.Lock();
    // A value that did not reach the file is read from it again.
    m_strFirstUseFile = bStored ? file : CUIString();
    m_bFirstUse = first;
    m_lock.Unlock();
}

// Clearing the path is enough: no user file matches an empty one, so m_bFirstUse is not used until
// the next read or write sets both again.
void CIniSettings::ForgetUserValues()
{
    m_lock.Lock();
    m_strFirstUseFile = CUIString();
    m_lock.Unlock();
}
