// The version text of the middleware, built once into a process-wide buffer.
#include <cstdio>
#include "VerAde.h"

VERADE_API const char* GetVerAdeVersion()
{
    static char s_szVersion[64] = {};
    if (!s_szVersion[0])
        snprintf(s_szVersion, sizeof(s_szVersion), "5.2.0.3.0.%02d%02d%02d", 2018, 10, 11);
    return s_szVersion;
}
