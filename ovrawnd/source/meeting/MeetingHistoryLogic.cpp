/*
 * Keeps the history of past calls and conferences in one vector, and carries every change on to
 * the history file, the list control and the page when these are set. LoadCallHistory fills the
 * vector and remembers the path and owner it loaded for; SaveCallHistory writes only while both
 * still match, so a load has to come before changes can reach the disk. During a call
 * UpdateCallMode finds or adds the record, and UpdateCallDuration later puts in its length.
 * Surroundings such as the user folder, the platform, the owner and the clock are reached through
 * the function pointers in m_env, which can be replaced.
 */
#include "meeting/MeetingHistoryLogic.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "CorvaneString.h"
#include "HtrFile.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "LoginUserInfo.h"
#include "Tarsk.h"
#include "VerAde.h"
#include "ZqvMtImTypes.h"
#include "contact/ContactHistroyLogic.h"
#include "contact/ICallHistoryInterface.h"
#include "log/AppLog.h"
#include "organization/PinyinMatcher.h"
#include "system/AppPaths.h"
#include "system/TextHelpers.h"

namespace
{
const char kMhVersion[] = "Call History Version3.6.2";
const size_t kMeetingHistoryOwner = 65;
const size_t kSavedMeetings = 200;
const wchar_t kMhShowAll[] = L"ShowAllRecord";

CUIString MhUserDir() { return GetUserDir(); }

int MhPlatform()
{
    IMtcConfig* p = GetConfigPtr();
    return p ? p->GetPreLoginPlatformType() : 0;
}

// The account fields are fixed arrays that may be full without a terminator, so strnlen bounds
// each copy. Without the needed interface the owner is empty.
std::string MhOwner()
{
    if (MhPlatform() == 1)
    {
        IMtcConfig* p = GetConfigPtr();
        if (!p)
            return std::string();
        TLoginUserInfo tInfo;
        memset(&tInfo, 0, sizeof(tInfo));
        p->GetLoginServerInfo(&tInfo);
        return std::string(tInfo.achUserAccount, strnlen(tInfo.achUserAccount, sizeof(tInfo.achUserAccount)));
    }
    IMtcContact* p = GetContactPtr();
    const TAccountInfo* pSelf = p ? p->GetSelfDetailInfo() : nullptr;
    return pSelf ? std::string(pSelf->achJid, strnlen(pSelf->achJid, sizeof(pSelf->achJid))) : std::string();
}

int MhIsAudioCall()
{
    IMtcConf* p = GetConfPtr();
    return p ? p->IsAudioCall() : 0;
}
int MhIsActiveCall()
{
    IMtcConf* p = GetConfPtr();
    return p ? p->IsActiveCall() : 0;
}
int MhIsInMConf()
{
    IMtcConf* p = GetConfPtr();
    return p ? p->IsInMConf() : 0;
}
// Returns false and leaves both strings untouched when there is no conference interface or no
// information from it.
bool MhConfInfo(std::string& strE164, std::string& strName)
{
    IMtcConf* p = GetConfPtr();
    const tagTMtConfInfo_Api* pInfo = p ? p->GetConfInfo() : nullptr;
    if (!pInfo)
        return false;
    strE164.assign(pInfo->achConfE164, strnlen(pInfo->achConfE164, sizeof(pInfo->achConfE164)));
    strName.assign(pInfo->achConfName, strnlen(pInfo->achConfName, sizeof(pInfo->achConfName)));
    return true;
}
time_t MhNow() { return time(nullptr); }

void MhLogF(const wchar_t* pszFormat, ...)
{
    wchar_t sz[1024];
    va_list args;
    va_start(args, pszFormat);
    _vsnwprintf(sz, 1023, pszFormat, args);
    va_end(args);
    // _vsnwprintf adds no terminator when the text fills all 1023 places, so the last element is
    // set by hand; longer messages are cut.
    sz[1023] = 0;
    WriteHistoryLog(sz);
}

// Clears the whole field first, so the copy is always terminated and nothing of a longer earlier
// text stays in the record that goes to the file. For that reason psz must not point into the
// field itself.
template <size_t N>
void MhPutText(wchar_t (&field)[N], const wchar_t* psz, size_t nMax)
{
    memset(field, 0, sizeof(field));
    wcsncpy(field, psz, std::min(nMax, N - 1));
}

// For records that come from the file: the last character is given up so that later string reads
// stop inside the field.
template <size_t N>
void MhEndInField(wchar_t (&field)[N])
{
    field[N - 1] = 0;
}

bool MhSameNumber(const TCallHistoryRecord& r, const CUIString& strNumber) { return strNumber == r.szE164; }

}

