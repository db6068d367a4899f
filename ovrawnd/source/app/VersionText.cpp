#include "app/VersionText.h"

#include <cstdio>

namespace {
const int kYear = 2018;
const int kMonth = 10;
const int kDay = 11;
}  // namespace

const char* GetProgramVersion()
{
    static char s_szVersion[64] = {};
    if (!s_szVersion[0])
        snprintf(s_szVersion, sizeof s_szVersion, "5.2.0.3.0.%02d%02d%02d", kYear, kMonth, kDay);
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
