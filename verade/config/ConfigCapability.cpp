// Decisions of the configuration module for the whole client: HD capability,
// the call capabilities announced, the still and logo pictures, the login
// account and the local address facing the platform.
#include "Config.h"

#include <winsock2.h>

#include <process.h>

#include <cstring>
#include <memory>
#include <new>
#include <cwctype>
#include <regex>
#include <string>

#include "ConfigFiles.h"
#include "ConfigLinks.h"
#include "ConfigLog.h"
#include "StrConv.h"
#include "UIImage.h"
#include "ZqvMtCfgApi.h"
#include "core/StateMachine.h"
#include "net/AdapterProc.h"
#include "system/LogoBitmap.h"

namespace
{
const u32 kSession = ZQVMT_SESSION;

// One row matches a vendor flag and a pattern whose first group captures a model number; the
// number must reach nThreshold. "core(tm) i7-9700" captures 7, which meets 5, while an i3 captures
// 3 and fails that rule.
struct THdRule
{
    bool bIntel;
    const wchar_t* pszPattern;
    int nThreshold;
};

// Tried in order; the first rule that matches with a large enough number decides.
const THdRule s_atHdRules[] = {
    {true, L"core.*i(\\d+)-", 5},
    {true, L"xeon.*e(\\d+)-", 3},
    {false, L"athlon.*ii.*x(\\d+)", 4},
    {false, L"phenom.*ii.*x(\\d+)", 4},
    {false, L"fx-(\\d+)", 4100},
    {false, L"a(\\d+)-", 8},
};

// Long enough for any processor name; the number is read without overflow.
int GroupNumber(const std::wstring& strDigits)
{
    // Nine digits stay below 1000000000 and so fit an int; longer runs get that value instead,
    // which meets every threshold in the table.
    if (strDigits.size() > 9)
        return 1000000000;
    return _wtoi(strDigits.c_str());
}

// Overwrites the header and the item count. Values beyond MT_MAX_CAP_ITEMS are dropped, so the
// count never exceeds the array.
void FillSet(TMtCapSet& tSet, uint8_t byType, uint32_t dwParam, const int* pnValues, unsigned int nCount,
             uint32_t dwFrameRate)
{
    if (nCount > MT_MAX_CAP_ITEMS)
        nCount = MT_MAX_CAP_ITEMS;
    tSet.byType = byType;
    tSet.dwParam = dwParam;
    tSet.dwItemCount = nCount;
    for (unsigned int i = 0; i < nCount; ++i)
        tSet.atItem[i] = {static_cast<uint32_t>(pnValues[i]), dwFrameRate, 8192};
}

// Appends behind the items already counted, so the set must have been zeroed first. A full set
// ignores the new item.
void AddItem(TMtCapSet& tSet, uint32_t dwValue, uint32_t dwFrameRate, uint32_t dwRate)
{
    if (tSet.dwItemCount < MT_MAX_CAP_ITEMS)
        tSet.atItem[tSet.dwItemCount++] = {dwValue, dwFrameRate, dwRate};
}

void FillFixedFields(TMtCallCap& tCap)
{
    tCap.dwField0 = 12;
    tCap.dwField12 = 8;
    tCap.dwField192 = 2;
    tCap.dwField14772 = 20;
    tCap.dwField21576 = 1;
    tCap.dwField21580 = 1;
    tCap.dwField21588 = 1;
}

// The list of one direction: sets 1 and 2 (and 3 for HD) with the same items.
uint32_t FillList(TMtCapSet* ptSets, const int* pnValues, unsigned int nCount, uint32_t dwFrameRate, bool bHd)
{
    // Slot 0 is not touched and keeps the zeros of the caller's memset, yet the returned count
    // includes it: sets 1 and 2 filled give 3, and set 3 as well gives 4.
    FillSet(ptSets[1], 4, 8, pnValues, nCount, dwFrameRate);
    FillSet(ptSets[2], 4, 1, pnValues, nCount, dwFrameRate);
    if (!bHd)
        return 3;
    FillSet(ptSets[3], 6, 0, pnValues, nCount, dwFrameRate);
    return 4;
}

bool FileExists(const wchar_t* pszPath)
{
    // A directory of that name does not count as a file, and neither does a path whose attributes
    // cannot be read.
    DWORD dwAttr = GetFileAttributesW(pszPath);
    return dwAttr != INVALID_FILE_ATTRIBUTES && !(dwAttr & FILE_ATTRIBUTE_DIRECTORY);
}

struct TStaticPics
{
    CUIString strDefault;
    CUIString strCustom;
    CUIString strAvatar;
};

TStaticPics StaticPicPaths()
{
    // Relies on the data folder ending in a backslash.
    CUIString strConf = CConfigFiles::GetDataFolder() + L"conf\\";
    return {strConf + L"staticpic.bmp", strConf + L"staticpic_custom.bmp", strConf + L"staticpic_avatar.bmp"};
}
}

