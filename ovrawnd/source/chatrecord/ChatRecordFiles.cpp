/*
 * Finds the names and paths of the user's chat databases and passes full ones to a separate
 * watchdog process, one at a time. HandOffChatFile either queues a name or starts the process; a
 * waiter thread then waits for its event, clears the Argv key and starts the next queued name.
 * THandOffState, under its lock, decides who may start, while a separate flag tells GetChatDbPath
 * to release handles during a backup. An Argv value that survives an unfinished hand-off is picked
 * up by ResumeChatRecordBackup among the login steps. Those steps also set the size limit, commit
 * delay and jid, and queue the current file for preloading.
 */
#include "chatrecord/ChatRecordFiles.h"

#include <process.h>
#include <stdio.h>
#include <string.h>

#include <deque>

#include "Bussiness.h"
#include "LateLoad.h"
#include "StrConv.h"
#include "UICriticalSection.h"
#include "app/Watcher.h"
#include "chatrecord/ChatRecordHost.h"
#include "chatrecord/DataLoadProc.h"
#include "chatrecord/DbLoadQueue.h"
#include "setting/IniFile.h"
#include "setting/IniSettings.h"

namespace {

volatile bool g_bChatBackupRunning = false;
// Ten minutes, that is 600,000 ms.
DWORD g_dwBackupWaitMs = 10 * 60 * 1000;

// The hand-offs waiting while one runs.
struct THandOffState
{
    CUICriticalSection lock;
    bool bRunning = false;
    std::deque<std::string> pending;
};
THandOffState& HandOffs()
{
    // Allocated once and not deleted, so a waiter thread still running while the program ends does
    // not meet a destroyed lock or queue.
    static THandOffState* p = new THandOffState();
    return *p;
}

std::wstring Wide(const std::string& s)
{
    // UTF-8 never takes fewer bytes than the UTF-16 units it decodes to, so the byte length plus a
    // terminator is enough room.
    std::vector<wchar_t> buf(s.size() + 1, 0);
    CopyUtf8ToTChar(s.c_str(), buf.data(), static_cast<int>(buf.size()));
    return buf.data();
}

std::string Utf8(const wchar_t* w)
{
    // One UTF-16 unit needs at most three UTF-8 bytes; a surrogate pair needs four for its two
    // units.
    std::vector<char> buf(wcslen(w) * 3 + 1, 0);
    CopyTCharToUtf8(w, buf.data(), static_cast<int>(buf.size()));
    return buf.data();
}

// A name from the settings may only name a file of the chat folder.
bool IsPlainName(const std::wstring& name)
{
    if (name.empty() || name.size() >= MAX_PATH || name == L"." || name == L"..")
        return false;
    // Without separators or a colon the name cannot lead out of the folder it is appended to;
    // "..\\x.db" fails on its backslash.
    return name.find_first_of(L"\\/:*?\"<>|") == std::wstring::npos;
}

// Owned by the waiter thread once that has started: it closes both handles and deletes the struct.
// Until then StartHandOff must clean up.
struct TWaitArgs
{
    HANDLE hEvent;
    HANDLE hProcess;
    std::string strName;
};

bool StartHandOff(const std::string& strName, bool bResume);

DWORD WINAPI WaitBackUpFileEvent(LPVOID pParam)
{
    TWaitArgs* pArgs = static_cast<TWaitArgs*>(pParam);
    SetChatBackupRunning(true);
    HANDLE handles[2] = {pArgs->hEvent, pArgs->hProcess};
    // Either handle ends the wait. If both are signalled the lower index is reported, so the event
    // wins over the process end.
    const DWORD r = WaitForMultipleObjects(2, handles, FALSE, g_dwBackupWaitMs);
    // The watchdog may signal just before it ends.
    const bool bDone = r == WAIT_OBJECT_0 || WaitForSingleObject(pArgs->hEvent, 0) == WAIT_OBJECT_0;
    if (bDone)
    {
        // The watchdog may still be writing config.ini: let it end first.
        WaitForSingleObject(pArgs->hProcess, 10000);
        // An empty Argv makes ResumeChatRecordBackup return at once, so a finished file is not
        // handed off again.
        CIniFile::WriteText(GetChatConfigIni(), L"BKF", L"Argv", L"");
    }
    else
        ChatRecordLog(L"[WaitBackUpFileEvent]备份未完成，保留Argv：%ls", Wide(pArgs->strName).c_str());
    CloseHandle(pArgs->hEvent);
    CloseHandle(pArgs->hProcess);
    delete pArgs;

    std::string next;
    THandOffState& st = HandOffs();
    st.lock.Lock();
    if (!st.pending.empty())
    {
        // bRunning stays true while a queued name is taken over. HandOffChatFile therefore keeps
        // queueing in the gap, and two hand-offs cannot overlap.
        next = st.pending.front();
        st.pending.pop_front();
    }
    else
        st.bRunning = false;
    st.lock.Unlock();
    // This must come before StartHandOff, which raises the flag again; cleared afterwards, it
    // would hide the new backup from GetChatDbPath.
    SetChatBackupRunning(false);
    if (!next.empty() && !StartHandOff(next, false))
    {
        st.lock.Lock();
        st.bRunning = false;
        st.lock.Unlock();
    }
    return 0;
}

// Hands one file to the watchdog; the caller has marked a hand-off running.
bool StartHandOff(const std::string& strName, bool bResume)
{
    IChatRecordHost* pHost = GetChatRecordHost();
    const CUIString ini = GetChatConfigIni();
    // Argv names the file until the watchdog registered it: a hand-off that
    // does not finish is taken up again at the next login.
    CIniFile::WriteText(ini, L"BKF", L"Argv", Wide(strName).c_str());
    // Manual reset keeps the event signalled after a wait has seen it, and the name lets another
    // process open the same event.
    HANDLE hEvent = CreateEventW(nullptr, TRUE, FALSE, L"BackUpFile");
    if (!hEvent)
        return false;
    // CreateEventW opens an existing event of this name in whatever state it has; a signal left
    // from an earlier hand-off would otherwise pass for this one's.
    ResetEvent(hEvent);
    GetBussinessPtr()->ReleaseHandle();

    CUIString folder = pHost->GetUserDir();
    if (folder.GetLength() > 0 && folder.Right(1) == L"\\")
        folder = folder.Left(folder.GetLength() - 1);
    CUIString order;
    if (!FormatBackupOrder(folder, Wide(strName).c_str(), Wide(pHost->GetOwnJid()).c_str(),
                           Wide(pHost->GetOwnAccount()).c_str(), bResume, &order))
    {
        CloseHandle(hEvent);
        return false;
    }
    DWORD dwError = 0;
    HANDLE hProcess = pHost->StartWatcherProcess(order, &dwError);
    if (!hProcess)
    {
        ChatRecordLog(L"[CP2PChatRecord::BackupFile]启动vlwatcher失败，错误码：%lu", dwError);
        CloseHandle(hEvent);
        return false;
    }
    // Set here as well as in the waiter, so the flag is already up when this call returns, even if
    // the new thread has not run yet.
    SetChatBackupRunning(true);
    TWaitArgs* pArgs = new TWaitArgs{hEvent, hProcess, strName};
    HANDLE hThread = CreateThread(nullptr, 0, WaitBackUpFileEvent, pArgs, 0, nullptr);
    if (!hThread)
    {
        CloseHandle(hEvent);
        CloseHandle(hProcess);
        delete pArgs;
        SetChatBackupRunning(false);
        return false;
    }
    // Closing the handle does not stop the thread, which goes on by itself.
    CloseHandle(hThread);
    return true;
}

}  // namespace

