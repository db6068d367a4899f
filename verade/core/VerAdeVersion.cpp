// The version text of the middleware: the one stamped into this library's
// version resource, read once into a process-wide buffer.
#include <cstdio>
#include "ModuleVersion.h"
#include "VerAde.h"


VERADE_API const char* GetVerAdeVersion()
{
    static char s_szVersion[64] = {};
    if (!s_szVersion[0])
        ModuleVersion::OfModuleAt(reinterpret_cast<const void*>(&GetVerAdeVersion), VELMORA_PRODUCT_VERSION_TEXT,
                                  s_szVersion, sizeof s_szVersion);
    return s_szVersion;
}
