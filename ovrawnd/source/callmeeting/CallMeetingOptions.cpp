// The call-meeting logic's option conversions, typed call addresses, room
// types and the recent conference names.
#include <winsock2.h>

#include "callmeeting/CallMeetingLogic.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "CallAddr.h"
#include "StrConv.h"
#include "log/AppLog.h"
#include "popup/LangText.h"

namespace
{
// A row couples a text shown in an option box with the code stored in the record. The same tables
// serve both directions, through CmoCodeOf or CmoFindCode and through CmoTextOf.
struct CmoTTextCode
{
    const wchar_t* pszKey;  // a STRING_ key, or the text itself when bLiteral
    bool bLiteral;
    int nCode;
};

const CmoTTextCode kCmoVideoFormats[] = {
    {L"STRING_VIDEO_PREF_SEL_H261", false, 0},
    {L"STRING_VIDEO_PREF_SEL_H263", false, 2},
    {L"STRING_VIDEO_PREF_SEL_H264", false, 4},
    {L"STRING_VIDEO_PREF_SEL_MPEG4", false, 5},
};

// The literal sizes are compared as they stand, so they must match the texts of the resolution box
// character for character.
const CmoTTextCode kCmoResolutions[] = {
    {L"STRING_AUTO", false, 0},        {L"167x144", true, 2},
    {L"352x288", true, 3},             {L"704x576", true, 5},
    {L"STRING_RES_1280_720", false, 17}, {L"STRING_RES_1920_1080", false, 21},
};

const CmoTTextCode kCmoAudioFormats[] = {
    {L"STRING_ADUIO_PREF_SEL_G711A", false, 0},  {L"STRING_ADUIO_PREF_SEL_G711U", false, 1},
    {L"STRING_ADUIO_PREF_SEL_G722", false, 2},   {L"STRING_ADUIO_PREF_SEL_G728", false, 4},
    {L"STRING_ADUIO_PREF_SEL_G729", false, 5},   {L"STRING_ADUIO_PREF_SEL_MP3", false, 6},
    {L"STRING_ADUIO_PREF_SEL_G7221C", false, 8}, {L"STRING_ADUIO_PREF_SEL_G719", false, 9},
    {L"STRING_ADUIO_PREF_SEL_LC", false, 10},    {L"STRING_ADUIO_PREF_SEL_LD", false, 11},
    {L"STRING_ADUIO_PREF_SEL_OPUS", false, 12},
};

// These rows must all hold keys: CmoFindCode and RateToText pass pszKey to LangText without
// looking at bLiteral.
const CmoTTextCode kCmoRates[] = {
    {L"STRING_SMOOTH_192K", false, 192},
    {L"STRING_SD_256K", false, 256},
    {L"STRING_HD_1M", false, 1024},
    {L"STRING_HHD_2M", false, 2048},
};

// Texts outside a table are never offered; they give the table's first code.
template <size_t N>
int CmoCodeOf(const CmoTTextCode (&table)[N], const CUIString& strText, int nDefault)
{
    for (const CmoTTextCode& t : table)
        if (strText == (t.bLiteral ? t.pszKey : LangText(t.pszKey)))
            return t.nCode;
    // The caller passes the fallback, so it need not be the code of the first row:
    // VideoFormatFromText passes 4, which sits in the third.
    return nDefault;
}

// Reports a miss apart from the code and leaves nCode untouched then, so that the rate functions
// can go on to read the text as a number.
template <size_t N>
bool CmoFindCode(const CmoTTextCode (&table)[N], const CUIString& strText, int& nCode)
{
    for (const CmoTTextCode& t : table)
        if (strText == LangText(t.pszKey))
        {
            nCode = t.nCode;
            return true;
        }
    return false;
}

// The number a text outside the rate table names, "Kbps" (any case) dropped.
int CmoRateNumber(std::wstring text)
{
    // The size test comes first because the pointer to the last four characters would otherwise
    // start before the text. "512kbps" becomes "512".
    if (text.size() >= 4 && _wcsicmp(text.c_str() + text.size() - 4, L"Kbps") == 0)
        text.resize(text.size() - 4);
    // A text that does not start with a number gives 0.
    return _wtoi(text.c_str());
}

// Members a room type can hold, by its index. An index outside 0 to 3 gives 0, which PickRoomType
// takes as a type it cannot use.
int CmoCapacityOf(int nIndex)
{
    static const int kCapacity[] = {8, 32, 64, 192};
    return nIndex >= 0 && nIndex < 4 ? kCapacity[nIndex] : 0;
}

const wchar_t kCmoRecentFile[] = L"RecentConfName.data";
// Size in bytes of the whole names file, mark and zero padding included; the joined names are cut
// to fit.
const size_t kCmoRecentBlock = 1024;
const unsigned char kCmoUtf8Mark[] = {0xEF, 0xBB, 0xBF};

bool CmoIsFolder(const CUIString& strDir)
{
    const DWORD dw = strDir.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(strDir);
    // INVALID_FILE_ATTRIBUTES has all bits set, so the directory bit alone would accept a path
    // that does not exist.
    return dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY);
}
}  // namespace

