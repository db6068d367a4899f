/*
 * Keeps one account's history of calls and chats in memory, ordered from oldest to newest, and
 * mirrors it to a list, a page and the file CallHistory.htr. A load must come first: it remembers
 * the path and the owner, and a save does nothing unless both still match. The changing methods
 * edit m_vecRecords, tell m_pList and m_pPage where these are set, and then save. Contact data,
 * presence, call state and the clock come through the functions in m_env. Names, numbers and ids
 * found there are written back into the records, so that list rows and records are found by the
 * same keys.
 */
#include "contact/ContactHistroyLogic.h"

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "HtrFile.h"
#include "IMtcContact.h"
#include "Tarsk.h"
#include "app/OvrawndApp.h"
#include "log/AppLog.h"
#include "log/StandInLog.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainLogic.h"
#include "IMtcConf.h"
#include "VerAde.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroupLogic.h"
#include "organization/PinyinMatcher.h"
#include "system/AppPaths.h"
#include "system/TextHelpers.h"

namespace {

const char kCallHistoryVersion[] = "Call History Version3.6.2";
// Load and save both cut the owner to this length before they compare it, so a longer id still
// matches itself.
const size_t kCallHistoryOwner = 64;
// These two limits apply to the file only; the records in memory are not trimmed to them.
const size_t kSavedChats = 41;
const size_t kSavedOthers = 65;
const int kModeNone = 0;
const int kModeChat = 9;

CUIString ProgramUserDir() { return GetUserDir(); }

std::string ProgramOwnJid()
{
    IMtcContact* p = GetContactPtr();
    const TAccountInfo* pSelf = p ? p->GetSelfDetailInfo() : nullptr;
    if (!pSelf)
        return std::string();
    return std::string(pSelf->achJid, strnlen(pSelf->achJid, kCallHistoryOwner));
}

HWND ProgramMainWnd() { return g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr; }

time_t ProgramNow() { return time(nullptr); }

bool ProgramFindContact(const char* pszKey, tagTImMemberInfo_Api& tOut)
{
    IMtcContact* p = GetContactPtr();
    // 0 and 1: no such contact.
    return p && pszKey && *pszKey && p->GetContactInfo(pszKey, &tOut) > 1;
}

CUIString ProgramShowName(const tagTImMemberInfo_Api& tContact)
{
    if (IMtcContact* p = GetContactPtr())
        return p->GetContactShowName(&tContact);
    const std::wstring mark = FieldText(tContact.achRemarkName);
    return (mark.empty() ? FieldText(tContact.tAccount.achName) : mark).c_str();
}

bool ProgramPresence(const char* pszJid, TContactState& tOut)
{
    IMtcContact* p = GetContactPtr();
    return p && pszJid && *pszJid && p->GetContactState(pszJid, &tOut, 1) == 1;
}

// Without a conference object both flags read false, which UpdateCallMode takes as no call in
// progress.
void ProgramCallFacts(bool& bActive, bool& bAudio)
{
    IMtcConf* p = GetConfPtr();
    bActive = p && p->IsActiveCall();
    bAudio = p && p->IsAudioCall();
}

bool ProgramChatGroupName(const CUIString& strRoomId, CUIString& strName)
{
    TChatGroupInfo tInfo = {};
    if (!CChatGroupLogic::Instance().GetChatGroupInfo(strRoomId, tInfo))
        return false;
    strName = FieldText(tInfo.achName).c_str();
    return true;
}

void HistoryLogF(const wchar_t* pszFormat, ...)
{
    wchar_t sz[1024];
    va_list args;
    va_start(args, pszFormat);
    _vsnwprintf(sz, 1023, pszFormat, args);
    va_end(args);
    // _vsnwprintf writes no terminator when the text fills the 1023 characters it is given, so the
    // end is set by hand; longer messages are cut there.
    sz[1023] = 0;
    WriteHistoryLog(sz);
}

// Texts of a record read from a file end inside their fields.
template <size_t N>
void EndInField(wchar_t (&field)[N])
{
    field[N - 1] = 0;
}
// Has to run before a record's texts are used as zero-terminated strings, as Same and
// HistoryConsoleText do. A field filled to its last character loses that character.
void EndTextsInFields(TCallHistoryRecord& r)
{
    EndInField(r.szName);
    EndInField(r.szE164);
    EndInField(r.szXmppID);
    EndInField(r.szRoomID);
    EndInField(r.szLastTime);
    EndInField(r.szEventText);
}

}  // namespace

// Converts in two passes: the first call gives the size with its terminator, the second fills the
// buffer, and the terminator is then dropped. A size of 1 is an empty text and 0 a failed
// conversion; both give an empty string.
std::string HistoryConsoleText(const wchar_t* psz)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, psz, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return std::string();
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, psz, -1, &s[0], n, nullptr, nullptr);
    s.resize(static_cast<size_t>(n - 1));
    if (s.size() > 255)
    {
        // Cut at a character boundary: with one ASCII letter followed by three-byte characters,
        // bytes 255 and 254 are continuation bytes, so the cut moves back to 253.
        size_t cut = 255;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
            --cut;
        s.resize(cut);
    }
    return s;
}

namespace {

// The unsigned parameter widens without a sign, so times past 2038 stay valid. A time that cannot
// be converted gives an empty string, as sz starts zeroed.
std::string LocalTimeText(uint32_t dwSeconds)
{
    __time64_t t = dwSeconds;
    struct tm tmLocal = {};
    char sz[32] = {};
    if (_localtime64_s(&tmLocal, &t) == 0)
        strftime(sz, sizeof sz, "%Y-%m-%d %H:%M:%S", &tmLocal);
    return sz;
}

}  // namespace