std::string GetChatFolderUtf8()
{
    const CUIString dir = GetChatRecordHost()->GetUserDir();
    if (dir.IsEmpty())
        return std::string();
    return Utf8(dir) + "chat\\";
}

CUIString GetChatConfigIni()
{
    const CUIString dir = GetChatRecordHost()->GetUserDir();
    return dir.IsEmpty() ? CUIString() : dir + L"config.ini";
}

// The table name is asked of the type 2 file whatever nType is: for type 3 the path is that type's
// own file, but the name still comes through type 2. When the result is false both outputs are
// left as they were.
bool GetChatDbPath(int nType, std::string* pPath, std::string* pTable)
{
    const std::string folder = GetChatFolderUtf8();
    if (folder.empty())
        return false;
    CBussiness* b = GetBussinessPtr();
    char name[MAX_PATH] = {};
    char type2[MAX_PATH] = {};
    char table[128] = {};
    if (!b->GetDBFileName(name, nType) || !b->GetDBFileName(type2, 2))
        return false;
    *pPath = folder + name;
    b->GetTblName((folder + type2).c_str(), table, nType);
    *pTable = table;
    if (IsChatBackupRunning())
    {
        // The watchdog works on these files meanwhile: keep no handle open.
        b->ReleaseHandle((folder + type2).c_str());
        if (nType == 3 || nType == 4)
            b->ReleaseHandle(pPath->c_str());
    }
    return true;
}

std::string GetGroupFileName(const std::string& strRoomId)
{
    // The conversion returns 0 for an invalid sequence but also for zero length, hence the
    // separate test for an empty id.
    bool bValidUtf8 = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, strRoomId.c_str(),
                                          static_cast<int>(strRoomId.size()), nullptr, 0) > 0 ||
                      strRoomId.empty();
    std::string name;
    for (unsigned char c : strRoomId)
    {
        // "%" is escaped too, or an escape could not be told from the same characters in an id.
        // "a/b%" becomes "a%2Fb%25_chat.db". Bytes from 0x80 up stay when the whole id is valid
        // UTF-8; otherwise each is escaped, a lone 0xE9 as "%E9".
        const bool bUnsafe = c < 0x20 || strchr("\\/:*?\"<>|%", c) || (c >= 0x80 && !bValidUtf8);
        if (bUnsafe && c)
        {
            char hex[4];
            snprintf(hex, sizeof(hex), "%%%02X", c);
            name += hex;
        }
        else
            name += static_cast<char>(c);
    }
    return name + "_chat.db";
}

