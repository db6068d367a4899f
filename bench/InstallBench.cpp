// The installer's work on the built installer's own payload, on scratch
// places: the check, the unpack, the move, the registration, and the whole
// work into an empty folder and over it. The wizard's fixed pauses (40 ms a
// file, a second a removal step, the 15 s least duration) are left out.
#include <windows.h>

#include <cstdio>
#include <string>

#include "BenchClock.h"
#include "BenchProgram.h"
#include "ProcessLogic.h"
#include "SetupFiles.h"
#include "SetupText.h"

namespace {

// Reads the payload out of the built installer and runs the real CProcessLogic on it, with folders
// and registry roots redirected to scratch places. The steps are timed singly first, each using
// what the one before it left: check, unpack, move, registration. Then OperateFun does the whole
// work twice, first with the install folder removed and then over its own result. At the end the
// logic is reset and the registry keys and folders are deleted.
std::wstring Scratch()
{
    wchar_t sz[MAX_PATH];
    GetTempPathW(MAX_PATH, sz);
    const std::wstring dir = std::wstring(sz) + L"install_bench_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    for (const wchar_t* d : {L"system", L"data", L"desktop", L"programs", L"progfiles"})
        CreateDirectoryW((dir + d).c_str(), nullptr);
    return dir;
}

// Called before the single steps and again before each whole pass, so each starts from a reset
// logic. The hooks keep the run unattended: message boxes are not shown and answer 2, and program
// starts report success without starting anything.
void Prepare(CProcessLogic& logic, const TSetupPlaces& places, const TSetupPayload& payload)
{
    logic.Reset(places, payload);
    logic.m_pfnShowBox = [](HWND, int, const wchar_t*, const wchar_t*) { return 2; };
    logic.m_pfnStart = [](const std::wstring&, const std::wstring&, int) { return true; };
    logic.m_dwFilePauseMs = logic.m_dwStepPauseMs = logic.m_dwLeastWorkMs = 0;
    logic.ExportSetting();
}

}  // namespace

int main()
{
    // Mapped as data only: the resources can be read, but none of the installer's code runs.
    HMODULE hSetup = LoadLibraryExW(BenchProgramPath(L"velmora_setup.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    TSetupPayload payload;
    if (!hSetup || !LoadSetupPayload(hSetup, payload))
    {
        printf("install: velmora_setup.exe or its payload is missing\n");
        return 1;
    }
    const std::wstring root = Scratch();
    TSetupPlaces places;
    // Both roots point at the current user's hive, so entries meant for the machine also land
    // below the bench's own prefix.
    places.hMachineRoot = places.hUserRoot = HKEY_CURRENT_USER;
    places.strRegPrefix = L"Software\\VelmoraInstallBench\\" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    places.strSystemDir = root + L"system";
    places.strDataDir = root + L"data\\";
    places.strCommonDesktop = places.strUserDesktop = root + L"desktop";
    places.strCommonPrograms = root + L"programs";
    places.strProgramFiles = root + L"progfiles";
    places.strTrayClass = places.strTrayOverflowClass = L"InstallBenchNoTray";
    // Reports 1 TiB free whatever the path, so the real disk's free space plays no part.
    places.pfnFreeBytes = [](const std::wstring&) { return 1ull << 40; };
    HKEY hKey = nullptr;
    // Creates the drivers32 key under the prefix before the work starts. Only its existence
    // matters here, so the handle is closed at once.
    RegCreateKeyExW(HKEY_CURRENT_USER, (places.strRegPrefix + L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\drivers32").c_str(),
                    0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr);
    if (hKey)
        RegCloseKey(hKey);
    g_emLangID = emLangIDENG;
    CProcessLogic& logic = GetProcessLogic();
    const std::wstring install = root + L"progfiles\\Velmora\\";
    Prepare(logic, places, payload);

    std::wstring why;
    double t0 = BenchNowMs();
    // This call is the timed check; the two CheckZip calls after it run untimed and only supply
    // the file counts and sizes.
    if (!logic.CheckPayload(why))
    {
        printf("install: the payload is refused\n");
        return 1;
    }
    const double checkMs = BenchNowMs() - t0;
    TZipCheck check;
    CheckZip(payload.strTargetZip.data(), payload.strTargetZip.size(), "targetdir", check, why);
    TZipCheck sys;
    CheckZip(payload.strSystemZip.data(), payload.strSystemZip.size(), "systemdir", sys, why);
    const double packedMb = (payload.strTargetZip.size() + payload.strSystemZip.size()) / 1048576.0;
    const double unpackedMb = (check.nUnpackedBytes + sys.nUnpackedBytes) / 1048576.0;
    // The share is packed over unpacked: 30 MB packed from 75 MB prints 40 %.
    printf("install: %u files, packed %.1f MB, unpacked %.1f MB (packed %.0f %% of unpacked)\n", check.nFiles + sys.nFiles,
           packedMb, unpackedMb, 100.0 * packedMb / unpackedMb);
    // The rate is based on unpacked size: 75 MB checked in 500 ms prints 150.0 MB/s.
    printf("install: check %.0f ms, %.1f MB/s\n", checkMs, unpackedMb / (checkMs / 1000.0));

    t0 = BenchNowMs();
    logic.Unzip(logic.m_strDecompressionDir, true);
    printf("install: unpack %.0f ms\n", BenchNowMs() - t0);
    logic.SetInstallPath(install);
    logic.CreateDir(install);
    t0 = BenchNowMs();
    // Needs the unpack above, since it takes the files from the targetdir folder that was unpacked
    // there. Only that archive's files are counted in the line below.
    logic.CopyFileToDstDir(logic.m_strDecompressionDir + L"targetdir\\", install, false);
    printf("install: move of %u files %.0f ms\n", check.nFiles, BenchNowMs() - t0);
    t0 = BenchNowMs();
    logic.RegComponent();
    printf("install: registration %.0f ms\n", BenchNowMs() - t0);

    for (int pass = 0; pass < 2; ++pass)
    {
        // The single steps have already filled the install folder, so it is removed to give the
        // first pass an empty one. The second pass keeps what the first installed.
        if (pass == 0)
            SetupFiles::RemoveTree(install);
        Prepare(logic, places, payload);
        logic.SetInstallPath(install);
        logic.CreateDir(install);
        // Set after Prepare, which resets the logic, so that the second pass sees an earlier
        // installation at the same path.
        if (pass == 1)
            logic.m_strOldInstallPath = install;
        t0 = BenchNowMs();
        logic.OperateFun();
        printf("install: the whole work %s %.0f ms\n", pass == 0 ? "into an empty folder" : "over the installation",
               BenchNowMs() - t0);
    }
    logic.Reset(places, TSetupPayload());
    // The prefix ends in a backslash, which is stripped to name the key itself.
    RegDeleteTreeW(HKEY_CURRENT_USER, SetupFiles::WithoutSlash(places.strRegPrefix).c_str());
    SetupFiles::RemoveTree(root);
    return 0;
}