int CCallMeetingLogic::VideoFormatFromText(const CUIString& strText)
{
    return CmoCodeOf(kCmoVideoFormats, strText, 4);
}

int CCallMeetingLogic::ResolutionFromText(const CUIString& strText)
{
    return CmoCodeOf(kCmoResolutions, strText, 0);
}

int CCallMeetingLogic::AudioFormatFromText(const CUIString& strText)
{
    return CmoCodeOf(kCmoAudioFormats, strText, 0);
}

namespace
{
// Codes outside a table give an empty text.
template <size_t N>
CUIString CmoTextOf(const CmoTTextCode (&table)[N], int nCode)
{
    for (const CmoTTextCode& t : table)
        if (t.nCode == nCode)
            return t.bLiteral ? CUIString(t.pszKey) : CUIString(LangText(t.pszKey));
    return CUIString();
}
}  // namespace

CUIString CCallMeetingLogic::VideoFormatToText(int nCode) { return CmoTextOf(kCmoVideoFormats, nCode); }

CUIString CCallMeetingLogic::ResolutionToText(int nCode) { return CmoTextOf(kCmoResolutions, nCode); }

CUIString CCallMeetingLogic::AudioFormatToText(int nCode) { return CmoTextOf(kCmoAudioFormats, nCode); }

// Takes the named text when the table has the rate, else builds one: 1024 gives the STRING_HD_1M
// text, 512 gives "512Kbps".
CUIString CCallMeetingLogic::V4RateToText(int nRate)
{
    const CUIString strNamed = CmoTextOf(kCmoRates, nRate);
    if (!strNamed.IsEmpty())
        return strNamed;
    wchar_t sz[32];
    swprintf(sz, 32, L"%dKbps", nRate);
    return CUIString(sz);
}

CUIString CCallMeetingLogic::DurationToText(int nMinutes)
{
    wchar_t sz[64];
    // The division drops a started hour, so 150 minutes show as 2 hours.
    swprintf(sz, 64, L"%d%ls", nMinutes / 60, static_cast<const wchar_t*>(LangText(L"STRING_HOUR")));
    return CUIString(sz);
}

// Gives the number as typed, without the rounding and limits of RateFromText: "500Kbps" stays 500
// here and becomes 512 there.
int CCallMeetingLogic::V4RateFromText(const CUIString& strText)
{
    int nCode = 0;
    if (CmoFindCode(kCmoRates, strText, nCode))
        return nCode;
    return CmoRateNumber(static_cast<const wchar_t*>(strText));
}

// Turns a typed rate into a multiple of 64 from 64 to 8192, rounding up. "500" gives 512, a text
// without a number gives 64, and a negative or too large number gives 8192.
int CCallMeetingLogic::RateFromText(const CUIString& strText)
{
    int nCode = 0;
    if (CmoFindCode(kCmoRates, strText, nCode))
        return nCode;
    std::wstring text = static_cast<const wchar_t*>(strText);
    const size_t nFirst = text.find_first_not_of(L" \t\r\n");
    // An all-blank text has no first character to cut from, and substr would throw on npos.
    if (nFirst == std::wstring::npos)
        text.clear();
    else
        text = text.substr(nFirst, text.find_last_not_of(L" \t\r\n") - nFirst + 1);
    const int nRate = CmoRateNumber(text);
    if (nRate < 0 || nRate > 8192)
        return 8192;
    // The first multiple that reaches the rate wins: for 500, n = 7 gives 448, which is too small,
    // and n = 8 gives 512.
    for (int n = 1; n <= 128; ++n)
        if (n * 64 >= nRate)
            return n * 64;
    return 8192;
}

CUIString CCallMeetingLogic::RateToText(int nRate)
{
    for (const CmoTTextCode& t : kCmoRates)
        if (t.nCode == nRate)
            return CUIString(LangText(t.pszKey));
    wchar_t sz[32];
    swprintf(sz, 32, L"%dKbps", nRate);
    return CUIString(sz);
}