CMeetingHistoryLogic& CMeetingHistoryLogic::Instance()
{
    static CMeetingHistoryLogic s_instance;
    return s_instance;
}

CMeetingHistoryLogic::CMeetingHistoryLogic() : m_strFilter(kMhShowAll) { ResetEnv(); }

void CMeetingHistoryLogic::ResetEnv()
{
    // The order must follow the members of TMeetingHistoryEnv. Several of them have the same type,
    // int (*)(), so two swapped entries would compile without a word.
    m_env = {MhUserDir,      MhPlatform,  MhOwner,    MhIsAudioCall,
             MhIsActiveCall, MhIsInMConf, MhConfInfo, MhNow};
}

// An empty result means there is no user folder, and callers then neither read nor write. The
// platform picks the file name, so a change of platform changes the path and makes LoadCallHistory
// read again.
std::wstring CMeetingHistoryLogic::FilePath() const
{
    const CUIString dir = m_env.pfnUserDir ? m_env.pfnUserDir() : CUIString();
    if (dir.IsEmpty())
        return std::wstring();
    const bool bV4 = m_env.pfnPlatform && m_env.pfnPlatform() == 1;
    return std::wstring(static_cast<const wchar_t*>(dir)) + (bV4 ? L"V4MeetingHistory.htr" : L"MeetingHistory.htr");
}

std::string CMeetingHistoryLogic::Owner() const
{
    // Cut to the length given to HtrFile; the loaded owner and the current one are both cut here,
    // so they compare alike.
    std::string s = m_env.pfnOwner ? m_env.pfnOwner() : std::string();
    return s.substr(0, kMeetingHistoryOwner);
}

// Ends a load that brought no records. The history counts as loaded even after a failure; whether
// it may be saved then depends on m_strLoadedPath.
void CMeetingHistoryLogic::LoadDone()
{
    m_bLoaded = true;
    if (m_pPage)
        m_pPage->UpdateHistoryView(0);
}

void CMeetingHistoryLogic::Reset(bool bDeleteFile)
{
    // m_strLoadedPath is empty after a file that could not be opened, so such a file is not
    // deleted here.
    if (bDeleteFile && m_bLoaded && !m_strLoadedPath.empty())
        DeleteFileW(m_strLoadedPath.c_str());
    // Called without saving: a save at this point would write an empty history over the file, or
    // bring back the one just deleted.
    ClearAllRecord(false);
    m_bLoaded = false;
    m_strLoadedPath.clear();
    m_strLoadedOwner.clear();
}

void CMeetingHistoryLogic::LoadCallHistory()
{
    const std::wstring path = FilePath();
    const std::string owner = Owner();
    // Once per file and owner: another account or platform reads its own file.
    if (m_bLoaded && path == m_strLoadedPath && owner == m_strLoadedOwner)
        return;
    m_vecRecords.clear();
    m_strLoadedPath = path;
    m_strLoadedOwner = owner;
    if (m_pList)
        m_pList->RemoveAll();
    // The loaded path stays empty here, which blocks saving. Once a user folder is known the path
    // differs and the next call loads for real.
    if (path.empty())
    {
        LoadDone();
        return;
    }
    const std::wstring dir = path.substr(0, path.rfind(L'\\') + 1);
    // CreateDirectoryW makes only the last level, so the parent folder must exist.
    if (GetFileAttributesW(dir.c_str()) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryW(dir.c_str(), nullptr))
    {
        UI_ERROR_REPORT(L"[CMeetingHistoryLogic::LoadCallHistory], 创建呼叫记录路径失败,路径是： %ls", dir.c_str());
        // With the path cleared, SaveCallHistory refuses to write and the next LoadCallHistory
        // tries again instead of returning early.
        m_strLoadedPath.clear();
        LoadDone();
        return;
    }
    HtrFile file(kMhVersion, kMeetingHistoryOwner, sizeof(TCallHistoryRecord));
    const EHtrRead eRead = file.Read(path.c_str(), owner.c_str());
    // Unlike the unreadable case below, the loaded path is kept, so the next save starts a new
    // file at this path.
    if (eRead == emHtrRefused)
        MhLogF(L"[CMeetingHistoryLogic::LoadCallHistory]会议记录文件不可用(%ls)：%ls，原文件保留为：%ls",
                    file.GetReason(), path.c_str(), *file.GetKeptAs() ? file.GetKeptAs() : L"(未能移动)");
    if (eRead == emHtrUnreadable)
    {
        // Left where it is: nothing of this run may be saved over it.
        MhLogF(L"[CMeetingHistoryLogic::LoadCallHistory]会议记录文件打开失败：%ls", path.c_str());
        m_strLoadedPath.clear();
    }
    if (eRead != emHtrRead)
    {
        LoadDone();
        return;
    }
    file.CopyRecords(m_vecRecords);
    for (TCallHistoryRecord& r : m_vecRecords)
    {
        MhEndInField(r.szName);
        MhEndInField(r.szE164);
        MhEndInField(r.szXmppID);
        MhEndInField(r.szRoomID);
        MhEndInField(r.szLastTime);
        MhEndInField(r.szEventText);
    }
    // Must be set before SaveCallHistory, which does nothing while it is false.
    m_bLoaded = true;
    RebuildList();
    SaveCallHistory();
}