CContactHistroyLogic& CContactHistroyLogic::Instance()
{
    static CContactHistroyLogic s_instance;
    return s_instance;
}

CContactHistroyLogic::CContactHistroyLogic() { ResetEnv(); }

void CContactHistroyLogic::ResetEnv() { SetEnv(THistoryEnv{}); }

// A function left null gets the Program function that matches it. The methods below rely on this
// and call pfnNow, pfnShowName or pfnFindContact without a null check.
void CContactHistroyLogic::SetEnv(const THistoryEnv& env)
{
    m_env = env;
    if (!m_env.pfnUserDir)
        m_env.pfnUserDir = ProgramUserDir;
    if (!m_env.pfnOwnJid)
        m_env.pfnOwnJid = ProgramOwnJid;
    if (!m_env.pfnMainWnd)
        m_env.pfnMainWnd = ProgramMainWnd;
    if (!m_env.pfnNow)
        m_env.pfnNow = ProgramNow;
    if (!m_env.pfnFindContact)
        m_env.pfnFindContact = ProgramFindContact;
    if (!m_env.pfnShowName)
        m_env.pfnShowName = ProgramShowName;
    if (!m_env.pfnPresence)
        m_env.pfnPresence = ProgramPresence;
    if (!m_env.pfnCallFacts)
        m_env.pfnCallFacts = ProgramCallFacts;
    if (!m_env.pfnChatGroupName)
        m_env.pfnChatGroupName = ProgramChatGroupName;
}

// The file name is appended directly, so the folder has to end with a backslash. An empty result
// means there is no folder yet; load and save then leave the disk alone.
std::wstring CContactHistroyLogic::FilePath() const
{
    const CUIString dir = m_env.pfnUserDir ? m_env.pfnUserDir() : CUIString();
    if (dir.IsEmpty())
        return std::wstring();
    return std::wstring(static_cast<const wchar_t*>(dir)) + L"CallHistory.htr";
}

void CContactHistroyLogic::Reset(bool bDeleteFile)
{
    // Deletes the path remembered by the load, not a fresh FilePath(), so the file removed is the
    // one these records belong to even if the account has changed since.
    if (bDeleteFile && m_bLoaded && !m_strLoadedPath.empty())
        DeleteFileW(m_strLoadedPath.c_str());
    // False matters here: m_bLoaded is still true at this point, so a save could go through and
    // replace the file's content with an empty history.
    ClearAllRecord(false);
    // The next login, of this account or another, reads its own file again:
    // a save after it must never write over records it did not read.
    m_bLoaded = false;
    m_bSearchMode = false;
    m_strLoadedPath.clear();
    m_strLoadedOwner.clear();
    NoteStandInCall("CContactHistroyLogic::Reset");
}

void CContactHistroyLogic::LoadCallHistory()
{
    NoteStandInCall("CContactHistroyLogic::LoadCallHistory");
    const std::wstring path = FilePath();
    const std::string owner = m_env.pfnOwnJid ? m_env.pfnOwnJid().substr(0, kCallHistoryOwner) : std::string();
    // Once per account and folder: another account's login reads its own file.
    if (m_bLoaded && path == m_strLoadedPath && owner == m_strLoadedOwner)
        return;
    // Set before the file is read, so an account that has no file yet can still save its first
    // records, and a second load for the same account and folder does not wipe them.
    m_bLoaded = true;
    m_strLoadedPath = path;
    m_strLoadedOwner = owner;
    m_vecRecords.clear();
    // Another account's rows go with its records; without a file to read the
    // page still learns that the history is known, and empty.
    if (m_pList)
        m_pList->RemoveAll();
    // The destructor tells the page on each return below, so the early exits need no call of their
    // own. It runs last, after the list has been rebuilt.
    struct TLoadEnd
    {
        IHistoryPageInterface* pPage;
        ~TLoadEnd()
        {
            if (pPage)
                pPage->UpdateHistoryView(0);
        }
    } end = {m_pPage};
    if (path.empty())
        return;
    // Keeps the trailing backslash. CreateDirectoryW makes only the last folder of the path, so
    // the load stops here if its parent does not exist.
    const std::wstring dir = path.substr(0, path.rfind(L'\\') + 1);
    if (GetFileAttributesW(dir.c_str()) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryW(dir.c_str(), nullptr))
    {
        HistoryLogF(L"[CContactHistroyLogic::LoadCallHistory]创建呼叫记录路径失败，路径：%ls", dir.c_str());
        return;
    }
    HtrFile file(kCallHistoryVersion, kCallHistoryOwner, sizeof(TCallHistoryRecord));
    const EHtrRead eRead = file.Read(path.c_str(), owner.c_str());
    if (eRead == emHtrNoFile || eRead == emHtrUnreadable)
    {
        HistoryLogF(L"[CContactHistroyLogic::LoadCallHistory]呼叫记录文件打开失败，路径：%ls", path.c_str());
        return;
    }
    if (eRead == emHtrRefused)
    {
        HistoryLogF(L"[CContactHistroyLogic::LoadCallHistory]呼叫记录文件不可用(%ls)：%ls，原文件保留为：%ls",
                    file.GetReason(), path.c_str(), *file.GetKeptAs() ? file.GetKeptAs() : L"(未能移动)");
        return;
    }
    std::vector<TCallHistoryRecord> vecRead;
    file.CopyRecords(vecRead);
    // A record with no number, room or id is dropped, since no later update or delete could find
    // it by a key. The texts are ended first, because the records come straight from the file.
    for (TCallHistoryRecord& r : vecRead)
    {
        EndTextsInFields(r);
        if (r.szE164[0] || r.szRoomID[0] || r.szXmppID[0])
            m_vecRecords.push_back(r);
    }
    // The file is not in time order: a save writes chats first and then the rest, each from newest
    // to oldest. InsertCallRecord and the backward searches for the newest record need ascending
    // order. Compared as unsigned, a time of 2147483648 sorts last; as int32_t it would be
    // negative and sort first.
    std::stable_sort(m_vecRecords.begin(), m_vecRecords.end(), [](const TCallHistoryRecord& a, const TCallHistoryRecord& b) {
        return static_cast<uint32_t>(a.nCallTime) < static_cast<uint32_t>(b.nCallTime);
    });
    RebuildList();
    // The rebuild has just put current names, numbers and ids into the records, so they are
    // written back at once. This line is reached only after a successful read, never after a
    // refused or unreadable file.
    SaveCallHistory();
    // Posted, not sent, so the load does not wait for the main window to handle it.
    if (HWND hMain = m_env.pfnMainWnd ? m_env.pfnMainWnd() : nullptr)
        PostMessageW(hMain, WM_CALL_HISTORY_LOADED, 0, 0);
}