// ---- HD capability ----

bool CConfig::IsHdProcessorName(const wchar_t* pszName)
{
    if (!pszName)
        return false;
    std::wstring strName(pszName);
    // The vendor words searched below are lower case and find() is case-sensitive, so the name is
    // folded first.
    for (wchar_t& ch : strName)
        ch = static_cast<wchar_t>(towlower(ch));
    size_t nFirst = strName.find_first_not_of(L" \t");
    if (nFirst == std::wstring::npos)
        return false;
    strName = strName.substr(nFirst, strName.find_last_not_of(L" \t") - nFirst + 1);

    // Intel is tested first and excludes AMD, so exactly one vendor's rules apply. A name with
    // neither vendor's words is not HD.
    bool bIntel = strName.find(L"intel") != std::wstring::npos || strName.find(L"pentium") != std::wstring::npos;
    bool bAmd = !bIntel && strName.find(L"amd") != std::wstring::npos;
    if (!bIntel && !bAmd)
        return false;
    for (const THdRule& tRule : s_atHdRules)
    {
        if (tRule.bIntel != bIntel)
            continue;
        std::wregex re(tRule.pszPattern, std::regex_constants::ECMAScript | std::regex_constants::icase);
        std::wsmatch match;
        // A match with too small a number does not end the search; later rules of the same vendor
        // still get their turn. "xeon(r) cpu e5-2620" fails the first pattern, then captures 5
        // against 3 and passes.
        if (std::regex_search(strName, match, re) && GroupNumber(match[1].str()) >= tRule.nThreshold)
            return true;
    }
    return false;
}

bool CConfig::CheckHdCapability()
{
    wchar_t szName[128] = {0};
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0, KEY_READ,
                      &hKey) == ERROR_SUCCESS)
    {
        DWORD dwType = 0;
        // One character is held back from the size, so the zeroed buffer stays terminated even if
        // the registry value is stored without a terminator.
        DWORD cbName = sizeof(szName) - sizeof(wchar_t);
        // A failed query may leave the buffer in any state, so it is emptied; an empty name then
        // reads as not HD, as it does when the key cannot be opened.
        if (RegQueryValueExW(hKey, L"ProcessorNameString", nullptr, &dwType, reinterpret_cast<BYTE*>(szName),
                             &cbName) != ERROR_SUCCESS ||
            dwType != REG_SZ)
            szName[0] = 0;
        RegCloseKey(hKey);
    }
    return IsHdProcessorName(szName);
}

// ---- call capabilities ----