void SetChatBackupRunning(bool bRunning)
{
    g_bChatBackupRunning = bRunning;
}

bool IsChatBackupRunning()
{
    return g_bChatBackupRunning;
}

// The test and the setting of bRunning share one lock, so of two callers at once one starts and
// the other queues. True for a queued name means accepted, not yet started.
bool HandOffChatFile(const std::string& strName)
{
    THandOffState& st = HandOffs();
    st.lock.Lock();
    if (st.bRunning)
    {
        st.pending.push_back(strName);
        st.lock.Unlock();
        return true;
    }
    st.bRunning = true;
    st.lock.Unlock();
    const bool bStarted = StartHandOff(strName, false);
    if (!bStarted)
    {
        st.lock.Lock();
        st.bRunning = false;
        st.lock.Unlock();
    }
    return bStarted;
}

void SetBackupWaitTimeout(DWORD dwMs)
{
    g_dwBackupWaitMs = dwMs;
}

bool WaitBackupIdle(DWORD dwMs)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        THandOffState& st = HandOffs();
        st.lock.Lock();
        const bool bRunning = st.bRunning;
        st.lock.Unlock();
        if (!bRunning && !IsChatBackupRunning())
            return true;
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms. The state is checked before the time, so a wait of 0 still gets one look.
        if (GetTickCount() - start > dwMs)
            return false;
        Sleep(20);
    }
}

void SetChatRecordJid()
{
    GetBussinessPtr()->SetJid(GetChatRecordHost()->GetOwnJid().c_str());
}

void ResumeChatRecordBackup()
{
    const CUIString ini = GetChatConfigIni();
    const CUIString name = CIniFile::ReadText(ini, L"BKF", L"Argv", L"", MAX_PATH);
    if (name.IsEmpty())
        return;
    const std::wstring wname = static_cast<const wchar_t*>(name);
    const std::wstring path = Wide(GetChatFolderUtf8()) + wname;
    // The disk is asked about plain names only; a name with a path in it is treated like a missing
    // file.
    const DWORD attr = IsPlainName(wname) ? GetFileAttributesW(path.c_str()) : INVALID_FILE_ATTRIBUTES;
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY))
    {
        // Nothing left to register.
        CIniFile::WriteText(ini, L"BKF", L"Argv", nullptr);
        return;
    }
    THandOffState& st = HandOffs();
    st.lock.Lock();
    // Test and claim happen under one lock, as in HandOffChatFile, but a busy state ends the call
    // here without queueing.
    const bool bBusy = st.bRunning;
    if (!bBusy)
        st.bRunning = true;
    st.lock.Unlock();
    if (bBusy)
        return;
    if (!StartHandOff(Utf8(wname.c_str()), true))
    {
        st.lock.Lock();
        st.bRunning = false;
        st.lock.Unlock();
    }
}

void PreloadCurrentChatFile()
{
    CDbLoadQueue* pQueue = CDbLoadQueue::Create();
    const CUIString name = CIniFile::ReadText(GetChatConfigIni(), L"BKF", L"CurrentChatFile", L"chat.db", MAX_PATH);
    std::wstring wname = static_cast<const wchar_t*>(name);
    if (!IsPlainName(wname))
        wname = L"chat.db";
    const std::string folder = GetChatFolderUtf8();
    // Before login the folder is empty, and a bare file name would then be queued as if it were a
    // path.
    if (pQueue && !folder.empty())
        pQueue->AddDbToPreLoadEntry(folder + Utf8(wname.c_str()));
}

namespace {

const char kChatRecordLibrary[] = "pellarc.dll";

unsigned __stdcall LoadChatRecordLibraryProc(void*)
{
    // Never freed: the program's own calls into the library take this load.
    LoadLibraryBeside(reinterpret_cast<HMODULE>(&__ImageBase), kChatRecordLibrary);
    return 0;
}

}  // namespace

void LoadChatRecordLibraryAside()
{
    static volatile LONG s_nStarted = 0;
    // The exchange returns the old value, so the first caller sees 0 and goes on while later ones
    // see 1. The library test comes first, so a call that finds it loaded leaves the mark unset.
    if (GetModuleHandleA(kChatRecordLibrary) || InterlockedExchange(&s_nStarted, 1))
        return;
    HANDLE hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, LoadChatRecordLibraryProc, nullptr, 0, nullptr));
    if (hThread)
        CloseHandle(hThread);
}

void RunChatRecordLoginSteps()
{
    IChatRecordHost* pHost = GetChatRecordHost();
    // Widened before multiplying: 2048 MB is 2,147,483,648 bytes, one more than a 32-bit int
    // holds.
    GetBussinessPtr()->SetMaximumSize(static_cast<int64_t>(pHost->GetChatRecordMaxSizeMb()) * 1048576);
    GetBussinessPtr()->SetCommitDelay(kChatRecordCommitDelayMs);
    SetChatRecordJid();
    ResumeChatRecordBackup();
    PreloadCurrentChatFile();
    if (CIniSettings::Instance().GetFirstUse())
    {
        if (CDbLoadQueue* pQueue = CDbLoadQueue::Instance())
            pQueue->ReleaseHandles();
    }
}
