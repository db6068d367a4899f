/*
 * Turns log calls into complete lines, queues them in CLogBuffer and decides when the queue goes
 * to disk. A category writer looks up its cached path and calls WriteLogFunc, which stamps the
 * line in the caller's thread, echoes it if asked, and appends it without touching a file. The
 * queue is emptied at once by WriteLogBufferToDisk, or by the writer thread when enough lines
 * wait. The message-print switches are separate state with their own lock and change counter.
 */
#include "log/LogWriter.h"

#include <cstdio>
#include <string>

#include "UICriticalSection.h"
#include "log/LogBuffer.h"
#include "log/LogConsole.h"
#include "system/DataDir.h"
#include "core/VeradeSettings.h"

namespace {

volatile LONG g_nTelnetEcho = 0;

// Exchanging 0 for 0 leaves the value as it is, so this is an atomic read with a full barrier.
LONG ReadFlag(volatile LONG* flag)
{
    return InterlockedCompareExchange(flag, 0, 0);
}

bool LoggingSuppressed()
{
    return CVeradeSettings::IsCallbackMode() && CVeradeSettings::GetLogOn() == 0;
}

const wchar_t* ModuleTag(int module)
{
    switch (module) {
    case VERADE_LOG_MODULE_VERADE: return L"[verade]";
    case VERADE_LOG_MODULE_OVRAWND: return L"[ovrawnd]";
    case VERADE_LOG_MODULE_CONFIG: return L"[config]";
    default: return L"";
    }
}

void EchoOnConsole(const CUIString& line)
{
    int units = line.GetLength();
    std::string narrow(static_cast<size_t>(units) * 2 + 1, '\0');
    // A local echo: the console shows the machine's code page, and characters
    // it lacks come out as its default character.
    int n = WideCharToMultiByte(CP_ACP, 0, line, units, &narrow[0], units * 2, nullptr, nullptr);
    if (n <= 0)
        return;
    narrow.resize(static_cast<size_t>(n));
    VerAdeConsolePrint(narrow.c_str());
}

// One cached path per category; the first computation is serialised so two
// threads starting a category at once get one value.
class CCategoryPath
{
public:
    explicit CCategoryPath(const wchar_t* suffix) : m_suffix(suffix) {}

    // The date is taken only once: a process that first uses a category on 2019-02-03 keeps
    // writing that day's file after midnight. The copy is made while the lock is held.
    CUIString Get()
    {
        m_lock.Lock();
        if (m_path.IsEmpty()) {
            wchar_t dir[260] = {0};
            GetMtcDataDir(dir, 260);
            SYSTEMTIME now;
            GetLocalTime(&now);
            m_path = BuildLogFilePath(dir, now, m_suffix);
        }
        CUIString copy = m_path;
        m_lock.Unlock();
        return copy;
    }

private:
    // Kept as a pointer, so the suffix must outlive the object; the category macro passes
    // literals.
    const wchar_t* m_suffix;
    CUICriticalSection m_lock;
    CUIString m_path;
};

// Each expansion has its own static path and lock. Suppression is checked before the path is
// looked up, so a silenced call does not fix the date.
#define VERADE_LOG_CATEGORY(Name, suffix)                     \
    CUIString Get##Name##LogPath()                            \
    {                                                         \
        static CCategoryPath path(suffix);                    \
        return path.Get();                                    \
    }                                                         \
    void Write##Name##Log(const wchar_t* text)                \
    {                                                         \
        if (!text || LoggingSuppressed())                     \
            return;                                           \
        CUIString path = Get##Name##LogPath();                \
        if (!path.IsEmpty())                                  \
            WriteLogFunc(text, path, VERADE_LOG_MODULE_VERADE); \
    }

// Entry 0 is a placeholder that lets a switch number index its name directly.
const char* const kMsgPrintNames[10] = {
    "", "多点会议消息", "点对点会议消息", "音频消息", "视频消息",
    "摄像头消息", "配置消息", "用户管理消息", "XMPP消息", "皮芙拉消息",
};

struct TMsgPrintSwitches
{
    CUICriticalSection lock;
    int values[10] = {0};
    volatile LONG changes = 0;
};

TMsgPrintSwitches& MsgPrintSwitches()
{
    static TMsgPrintSwitches switches;
    return switches;
}

}  // namespace

CUIString FormatLogLine(const wchar_t* text, int module, const SYSTEMTIME& time, DWORD pid,
                        DWORD tid)
{
    wchar_t prefix[96];
    int n = _snwprintf(prefix, 96, L"%04d-%02d-%02d %02d:%02d:%02d:%03d   [pid:%d,tid:%d]", time.wYear,
                       time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond,
                       time.wMilliseconds, static_cast<int>(pid), static_cast<int>(tid));
    // A negative result means the prefix was cut, and 96 would leave no room for the terminator;
    // both end at index 95.
    if (n < 0 || n >= 96)
        n = 95;
    prefix[n] = 0;
    // One allocation for the whole line: callers pay only for this and the append.
    const wchar_t* tag = ModuleTag(module);
    size_t tagLen = wcslen(tag);
    size_t textLen = text ? wcslen(text) : 0;
    std::wstring line;
    // For the text "[X::Y] a" with pid 40, tid 8 and module 0 this is 40 + 8 + 8 + 2 = 58
    // characters.
    line.reserve(static_cast<size_t>(n) + tagLen + textLen + 2);
    line.append(prefix, static_cast<size_t>(n));
    line.append(tag, tagLen);
    if (textLen)
        line.append(text, textLen);
    line.append(L"\r\n", 2);
    return CUIString(line.data(), static_cast<int>(line.size()));
}