void CConfig::BuildCallCaps(const int* pnList1, unsigned int dwCount1, const int* pnList2, unsigned int dwCount2,
                            bool bHd, TMtCallCap* ptCapA, TMtCallCap* ptCapB)
{
    // A null list is replaced by an empty one with count 0, whatever count the caller passed, so
    // the fill loops never dereference null.
    static const int s_anNone[1] = {0};
    if (!pnList1)
    {
        pnList1 = s_anNone;
        dwCount1 = 0;
    }
    if (!pnList2)
    {
        pnList2 = s_anNone;
        dwCount2 = 0;
    }
    bool bExtended = dwCount1 > 3;

    // The zeroing is a precondition for what follows: slot 0 is never filled, and AddItem counts
    // on from the stored item count.
    memset(ptCapA, 0, sizeof(*ptCapA));
    // Both lists of the first capability are built alike from the caller's values, list 1 at frame
    // rate 30 and list 2 at 15.
    ptCapA->dwList1Count = FillList(ptCapA->atList1, pnList1, dwCount1, 30, bHd);
    ptCapA->dwList2Count = FillList(ptCapA->atList2, pnList2, dwCount2, 15, bHd);
    FillFixedFields(*ptCapA);

    memset(ptCapB, 0, sizeof(*ptCapB));
    ptCapB->dwList1Count = FillList(ptCapB->atList1, pnList1, dwCount1, 30, bHd);
    TMtCapSet* ptSets = ptCapB->atList2;
    // Capability B ignores the caller's second list. Its list 2 carries one fixed value per set,
    // chosen by the length of list 1: three entries give 12, four give 21.
    uint32_t dwValue = bExtended ? 21 : 12;
    ptSets[1].byType = 4;
    ptSets[1].dwParam = 8;
    AddItem(ptSets[1], dwValue, 20, 8192);
    ptSets[2].byType = 4;
    ptSets[2].dwParam = 1;
    AddItem(ptSets[2], dwValue, 20, 8192);
    // The type 3 set goes directly behind the sets used so far: slot 3 without HD, slot 4 with it.
    int nNext = 3;
    if (bHd)
    {
        ptSets[3].byType = 6;
        AddItem(ptSets[3], dwValue, 30, 8192);
        nNext = 4;
    }
    TMtCapSet& tData = ptSets[nNext];
    tData.byType = 3;
    if (bExtended)
        AddItem(tData, 18, 2, 8192);
    static const uint32_t s_adwData[] = {18, 12, 11, 10, 5, 3};
    for (uint32_t dw : s_adwData)
        AddItem(tData, dw, 2, 8192);
    TMtCapSet& tLast = ptSets[nNext + 1];
    tLast.byType = 5;
    AddItem(tLast, 3, 2, 8192);
    ptCapB->dwList2Count = 5;
    FillFixedFields(*ptCapB);
}

int CConfig::SetCallCap(const int* pnList1, unsigned int dwCount1, const int* pnList2, unsigned int dwCount2)
{
    m_bExtendedCallCap = dwCount1 > 3 ? 1 : 0;
    // The structures live on the heap, and a failed allocation returns -1 before any SDK call. The
    // extended flag has already been changed by then.
    std::unique_ptr<TMtCallCap> ptCapA(new (std::nothrow) TMtCallCap);
    std::unique_ptr<TMtCallCap> ptCapB(new (std::nothrow) TMtCallCap);
    if (!ptCapA || !ptCapB)
        return -1;
    // The processor name is read from the registry again at each call; nothing is cached.
    BuildCallCaps(pnList1, dwCount1, pnList2, dwCount2, CheckHdCapability(), ptCapA.get(), ptCapB.get());
    ZqvMt_SetCallCap(ptCapA.get(), ptCapB.get(), 2, kSession);
    // Only the result of this second call, made with 1, reaches the caller; that of the call with
    // 2 is dropped.
    return static_cast<int>(ZqvMt_SetCallCap(ptCapA.get(), ptCapB.get(), 1, kSession));
}

int CConfig::HasExtendedCallCap()
{
    return m_bExtendedCallCap;
}

// ---- still pictures ----

int CConfig::SetStaticPicCfg(int nValue)
{
    // The avatar picture being renewed is the one to send.
    WaitForAvatarPicture();
    // The default picture is the starting choice and is replaced only if the selected file exists.
    // Selection 2 without a custom file therefore still sends the default path.
    TStaticPics tPics = StaticPicPaths();
    int nPic = GetAvatarPic();
    const CUIString* pstrPath = &tPics.strDefault;
    if (nPic == 1 && FileExists(tPics.strAvatar))
        pstrPath = &tPics.strAvatar;
    else if (nPic == 2 && FileExists(tPics.strCustom))
        pstrPath = &tPics.strCustom;
    char szPath[260] = {0};
    CopyTCharToUtf8(*pstrPath, szPath, sizeof(szPath));
    // An uninstalled link counts as not forbidden. While video is forbidden, 0 is sent in place of
    // nValue, but the path still goes along.
    bool bForbidden = CConfigLinks::Get().isVideoForbidden && CConfigLinks::Get().isVideoForbidden();
    return static_cast<int>(ZqvMt_CFGSetStaticPicCfgCmd(bForbidden ? 0 : static_cast<u32>(nValue), szPath, kSession));
}