void CContactHistroyLogic::SaveCallHistory()
{
    // Never over a file this account did not read: it may hold another account's history.
    if (!m_bLoaded)
        return;
    // Path and owner are asked for again on each save. If the login has changed since the load,
    // they differ from the remembered ones and nothing is written.
    const std::wstring path = FilePath();
    const std::string owner = m_env.pfnOwnJid ? m_env.pfnOwnJid().substr(0, kCallHistoryOwner) : std::string();
    if (!m_bLoaded || path.empty() || path != m_strLoadedPath || owner != m_strLoadedOwner)
        return;
    std::vector<TCallHistoryRecord> vecOut;
    size_t nChats = 0, nOthers = 0;
    // Walks from the newest record back, so the oldest are the ones left out: of 50 chats the
    // newest 41 reach the file and 9 stay in memory only. The i-- > 0 test lets the unsigned index
    // stop after element 0.
    for (size_t i = m_vecRecords.size(); i-- > 0 && nChats < kSavedChats;)
        if (m_vecRecords[i].nCallMode == kModeChat)
            vecOut.push_back(m_vecRecords[i]), ++nChats;
    // The second pass has its own limit, so many calls cannot push chats out of the file, nor the
    // other way round. Room chats, modes 10 and 11, count here. Records of mode 0 are in neither
    // pass and are not saved.
    for (size_t i = m_vecRecords.size(); i-- > 0 && nOthers < kSavedOthers;)
        if (m_vecRecords[i].nCallMode != kModeChat && m_vecRecords[i].nCallMode != kModeNone)
            vecOut.push_back(m_vecRecords[i]), ++nOthers;
    HtrFile file(kCallHistoryVersion, kCallHistoryOwner, sizeof(TCallHistoryRecord));
    // A failed write is only logged; the records in memory stay, and the next change tries again
    // with the whole history.
    if (!file.Write(path.c_str(), owner.c_str(), vecOut.data(), vecOut.size(), emHtrDeleteWhenEmpty))
        HistoryLogF(L"[CContactHistroyLogic::SaveCallHistory]呼叫记录文件写入失败，保留原文件：%ls", path.c_str());
}

void CContactHistroyLogic::ShowAllCallRecord() const
{
    TarskPrintf(1, 0, "[CContactHistroyLogic::ShowAllCallRecord] size : %d\n\n", static_cast<int>(m_vecRecords.size()));
    int nIndex = 0;
    for (const TCallHistoryRecord& r : m_vecRecords)
    {
        TarskPrintf(1, 0, " nIndex : %d\n", nIndex++);
        TarskPrintf(1, 0, "        Name : %s\n", HistoryConsoleText(r.szName).c_str());
        TarskPrintf(1, 0, "        E164 : %s\n", HistoryConsoleText(r.szE164).c_str());
        TarskPrintf(1, 0, "        XmppID : %s\n", HistoryConsoleText(r.szXmppID).c_str());
        TarskPrintf(1, 0, "        RoomID : %s\n", HistoryConsoleText(r.szRoomID).c_str());
        TarskPrintf(1, 0, "        CallType : %d\n", static_cast<int>(r.nCallType));
        TarskPrintf(1, 0, "        CallMode : %d\n", static_cast<int>(r.nCallMode));
        TarskPrintf(1, 0, "        CallTime : %s\n", LocalTimeText(static_cast<uint32_t>(r.nCallTime)).c_str());
        TarskPrintf(1, 0, "        LastTime : %s\n\n", HistoryConsoleText(r.szLastTime).c_str());
    }
}


// ---- helpers -----------------------------------------------------------------

