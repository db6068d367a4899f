// mirvo.dll: the settings window and the server-settings window. Callers
// reach the exports by ordinal (mirvo.def).
#include "ToolWindow.h"

namespace {
CToolWindow g_serverConfig(L"MirvoServerConfig");
CToolWindow g_config(L"MirvoConfig");
}

extern "C" {
HWND ShowServerConfig() { return g_serverConfig.Show(nullptr); }
void DestroyServerConfig() { g_serverConfig.Destroy(); }
HWND ShowConfig() { return g_config.Show(nullptr); }
void HideConfig() { g_config.Hide(); }
void DestroyConfig() { g_config.Destroy(); }
// The update logic's reset changed what the settings window shows.
void UpdateConfigState() { g_config.Refresh(); }
}