namespace
{
// What the composition needs, taken on the calling thread: the worker reads
// no module and no string the UI thread shares.
struct TAvatarJob
{
    std::wstring strPortrait;
    std::wstring strConfFolder;
    std::wstring strAvatar;
};

// Drawn into a file of its own and put in place whole: the SDK may read the
// picture meanwhile.
bool ComposeAvatarFile(const TAvatarJob& job)
{
    CUIImage image;
    if (FAILED(image.Load(job.strPortrait.c_str())) || image.IsNull())
        return false;

    bool bDrawn = false;
    bool bSaved = false;
    HDC hScreen = GetDC(nullptr);
    HDC hMem = CreateCompatibleDC(hScreen);
    // Made from the screen DC, not from hMem: a new memory DC holds a monochrome bitmap, and a
    // bitmap compatible with it would be monochrome too.
    HBITMAP hBitmap = CreateCompatibleBitmap(hScreen, 608, 464);
    if (hMem && hBitmap)
    {
        HGDIOBJ hOld = SelectObject(hMem, hBitmap);
        RECT rcAll = {0, 0, 608, 464};
        HBRUSH hBrush = CreateSolidBrush(RGB(35, 35, 35));
        FillRect(hMem, &rcAll, hBrush);
        DeleteObject(hBrush);
        SetStretchBltMode(hMem, HALFTONE);
        // GDI asks for the brush origin to be set again after HALFTONE is selected, or the brush
        // pattern may be misaligned.
        SetBrushOrgEx(hMem, 0, 0, nullptr);
        // The 256 by 256 square is centred on the canvas: (608 - 256) / 2 = 176 and (464 - 256) /
        // 2 = 104. The portrait is stretched to the square, so its proportions are not kept.
        bDrawn = image.StretchBlt(hMem, 176, 104, 256, 256, 0, 0, image.GetWidth(), image.GetHeight(), SRCCOPY) != FALSE;
        // The bitmap must leave the DC before it is saved and deleted; GDI does not delete a
        // bitmap that is still selected.
        SelectObject(hMem, hOld);
        if (bDrawn)
        {
            CreateDirectoryW(job.strConfFolder.c_str(), nullptr);
            // The process id keeps two running clients from writing the same temporary file. It
            // lies beside the target, so the move is a rename on one volume.
            const std::wstring strNew = job.strAvatar + L"." + std::to_wstring(GetCurrentProcessId()) + L".new";
            bSaved = SaveBitmapToFile(hBitmap, strNew.c_str(), 24) != 0 &&
                     MoveFileExW(strNew.c_str(), job.strAvatar.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
            if (!bSaved)
                DeleteFileW(strNew.c_str());
        }
    }
    if (hBitmap)
        DeleteObject(hBitmap);
    if (hMem)
        DeleteDC(hMem);
    ReleaseDC(nullptr, hScreen);
    return bDrawn && bSaved;
}

unsigned __stdcall AvatarThread(void* pContext)
{
    // The thread owns the job from here and frees it on return.
    std::unique_ptr<TAvatarJob> pJob(static_cast<TAvatarJob*>(pContext));
    if (!ComposeAvatarFile(*pJob))
        configlog::Contact(L"[CConfig::PrepareStaticPicFiles] the avatar picture was not renewed");
    return 0;
}
}

// Renewed at every login: the draw and the save cost the UI thread 24 to 61 ms
// there, and the picture is read only when a still picture is sent.
void CConfig::StartAvatarPicture()
{
    // Without the link the identifier stays empty, and the default portrait is used.
    std::string strId;
    if (CConfigLinks::Get().getSelfAccountId)
        CConfigLinks::Get().getSelfAccountId(&strId);
    CUIString strFolder = CConfigFiles::GetDataFolder();
    CUIString strPortrait;
    // The identifier names a file: only a plain name may reach the path.
    wchar_t szId[130] = {0};
    CopyUtf8ToTChar(strId.c_str(), szId, 130);
    if (szId[0] && !wcspbrk(szId, L"\\/:*?\"<>|") && wcscmp(szId, L".") && wcscmp(szId, L".."))
        strPortrait = strFolder + L"pic\\" + szId + L".jpg";
    if (strPortrait.IsEmpty() || !FileExists(strPortrait))
        strPortrait = strFolder + L"pic\\default.jpg";

    std::unique_ptr<TAvatarJob> pJob(new (std::nothrow) TAvatarJob);
    if (!pJob)
        return;
    // The texts are copied into the job's own strings, so the worker shares no buffer with this
    // thread.
    pJob->strPortrait = static_cast<const wchar_t*>(strPortrait);
    pJob->strConfFolder = static_cast<const wchar_t*>(strFolder + L"conf");
    pJob->strAvatar = static_cast<const wchar_t*>(StaticPicPaths().strAvatar);
    HANDLE hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, AvatarThread, pJob.get(), 0, nullptr));
    if (hThread)
    {
        // Ownership passes only once the thread exists. If it could not be started, pJob still
        // holds the job and the picture is composed right here, blocking the caller.
        pJob.release();
        // Overwrites the stored handle, so an earlier thread must have been waited for first, as
        // PrepareStaticPicFiles does.
        m_hAvatarThread = hThread;
    }
    else
        ComposeAvatarFile(*pJob);
}

