#pragma once
// The uninstaller's work: waits until the installation's main program no
// longer runs, deletes the installed files the manifest lists (never the
// user's), clears the product's login.ini sections, marks the uninstall entry,
// deletes the product's links and has the command processor delete the
// uninstaller itself.
#include <windows.h>

#include <functional>
#include <string>

#include "SetupPlaces.h"

enum ERemoverBox
{
    REMOVER_BOX_OK = 0,
    REMOVER_BOX_RETRY_CANCEL = 3,
};

class CUnInstallProc
{
public:
    // A box (owner, kind, title, text) answering 1 for OK or Retry, 2 for Cancel.
    using TShowBox = std::function<int(HWND, int, const std::wstring&, const std::wstring&)>;
    // A plain system box for the registry-reading failures.
    using TSystemBox = std::function<void(const std::wstring&)>;

    CUnInstallProc();
    void SetPlaces(const TSetupPlaces& places) { m_places = places; }
    void SetBoxes(const TShowBox& box, const TSystemBox& system) { m_pfnBox = box, m_pfnSystemBox = system; }
    // How the uninstaller's own file is deleted once it has ended; tests record it.
    void SetSelfDelete(const std::function<void(const std::wstring& strFolder)>& pfn) { m_pfnSelfDelete = pfn; }

    // The whole removal; false when the user cancelled while the program ran.
    bool Uninstall(HWND hOwner);
    // The installation's main program runs (any case of its name, by image path).
    bool IsProductRunning(bool* pbListFailed = nullptr) const;
    const std::wstring& InstallDir() const { return m_strInstallDir; }
    static std::wstring ProductName(int nLang);
    static void DeleteSelf(const std::wstring& strFolder);

private:
    bool ReadInstallDir();
    void DeleteInstallation();
    void WriteRegistry();
    void DeleteLinks();
    void DeleteLinksIn(const std::wstring& strFolder, int nDepth);
    std::wstring UninstallKey() const;

    TSetupPlaces m_places;
    TShowBox m_pfnBox;
    TSystemBox m_pfnSystemBox;
    std::function<void(const std::wstring&)> m_pfnSelfDelete;
    std::wstring m_strInstallDir;  // with its closing backslash; empty when unknown
};

// The process-wide UI language: 0 Chinese, 1 English, 2 Japanese.
extern int g_nRemoverLang;