namespace {

const int kTypePerson = 1;

// Tests nCallType, while IsRoomChat below tests nCallMode. A record can have a room type without a
// room chat mode; InsertCallRecord then keeps it beside earlier records of that room instead of
// replacing them.
bool IsRoomType(int nType) { return nType == 3 || nType == 4; }
bool IsRoomChat(int nMode) { return nMode == 10 || nMode == 11; }

// Clears the whole field and then copies at most N - 1 characters, so a terminator is always left;
// a larger nMax is lowered to that. Null gives an empty field. As the field is cleared first, psz
// must not point into it.
template <size_t N>
void PutText(wchar_t (&field)[N], const wchar_t* psz, size_t nMax = N - 1)
{
    const size_t n = nMax < N - 1 ? nMax : N - 1;
    memset(field, 0, sizeof field);
    if (psz)
        wcsncpy(field, psz, n);
}

// Stops at the end of the array, so a field without a terminator is read whole and not overrun.
template <size_t N>
std::wstring Text(const wchar_t (&field)[N])
{
    return std::wstring(field, wcsnlen(field, N));
}

// An empty key matches nothing. Without this, records that lack a number would all match a search
// by id whose number is empty, and a delete would take them too.
bool Same(const wchar_t* a, const std::wstring& b) { return !b.empty() && b == a; }

}  // namespace

// Hours are not wrapped at a day: 90061 seconds give 25:01:01. A negative span, as after the clock
// was set back, gives 00:00:00.
CUIString CContactHistroyLogic::FormatDuration(long long nSeconds)
{
    if (nSeconds < 0)
        nSeconds = 0;
    // Kept within an int of hours: no call lasts 245,000 years.
    const long long nHours = nSeconds / 3600 > 0x7FFFFFFF ? 0x7FFFFFFF : nSeconds / 3600;
    CUIString s;
    s.Format(L"%02d:%02d:%02d", static_cast<int>(nHours), static_cast<int>(nSeconds / 60 % 60),
             static_cast<int>(nSeconds % 60));
    return s;
}

// DeleteHistoryRecord compares this text with the one it is given, so the format is part of how a
// single record is found and cannot change on one side only.
CUIString CContactHistroyLogic::FormatCallTime(int32_t nCallTime)
{
    return FromUtf8(LocalTimeText(static_cast<uint32_t>(nCallTime))).c_str();
}

// Compares local calendar days, not spans of 24 hours: a call at 23:50 counts as yesterday's
// twenty minutes later. Times on a later day than tNow give negative days and fail all three day
// filters. Another filter text, such as ShowAllRecord, shows everything.
bool HistoryDayShown(const CUIString& strFilter, time_t tNow, int32_t nCallTime)
{
    auto midnight = [](__time64_t t) -> __time64_t {
        struct tm tmLocal = {};
        if (_localtime64_s(&tmLocal, &t) != 0)
            return t;
        tmLocal.tm_hour = tmLocal.tm_min = tmLocal.tm_sec = 0;
        // -1 lets _mktime64 work out whether daylight saving applies at that midnight; the flag
        // taken from t could be wrong for it on the day of a change.
        tmLocal.tm_isdst = -1;
        return _mktime64(&tmLocal);
    };
    const __time64_t diff = midnight(static_cast<__time64_t>(tNow)) -
                            midnight(static_cast<__time64_t>(static_cast<uint32_t>(nCallTime)));
    // Rounded: a day of a clock change is 23 or 25 hours long.
    const long long nDays = (diff >= 0 ? diff + 43200 : diff - 43200) / 86400;
    if (strFilter == L"ShowTodayRecord")
        return nDays == 0;
    // Yesterday's filter includes today, and the week below is today with the six days before it,
    // not a calendar week.
    if (strFilter == L"ShowYestodayRecord")
        return nDays == 0 || nDays == 1;
    if (strFilter == L"ShowThisWeekRecord")
        return nDays >= 0 && nDays <= 6;
    return true;
}

// ---- contacts ----------------------------------------------------------------

bool CContactHistroyLogic::LookupMember(const TCallHistoryRecord& tRecord, tagTImMemberInfo_Api& tContact) const
{
    const std::wstring jid = Text(tRecord.szXmppID), e164 = Text(tRecord.szE164);
    if (!jid.empty() && m_env.pfnFindContact(ToUtf8(jid).c_str(), tContact))
    {
        if (!tContact.tAccount.achE164[0])
            PutUtf8Field(tContact.tAccount.achE164, e164);
        return true;
    }
    if (!e164.empty() && m_env.pfnFindContact(ToUtf8(e164).c_str(), tContact))
    {
        if (!tContact.achJid[0])
            PutUtf8Field(tContact.achJid, e164);
        return true;
    }
    // Cleared because callers pass an uninitialised struct, and a failed lookup may have left
    // something in it. Type 1 makes SearchRecord match this contact by its number fields.
    memset(&tContact, 0, sizeof tContact);
    PutUtf8Field(tContact.achJid, jid);
    PutUtf8Field(tContact.achRemarkName, Text(tRecord.szName));
    PutUtf8Field(tContact.tAccount.achE164, e164);
    tContact.dwContactType = 1;
    return false;
}

int CContactHistroyLogic::LookupPresence(const TCallHistoryRecord& tRecord) const
{
    TContactState tState = {};
    const std::wstring jid = Text(tRecord.szXmppID), e164 = Text(tRecord.szE164);
    if (!jid.empty() && m_env.pfnPresence(ToUtf8(jid).c_str(), tState))
        return static_cast<int>(tState.dwState);
    if (!e164.empty())
    {
        tagTImMemberInfo_Api tContact = {};
        // The number is exchanged for the contact's id when the lookup gives one; otherwise
        // presence is asked for with the number itself.
        std::string key = ToUtf8(e164);
        if (m_env.pfnFindContact(key.c_str(), tContact) && tContact.achJid[0])
            key = FieldUtf8(tContact.achJid, sizeof tContact.achJid);
        if (m_env.pfnPresence(key.c_str(), tState))
            return static_cast<int>(tState.dwState);
    }
    // The state given when neither the id nor the number yields a presence.
    return 1;
}

