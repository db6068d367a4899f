/*
 * Runs the program's upgrade: asks the SDK for a newer version, describes it to the user
 * interface, downloads the package and checks it before reporting it done. The steps are tied
 * together by m_nState: 0 idle, 1 check sent, 2 check accepted, 3 newer version announced, 4
 * download requested. Commands go out through the ZqvMt calls, and the answers reach the
 * registered handlers, which turn them into MTC_UI_SUS messages. The size and SHA-256 kept from
 * the announcement are what the downloaded file is compared with, so a download has to follow an
 * announcement.
 */
#include "modules/UpdCtrl.h"

#include <wincrypt.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "ITranslator.h"
#include "Tarsk.h"
#include "VerAde.h"
#include "VerAdeMsg.h"
#include "ZqvMtUpgrade.h"
#include "modules/ModuleHost.h"
#include "system/DataDir.h"
#include "system/TextHelpers.h"

namespace
{
const size_t kUpdMaxVersionChars = 63;
// Both are compared with the low 16 bits of the SDK's error detail in OnUpdCheckUpgradeAck.
const uint16_t kDetailUnreachable = 4;
const uint16_t kDetailNoNewer = 16;

// Reads at most n bytes and stops at the first zero, so a fixed-size field needs no terminator.
// The length is passed explicitly, so w doesn't count a terminating zero.
CUIString UpdFromUtf8(const char* p, size_t n)
{
    size_t len = 0;
    while (len < n && p[len])
        ++len;
    if (!len)
        return CUIString();
    int w = MultiByteToWideChar(CP_UTF8, 0, p, static_cast<int>(len), nullptr, 0);
    CUIString s;
    if (w > 0)
    {
        wchar_t* pBuf = s.GetBuffer(w);
        MultiByteToWideChar(CP_UTF8, 0, p, static_cast<int>(len), pBuf, w);
        s.ReleaseBuffer(w);
    }
    return s;
}

// Leaves dst terminated in both branches; n must be at least 1.
void UpdToUtf8(const wchar_t* psz, char* dst, int n)
{
    memset(dst, 0, static_cast<size_t>(n));
    int got = WideCharToMultiByte(CP_UTF8, 0, psz, -1, dst, n, nullptr, nullptr);
    if (got == 0 && n > 0)
    {
        // Too long for the field: keep whole characters only.
        int len = static_cast<int>(wcslen(psz));
        // One byte stays reserved for the terminator. With n = 8, three 3-byte characters need 9
        // bytes, so len drops to 2, whose 6 bytes fit the 7 available.
        while (len > 0 && WideCharToMultiByte(CP_UTF8, 0, psz, len, nullptr, 0, nullptr, nullptr) > n - 1)
            --len;
        // The cut may fall inside a surrogate pair; the first half is no character by itself, so
        // it goes too.
        if (len > 0 && IS_HIGH_SURROGATE(psz[len - 1]))
            --len;
        memset(dst, 0, static_cast<size_t>(n));
        WideCharToMultiByte(CP_UTF8, 0, psz, len, dst, n - 1, nullptr, nullptr);
    }
    dst[n - 1] = 0;
}

// The server's version goes onto the unpacker's command line: dotted decimal only.
bool IsDottedDecimal(const CUIString& s)
{
    int n = s.GetLength();
    if (n == 0 || n > static_cast<int>(kUpdMaxVersionChars))
        return false;
    // True while the last character read is a digit, so a dot needs a digit before it and can't
    // end the text: 5.2 passes, while .5, 5..2 and 5. fail.
    bool bDigit = false;
    for (int i = 0; i < n; ++i)
    {
        wchar_t c = s[i];
        if (c >= L'0' && c <= L'9')
            bDigit = true;
        else if (c == L'.' && bDigit)
            bDigit = false;
        else
            return false;
    }
    return bDigit;
}

// Pads the one with fewer parts with zero parts, so that 5.3 and 5.2.0.3 compare.
int CompareDotted(CUIString first, CUIString second)
{
    int a = static_cast<int>(SplitText(first, L".").size());
    int b = static_cast<int>(SplitText(second, L".").size());
    for (; a < b; ++a)
        first += L".0";
    for (; b < a; ++b)
        second += L".0";
    return CompareVersion(first, second);
}

const wchar_t* Translate(const wchar_t* pszKey)
{
    // Without a translator the key itself serves as the text.
    ITranslator* p = GetLanPtr();
    return p ? p->GetText(pszKey) : pszKey;
}

// The language file's format filled in order; its text is never used as a printf format.
CUIString FillPlaceholders(const wchar_t* pszFormat, const CUIString* pArgs, size_t nArgs)
{
    CUIString out;
    size_t next = 0;
    for (const wchar_t* p = pszFormat; *p; ++p)
    {
        // Only %s is a placeholder; other percent signs are copied as they stand. A %s beyond the
        // last argument vanishes from the result.
        if (p[0] == L'%' && p[1] == L's')
        {
            if (next < nArgs)
                out += pArgs[next++];
            ++p;
        }
        else
            out += *p;
    }
    return out;
}

bool Sha256OfFile(HANDLE hFile, std::string& hex, uint64_t& size)
{
    // Rewinds first, because the handle may have been read already; a successful run leaves it at
    // the end of the file.
    LARGE_INTEGER zero = {};
    if (!SetFilePointerEx(hFile, zero, nullptr, FILE_BEGIN))
        return false;
    HCRYPTPROV hProv = 0;
    HCRYPTHASH hHash = 0;
    if (!CryptAcquireContextW(&hProv, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
        return false;
    bool ok = CryptCreateHash(hProv, CALG_SHA_256, 0, 0, &hHash) != 0;
    std::vector<BYTE> buf(64 * 1024);
    size = 0;
    while (ok)
    {
        // A successful read of zero bytes marks the end of the file. A failed read or hash step
        // ends the loop with ok false, and the handles are still released below.
        DWORD got = 0;
        if (!ReadFile(hFile, buf.data(), static_cast<DWORD>(buf.size()), &got, nullptr))
            ok = false;
        else if (got == 0)
            break;
        else
        {
            size += got;
            ok = CryptHashData(hHash, buf.data(), got, 0) != 0;
        }
    }
    BYTE digest[32];
    DWORD cb = sizeof(digest);
    ok = ok && CryptGetHashParam(hHash, HP_HASHVAL, digest, &cb, 0) && cb == sizeof(digest);
    if (hHash)
        CryptDestroyHash(hHash);
    CryptReleaseContext(hProv, 0);
    if (!ok)
        return false;
    static const char kHex[] = "0123456789abcdef";
    hex.clear();
    for (BYTE b : digest)
    {
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return true;
}

// Accepts lower-case digits only, which is why OnUpdGetRecomInfoAck folds the announced hash to
// lower case.
bool IsSha256Text(const std::string& s)
{
    return s.size() == 64 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}
}

CUpdCtrl::CUpdCtrl()
    : m_strDownloadDir(L"upd"), m_nState(0), m_dwPackageSize(0), m_bIsUpdateDownloading(0),
      m_bIsAutoVerChecking(0), m_bIsVerChecking(0), m_bUpdUiFlag(0), m_dwAnnouncedSize(0)
{
    memset(&m_tUpgradeInfo, 0, sizeof(m_tUpgradeInfo));
    Register(EV_ZQVMT_UPGRADE_CHECK_ACK, &CUpdCtrl::OnUpdCheckUpgradeAck);
    Register(EV_ZQVMT_UPGRADE_VERSION_INFO, &CUpdCtrl::OnUpdGetRecomInfoAck);
    Register(EV_ZQVMT_UPGRADE_PROGRESS_NTF, &CUpdCtrl::OnUpdLoadFileScheduleNtf);
    Register(EV_ZQVMT_UPGRADE_DOWNLOAD_ACK, &CUpdCtrl::OnUpdLoadFileAck);
    Register(EV_ZQVMT_UPGRADE_DISCONNECT_NTF, &CUpdCtrl::OnUpdDisconnectNtf);
}

CUpdCtrl::~CUpdCtrl()
{
    if (m_nState != 0)
    {
        // Cleared before the command, so that OnUpdDisconnectNtf would ignore a disconnect notice
        // raised by the cancelling.
        m_nState = 0;
        ZqvMt_MTCancelUpgradeCmd(1);
    }
}

void CUpdCtrl::Send(unsigned short wId, WPARAM wParam, LPARAM lParam)
{
    ModuleHost()->SendMsg(wId, wParam, lParam);
}

CUIString CUpdCtrl::GetDownloadFolder()
{
    wchar_t sz[MAX_PATH] = {};
    GetMtcDataDir(sz, MAX_PATH);
    // The name is appended without a separator, so the data folder has to come back with a
    // trailing backslash.
    return CUIString(sz) + L"upd";
}

CUIString CUpdCtrl::GetPackagePath()
{
    return GetDownloadFolder() + L"\\" + CUIString(ZQVMT_UPGRADE_PACKAGE_NAME);
}

uint32_t CUpdCtrl::CheckUpgrade(const void* pSvrAddr)
{
    TZqvUpgradeCheckReq req;
    memset(&req, 0, sizeof(req));
    // A null address leaves tSvr zeroed; otherwise pSvrAddr must point to at least
    // sizeof(req.tSvr) bytes.
    if (pSvrAddr)
        memcpy(&req.tSvr, pSvrAddr, sizeof(req.tSvr));
    // The request was zeroed and each copy stops one byte short, so long values are cut but stay
    // terminated.
    strncpy(req.tDev.achProduct, "Velmora", sizeof(req.tDev.achProduct) - 1);
    strncpy(req.tDev.achE164, m_strE164.c_str(), sizeof(req.tDev.achE164) - 1);
    const char* pszVersion = GetVerAdeVersion();
    strncpy(req.tDev.achVersion, pszVersion ? pszVersion : "", sizeof(req.tDev.achVersion) - 1);
    // A new check announces its own package.
    m_dwAnnouncedSize = 0;
    // With no hash text, CheckPackageFile refuses any file until a new announcement arrives.
    m_strAnnouncedSha256.clear();
    // Set before the command goes out, so an acknowledgement handled during the call can't have
    // its state 2 overwritten.
    m_nState = 1;
    return ZqvMt_MTCheckUpgradeCmd(&req, 1);
}

void CUpdCtrl::GetUpgradeInfo(TUpgradeInfo* ptInfo)
{
    if (ptInfo)
        memcpy(ptInfo, &m_tUpgradeInfo, sizeof(*ptInfo));
}

void CUpdCtrl::LoadUdpateFile()
{
    // The state moves to 4 below, so a second call does nothing until another announcement sets it
    // back to 3.
    if (m_nState != 3)
        return;
    CUIString strDir = GetDownloadFolder();
    // The data folder itself may not exist yet on a fresh machine.
    CreateDirectoryW(strDir.Left(strDir.ReverseFind(L'\\')), nullptr);
    CreateDirectoryW(strDir, nullptr);
    char szPath[MAX_PATH] = {};
    BOOL bLossy = FALSE;
    // The SDK takes the folder in the ANSI code page. Best-fit mapping is off, so a character
    // without an exact equivalent sets bLossy instead of quietly turning into a similar one that
    // names another folder.
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, strDir, -1, szPath, MAX_PATH - 1, nullptr, &bLossy);
    m_nState = 4;
    if (n <= 0 || bLossy)
    {
        // A folder the SDK could not be told about is a failed download, not a silent one.
        Send(MTC_UI_SUS_DOWNLOAD_FAIL, ZQVMT_ERR_UPGRADE_FILE, 0);
        return;
    }
    TarskPrintf(TRUE, FALSE, "[CUpdCtrl::LoadUdpateFile]download path: %s\n", szPath);
    ZqvMt_MTStartDownloadUpgradeFileCmd(szPath, 0, 1);
}

void CUpdCtrl::CancelUpgrade()
{
    m_nState = 0;
    ZqvMt_MTCancelUpgradeCmd(1);
    m_strDetail.Empty();
    m_dwPackageSize = 0;
}

int CUpdCtrl::GetUpgradeErrorText(uint16_t, CUIString*)
{
    return 0;
}

// Returns 1 only when both size and hash match the announcement. The caller keeps ownership of the
// handle, whose file position is moved.
int CUpdCtrl::CheckPackageFile(HANDLE hFile)
{
    if (!hFile || hFile == INVALID_HANDLE_VALUE || !IsSha256Text(m_strAnnouncedSha256))
        return 0;
    std::string hex;
    uint64_t size = 0;
    if (!Sha256OfFile(hFile, hex, size))
        return 0;
    return size == m_dwAnnouncedSize && hex == m_strAnnouncedSha256 ? 1 : 0;
}

void CUpdCtrl::OnUpdCheckUpgradeAck(void* p1, void*)
{
    uint32_t dwCode = 0;
    if (p1 && GetBodyLen1() >= sizeof(dwCode))
        memcpy(&dwCode, p1, sizeof(dwCode));
    else
        dwCode = ~0u;
    // Acceptance alone tells the user interface nothing; that waits for the version information in
    // OnUpdGetRecomInfoAck. A missing or short body was turned into a nonzero code above and
    // counts as a failure.
    if (dwCode == 0)
    {
        m_nState = 2;
        return;
    }
    uint8_t byModule = 0, byKind = 0, byLevel = 0;
    uint32_t dwDetail = 0;
    // When the detail can't be looked up, 0 leads to the default case below.
    if (ZqvMt_GetErrorDetail(dwCode, &byModule, &byKind, &dwDetail, &byLevel) != 0)
        dwDetail = 0;
    switch (static_cast<uint16_t>(dwDetail))
    {
    case kDetailUnreachable:
        Send(MTC_UI_SUS_CONNECT_FAIL, 0, 0);
        break;
    case kDetailNoNewer:
        // The first parameter separates the two outcomes: 1 means the server has nothing newer, 0
        // that the check gave no usable answer.
        Send(MTC_UI_SUS_NO_NEW_VERSION, 1, 0);
        break;
    default:
        Send(MTC_UI_SUS_NO_NEW_VERSION, 0, 0);
        break;
    }
}

void CUpdCtrl::OnUpdGetRecomInfoAck(void* p1, void*)
{
    // An answer that ends before achSha256 is still accepted. Its hash then stays empty, and
    // CheckPackageFile will refuse the package.
    if (!p1 || GetBodyLen1() < offsetof(TZqvUpgradeVersionInfo, achSha256))
    {
        Send(MTC_UI_SUS_NO_NEW_VERSION, 0, 0);
        return;
    }
    TZqvUpgradeVersionInfo info;
    memset(&info, 0, sizeof(info));
    // Copies no more than the body holds or the structure takes; the last byte of each text is
    // then forced to zero, since the sender may have filled the field.
    memcpy(&info, p1, GetBodyLen1() < sizeof(info) ? GetBodyLen1() : sizeof(info));
    info.achVersion[sizeof(info.achVersion) - 1] = 0;
    info.achDescription[sizeof(info.achDescription) - 1] = 0;
    info.achSha256[sizeof(info.achSha256) - 1] = 0;

    const char* pszLocal = GetVerAdeVersion();
    TarskPrintf(TRUE, FALSE, "[CUpdCtrl::OnUpdGetRecomInfoAck]SvrVer: %s, \nLocalVer: %s\n", info.achVersion,
                pszLocal ? pszLocal : "");
    CUIString strServer = UpdFromUtf8(info.achVersion, sizeof(info.achVersion));
    CUIString strLocal(pszLocal ? pszLocal : "");
    strServer.Trim();
    strLocal.Trim();
    if (!IsDottedDecimal(strServer))
    {
        Send(MTC_UI_SUS_NO_NEW_VERSION, 0, 0);
        return;
    }
    // The dotted parts are numbers: 5.10 is newer than 5.2.
    if (CompareDotted(strServer, strLocal) != 3)
    {
        Send(MTC_UI_SUS_NO_NEW_VERSION, 1, 0);
        return;
    }
    std::string version(info.achVersion), description(info.achDescription);
    m_strDetail = BuildDetailText(info.dwFileSize, info.dwLevel, version, description);
    memset(&m_tUpgradeInfo, 0, sizeof(m_tUpgradeInfo));
    UpdToUtf8(strServer, m_tUpgradeInfo.achVersion, sizeof(m_tUpgradeInfo.achVersion));
    UpdToUtf8(m_strDetail, m_tUpgradeInfo.achDetail, sizeof(m_tUpgradeInfo.achDetail));
    m_dwAnnouncedSize = info.dwFileSize;
    m_strAnnouncedSha256 = info.achSha256;
    // Sha256OfFile produces lower-case digits and the comparison is exact, so A to F are folded
    // here.
    for (char& c : m_strAnnouncedSha256)
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
    // Set before the message, so that LoadUdpateFile already works when the user interface reacts
    // to it.
    m_nState = 3;
    Send(MTC_UI_SUS_NEW_VERSION, 0, 0);
}

CUIString CUpdCtrl::BuildDetailText(uint32_t dwSize, uint32_t dwLevel, const std::string& version,
                                    const std::string& description)
{
    m_dwPackageSize = dwSize;
    wchar_t szSize[32] = {};
    // Bytes become mebibytes: 7864320 gives 7.5 and is shown as 7.50M.
    float fSize = static_cast<float>(dwSize) / 1024.0f / 1024.0f;
    _snwprintf(szSize, 31, L"%.2fM", static_cast<double>(fSize));
    static const wchar_t* const kLevels[] = {L"STRING_IMPORTANT", L"STRING_PROPOSAL", L"STRING_ORDINARY"};
    // The order is fixed as size, version, level, description, and the translated format has to
    // place its %s marks to match. A level above 2 has no name and leaves its place blank.
    CUIString args[4];
    args[0] = szSize;
    args[1] = UpdFromUtf8(version.c_str(), version.size());
    args[2] = dwLevel < 3 ? CUIString(Translate(kLevels[dwLevel])) : CUIString();
    args[3] = UpdFromUtf8(description.c_str(), description.size());
    return FillPlaceholders(Translate(L"STRING_NEW_VERSION_DETAILINFO"), args, 4);
}

void CUpdCtrl::OnUpdLoadFileScheduleNtf(void* p1, void*)
{
    TZqvUpgradeProgress prog = {0, 0};
    if (!p1 || GetBodyLen1() < sizeof(prog))
        return;
    memcpy(&prog, p1, sizeof(prog));
    // A nonzero error code takes precedence, and the progress value is then dropped.
    if (prog.dwErrorCode)
        Send(MTC_UI_SUS_DOWNLOAD_FAIL, prog.dwErrorCode, 0);
    else
        Send(MTC_UI_SUS_DOWNLOAD_PROGRESS, prog.dwProgress, 0);
}

void CUpdCtrl::OnUpdLoadFileAck(void*, void*)
{
    // Nothing that is not the announced package is handed on.
    CUIString strPath = GetPackagePath();
    // The acknowledgement's body is ignored; the file on disk decides. Sharing for reading only
    // keeps other programs from opening it for writing while it is hashed.
    HANDLE h = CreateFileW(strPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                           nullptr);
    int bGood = h != INVALID_HANDLE_VALUE && CheckPackageFile(h);
    // Closed before the deletion below, which would fail on a handle opened without delete
    // sharing.
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    if (!bGood)
    {
        TarskPrintf(TRUE, FALSE, "[CUpdCtrl::OnUpdLoadFileAck][error] the package is not the announced one.\n");
        DeleteFileW(strPath);
        Send(MTC_UI_SUS_DOWNLOAD_FAIL, VERADE_UPD_ERR_PACKAGE_CHECK, 0);
        return;
    }
    Send(MTC_UI_SUS_DOWNLOAD_DONE, 0, 0);
}

void CUpdCtrl::OnUpdDisconnectNtf(void*, void*)
{
    // Nothing is under way, for instance after CancelUpgrade, so the user interface isn't told.
    if (m_nState == 0)
        return;
    Send(MTC_UI_SUS_DISCONNECTED, 0, 0);
    m_nState = 0;
    m_strDetail.Empty();
    m_dwPackageSize = 0;
}
