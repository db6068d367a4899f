// CConfigFiles: where the configuration module's files lie. By default the
// middleware's own path helpers decide; a host (or a test) that keeps its
// settings elsewhere redirects the data folder and the per-user folder.
#pragma once

#include "UIString.h"

class CConfigFiles
{
public:
    static CUIString GetDataFolder();           // ends in a backslash
    static CUIString GetUserFolder();           // ends in a backslash; empty before a login
    static CUIString GetLoginIni();
    static CUIString GetDataConfigIni();
    static CUIString GetUserConfigIni();        // empty while the per-user folder is unknown
    static CUIString GetPicFolder();            // data folder + "Pic\"

    // Empty texts restore the defaults. Both folders must end in a backslash.
    static void Redirect(const CUIString& strDataFolder, const CUIString& strUserFolder);
};
