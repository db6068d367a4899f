#pragma once
// The update installer's application object: its options, the restart
// flag, and the installation language read from the uninstall entry.
#include <string>

class CRefitterApp
{
public:
    // Keeps -i, -p and -l and logs the versions; false (with the log's
    // lines) when the options do not allow a run.
    bool ReadOptions(int argc, wchar_t** argv);
    // The language of the product name in shortcuts and the uninstall entry.
    static int ReadInstallLanguage();

    std::wstring m_strInstallDir, m_strUpdateDir, m_strLatestVer;
    bool m_bRestart = false;
};
