// Paths of the main program's files below the data folder and the per-user
// folder.
#pragma once

#include <string>

#include "UIString.h"

// Where the per-user folder's name comes from; the start-up wires it to the
// middleware's configuration and contact modules. Each returns false while
// its module is not available.
struct TAppAccountSource
{
    // The platform of the current login (1 is the older V4 platform).
    int (*getPreLoginPlatformType)();
    // The login account of the current login's server record.
    bool (*getV4LoginAccount)(CUIString* account);
    // The custom account field of the own account record.
    bool (*getSelfAccount)(CUIString* account);
};
void SetAppAccountSource(const TAppAccountSource& source);

// True when `name` can only name one folder directly below Users\ (no
// separators, drive, "." or "..", trailing dot or blank, device name).
bool IsSafeUserFolderName(const wchar_t* name);

// Points every path below at another data folder (tools and tests); an
// empty text goes back to the product's data folder.
void RedirectAppDataDir(const CUIString& dir);
CUIString GetAppDataDir();

CUIString GetLoginIniPath();  // data folder + "login.ini" (cached)
CUIString GetPicDir();        // data folder + "Pic\" (cached)
// data folder + "Users\" + name + "\"; empty without a contact module or
// when the account text is not a safe folder name.
CUIString GetUserDir();
CUIString GetUserConfigIniPath();  // GetUserDir() + "config.ini"
std::string GetUserChatDirUtf8();  // the per-user folder in UTF-8 + "chat\"
// The folder of the running program, with a trailing backslash.
CUIString GetProgramDir();
// The program folder + "res\DetectProcess.ini" (cached).
CUIString GetDetectProcessIniPath();
