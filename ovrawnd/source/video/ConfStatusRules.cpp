/*
 * Turns the figures of the conference status bar into picture strings, time text and encryption
 * flags; nothing is remembered between calls.
 */
#include "video/ConfStatusRules.h"

#include <cwchar>

const wchar_t* SignalImageForLoss(unsigned nLoss)
{
    static const wchar_t* const kImages[] = {
        L"res='IDB_SINGNAL5' restype='png'", L"res='IDB_SINGNAL4' restype='png'",
        L"res='IDB_SINGNAL3' restype='png'", L"res='IDB_SINGNAL2' restype='png'",
        L"res='IDB_SINGNAL1' restype='png'", L"res='IDB_SINGNAL0' restype='png'",
    };
    // 0 to 10 is the best band, then one band for every further ten.
    const unsigned nBand = nLoss <= 10 ? 0 : nLoss > 50 ? 5 : (nLoss - 1) / 10;
    // A loss of 11 or 20 gives band 1 and 50 gives band 4; everything above 50 shares band 5, so
    // the index stays within the six pictures.
    return kImages[nBand];
}

std::wstring FormatConfDuration(unsigned nSeconds)
{
    if (nSeconds == 0)
        return std::wstring();
    wchar_t sz[32];
    // 3661 seconds read 01:01:01, and 90000 seconds read 25:00:00.
    swprintf(sz, 32, L"%02u:%02u:%02u", nSeconds / 3600, nSeconds / 60 % 60, nSeconds % 60);
    return sz;
}

TEncryptFlags EncryptFlagsForType(unsigned nType)
{
    TEncryptFlags t = {false, false};
    if (nType >= 1 && nType <= 6)
        t.bAes = true;
    else if (nType == 7 || nType == 8)
        t.bGm = true;
    return t;
}
