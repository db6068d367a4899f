#include "InkPanel.h"

namespace {
BOOL g_bVideoConfManager = FALSE;
}

INKPANEL_API void EndWbConf(const char*, int) {}

INKPANEL_API void QuitWbConf(const char*, int, int) {}

INKPANEL_API void SetVideoConfManager(BOOL bManager) { g_bVideoConfManager = bManager ? TRUE : FALSE; }

INKPANEL_API BOOL IsVideoConfManager() { return g_bVideoConfManager; }
