#include "SystemOrders.h"

#include <cwchar>

#include "WatchLog.h"

DisplayChangeFn& DisplayChanger()
{
    static DisplayChangeFn s_fn = [](DEVMODEW* pMode, DWORD dwFlags) {
        return ChangeDisplaySettingsW(pMode, dwFlags);
    };
    return s_fn;
}

int ChangeDisplayRes(int nWidth, int nHeight)
{
    DEVMODEW mode = {};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode))
    {
        const DWORD dwErr = GetLastError();
        WatchLog(L"[ChangeDisplayRes] Fail to call EnumDisplaySettings:error code：%d", static_cast<int>(dwErr));
        return static_cast<int>(dwErr);
    }
    mode.dmPelsWidth = static_cast<DWORD>(nWidth);
    mode.dmPelsHeight = static_cast<DWORD>(nHeight);
    mode.dmFields |= DM_PELSWIDTH | DM_PELSHEIGHT;
    WatchLog(L"分辨率更改指令为:%d * %d\n", nWidth, nHeight);
    for (int i = 0; i < 3; ++i)
        if (DisplayChanger()(&mode, 0) == DISP_CHANGE_SUCCESSFUL)
            return 0;
    return static_cast<int>(DisplayChanger()(nullptr, 0));
}

int RunChangeDisplayOrder(const std::wstring& strParam)
{
    WatchLog(L"接收到分辨率更改指令为:%s\n", strParam.c_str());
    const size_t nHash = strParam.find(L'#');
    if (nHash == std::wstring::npos)
        return 0;
    const int nWidth = static_cast<int>(wcstol(strParam.c_str(), nullptr, 10));
    const int nHeight = static_cast<int>(wcstol(strParam.c_str() + nHash + 1, nullptr, 10));
    if (nWidth <= 0 || nHeight <= 0)
        return 0;
    return ChangeDisplayRes(nWidth, nHeight);
}

void PreReadChatRecord(const std::wstring& strPath)
{
    WatchLog(L"[PreReadChatRecord]%s", strPath.c_str());
    HANDLE h = CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    char block[1024];
    DWORD cb = 0;
    while (ReadFile(h, block, sizeof block, &cb, nullptr) && cb == sizeof block)
    {
    }
    CloseHandle(h);
}