void CMeetingHistoryLogic::RebuildList()
{
    if (m_pList)
    {
        m_pList->RemoveAll();
        for (const TCallHistoryRecord& r : m_vecRecords)
            m_pList->AddRecordItem(&r, true);
    }
    if (m_pPage)
        m_pPage->UpdateHistoryView(0);
}

void CMeetingHistoryLogic::SaveCallHistory()
{
    // Only over the file this store read for this owner.
    const std::wstring path = FilePath();
    // After a change of account FilePath and Owner already answer for the new user while the
    // vector still holds the old one's records; without this check they would be written into the
    // wrong history.
    if (!m_bLoaded || path.empty() || path != m_strLoadedPath || Owner() != m_strLoadedOwner)
        return;
    // Only the newest 200 are written: with 203 records the first 3 are skipped. The vector keeps
    // all of them until the next load.
    const size_t nSkip = m_vecRecords.size() > kSavedMeetings ? m_vecRecords.size() - kSavedMeetings : 0;
    HtrFile file(kMhVersion, kMeetingHistoryOwner, sizeof(TCallHistoryRecord));
    if (!file.Write(path.c_str(), m_strLoadedOwner.c_str(), m_vecRecords.data() + nSkip, m_vecRecords.size() - nSkip,
                    emHtrZeroLengthWhenEmpty))
        MhLogF(L"[CMeetingHistoryLogic::SaveCallHistory]会议记录文件写入失败，保留原文件：%ls", path.c_str());
}

// tRecord must not be an element of m_vecRecords, since push_back may move the elements and the
// reference is used again for the list.
void CMeetingHistoryLogic::AddCallRecord(const TCallHistoryRecord& tRecord)
{
    m_vecRecords.push_back(tRecord);
    SaveCallHistory();
    if (m_pList)
        m_pList->AddRecordItem(&tRecord, true);
    if (m_pPage)
        m_pPage->UpdateHistoryView(0);
}

// Takes the newest record of the number, searching from the end. Once a record has been turned to
// mode 1, 2, 5 or 6, a further call for the same number finds no mode to turn and adds a new
// record.
void CMeetingHistoryLogic::UpdateCallMode(const CUIString& strNumber, const CUIString& strName, bool bP2P)
{
    const bool bAudio = m_env.pfnIsAudioCall && m_env.pfnIsAudioCall();
    for (size_t i = m_vecRecords.size(); i-- > 0;)
    {
        TCallHistoryRecord& r = m_vecRecords[i];
        if (!MhSameNumber(r, strNumber))
            continue;
        if (!strName.IsEmpty())
            MhPutText(r.szName, strName, 79);
        int nMode = r.nCallMode;
        // The sound or picture state at this moment decides, not the one stored: mode 7 becomes 5
        // in an audio call and 1 otherwise, mode 4 becomes 6 or 2.
        if (nMode == 4 || nMode == 8)
            nMode = bAudio ? 6 : 2;
        else if (nMode == 3 || nMode == 7)
            nMode = bAudio ? 5 : 1;
        else
        {
            WriteHistoryLog(L"[CMeetingHistoryLogic::UpdateCallMode] 走进这里说明前面有误");
            // Leaves the loop, not the method: a fresh record is added below.
            break;
        }
        r.nCallMode = nMode;
        if (m_pList)
            m_pList->UpdateRoomCallMode(strNumber, nMode, r.szLastTime);
        SaveCallHistory();
        return;
    }
    TCallHistoryRecord t;
    memset(&t, 0, sizeof(t));
    t.nCallType = bP2P ? 1 : 2;
    t.nCallMode = GetCallMode(bAudio, m_env.pfnIsActiveCall && m_env.pfnIsActiveCall(), true);
    MhPutText(t.szE164, strNumber, 15);
    MhPutText(t.szName, strName, 79);
    t.nCallTime = static_cast<int32_t>(m_env.pfnNow ? m_env.pfnNow() : time(nullptr));
    // A placeholder until UpdateCallDuration writes the real length.
    MhPutText(t.szLastTime, L"--:--:--", 63);
    AddCallRecord(t);
}