CUIString BuildLogFilePath(const wchar_t* dataDir, const SYSTEMTIME& date, const wchar_t* suffix)
{
    wchar_t day[16];
    _snwprintf(day, 16, L"%04d-%02d-%02d", date.wYear, date.wMonth, date.wDay);
    day[15] = 0;
    CUIString path(dataDir ? dataDir : L"");
    path += L"log\\";
    path += day;
    path += suffix;
    return path;
}

void SetLogTelnetEcho(int value)
{
    InterlockedExchange(&g_nTelnetEcho, value);
}

int GetLogTelnetEcho()
{
    return static_cast<int>(ReadFlag(&g_nTelnetEcho));
}

VERADE_API void WriteLogFunc(const wchar_t* text, CUIString path, int module)
{
    if (!text || LoggingSuppressed())
        return;
    // Time and thread id are taken here, since the flush may run much later and in another thread.
    SYSTEMTIME now;
    GetLocalTime(&now);
    CUIString line = FormatLogLine(text, module, now, GetCurrentProcessId(), GetCurrentThreadId());
    if (GetLogTelnetEcho() != 0)
        EchoOnConsole(line);
    CLogBuffer::Instance().Append(path, line);
}

VERADE_API int WriteLogBufferToDisk()
{
    // The number of lines written is not passed on; the result is 0 in every case.
    CLogBuffer::Instance().Flush(-1, "[WriteLogBufferToDisk] g_LogBuffer.size: %d\n");
    return 0;
}

VERADE_API int GetCurrentLogSize()
{
    return CLogBuffer::Instance().GetSize();
}

VERADE_LOG_CATEGORY(MsgError, L"_msg_error_log.txt")
VERADE_LOG_CATEGORY(Login, L"_login_log.txt")
VERADE_LOG_CATEGORY(Contact, L"_contact_log.txt")
VERADE_LOG_CATEGORY(Chat, L"_chat_log.txt")
VERADE_LOG_CATEGORY(Conf, L"_conf_log.txt")
VERADE_LOG_CATEGORY(Live, L"_live_log.txt")
VERADE_LOG_CATEGORY(VodPlay, L"_vodplay_log.txt")
VERADE_LOG_CATEGORY(Config, L"_config_log.txt")
VERADE_LOG_CATEGORY(Wb, L"_wb_log.txt")

int WriteLogBufferToDiskInLogThread()
{
    return CLogBuffer::Instance().Flush(kLogWriterThreshold,
                                        "[WriteLogBufferToDiskInLogThread] LogBuffer.size: %d\n");
}

DWORD WINAPI LogWriterThread(void*)
{
    for (;;) {
        WriteLogBufferToDiskInLogThread();
        Sleep(kLogWriterPeriodMs);
    }
}

void StartLogWriterThread()
{
    static volatile LONG started = 0;
    // The exchange returns the previous value, so of several simultaneous callers only one sees 0
    // and creates the thread.
    if (InterlockedExchange(&started, 1) != 0)
        return;
    HANDLE thread = CreateThread(nullptr, 0, LogWriterThread, nullptr, 0, nullptr);
    // Closing the handle does not stop the thread. When creation fails the flag is cleared, so a
    // later call can try again.
    if (thread)
        CloseHandle(thread);
    else
        InterlockedExchange(&started, 0);
}

void SetMsgPrintSwitch(int value, unsigned int index)
{
    TMsgPrintSwitches& sw = MsgPrintSwitches();
    sw.lock.Lock();
    if (index == 0) {
        for (int i = 1; i <= 9; ++i)
            sw.values[i] = value;
        InterlockedIncrement(&sw.changes);
    } else if (index <= 9) {
        sw.values[index] = value;
        InterlockedIncrement(&sw.changes);
    }
    std::string status = "终端控制台静态库消息输出状态:";
    for (unsigned int i = 1; i <= 9; ++i) {
        char row[128];
        _snprintf(row, sizeof(row), "\n\t%u.\t%s\t%s", i, kMsgPrintNames[i],
                  sw.values[i] ? "On" : "Off");
        row[sizeof(row) - 1] = 0;
        status += row;
    }
    // The table was built under the lock, so its rows show one state; printing comes after, so
    // console output does not hold up other callers.
    sw.lock.Unlock();
    VerAdeConsolePrint(status.c_str());
}

int GetMsgPrintSwitch(unsigned int index)
{
    // Index 0 means all switches only when setting; reading it gives 0.
    if (index == 0 || index > 9)
        return 0;
    TMsgPrintSwitches& sw = MsgPrintSwitches();
    sw.lock.Lock();
    int value = sw.values[index];
    sw.lock.Unlock();
    return value;
}

// Two results can be compared to notice accepted switch calls; setting an unchanged value counts
// too, and index 0 counts once.
LONG GetMsgPrintChangeCount()
{
    return InterlockedCompareExchange(&MsgPrintSwitches().changes, 0, 0);
}
