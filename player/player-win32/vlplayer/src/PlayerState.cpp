/*
 * Turns the host's text records and command line into typed settings: a record's text is cut to a
 * bounded string, read as a number where its code needs one, and stored in the state. Out-of-range
 * volumes and layout counts are clamped, not refused.
 */
#include "PlayerState.h"

#include <cwchar>

#include "PlayerProtocol.h"

std::wstring PlayerRecordText(const COPYDATASTRUCT& cds)
{
    if (!cds.lpData)
        return std::wstring();
    size_t n = cds.cbData / sizeof(wchar_t);
    if (n > PLAYER_DATA_MAX_CHARS)
        n = PLAYER_DATA_MAX_CHARS;
    const wchar_t* p = static_cast<const wchar_t*>(cds.lpData);
    size_t k = 0;
    while (k < n && p[k])
        ++k;
    return std::wstring(p, k);
}

long PlayerNumber(const std::wstring& text) { return wcstol(text.c_str(), nullptr, 10); }

int PlayerVolumeOf(long nPercent)
{
    if (nPercent < 0)
        nPercent = 0;
    if (nPercent > 100)
        nPercent = 100;
    // Integer division drops the fraction: 33 gives 16830 / 100 = 168, less 255 is -87.
    return static_cast<int>(nPercent * 510 / 100 - 255);
}

HWND PlayerHostFromCommandLine(int argc, wchar_t** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (_wcsicmp(argv[i], L"-h") == 0)
            return reinterpret_cast<HWND>(static_cast<INT_PTR>(wcstoll(argv[i + 1], nullptr, 10)));
    }
    return nullptr;
}

bool TPlayerState::TakeRecord(ULONG_PTR uCode, const std::wstring& text)
{
    switch (uCode)
    {
    case PLAYER_DATA_MAIN_URL: mainUrl = text; return true;
    case PLAYER_DATA_PIP_URL: pipUrl = text; return true;
    case PLAYER_DATA_LAYOUT:
    {
        const long n = PlayerNumber(text);
        nLayoutCount = n < 0 ? 0 : n > 2 ? 2 : static_cast<int>(n);
        // The mode looks at the number before clamping: exactly 1 gives 2, and 0, 2 or 9 give 1.
        nShowMode = n == 1 ? 2 : 1;
        return true;
    }
    case PLAYER_DATA_VOLUME:
        bMute = false;
        nVolume = PlayerVolumeOf(PlayerNumber(text));
        return true;
    case PLAYER_DATA_MUTE: bMute = PlayerNumber(text) != 0; return true;
    case PLAYER_DATA_HEADERS: headers = text; return true;
    default: return false;
    }
}
