// Paths of the middleware's settings files and folders, and the account-kind
// marker.
#pragma once

#include "UIString.h"
#include "VerAdePaths.h"

// Where the per-user folder's name comes from. The configuration and contact
// modules install these once they exist; until then there is no per-user
// folder. Each returns false when its module is not available.
struct TUserAccountSource
{
    // The login account of the current login's server record (local code page).
    bool (*getV4LoginAccount)(CUIString* account);
    // The custom account field of the own account record (UTF-8 in the record).
    bool (*getSelfAccount)(CUIString* account);
};
void SetUserAccountSource(const TUserAccountSource& source);

// data folder + "Users\" + name + "\"; empty when the name is unknown or unsafe.
CUIString GetUserDataPath();
CUIString GetConfigIniPath();      // GetUserDataPath() + "config.ini"
CUIString GetDataConfigIniPath();  // data folder + "config.ini" (cached)
CUIString GetLoginIniPath();       // data folder + "login.ini" (cached)
CUIString GetPicDir();             // data folder + "Pic\" (cached)

// "satelliteVL" or "ordinaryVL" once the platform has validated the account.
void SetAccountKind(const CUIString& kind);
CUIString GetAccountKind();