// Builds the texts for 1 to 8 hours in the format of DurationToText and compares them, so the two
// formats must stay alike. The text for 3 hours gives 180.
int CCallMeetingLogic::DurationFromText(const CUIString& strText)
{
    const wchar_t* pszHour = LangText(L"STRING_HOUR");
    for (int n = 1; n <= 8; ++n)
    {
        wchar_t sz[64];
        swprintf(sz, 64, L"%d%ls", n, pszHour);
        if (strText == sz)
            return n * 60;
    }
    // What matches none of the eight texts counts as 9 hours, which is also how the 9-hour text
    // itself is read.
    return 540;
}

// Fits the resolution code to a rate typed by hand. A resolution that no branch replaces stays as
// it came in; with format 4, for example, 512 gives 17, 2048 gives 21, and 256 lowers 21 to 16 but
// leaves 13 alone.
void CCallMeetingLogic::AdjustResolution(uint32_t dwRate, int nVideoFormat, int& nResolution)
{
    const int r = nResolution;
    // Format 6 has its own limits and reaches the higher codes at lower rates: 768 already gives
    // 21 here, while the other formats give 17 up to 1024.
    if (nVideoFormat == 6)
    {
        if (dwRate == 128)
            nResolution = 3;
        else if (dwRate == 192 && r != 3 && r != 13)
            nResolution = 13;
        else if ((dwRate == 256 || dwRate == 320) && r > 16)
            nResolution = 16;
        else if (dwRate >= 384 && dwRate <= 767)
            nResolution = 17;
        else if (dwRate >= 768)
            nResolution = 21;
        return;
    }
    if (dwRate == 128 && r != 3 && r != 13)
        nResolution = 13;
    else if (dwRate == 192 && r != 3 && r != 13 && r != 5)
        nResolution = 5;
    else if ((dwRate == 256 || dwRate == 320) && r > 16)
        nResolution = 16;
    else if (dwRate >= 512 && dwRate <= 1024)
        nResolution = 17;
    else if (dwRate > 1024)
        nResolution = 21;
}

// Sorts a typed address into number, IP or alias and fills tAddr to match. Returns false, with
// tAddr untouched, for an empty text or one over 127 characters.
bool CCallMeetingLogic::ParseCallAddr(const CUIString& strText, TMtCallAddr& tAddr)
{
    const int nLen = strText.GetLength();
    if (nLen < 1 || nLen > 127)
        return false;
    const wchar_t* psz = strText;
    // A text that none of the tests below recognises keeps this kind and is sent as a number.
    int nKind = emCallAddrE164;
    // wcsspn counts the leading characters from the set, so it equals the length only when the
    // whole text consists of them.
    const bool bDigits = wcsspn(psz, L"0123456789#*") == static_cast<size_t>(nLen);
    if (bDigits && nLen <= 32)
        nKind = emCallAddrE164;
    else if (CCallAddr::IsValidIpV4(psz))
        nKind = emCallAddrIp;
    else if (CCallAddr::GetCallStrType(psz) == emCallStrUri)
        nKind = emCallAddrAlias;
    tAddr.dwType = static_cast<u32>(nKind);
    if (nKind == emCallAddrIp)
    {
        char achIp[64] = {0};
        CopyTCharToUtf8(psz, achIp, sizeof(achIp));
        tAddr.dwReserved0 = 0;
        // inet_addr gives the address in network byte order, and the field keeps it that way.
        tAddr.dwIp = inet_addr(achIp);
        return true;
    }
    // The whole text, cut at a character where the field ends.
    memset(tAddr.achAlias, 0, sizeof(tAddr.achAlias));
    // 127 characters can take more than 127 bytes in UTF-8, so the text can be cut here although
    // it passed the length check.
    CopyTCharToUtf8(psz, tAddr.achAlias, nKind == emCallAddrAlias ? 132 : sizeof(tAddr.achAlias));
    return true;
}

void CCallMeetingLogic::SetRoomTypes(const TRoomTypeList& tList)
{
    // A valid list switches to scale mode 1. A later invalid list does not switch back;
    // ForgetRoomTypes does.
    if (tList.bValid != 0)
        m_nScaleMode = 1;
    // The count comes with the data, so it is held to the array's size before it is used as the
    // end of the range.
    const u32 dwCount = std::min<u32>(tList.dwCount, ZQVMT_MAX_ROOM_TYPES);
    m_vecRoomTypes.assign(tList.atRoom, tList.atRoom + dwCount);
    for (TVirtualRoomInfo& t : m_vecRoomTypes)
        t.achName[sizeof(t.achName) - 1] = '\0';
}

