#include "app/VersionText.h"

#include "ModuleVersion.h"

// The program reads the version stamped into its own version resource; the
// build's value stays for its objects linked into other programs.
const char* GetProgramVersion()
{
    static char s_szVersion[64] = {};
    if (!s_szVersion[0])
        ModuleVersion::OfModuleAt(reinterpret_cast<const void*>(&GetProgramVersion), VELMORA_PRODUCT_VERSION_TEXT,
                                  s_szVersion, sizeof s_szVersion);
    return s_szVersion;
}

const wchar_t* GetVersionTextW()
{
    static wchar_t s_szVersion[64] = {};
    if (!s_szVersion[0])
    {
        const char* psz = GetProgramVersion();
        for (int i = 0; psz[i] && i < 63; ++i)
            s_szVersion[i] = static_cast<wchar_t>(psz[i]);
    }
    return s_szVersion;
}