// Builds the row for a person's record. AddCallRecord and RebuildList copy its number and id back
// into the record, so later list calls made with the record's keys find this row.
TCallHistoryItem CContactHistroyLogic::MakeHistoryItem(const TCallHistoryRecord& tRecord) const
{
    TCallHistoryItem item;
    memset(&item, 0, sizeof item);
    item.nCallType = tRecord.nCallType;
    item.nCallMode = tRecord.nCallMode;
    item.nCallTime = tRecord.nCallTime;
    PutText(item.szLastTime, Text(tRecord.szLastTime).c_str(), 62);
    item.nEventKind = tRecord.nEventKind;
    // Copies the size of the item's field, so the record's field must not be the smaller one.
    memcpy(item.szEventText, tRecord.szEventText, sizeof item.szEventText);
    item.nEventTime = tRecord.nEventTime;
    tagTImMemberInfo_Api tContact;
    // A contact the module does not know keeps the record's own name whole:
    // the stand-alone contact's name field is shorter.
    if (LookupMember(tRecord, tContact) || !tRecord.szName[0])
        PutText(item.szName, m_env.pfnShowName(tContact));
    else
        PutText(item.szName, Text(tRecord.szName).c_str());
    // At most 13 characters of the number are kept, and through the copy back this limit reaches
    // the stored record too.
    PutText(item.szE164, FieldText(tContact.tAccount.achE164).c_str(), 13);
    PutText(item.szXmppID, FieldText(tContact.achJid).c_str());
    item.nContactType = static_cast<int32_t>(tContact.dwContactType);
    item.nState = LookupPresence(tRecord);
    return item;
}

// ---- changes -----------------------------------------------------------------

void CContactHistroyLogic::InsertCallRecord(const TCallHistoryRecord& tRecord)
{
    const std::wstring jid = Text(tRecord.szXmppID), e164 = Text(tRecord.szE164), room = Text(tRecord.szRoomID);
    if (tRecord.nCallMode == 9)
    {
        // The earlier chat with this person is erased and not updated in place, because its newer
        // time belongs elsewhere in the order.
        for (auto it = m_vecRecords.begin(); it != m_vecRecords.end(); ++it)
            if (it->nCallMode == 9 && (Same(it->szXmppID, jid) || Same(it->szE164, e164)))
            {
                m_vecRecords.erase(it);
                break;
            }
    }
    else if (IsRoomChat(tRecord.nCallMode))
    {
        for (auto it = m_vecRecords.begin(); it != m_vecRecords.end(); ++it)
            if (Same(it->szRoomID, room))
            {
                m_vecRecords.erase(it);
                break;
            }
    }
    const uint32_t t = static_cast<uint32_t>(tRecord.nCallTime);
    // Finds the first record later than the new one, so equal times keep their order of arrival:
    // with 100, 200, 200, 300 in place, a new 200 goes in before 300.
    auto at = std::find_if(m_vecRecords.begin(), m_vecRecords.end(),
                           [t](const TCallHistoryRecord& r) { return static_cast<uint32_t>(r.nCallTime) > t; });
    m_vecRecords.insert(at, tRecord);
    SaveCallHistory();
}

void CContactHistroyLogic::AddCallRecord(const TCallHistoryRecord& tRecord)
{
    TCallHistoryRecord r = tRecord;
    EndTextsInFields(r);
    if (IsRoomType(r.nCallType))
    {
        if (m_pList)
            m_pList->AddRecordItem(&r, false);
    }
    else
    {
        const TCallHistoryItem item = MakeHistoryItem(r);
        // The keys are completed before the insert, so its search for an earlier chat can match on
        // the id even if the caller gave only a number.
        PutText(r.szE164, item.szE164);
        PutText(r.szXmppID, item.szXmppID);
        // Calls show at the next rebuild; a chat shows at once.
        if (r.nCallMode == 9 && m_pList)
            m_pList->AddContactItem(item);
    }
    InsertCallRecord(r);
    if (m_pPage)
        m_pPage->UpdateHistoryView(0);
}

// Settles the mode of the newest record with this number once a call's outcome is known. Only that
// one record is looked at; if it cannot be changed, a new record is added instead.
void CContactHistroyLogic::UpdateCallMode(const CUIString& strNumber, const CUIString& strName)
{
    if (strNumber.IsEmpty())
    {
        WriteHistoryLog(L"[CContactHistroyLogic::UpdateCallMode] strE164.IsEmpty()");
        return;
    }
    bool bActive = false, bAudio = false;
    m_env.pfnCallFacts(bActive, bAudio);
    bool bChanged = false;
    for (size_t i = m_vecRecords.size(); i-- > 0;)
    {
        TCallHistoryRecord& r = m_vecRecords[i];
        if (wcscmp(r.szE164, strNumber) != 0)
            continue;
        // While a call is active the old record is left alone, and the code after the loop adds a
        // new one for the call.
        if (bActive)
            break;
        if (!strName.IsEmpty())
            PutText(r.szName, strName);
        int nMode = 0;
        // Modes 4 and 8 become 6 for audio or 2 otherwise; 3 and 7 become 5 or 1. So a record of
        // mode 4 ends as 6 if the call turned out to be audio.
        if (r.nCallMode == 4 || r.nCallMode == 8)
            nMode = bAudio ? 6 : 2;
        else if (r.nCallMode == 3 || r.nCallMode == 7)
            nMode = bAudio ? 5 : 1;
        else
        {
            // Another mode means the record is already settled; bChanged stays false and a new
            // record follows.
            WriteHistoryLog(L"[CContactHistroyLogic::UpdateCallMode] 走进这里说明前面有误");
            break;
        }
        r.nCallMode = nMode;
        bChanged = true;
        if (m_pList)
            m_pList->UpdateContactCallMode(strNumber, r.szXmppID, nMode, r.szLastTime);
        break;
    }
    if (bChanged)
    {
        SaveCallHistory();
        return;
    }
    TCallHistoryRecord r = {};
    r.nCallType = kTypePerson;
    r.nCallMode = GetCallMode(bAudio, bActive, true);
    PutText(r.szE164, strNumber);
    PutText(r.szName, strName);
    r.nCallTime = static_cast<int32_t>(static_cast<uint32_t>(m_env.pfnNow()));
    // Stands in for the duration until UpdateCallLastTime writes the real one.
    PutText(r.szLastTime, L"--:--:--");
    AddCallRecord(r);
}

