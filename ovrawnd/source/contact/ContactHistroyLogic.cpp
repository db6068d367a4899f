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
#include "VerAde.h"
#include "system/AppPaths.h"

namespace {

const char kCallHistoryVersion[] = "Call History Version3.6.2";
const size_t kCallHistoryOwner = 64;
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

void HistoryLogF(const wchar_t* pszFormat, ...)
{
    wchar_t sz[1024];
    va_list args;
    va_start(args, pszFormat);
    _vsnwprintf(sz, 1023, pszFormat, args);
    va_end(args);
    sz[1023] = 0;
    WriteHistoryLog(sz);
}

// Texts of a record read from a file end inside their fields.
template <size_t N>
void EndInField(wchar_t (&field)[N])
{
    field[N - 1] = 0;
}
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
        size_t cut = 255;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
            --cut;
        s.resize(cut);
    }
    return s;
}

namespace {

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

void CContactHistroyLogic::ResetEnv() { m_env = {ProgramUserDir, ProgramOwnJid, ProgramMainWnd}; }

std::wstring CContactHistroyLogic::FilePath() const
{
    const CUIString dir = m_env.pfnUserDir ? m_env.pfnUserDir() : CUIString();
    if (dir.IsEmpty())
        return std::wstring();
    return std::wstring(static_cast<const wchar_t*>(dir)) + L"CallHistory.htr";
}

void CContactHistroyLogic::Reset(bool bDeleteFile)
{
    if (bDeleteFile && m_bLoaded && !m_strLoadedPath.empty())
        DeleteFileW(m_strLoadedPath.c_str());
    m_vecAdded.clear();
    m_bLoaded = false;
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
    m_bLoaded = true;
    m_strLoadedPath = path;
    m_strLoadedOwner = owner;
    m_vecAdded.clear();
    if (path.empty())
        return;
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
    for (TCallHistoryRecord& r : vecRead)
    {
        EndTextsInFields(r);
        if (r.szE164[0] || r.szRoomID[0] || r.szXmppID[0])
            m_vecAdded.push_back(r);
    }
    std::stable_sort(m_vecAdded.begin(), m_vecAdded.end(), [](const TCallHistoryRecord& a, const TCallHistoryRecord& b) {
        return static_cast<uint32_t>(a.nCallTime) < static_cast<uint32_t>(b.nCallTime);
    });
    NotifyListener();
    SaveCallHistory();
    if (HWND hMain = m_env.pfnMainWnd ? m_env.pfnMainWnd() : nullptr)
        PostMessageW(hMain, WM_CALL_HISTORY_LOADED, 0, 0);
}

void CContactHistroyLogic::SaveCallHistory()
{
    // Never over a file this account did not read: it may hold another account's history.
    const std::wstring path = FilePath();
    const std::string owner = m_env.pfnOwnJid ? m_env.pfnOwnJid().substr(0, kCallHistoryOwner) : std::string();
    if (!m_bLoaded || path.empty() || path != m_strLoadedPath || owner != m_strLoadedOwner)
        return;
    std::vector<TCallHistoryRecord> vecOut;
    size_t nChats = 0, nOthers = 0;
    for (size_t i = m_vecAdded.size(); i-- > 0 && nChats < kSavedChats;)
        if (m_vecAdded[i].nCallMode == kModeChat)
            vecOut.push_back(m_vecAdded[i]), ++nChats;
    for (size_t i = m_vecAdded.size(); i-- > 0 && nOthers < kSavedOthers;)
        if (m_vecAdded[i].nCallMode != kModeChat && m_vecAdded[i].nCallMode != kModeNone)
            vecOut.push_back(m_vecAdded[i]), ++nOthers;
    HtrFile file(kCallHistoryVersion, kCallHistoryOwner, sizeof(TCallHistoryRecord));
    if (!file.Write(path.c_str(), owner.c_str(), vecOut.data(), vecOut.size(), emHtrDeleteWhenEmpty))
        HistoryLogF(L"[CContactHistroyLogic::SaveCallHistory]呼叫记录文件写入失败，保留原文件：%ls", path.c_str());
}

void CContactHistroyLogic::ShowAllCallRecord() const
{
    TarskPrintf(1, 0, "[CContactHistroyLogic::ShowAllCallRecord] size : %d\n\n", static_cast<int>(m_vecAdded.size()));
    int nIndex = 0;
    for (const TCallHistoryRecord& r : m_vecAdded)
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

void CContactHistroyLogic::NotifyListener()
{
    NoteStandInCall("CContactHistroyLogic::NotifyListener");
}

void CContactHistroyLogic::RefreshDetails()
{
    NoteStandInCall("CContactHistroyLogic::RefreshDetails");
}

void CContactHistroyLogic::UpdateContactRecords(const tagTImMemberInfo_Api&)
{
    NoteStandInCall("CContactHistroyLogic::UpdateContactRecords");
}

void CContactHistroyLogic::UpdateRecordState(const TContactState&)
{
    NoteStandInCall("CContactHistroyLogic::UpdateRecordState");
}

void CContactHistroyLogic::UpdateRecordInfo(const TAccountInfo&)
{
    NoteStandInCall("CContactHistroyLogic::UpdateRecordInfo");
}

void CContactHistroyLogic::DeleteRecordsOfJid(const CUIString&)
{
    NoteStandInCall("CContactHistroyLogic::DeleteRecordsOfJid");
}

void CContactHistroyLogic::AddCallRecord(const TCallHistoryRecord& tRecord)
{
    m_vecAdded.push_back(tRecord);
    SaveCallHistory();
    NoteStandInCall("CContactHistroyLogic::AddCallRecord");
}

void CContactHistroyLogic::DeleteRoomRecord(const CUIString& strRoomId)
{
    for (size_t i = m_vecAdded.size(); i-- > 0;)
        if (strRoomId == m_vecAdded[i].szRoomID)
            m_vecAdded.erase(m_vecAdded.begin() + static_cast<std::ptrdiff_t>(i));
    SaveCallHistory();
    NoteStandInCall("CContactHistroyLogic::DeleteRoomRecord");
}

void CContactHistroyLogic::UpdateRoomName(const CUIString& strRoomId, const CUIString& strName)
{
    for (TCallHistoryRecord& r : m_vecAdded)
        if (strRoomId == r.szRoomID)
            lstrcpynW(r.szName, strName, static_cast<int>(sizeof(r.szName) / sizeof(r.szName[0])));
    SaveCallHistory();
    NoteStandInCall("CContactHistroyLogic::UpdateRoomName");
}

void CContactHistroyLogic::UpdateCallMode(const CUIString& strNumber, const CUIString& strName)
{
    for (TCallHistoryRecord& r : m_vecAdded)
        if (strNumber == r.szE164 && !strName.IsEmpty())
            lstrcpynW(r.szName, strName, static_cast<int>(sizeof(r.szName) / sizeof(r.szName[0])));
    SaveCallHistory();
    NoteStandInCall("CContactHistroyLogic::UpdateCallMode");
}

void CContactHistroyLogic::UpdateCallLastTime(const CUIString&)
{
    NoteStandInCall("CContactHistroyLogic::UpdateCallLastTime");
}
