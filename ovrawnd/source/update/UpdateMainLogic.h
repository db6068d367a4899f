#pragma once
// The update logic: resets and drives the middleware's upgrade module, and
// hands a checked package to the update unpacker refitterex, after which the
// program quits so that its files can be replaced.
#include <windows.h>

#include "UIString.h"

// What the logic asks of the world around it; tests put their own in.
struct TUpdateEnv
{
    int (*isInConf)();                 // a conference runs
    int (*isCalling)();                // a call is being placed
    CUIString (*programDir)();         // the running program's folder, with a trailing backslash
};

class CUpdateMainLogic
{
public:
    static CUpdateMainLogic& Instance();

    void SetEnv(const TUpdateEnv& env) { m_env = env; }
    void ResetEnv();
    int IsInConf() const;
    int IsCalling() const;

    // Cancels at the upgrade module and clears its four flags; a visible
    // settings window refreshes its state.
    void ResetUpgradeState();
    void StartDownload();
    // True when the unpacker was started; the main window then gets 5137.
    bool StartInstall(const CUIString& strNewVersion);
    bool StartRefitterexExe(const CUIString& strNewVersion);

    // The unpacker's parameters; false when a value holds a quotation mark or
    // the new version is not dotted decimal text of at most 63 characters.
    static bool BuildRefitterexParams(const CUIString& strInstallDir, const CUIString& strUpdDir,
                                      const CUIString& strCurVersion, const CUIString& strNewVersion,
                                      CUIString* pstrParams);
    static bool IsDottedVersion(const CUIString& strVersion);

    // The verb of the last start ("runas" or "open") and whether the package is held.
    const wchar_t* GetLastVerb() const { return m_pszLastVerb; }
    bool IsPackageHeld() const { return m_hPackage != INVALID_HANDLE_VALUE; }
    // Lets go of a held package (the program's end, and tests).
    void ReleasePackage();

private:
    CUpdateMainLogic();
    ~CUpdateMainLogic();
    CUpdateMainLogic(const CUpdateMainLogic&) = delete;
    CUpdateMainLogic& operator=(const CUpdateMainLogic&) = delete;

    // Opens the package without write or delete sharing and has the upgrade
    // module check it; the handle is kept until the program ends.
    bool HoldCheckedPackage(const CUIString& strUpdDir);

    TUpdateEnv m_env;
    HANDLE m_hPackage;
    const wchar_t* m_pszLastVerb;
};