// Writes the duration into the newest call of this person, measured from the record's start time
// to now. Chats are passed over, since they share the same number and id but have no duration.
void CContactHistroyLogic::UpdateCallLastTime(const CUIString& strNumber)
{
    if (strNumber.IsEmpty())
    {
        WriteHistoryLog(L"[CContactHistroyLogic::UpdateCallLastTime] strE164NO is empty!");
        return;
    }
    const std::wstring number = static_cast<const wchar_t*>(strNumber);
    for (size_t i = m_vecRecords.size(); i-- > 0;)
    {
        TCallHistoryRecord& r = m_vecRecords[i];
        if (r.nCallType != kTypePerson || r.nCallMode == 9 || !(Same(r.szE164, number) || Same(r.szXmppID, number)))
            continue;
        // Total hours: a call past a day is not a short one.
        const CUIString duration =
            FormatDuration(static_cast<long long>(m_env.pfnNow()) - static_cast<uint32_t>(r.nCallTime));
        int nMode = r.nCallMode;
        // The same pairs as in UpdateCallMode, but without asking for the call type: 3, 4, 7 and 8
        // become 1, 2, 5 and 6. A mode already settled is left as it is.
        if (nMode == 3 || nMode == 4 || nMode == 7 || nMode == 8)
            nMode -= 2;
        if (m_pList)
            m_pList->UpdateContactCallMode(r.szE164, r.szXmppID, nMode, duration);
        r.nCallMode = nMode;
        PutText(r.szLastTime, duration, 62);
        SaveCallHistory();
        return;
    }
}

void CContactHistroyLogic::DeleteRoomRecord(const CUIString& strRoomId)
{
    NoteStandInCall("CContactHistroyLogic::DeleteRoomRecord");
    if (m_pList)
        m_pList->RemoveRoomItem(strRoomId);
    const std::wstring room = static_cast<const wchar_t*>(strRoomId);
    for (auto it = m_vecRecords.begin(); it != m_vecRecords.end(); ++it)
        if (Same(it->szRoomID, room))
        {
            m_vecRecords.erase(it);
            break;
        }
    if (m_pPage)
        m_pPage->UpdateHistoryView(0);
    SaveCallHistory();
}

// Removes everything held for the person, calls and chats alike, by number or by id;
// DeleteHistoryRecord takes out a single record.
void CContactHistroyLogic::DeletePersonRecord(const CUIString& strE164, const CUIString& strJid)
{
    if (m_pList)
        m_pList->RemoveContactItem(strE164, strJid);
    const std::wstring e164 = static_cast<const wchar_t*>(strE164), jid = static_cast<const wchar_t*>(strJid);
    m_vecRecords.erase(std::remove_if(m_vecRecords.begin(), m_vecRecords.end(),
                                      [&](const TCallHistoryRecord& r) {
                                          return Same(r.szE164, e164) || Same(r.szXmppID, jid);
                                      }),
                       m_vecRecords.end());
    if (m_pPage)
        m_pPage->UpdateHistoryView(0);
    SaveCallHistory();
}

// Changes the records and the file only. A row already in the list stays until the next rebuild.
// An empty id returns early and so saves nothing.
void CContactHistroyLogic::DeleteRecordsByJid(const CUIString& strJid)
{
    const std::wstring jid = static_cast<const wchar_t*>(strJid);
    if (jid.empty())
        return;
    m_vecRecords.erase(std::remove_if(m_vecRecords.begin(), m_vecRecords.end(),
                                      [&](const TCallHistoryRecord& r) { return Same(r.szXmppID, jid); }),
                       m_vecRecords.end());
    SaveCallHistory();
}

void CContactHistroyLogic::DeleteHistoryRecord(int nMode, const CUIString& strId, const CUIString& strE164,
                                               const CUIString& strTime)
{
    const bool bRoom = IsRoomChat(nMode);
    // A room needs its id, a person either key; with less there is nothing to look for.
    if ((bRoom && strId.IsEmpty()) || (!bRoom && strId.IsEmpty() && strE164.IsEmpty()))
        return;
    const std::wstring id = static_cast<const wchar_t*>(strId), e164 = static_cast<const wchar_t*>(strE164);
    for (auto it = m_vecRecords.begin(); it != m_vecRecords.end(); ++it)
    {
        if (FormatCallTime(it->nCallTime) != strTime)
            continue;
        // Room ids are compared without regard to case here, unlike in Same. The time text is
        // exact to the second, and only the first record that fits is erased.
        const bool bHit = bRoom ? IsRoomType(it->nCallType) && strId.CompareNoCase(it->szRoomID) == 0
                                : it->nCallType == kTypePerson && (Same(it->szE164, e164) || Same(it->szXmppID, id));
        if (bHit)
        {
            m_vecRecords.erase(it);
            break;
        }
    }
    // The list is told even when no record matched, so a detail line without a record behind it
    // can still be removed.
    if (m_pList)
    {
        if (bRoom)
            m_pList->RemoveRoomDetail(strId, strTime);
        else
            m_pList->RemoveContactDetail(strE164, strId, strTime);
    }
    if (m_pPage)
        m_pPage->UpdateHistoryView(0);
    SaveCallHistory();
}