CUIString CMeetingHistoryLogic::FormatDuration(long long nSeconds)
{
    // A clock set back during the call would give a negative length; it shows as zero. 3725
    // seconds give "01:02:05".
    if (nSeconds < 0)
        nSeconds = 0;
    wchar_t sz[32];
    swprintf(sz, 32, L"%02lld:%02lld:%02lld", nSeconds / 3600, nSeconds / 60 % 60, nSeconds % 60);
    return sz;
}

CUIString CMeetingHistoryLogic::FormatCallTime(int32_t nCallTime)
{
    // Read as unsigned, so times beyond the signed 32-bit limit in 2038 still come out right: a
    // stored -2147483648 counts as 2147483648. The text is empty if the conversion fails.
    __time64_t t = static_cast<uint32_t>(nCallTime);
    struct tm tmLocal = {};
    wchar_t sz[32] = {};
    if (_localtime64_s(&tmLocal, &t) == 0)
        wcsftime(sz, 32, L"%Y-%m-%d %H:%M:%S", &tmLocal);
    return sz;
}

// Changes only the newest record of the number and does nothing for an unknown one. The length
// runs from the record's nCallTime to now.
void CMeetingHistoryLogic::UpdateCallDuration(const CUIString& strNumber)
{
    for (size_t i = m_vecRecords.size(); i-- > 0;)
    {
        TCallHistoryRecord& r = m_vecRecords[i];
        if (!MhSameNumber(r, strNumber))
            continue;
        const time_t tNow = m_env.pfnNow ? m_env.pfnNow() : time(nullptr);
        const CUIString strDuration = FormatDuration(static_cast<long long>(tNow) - static_cast<uint32_t>(r.nCallTime));
        int nMode = r.nCallMode;
        // Modes 3, 4, 7 and 8 each drop by 2, without asking for the audio state; other modes stay
        // as they are, but the duration is still written.
        if (nMode == 3)
            nMode = 1;
        else if (nMode == 4)
            nMode = 2;
        else if (nMode == 7)
            nMode = 5;
        else if (nMode == 8)
            nMode = 6;
        if (m_pList)
            m_pList->UpdateRoomCallMode(strNumber, nMode, strDuration);
        r.nCallMode = nMode;
        MhPutText(r.szLastTime, strDuration, 62);
        SaveCallHistory();
        return;
    }
}

void CMeetingHistoryLogic::UpdateMeetingName()
{
    if (!m_env.pfnIsInMConf || !m_env.pfnIsInMConf() || !m_env.pfnConfInfo)
        return;
    std::string strE164, strName;
    if (!m_env.pfnConfInfo(strE164, strName))
        return;
    CUIString strNumber = CopyUtf8ToCStringT(strE164.c_str());
    strNumber = strNumber.Left(13);
    const CUIString strWideName = CopyUtf8ToCStringT(strName.c_str());
    if (strNumber.IsEmpty() || strWideName.IsEmpty())
        return;
    // Every record of the number gets the name, not just the newest, so all entries of one
    // conference read alike.
    for (TCallHistoryRecord& r : m_vecRecords)
        if (MhSameNumber(r, strNumber))
            MhPutText(r.szName, strWideName, 79);
    if (m_pList)
        m_pList->UpdateItemName(strNumber, strWideName, 2);
    SaveCallHistory();
}

void CMeetingHistoryLogic::DeleteRecordsByNumber(const CUIString& strNumber)
{
    if (m_pList)
        m_pList->RemoveRoomItem(strNumber);
    m_vecRecords.erase(std::remove_if(m_vecRecords.begin(), m_vecRecords.end(),
                                      [&](const TCallHistoryRecord& r) {
                                          return MhSameNumber(r, strNumber) && (r.nCallType == 1 || r.nCallType == 2);
                                      }),
                       m_vecRecords.end());
    if (m_pPage)
        m_pPage->UpdateHistoryView(0);
    SaveCallHistory();
}