// Blocks until the worker ends, then closes and clears the handle, which makes a second call
// return at once.
void CConfig::WaitForAvatarPicture()
{
    if (!m_hAvatarThread)
        return;
    WaitForSingleObject(m_hAvatarThread, INFINITE);
    CloseHandle(m_hAvatarThread);
    m_hAvatarThread = nullptr;
}

int CConfig::PrepareStaticPicFiles(int bKeepAvatar)
{
    // Two compositions would write the one file.
    WaitForAvatarPicture();
    TStaticPics tPics = StaticPicPaths();
    // The avatar is renewed if its file is missing, even when the caller asks to keep it.
    if (!FileExists(tPics.strAvatar) || !bKeepAvatar)
        StartAvatarPicture();
    // The custom picture starts as a copy of the default; an existing one is never overwritten
    // here.
    if (!FileExists(tPics.strCustom))
        CopyFileW(tPics.strDefault, tPics.strCustom, FALSE);
    return 1;
}

// ---- logo ----

void CConfig::GetLogoPosition(int nPos, float* pfX, float* pfY)
{
    // Fractions rather than pixels, as x and y pairs. An index outside 0 to 3 yields 0, 0, and
    // either output pointer may be null.
    static const float s_afPos[4][2] = {
        {0.04f, 0.04f}, {0.0740625f, 0.04f}, {0.04f, 0.8655556f}, {0.0740625f, 0.8655556f}};
    float fX = 0.0f;
    float fY = 0.0f;
    if (nPos >= 0 && nPos < 4)
    {
        fX = s_afPos[nPos][0];
        fY = s_afPos[nPos][1];
    }
    if (pfX)
        *pfX = fX;
    if (pfY)
        *pfY = fY;
}

int CConfig::SetAddLogoIntoEncStreamCmd()
{
    TMtLogoInfo tLogo;
    memset(&tLogo, 0, sizeof(tLogo));
    if (GetLogoOn() == 0)
        return static_cast<int>(ZqvMt_SetAddLogoIntoEncStreamCmd(0, &tLogo, kSession));
    CUIString strPath = GetLogoPath();
    if (!FileExists(strPath))
    {
        // With the logo on but its file missing, the logo is switched off in the SDK before -1 is
        // returned, so an earlier logo does not stay active.
        ZqvMt_SetAddLogoIntoEncStreamCmd(0, &tLogo, kSession);
        return -1;
    }
    CopyTCharToUtf8(strPath, tLogo.achPath, 257);
    tLogo.dwWidth = 1280;
    tLogo.dwHeight = 720;
    GetLogoPosition(GetLogoPos(), &tLogo.fPosX, &tLogo.fPosY);
    return static_cast<int>(ZqvMt_SetAddLogoIntoEncStreamCmd(1, &tLogo, kSession));
}

// ---- login account ----

std::string CConfig::NormaliseLoginAccount(const char* pszAccount, size_t cbMax)
{
    // The field may fill its array without a terminator, so the length is bounded by cbMax. Null
    // becomes an empty text.
    std::string strAccount(pszAccount ? pszAccount : "", pszAccount ? strnlen(pszAccount, cbMax) : 0);
    // An account made only of digits and # gets the letter prefix: "12#34" is changed, "a12" is
    // not. An empty account passes this test too and becomes the prefix alone.
    if (strAccount.find_first_not_of("0123456789#") == std::string::npos)
        strAccount = "Jyve" + strAccount;
    return strAccount;
}

