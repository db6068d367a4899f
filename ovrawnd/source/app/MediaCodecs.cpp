#include "app/MediaCodecs.h"

#include <shlwapi.h>

#include <string>

namespace {

struct TCodecRow
{
    const wchar_t* pszFile;
    const wchar_t* pszAlias;
    const wchar_t* pszDesc;
};

const TCodecRow kCodecs[] = {
    {L"zqm4.dll", L"vidc.zqm4", L"zqc media core mpeg4"},
    {L"zqm2.dll", L"vidc.zqm2", L"zqc media core mpeg2"},
    {L"zqh1.dll", L"vidc.zqh1", L"zqc media core h.261"},
    {L"zqh3.dll", L"vidc.zqh3", L"zqc media core h.263"},
    {L"zqh4.dll", L"vidc.zqh4", L"zqc media core h.264"},
    {L"zqh5.dll", L"vidc.zqh5", L"zqc media core h.265"},
    {L"zqmjpg.dll", L"vidc.MJPG", L"zqc media core zqmjpg"},
    {L"zqvyuv.dll", L"VIDC.HFYU", L"zqc media core zqvyuv"},
    {L"zqvyuv8.dll", L"VIDC.YUV8", L"zqc media core zqvyuv8"},
    {L"zqvyv12.dll", L"VIDC.YV12", L"zqc media core zqvyv12"},
    {L"zqaaclc.acm", L"msacm.zqaaclc", L"ZQC AACLC Audio Codec for MSACM"},
    {L"zqaacld.acm", L"msacm.zqaacld", L"ZQC AACLD Audio Codec for MSACM"},
    {L"zqadpcm.acm", L"msacm.zqadpcm", L"ZQC ADPCM Audio Codec for MSACM"},
    {L"zqg711a.acm", L"msacm.zqg711a", L"ZQC G711A Audio Codec for MSACM"},
    {L"zqg719.acm", L"msacm.zqg719", L"ZQC G719 Audio Codec for MSACM"},
    {L"zqg722.acm", L"msacm.zqg722", L"ZQC G722 Audio Codec for MSACM"},
    {L"zqg723.acm", L"msacm.zqg723", L"ZQC G723 Audio Codec for MSACM"},
    {L"zqg728.acm", L"msacm.zqg728", L"ZQC G728 Audio Codec for MSACM"},
    {L"zqg729.acm", L"msacm.zqg729", L"ZQC G729 Audio Codec for MSACM"},
    {L"zqvlg7221.acm", L"msacm.zqvlg7221", L"ZQC G722.1.C Audio Codec for MSACM"},
    {L"zqmp3.acm", L"msacm.zqmp3", L"zqc media core zqmp3"},
    {L"lame.acm", L"msacm.lame", L"zqc media core lamemp3"},
    {L"mp3ad.acm", L"msacm.mp3ad", L"zqc media core mp3ad"},
    {L"mp3pro.acm", L"msacm.mp3pro", L"zqc media core mp3pro"},
    {L"zqopus.acm", L"msacm.zqopus", L"ZQC OPUS Audio Codec for MSACM"},
};

// Writes pszName = pszWanted unless it already holds exactly that. False on a
// failed read (other than a missing value) or a failed write.
bool EnsureValue(HKEY hKey, const wchar_t* pszName, const wchar_t* pszWanted)
{
    wchar_t szValue[522] = {};
    DWORD dwType = 0;
    DWORD cb = sizeof szValue - sizeof(wchar_t);
    LONG r = RegQueryValueExW(hKey, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(szValue), &cb);
    if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND)
        return false;
    if (r == ERROR_SUCCESS && dwType == REG_SZ && wcscmp(szValue, pszWanted) == 0)
        return true;
    return RegSetValueExW(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszWanted),
                          static_cast<DWORD>((wcslen(pszWanted) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool EnsureIn(const TCodecRegistry& reg, const wchar_t* pszKey, const wchar_t* pszName, const wchar_t* pszWanted)
{
    std::wstring strKey = std::wstring(reg.pszBase) + L"\\" + pszKey;
    HKEY hKey = nullptr;
    if (RegCreateKeyExW(reg.hRoot, strKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr) !=
        ERROR_SUCCESS)
        return false;
    bool bOk = EnsureValue(hKey, pszName, pszWanted);
    RegCloseKey(hKey);
    return bOk;
}

}  // namespace

TCodecRegistry DefaultCodecRegistry()
{
    return {HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"};
}

int RegisterCodecDriverAt(const TCodecRegistry& reg, const wchar_t* pszAlias, const wchar_t* pszDesc,
                          const wchar_t* pszFile)
{
    if (!EnsureIn(reg, L"drivers.desc", pszFile, pszDesc))
        return 0;
    return EnsureIn(reg, L"drivers32", pszAlias, pszFile) ? 1 : 0;
}

int RegisterCodecDriver(const wchar_t*, const wchar_t* pszAlias, const wchar_t* pszDesc, const wchar_t* pszFile)
{
    return RegisterCodecDriverAt(DefaultCodecRegistry(), pszAlias, pszDesc, pszFile);
}

int RegisterMediaCodecsFrom(const wchar_t* pszFolder, const TCodecRegistry& reg)
{
    int nFound = 0;
    for (const TCodecRow& row : kCodecs)
    {
        std::wstring strPath = std::wstring(pszFolder) + L"\\" + row.pszFile;
        if (!PathFileExistsW(strPath.c_str()))
            continue;
        ++nFound;
        RegisterCodecDriverAt(reg, row.pszAlias, row.pszDesc, row.pszFile);
    }
    return nFound;
}

void RegisterMediaCodecs()
{
    wchar_t szSystem[MAX_PATH] = {};
    if (!GetSystemDirectoryW(szSystem, MAX_PATH))
        return;
    RegisterMediaCodecsFrom(szSystem, DefaultCodecRegistry());
}
