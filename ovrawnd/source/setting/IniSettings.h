// The main program's fixed keys of login.ini (machine-wide) and of the
// per-user config.ini. Every call reads or writes the file, except the
// first-use flag, which the login asks several times: it is kept from its
// first read for the user whose file it came from.
#pragma once

#include <windows.h>

#include "UICriticalSection.h"
#include "UIString.h"

class CIniSettings
{
public:
    static CIniSettings& Instance();

    // login.ini
    void SetFirstStart(bool first);
    bool GetYaHei();
    void SetYaHei();
    bool GetShowTraySettingTip();
    void SetShowTraySettingTip(bool show);
    int GetClearSelectMode();
    void SetClearSelectMode(int mode);
    CUIString GetLangType();
    void SetLoginLang(const CUIString& lang);
    void SetPreLoginPlatformType(int type);
    void SetLoginPlatformType(int type);
    int GetWaitForDebuger();
    bool GetPerfmOptimEnable();
    int GetWorkingSetSize();
    int GetMemUseRatio();
    int GetSleepTime();
    int GetCPURate();
    int GetDiskTime();
    int GetIsRaisePriority();
    bool GetFirstInstall();
    void SetFirstInstall(bool first);
    bool GetSoftUpdateFirstStart();
    void SetSoftUpdateFirstStart(bool first);
    bool GetDetectAntivirus();
    int GetServerCount();
    void SetServerCount(int count);
    CUIString GetServerAddr(int index);
    void SetServerAddr(int index, const CUIString& addr);

    // per-user config.ini
    bool GetFontBold();
    void SetFontBold(bool bold);
    bool GetFontItalic();
    void SetFontItalic(bool italic);
    bool GetFontUnderline();
    void SetFontUnderline(bool underline);
    COLORREF GetTextColor();
    void SetTextColor(COLORREF color);
    int GetFontSize();
    void SetFontSize(int size);
    // An empty stored name gives the default GUI font's family name in the
    // user's UI language (not written back).
    CUIString GetFaceName();
    void SetFaceName(const CUIString& face);
    // The own jid, each character as two upper-case hexadecimal digits.
    void SetUserSelfJid(const CUIString& jid);
    bool GetSendByEnter();
    void SetSendByEnter(bool byEnter);
    bool GetCutScreenHideChatDlg();
    void SetCutScreenHideChatDlg(bool hide);
    int GetQuitSelectMode();
    void SetQuitSelectMode(int mode);
    bool GetFirstUse();
    void SetFirstUse(bool first);
    // Drops the values kept for the logged-in user; the next read goes to the file.
    void ForgetUserValues();

    // The jid form written by SetUserSelfJid.
    static CUIString EncodeJid(const CUIString& jid);

private:
    CIniSettings() = default;

    CUICriticalSection m_lock;
    CUIString m_strFirstUseFile;  // the config.ini m_bFirstUse was read from or written to
    bool m_bFirstUse = true;
};