void CConfig::SetLoginAccountInfo(const TMtLoginAccount* ptAccount)
{
    if (!ptAccount)
        return;
    // The whole record is copied first; only its account field is then replaced by the normalised
    // text.
    m_tLoginAccount = *ptAccount;
    std::string strAccount = NormaliseLoginAccount(ptAccount->achAccount, sizeof(ptAccount->achAccount));
    // Cut to the field with its terminator, never inside a UTF-8 sequence.
    size_t nLen = strAccount.size();
    if (nLen > sizeof(m_tLoginAccount.achAccount) - 1)
    {
        nLen = sizeof(m_tLoginAccount.achAccount) - 1;
        // strAccount[nLen] is the first byte cut off. While it is a continuation byte, the cut
        // moves back to the lead byte, so a split character is dropped entirely.
        while (nLen > 0 && (static_cast<unsigned char>(strAccount[nLen]) & 0xC0) == 0x80)
            --nLen;
    }
    // Clearing the field removes the raw account and supplies the terminator, since nLen is at
    // most one less than the field.
    memset(m_tLoginAccount.achAccount, 0, sizeof(m_tLoginAccount.achAccount));
    memcpy(m_tLoginAccount.achAccount, strAccount.data(), nLen);
}

void CConfig::GetLoginAccountInfo(TMtLoginAccount* ptAccount)
{
    if (ptAccount)
        *ptAccount = m_tLoginAccount;
}

CUIString CConfig::GetLoginAccount()
{
    wchar_t szAccount[130] = {0};
    CopyUtf8ToTChar(m_tLoginAccount.achAccount, szAccount, 130,
                    static_cast<int>(strnlen(m_tLoginAccount.achAccount, sizeof(m_tLoginAccount.achAccount))));
    return CUIString(szAccount);
}

void CConfig::GetLoginServerInfo(TLoginUserInfo* ptInfo)
{
    if (!ptInfo)
        return;
    // Zeroed first, so the caller gets an empty record when no login manager link is installed.
    memset(ptInfo, 0, sizeof(*ptInfo));
    if (CConfigLinks::Get().getLoginServerInfo)
        CConfigLinks::Get().getLoginServerInfo(ptInfo);
}

// ---- best local address ----

int CConfig::GetBestIP(CUIString& strBestIp)
{
    TMtCsuAddrCfg tCsu;
    GetCSUAdrCfg(&tCsu);
    StateMachine* pHub = StateMachine::Get();
    if (tCsu.dwDestIp == 0 && (!pHub || pHub->GetLoginPlatform() == 0))
    {
        configlog::Conf(L"CConfig::GetBestIP:DestIP is null");
        return 0;
    }
    in_addr tAddr;
    tAddr.s_addr = tCsu.dwDestIp;
    char szDest[33] = {0};
    // inet_ntoa returns a buffer that its next call on this thread reuses, so the text is copied
    // at once. The last byte of szDest stays zero.
    strncpy(szDest, inet_ntoa(tAddr), sizeof(szDest) - 1);
    char szBest[33] = {0};
    CAdapterProc* pAdapter = CAdapterProc::Instance();
    // On failure strBestIp keeps whatever the caller had in it.
    if (!pAdapter || !pAdapter->GetBestIp(szBest, szDest, FALSE))
    {
        configlog::Conf(L"CConfig::GetBestIP:GetBestIP failed ");
        return 0;
    }
    szBest[sizeof(szBest) - 1] = 0;
    wchar_t szWide[40] = {0};
    CopyUtf8ToTChar(szBest, szWide, 40);
    strBestIp = szWide;
    return 1;
}

// Returns 0 when there is no adapter object. The caller supplies the buffer; GetBestIP above uses
// 33 bytes.
int CConfig::GetBestLocalIp(char* pchBestIp, const char* pchDestIp)
{
    CAdapterProc* pAdapter = CAdapterProc::Instance();
    return pAdapter ? pAdapter->GetBestIp(pchBestIp, pchDestIp, FALSE) : 0;
}