// The time is compared as displayed text, to the second, and only the oldest match goes.
void CMeetingHistoryLogic::DeleteRecordByTime(const CUIString& strTime)
{
    for (auto it = m_vecRecords.begin(); it != m_vecRecords.end(); ++it)
        if ((it->nCallType == 1 || it->nCallType == 2) && FormatCallTime(it->nCallTime) == strTime)
        {
            // The list is told first because the number is read from the record that the erase
            // destroys. The loop must then stop, as the iterator is no longer valid.
            if (m_pList)
                m_pList->RemoveRoomDetail(it->szE164, strTime);
            m_vecRecords.erase(it);
            SaveCallHistory();
            break;
        }
    if (m_pPage)
        m_pPage->UpdateHistoryView(0);
}

void CMeetingHistoryLogic::SetShowRecordType(const CUIString& strFilter)
{
    if (strFilter == m_strFilter)
        return;
    m_strFilter = strFilter;
    if (m_pList)
        m_pList->HideAllItems();
    const time_t tNow = m_env.pfnNow ? m_env.pfnNow() : time(nullptr);
    // All rows were hidden above, so a number's row shows again as soon as one of its records
    // falls within the filter.
    for (const TCallHistoryRecord& r : m_vecRecords)
    {
        const bool bShow = HistoryDayShown(strFilter, tNow, r.nCallTime);
        if (bShow && m_pList)
            m_pList->ShowRoomItem(r.szE164);
    }
}

// A history not loaded, an empty key or one with '*' returns false and leaves the list as it was.
// Otherwise only the rows of matching type 2 records stay visible, and with no match the list
// stays hidden entirely.
bool CMeetingHistoryLogic::SearchRecord(const CUIString& strKey)
{
    if (!m_bLoaded || strKey.IsEmpty() || strKey.Find(L'*') >= 0)
        return false;
    if (m_pList)
        m_pList->HideAllItems();
    CPinyinMatcher* pMatcher = CPinyinMatcher::Instance();
    bool bFound = false;
    for (const TCallHistoryRecord& r : m_vecRecords)
    {
        if (r.nCallType != 2)
            continue;
        if (pMatcher->IsMatch(r.szName, strKey) || pMatcher->IsMatch(r.szE164, strKey))
        {
            bFound = true;
            if (m_pList)
                m_pList->ShowRoomItem(r.szE164);
        }
    }
    return bFound;
}

void CMeetingHistoryLogic::SetSearchMode(bool bOn)
{
    // Switching off twice is ignored, while switching on is passed to the list each time.
    if (!bOn && !m_bSearchMode)
        return;
    m_bSearchMode = bOn;
    if (m_pList)
        m_pList->SetSearchMode(bOn);
}

// Also puts the filter back to showing everything. With bSave the emptied history replaces the
// file's contents; without it the file is untouched.
void CMeetingHistoryLogic::ClearAllRecord(bool bSave)
{
    m_vecRecords.clear();
    m_strFilter = kMhShowAll;
    if (m_pList)
        m_pList->RemoveAll();
    if (m_pPage)
        m_pPage->UpdateHistoryView(0);
    if (bSave)
        SaveCallHistory();
}

void CMeetingHistoryLogic::ShowAllCallRecord() const
{
    TarskPrintf(1, 0, "[CMeetingHistoryLogic::ShowAllCallRecord] size : %d\n\n", static_cast<int>(m_vecRecords.size()));
    int nIndex = 0;
    for (const TCallHistoryRecord& r : m_vecRecords)
    {
        TarskPrintf(1, 0, " nIndex : %d\n", nIndex++);
        TarskPrintf(1, 0, "        Name : %s\n", HistoryConsoleText(r.szName).c_str());
        TarskPrintf(1, 0, "        E164 : %s\n", HistoryConsoleText(r.szE164).c_str());
        TarskPrintf(1, 0, "        CallType : %d\n", r.nCallType);
        TarskPrintf(1, 0, "        CallMode : %d\n", r.nCallMode);
        TarskPrintf(1, 0, "        CallTime : %s\n", HistoryConsoleText(FormatCallTime(r.nCallTime)).c_str());
        TarskPrintf(1, 0, "        LastTime : %s\n\n", HistoryConsoleText(r.szLastTime).c_str());
    }
}