void CContactHistroyLogic::DeleteVanishedRooms(const std::vector<std::string>& vecRoomIds)
{
    for (const std::string& id : vecRoomIds)
    {
        const std::wstring room = FromUtf8(id);
        // Rooms without a record are skipped, which spares them the page update and the file write
        // in DeleteRoomRecord.
        const bool bKnown = std::any_of(m_vecRecords.begin(), m_vecRecords.end(), [&](const TCallHistoryRecord& r) {
            return IsRoomType(r.nCallType) && Same(r.szRoomID, room);
        });
        if (bKnown)
            DeleteRoomRecord(room.c_str());
    }
}

// Presence is kept in the list only, so nothing is saved. One matching record is enough: it
// supplies the number and id under which the list knows the person's row.
void CContactHistroyLogic::UpdateRecordState(const TContactState& tState)
{
    std::wstring jid = FieldText(tState.achJid);
    if (jid.size() > 63)
        jid.resize(63);
    if (jid.empty() || !m_pList)
        return;
    for (const TCallHistoryRecord& r : m_vecRecords)
        if (r.nCallType == kTypePerson && (Same(r.szE164, jid) || Same(r.szXmppID, jid)))
        {
            m_pList->UpdateContactState(r.szE164, r.szXmppID, static_cast<int>(tState.dwState));
            return;
        }
}

void CContactHistroyLogic::ApplyRecordInfo(const std::wstring& strE164, const std::wstring& strJid)
{
    for (TCallHistoryRecord& r : m_vecRecords)
    {
        if (r.nCallType != kTypePerson || !(Same(r.szE164, strE164) || Same(r.szXmppID, strJid)))
            continue;
        tagTImMemberInfo_Api tContact;
        // The lookup runs while r still holds its old keys; the new number and id are written
        // below, after the name has been found. The result is ignored because tContact is filled
        // either way.
        LookupMember(r, tContact);
        const CUIString name = m_env.pfnShowName(tContact);
        if (m_pList)
            m_pList->UpdateContactInfo(strE164.c_str(), strJid.c_str(), name);
        PutText(r.szE164, strE164.c_str());
        PutText(r.szXmppID, strJid.c_str());
        PutText(r.szName, name);
        SaveCallHistory();
        return;
    }
}

// Does the same as ApplyRecordInfo, except that the name comes from the contact passed in, without
// a lookup.
void CContactHistroyLogic::UpdateRecordContact(const tagTImMemberInfo_Api& tContact)
{
    std::wstring e164 = FieldText(tContact.tAccount.achE164), jid = FieldText(tContact.achJid);
    if (e164.size() > 31)
        e164.resize(31);
    if (jid.size() > 64)
        jid.resize(64);
    for (TCallHistoryRecord& r : m_vecRecords)
    {
        if (r.nCallType != kTypePerson || !(Same(r.szE164, e164) || Same(r.szXmppID, jid)))
            continue;
        const CUIString name = m_env.pfnShowName(tContact);
        if (m_pList)
            m_pList->UpdateContactInfo(e164.c_str(), jid.c_str(), name);
        PutText(r.szE164, e164.c_str());
        PutText(r.szXmppID, jid.c_str());
        PutText(r.szName, name);
        SaveCallHistory();
        return;
    }
}

void CContactHistroyLogic::UpdateRecordInfo(const TAccountInfo& tInfo)
{
    std::wstring e164 = FieldText(tInfo.achE164), jid = FieldText(tInfo.achJid);
    if (e164.size() > 31)
        e164.resize(31);
    if (jid.size() > 64)
        jid.resize(64);
    if (e164.empty() && jid.empty())
        return;
    ApplyRecordInfo(e164, jid);
}

void CContactHistroyLogic::UpdateRoomName(const CUIString& strRoomId, const CUIString& strName)
{
    NoteStandInCall("CContactHistroyLogic::UpdateRoomName");
    if (strRoomId.IsEmpty() || strName.IsEmpty())
        return;
    const std::wstring room = static_cast<const wchar_t*>(strRoomId);
    for (TCallHistoryRecord& r : m_vecRecords)
        if (IsRoomType(r.nCallType) && Same(r.szRoomID, room))
        {
            PutText(r.szName, strName);
            if (m_pList)
                m_pList->UpdateRoomName(strRoomId, strName);
            SaveCallHistory();
            return;
        }
}

// Records hold no presence, so only the list has anything to change.
void CContactHistroyLogic::SetAllOffline()
{
    if (m_pList)
        m_pList->SetAllOffline();
}

// The page gets 1 when the list has just been emptied, as in RebuildList, and 0 after other
// changes. With bSave false the file keeps its content, which Reset and a later load depend on.
void CContactHistroyLogic::ClearAllRecord(bool bSave)
{
    m_vecRecords.clear();
    m_strFilter = L"ShowAllRecord";
    if (m_pList)
        m_pList->RemoveAll();
    if (m_pPage)
        m_pPage->UpdateHistoryView(1);
    if (bSave)
        SaveCallHistory();
}

