/*
 * Gathers the folders and system facts that setup needs into one TSetupPlaces. Folder paths are
 * looked up once, here, while free space is kept as a function and measured at each call.
 */
#include "SetupPlaces.h"

#include <shlobj.h>

#include "HelperDataDir.h"

TSetupPlaces SystemSetupPlaces()
{
    TSetupPlaces places;
    places.bNt6 = HelperPaths::IsNt6OrLater();
    places.strSystemDir = HelperPaths::ShellFolder(CSIDL_SYSTEM);
    places.strDataDir = HelperPaths::DataDir();
    places.strCommonDesktop = HelperPaths::ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
    places.strUserDesktop = HelperPaths::ShellFolder(CSIDL_DESKTOPDIRECTORY);
    places.strCommonPrograms = HelperPaths::ShellFolder(CSIDL_COMMON_PROGRAMS);
    places.strProgramFiles = HelperPaths::ShellFolder(CSIDL_PROGRAM_FILES);
    places.strUserAppData = HelperPaths::ShellFolder(CSIDL_APPDATA);
    places.strUserPrograms = HelperPaths::ShellFolder(CSIDL_PROGRAMS);
    places.pfnFreeBytes = [](const std::wstring& strPath) -> uint64_t {
        ULARGE_INTEGER free = {};
        // Counts the bytes open to the calling user, so disk quotas apply. A failed query gives 0,
        // the same as a full disk.
        return GetDiskFreeSpaceExW(strPath.c_str(), &free, nullptr, nullptr) ? free.QuadPart : 0;
    };
    return places;
}