bool CCallMeetingLogic::HasFreeRoomType() const
{
    // Outside scale mode 1 no room list limits the conference. In mode 1 an empty list means
    // nothing is free.
    if (m_nScaleMode != 1)
        return true;
    return std::any_of(m_vecRoomTypes.begin(), m_vecRoomTypes.end(),
                       [](const TVirtualRoomInfo& t) { return t.dwTotal > t.dwUsed; });
}

// Chooses the smallest free room type that holds the members. With free types for 8, 64 and 192,
// 20 members get 64. If none fits, or outside scale mode 1, the answer is 192 with resolution 17.
int CCallMeetingLogic::PickRoomType(int nMembers, int& nResolution) const
{
    nResolution = 17;
    if (m_nScaleMode != 1)
        return 192;
    std::vector<TVirtualRoomInfo> vecFree;
    for (const TVirtualRoomInfo& t : m_vecRoomTypes)
        if (t.dwTotal > t.dwUsed && CmoCapacityOf(t.nCapacityIndex) > 0)
            vecFree.push_back(t);
    // Ascending capacity makes the first fit below the smallest one; for equal capacity the lower
    // resolution code comes first.
    std::stable_sort(vecFree.begin(), vecFree.end(), [](const TVirtualRoomInfo& a, const TVirtualRoomInfo& b) {
        return a.nCapacityIndex != b.nCapacityIndex ? a.nCapacityIndex < b.nCapacityIndex
                                                    : a.nResolution < b.nResolution;
    });
    for (const TVirtualRoomInfo& t : vecFree)
        if (CmoCapacityOf(t.nCapacityIndex) >= nMembers)
        {
            nResolution = t.nResolution;
            return CmoCapacityOf(t.nCapacityIndex);
        }
    return 192;
}

// Appends the names to vecNames without clearing it. Returns false when the folder or the file
// cannot be opened.
bool CCallMeetingLogic::ReadRecentConfNames(std::vector<CUIString>& vecNames)
{
    const CUIString strDir = Host()->GetUserDir();
    if (!CmoIsFolder(strDir))
        return false;
    // The name is joined straight to the folder text, so GetUserDir has to end with a separator.
    HANDLE h = CreateFileW(strDir + kCmoRecentFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // One byte more than is read, so that a full block still has room for its terminator.
    char block[kCmoRecentBlock + 1] = {0};
    DWORD cb = 0;
    ReadFile(h, block, kCmoRecentBlock, &cb, nullptr);
    CloseHandle(h);
    block[cb < kCmoRecentBlock ? cb : kCmoRecentBlock] = '\0';
    // Files of this version carry the UTF-8 mark; older ones are GBK.
    wchar_t text[kCmoRecentBlock + 1] = {0};
    if (cb >= sizeof(kCmoUtf8Mark) && memcmp(block, kCmoUtf8Mark, sizeof(kCmoUtf8Mark)) == 0)
        CopyUtf8ToTChar(block + sizeof(kCmoUtf8Mark), text, static_cast<int>(kCmoRecentBlock + 1));
    else
        CopyGbkToTChar(block, text, static_cast<int>(kCmoRecentBlock + 1));
    // The assignment stops at the first zero, which drops the padding of the block.
    std::wstring all = text;
    size_t nStart = 0;
    for (size_t nBar; (nBar = all.find(L'|', nStart)) != std::wstring::npos; nStart = nBar + 1)
        vecNames.push_back(CUIString(all.substr(nStart, nBar - nStart).c_str()));
    // The piece after the last bar counts even when empty, so an empty file yields one empty name.
    vecNames.push_back(CUIString(all.substr(nStart).c_str()));
    return true;
}

// The bar separates the names, so a name must not contain one, or reading splits it in two.
void CCallMeetingLogic::WriteRecentConfNames(const std::vector<CUIString>& vecNames)
{
    const CUIString strDir = Host()->GetUserDir();
    if (!CmoIsFolder(strDir))
        return;
    std::wstring all;
    for (size_t i = 0; i < vecNames.size(); ++i)
    {
        if (i)
            all += L'|';
        all += static_cast<const wchar_t*>(vecNames[i]);
    }
    char block[kCmoRecentBlock] = {0};
    memcpy(block, kCmoUtf8Mark, sizeof(kCmoUtf8Mark));
    CopyTCharToUtf8(all.c_str(), block + sizeof(kCmoUtf8Mark), static_cast<int>(kCmoRecentBlock - sizeof(kCmoUtf8Mark)));
    HANDLE h = CreateFileW(strDir + kCmoRecentFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD cb = 0;
    // Writes the full block, zeros included; the reader finds the end of the names by the first
    // zero.
    WriteFile(h, block, kCmoRecentBlock, &cb, nullptr);
    CloseHandle(h);
}
