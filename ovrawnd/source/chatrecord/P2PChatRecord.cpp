/*
 * Stores one-to-one chats in a single current file that the open stores share, and moves to a new
 * "chat_N" file when it is full. A process-wide switch counter under a lock ties the stores
 * together: BackupFile raises it after switching, and each store compares it with the number it
 * last saw. A store that is behind takes over the current path in FollowCurrentFile instead of
 * switching again. The constructor sets the peer, the path and the query's extra identities.
 */
#include "chatrecord/P2PChatRecord.h"

#include <string.h>

#include "Bussiness.h"
#include "DBBackUpFileManager.h"
#include "StrConv.h"
#include "UICriticalSection.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/ChatRecordHost.h"
#include "setting/IniFile.h"

namespace {

std::wstring WidePathOf(const std::string& s)
{
    std::vector<wchar_t> buf(s.size() + 1, 0);
    CopyUtf8ToTChar(s.c_str(), buf.data(), static_cast<int>(buf.size()));
    return buf.data();
}

void CopyCut(char* pDst, size_t nWidth, const std::string& s)
{
    // A field of 64 bytes takes at most 63 bytes of text, so the cleared last byte always ends it.
    const size_t n = s.size() < nWidth - 1 ? s.size() : nWidth - 1;
    memset(pDst, 0, nWidth);
    memcpy(pDst, s.data(), n);
}

// Every open one-to-one store writes the same file; the first to find it full
// moves them all on, and the full file goes to the watchdog once.
struct TSharedFile
{
    CUICriticalSection lock;
    long nSwitches = 0;
};

TSharedFile& SharedFile()
{
    static TSharedFile s_file;
    return s_file;
}

long SwitchesSoFar()
{
    TSharedFile& f = SharedFile();
    f.lock.Lock();
    const long n = f.nSwitches;
    f.lock.Unlock();
    return n;
}

}  // namespace

CP2PChatRecord::CP2PChatRecord(const wchar_t* pszPeer, int bInit, int bRegister) : CChatRecord(bRegister)
{
    SetTarget(pszPeer);
    // The counter is read before the path. A switch in between then leaves an old number with the
    // new path, which FollowCurrentFile settles; the other order could leave the old path with a
    // current number, and the store would not notice.
    m_nSeenSwitches = SwitchesSoFar();
    SetCurrentPath(GetDbFilePath(0));
    CP2PChatRecord::Init();
    if (bInit)
        CChatRecord::Init();
}

CP2PChatRecord::~CP2PChatRecord()
{
    FlushOnDestroy();
}

void CP2PChatRecord::SetTarget(const wchar_t* pszPeer)
{
    char utf8[64] = {};
    CopyTCharToUtf8(pszPeer ? pszPeer : L"", utf8, sizeof(utf8));
    // Reads the full width of the query field from utf8, so that field must not be wider than 64
    // bytes.
    memcpy(m_query.achTarget, utf8, sizeof(m_query.achTarget));
    m_strTarget = utf8;
}

void CP2PChatRecord::Init()
{
    std::string mail, e164;
    // When the host has no ids, the query's mail name and number stay as they were.
    if (!GetChatRecordHost()->GetContactIds(m_strTarget, &mail, &e164))
        return;
    const size_t at = mail.find('@');
    // A mail of "ann@x" gives "ann". The number is filled in only when this name is empty, so at
    // most one of the two fields is set.
    const std::string name = at == std::string::npos ? mail : mail.substr(0, at);
    CopyCut(m_query.achEmailName, sizeof(m_query.achEmailName), name);
    CopyCut(m_query.achE164, sizeof(m_query.achE164), name.empty() ? e164 : std::string());
}

int CP2PChatRecord::CountBackupRecords()
{
    _BACKUP_FILE last;
    std::string path, table;
    if (GetChatDbPath(3, &path, &table) &&
        CDBBackUpFileManager(path.c_str(), table.c_str()).LookupLastOneByJid(last, GetTarget()))
        m_nBackupCount = last.nLastIndex + 1;
    return m_nBackupCount;
}

void CP2PChatRecord::SwitchChatFile(wchar_t* pszOldPath)
{
    const std::string old = m_strCurrentPath;
    const size_t slash = old.find_last_of('\\');
    const std::string folder = slash == std::string::npos ? std::string() : old.substr(0, slash + 1);
    // The last three characters serve as the extension: a path ending in ".db" leads to
    // "chat_1.db".
    const std::string ext = old.size() >= 3 ? old.substr(old.size() - 3) : old;
    std::string candidate, name;
    for (int n = 1;; ++n)
    {
        name = "chat_" + std::to_string(n) + ext;
        candidate = folder + name;
        // Takes the lowest free number: with chat_1 and chat_2 present, chat_3.
        if (GetFileAttributesW(WidePathOf(candidate).c_str()) == INVALID_FILE_ATTRIBUTES)
            break;
    }
    CIniFile::WriteText(GetChatConfigIni(), L"BKF", L"CurrentChatFile", WidePathOf(name).c_str());
    std::string backupPath, backupTable;
    // Backup rows that name the old file are removed.
    if (GetChatDbPath(3, &backupPath, &backupTable))
        CDBBackUpFileManager(backupPath.c_str(), backupTable.c_str()).DeleteByFile(GetFileName(old).c_str());
    if (pszOldPath)
        CopyUtf8ToTChar(old.c_str(), pszOldPath, MAX_PATH);
    SetCurrentPath(candidate);
    if (m_nCurrentCount >= 0)
        m_nCurrentCount = 0;
    ChatRecordLog(L"更换了新的当前点对点聊天记录文件，文件名为：%ls", WidePathOf(candidate).c_str());
}

void CP2PChatRecord::FollowCurrentFile()
{
    const long n = SwitchesSoFar();
    // Equal numbers mean no switch since the last look, which spares finding the path again.
    if (n == m_nSeenSwitches)
        return;
    m_nSeenSwitches = n;
    const std::string current = GetDbFilePath(0);
    if (current.empty() || current == m_strCurrentPath)
        return;
    SetCurrentPath(current);
    if (m_nCurrentCount >= 0)
        m_nCurrentCount = 0;
}

void CP2PChatRecord::BackupFile(wchar_t* pszOutName)
{
    // Cleared first, so that a store that merely follows another's switch hands back an empty
    // name.
    if (pszOutName)
        pszOutName[0] = 0;
    // The comparison and the switch share one hold of the lock; otherwise two stores that find the
    // same file full would both switch.
    TSharedFile& f = SharedFile();
    f.lock.Lock();
    if (f.nSwitches != m_nSeenSwitches)
    {
        // Another store met the limit first: its hand-off covers the file.
        f.lock.Unlock();
        // Called after the unlock, since it takes the same lock itself.
        FollowCurrentFile();
        return;
    }
    // A full file always gives way to a fresh one; its hand-off waits its
    // turn when another one still runs.
    wchar_t old[MAX_PATH] = {};
    SwitchChatFile(old);
    // The store counts its own switch as seen: from 4, both numbers become 5, and the other stores
    // at 4 follow later.
    m_nSeenSwitches = ++f.nSwitches;
    f.lock.Unlock();
    if (pszOutName)
        wcsncpy(pszOutName, old, MAX_PATH - 1);
    char utf8[MAX_PATH * 3] = {};
    CopyTCharToUtf8(old, utf8, sizeof(utf8));
    // The release and the hand-off run outside the lock, so other stores are not held up by them.
    GetBussinessPtr()->ReleaseHandle();
    HandOffChatFile(GetFileName(utf8));
}