// Search mode is left first, so the rebuilt rows do not appear in a list still set for searching.
// The save keeps what the rebuild took from the contacts. Before a load there is nothing to
// refresh.
void CContactHistroyLogic::RefreshHistory()
{
    if (!m_bLoaded)
        return;
    SetSearchMode(false);
    RebuildList();
    SaveCallHistory();
}

// Empties the list and fills it again from the records, updating their names, numbers and ids from
// the contact data on the way. It does not save; LoadCallHistory and RefreshHistory do so
// afterwards.
void CContactHistroyLogic::RebuildList()
{
    if (m_pList)
        m_pList->RemoveAll();
    if (m_pPage)
        m_pPage->UpdateHistoryView(1);
    // Rows are laid out once at the end, not moved to the top record by record.
    IHistoryListBatch* pBatch = dynamic_cast<IHistoryListBatch*>(m_pList);
    // The batch is optional: the cast gives null for a null list or one without IHistoryListBatch,
    // and the rows are then added one by one. Nothing between here and EndBatch returns early, so
    // the two calls stay paired.
    if (pBatch)
        pBatch->BeginBatch();
    for (TCallHistoryRecord& r : m_vecRecords)
    {
        if (IsRoomType(r.nCallType))
        {
            CUIString name;
            // Only mode 11 takes its name from the chat groups; if the group is unknown or has no
            // name, the record keeps the one it has.
            if (r.nCallMode == 11 && m_env.pfnChatGroupName(r.szRoomID, name) && !name.IsEmpty())
                PutText(r.szName, name);
            if (m_pList)
                m_pList->AddRecordItem(&r, false);
            continue;
        }
        const TCallHistoryItem item = MakeHistoryItem(r);
        PutText(r.szE164, item.szE164);
        PutText(r.szXmppID, item.szXmppID);
        PutText(r.szName, item.szName);
        if (m_pList)
            m_pList->AddContactItem(item);
    }
    if (pBatch)
        pBatch->EndBatch();
    if (m_pPage)
        m_pPage->UpdateHistoryView(0);
}

// ---- filters -----------------------------------------------------------------

void CContactHistroyLogic::SetShowRecordType(const CUIString& strFilter)
{
    if (m_strFilter == strFilter)
        return;
    m_strFilter = strFilter;
    if (m_pList)
        m_pList->HideAllItems();
    // Taken once, so all records are judged against the same day even if midnight passes during
    // the loop.
    const time_t tNow = m_env.pfnNow();
    for (const TCallHistoryRecord& r : m_vecRecords)
    {
        if (!m_pList || !HistoryDayShown(strFilter, tNow, r.nCallTime))
            continue;
        if (IsRoomType(r.nCallType))
            m_pList->ShowRoomItem(r.szRoomID);
        else
            m_pList->ShowContactItem(r.szE164, r.szXmppID);
    }
}

void CContactHistroyLogic::SetSearchMode(bool bOn)
{
    // Switching off twice does nothing, but switching on is always passed to the list, even when
    // search is already on.
    if (bOn == m_bSearchMode && !bOn)
        return;
    m_bSearchMode = bOn;
    // The next day filter applies whatever it is.
    m_strFilter = L"";
    if (m_pList)
        m_pList->SetSearchMode(bOn);
}

// Shows the rows that match the key and tells whether there were any. An empty key returns true
// with the rows left as they are; a key with an asterisk, or a search before the load, returns
// false and also leaves them.
bool CContactHistroyLogic::SearchRecord(const CUIString& strKey)
{
    if (!m_bLoaded || strKey.Find(L'*') >= 0)
        return false;
    if (strKey.IsEmpty())
        return true;
    // The rows are hidden and shown again in one go, laid out and painted once.
    IHistoryListBatch* pBatch = dynamic_cast<IHistoryListBatch*>(m_pList);
    if (pBatch)
        pBatch->BeginBatch();
    if (m_pList)
        m_pList->HideAllItems();
    CPinyinMatcher* pMatcher = CPinyinMatcher::Instance();
    auto match = [&](const std::wstring& text) {
        // An empty text is never a hit, and without a matcher nothing is.
        return !text.empty() && pMatcher && pMatcher->IsMatch(text.c_str(), strKey);
    };
    bool bAny = false;
    for (const TCallHistoryRecord& r : m_vecRecords)
    {
        if (IsRoomType(r.nCallType))
        {
            if (match(Text(r.szName)))
            {
                bAny = true;
                if (m_pList)
                    m_pList->ShowRoomItem(r.szRoomID);
            }
            continue;
        }
        tagTImMemberInfo_Api c;
        // The result is not needed: an unknown person comes back as a type 1 contact with the
        // record's own name and number, so the record can still be found by either.
        LookupMember(r, c);
        bool bHit = false;
        if (c.dwContactType == 1)
            bHit = match(FieldText(c.tAccount.achE164)) || match(FieldText(c.tAccount.achExtNum)) ||
                   match(FieldText(c.tAccount.achMobileNum));
        else if (c.dwContactType == 2)
            bHit = match(FieldText(c.achJid));
        // Names count for contacts of each type. The mail address is tried only for records of one
        // person.
        bHit = bHit || match(FieldText(c.achRemarkName)) || match(FieldText(c.tAccount.achName)) ||
               (r.nCallType == kTypePerson && match(FieldText(c.tAccount.achentMail)));
        if (bHit)
        {
            bAny = true;
            if (m_pList)
                m_pList->ShowContactItem(r.szE164, r.szXmppID);
        }
    }
    if (pBatch)
        pBatch->EndBatch();
    return bAny;
}
