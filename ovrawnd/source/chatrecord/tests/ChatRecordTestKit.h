#pragma once
// What the chat-record tests share: a host of their own over a scratch user
// folder, rows and messages built byte by byte, a gate that holds the loader.
#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "Bussiness.h"
#include "DataDir.h"
#include "StrConv.h"
#include "UICriticalSection.h"
#include "chatrecord/ChatRecord.h"
#include "chatrecord/ChatRecordHost.h"
#include "chatrecord/ChatRecordTypes.h"
#include "TestFolder.h"

namespace chatrecordtest {

inline std::string U8(const std::wstring& w)
{
    std::vector<char> buf(w.size() * 3 + 1, 0);
    CopyTCharToUtf8(w.c_str(), buf.data(), static_cast<int>(buf.size()));
    return buf.data();
}

inline std::wstring W(const std::string& s)
{
    std::vector<wchar_t> buf(s.size() + 1, 0);
    CopyUtf8ToTChar(s.c_str(), buf.data(), static_cast<int>(buf.size()));
    return buf.data();
}

inline void RemoveAll(const std::wstring& dir) { VelmoraTest::RemoveFolderTree(dir); }

// The host of a test: a user folder under the temporary folder, the real
// watchdog beside the tests' programs, and a gate the loader can be held at.
class CTestHost : public IChatRecordHost
{
public:
    explicit CTestHost(const wchar_t* tag)
    {
        // A user's folder below the data folder: the watchdog works on no other.
        wchar_t data[MAX_PATH] = {};
        GetDataDir(data, MAX_PATH);
        CreateDirectoryW(data, nullptr);
        CreateDirectoryW((std::wstring(data) + L"Users").c_str(), nullptr);
        wchar_t name[80];
        swprintf(name, 80, L"chatrecord_%ls_%lu\\", tag, GetCurrentProcessId());
        m_dir = std::wstring(data) + L"Users\\" + name;
        RemoveAll(m_dir);
        CreateDirectoryW(m_dir.c_str(), nullptr);
        CreateDirectoryW((m_dir + L"chat\\").c_str(), nullptr);
        m_hGate = CreateEventW(nullptr, TRUE, TRUE, nullptr);
        m_hFolderGate = CreateEventW(nullptr, TRUE, TRUE, nullptr);
        m_dwOwnThread = GetCurrentThreadId();
        SetChatRecordHost(this);
    }
    ~CTestHost() override
    {
        SetEvent(m_hGate);
        SetEvent(m_hFolderGate);
        SetChatRecordHost(nullptr);
        GetBussinessPtr()->ReleaseHandle();
        GetBussinessPtr()->SetMaximumSize(0);
        CloseHandle(m_hGate);
        CloseHandle(m_hFolderGate);
        RemoveAll(m_dir);
    }
    std::string GetOwnAccount() override { return "me"; }
    std::string GetOwnJid() override { return "me@x"; }
    std::string GetOwnMailOrE164() override { return "me@mail"; }
    bool GetContactIds(const std::string& jid, std::string* mail, std::string* e164) override
    {
        if (jid != "peer@x")
            return false;
        *mail = "peer@mail.example";
        *e164 = "1001";
        return true;
    }
    std::vector<TChatRosterKey> GetRosterKeys() override
    {
        // The loader's release step passes here: a test may hold it.
        WaitForSingleObject(m_hGate, 30000);
        return m_roster;
    }
    CUIString GetUserDir() override
    {
        // Every pass of the loader starts here: a test may hold it.
        if (GetCurrentThreadId() != m_dwOwnThread)
            WaitForSingleObject(m_hFolderGate, 30000);
        return m_dir.c_str();
    }
    int GetChatRecordMaxSizeMb() override { return 200; }
    void WriteChatLog(const wchar_t* text) override
    {
        m_lock.Lock();
        m_logs.push_back(text);
        m_lock.Unlock();
    }
    HANDLE StartWatcherProcess(const CUIString& order, DWORD* pError) override
    {
        m_orders.push_back(static_cast<const wchar_t*>(order));
        std::wstring cmd = std::wstring(L"\"") + VELMORA_BIN_DIR + L"\\vlwatcher.exe\" " + static_cast<const wchar_t*>(order);
        STARTUPINFOW si = {sizeof(si)};
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        {
            *pError = GetLastError();
            return nullptr;
        }
        CloseHandle(pi.hThread);
        return pi.hProcess;
    }
    void QueueLoadedChat(const CUIString& chat) override
    {
        m_lock.Lock();
        m_loaded.push_back(static_cast<const wchar_t*>(chat));
        m_lock.Unlock();
    }
    void SetDbLoadThreadRunning(bool b) override { m_bRunning = b; }
    bool IsDbLoadThreadRunning() override { return m_bRunning; }

    // Holds the loader in its next release step until Open.
    void Close() { ResetEvent(m_hGate); }
    void Open() { SetEvent(m_hGate); }
    // Holds the loader, and any other thread, where it asks for the user folder.
    void HoldOtherThreads() { ResetEvent(m_hFolderGate); }
    void FreeOtherThreads() { SetEvent(m_hFolderGate); }
    std::vector<std::wstring> Loaded()
    {
        m_lock.Lock();
        std::vector<std::wstring> v = m_loaded;
        m_lock.Unlock();
        return v;
    }
    std::string ChatDir() const { return U8(m_dir) + "chat\\"; }
    std::wstring Dir() const { return m_dir; }
    std::wstring Ini() const { return m_dir + L"config.ini"; }

    std::vector<std::wstring> m_orders;
    std::vector<TChatRosterKey> m_roster;

private:
    std::wstring m_dir;
    HANDLE m_hGate;
    HANDLE m_hFolderGate;
    DWORD m_dwOwnThread;
    CUICriticalSection m_lock;
    std::vector<std::wstring> m_logs;
    std::vector<std::wstring> m_loaded;
    volatile bool m_bRunning = false;
};

inline void Put(char* field, size_t width, const std::string& s)
{
    memset(field, 0, width);
    memcpy(field, s.data(), s.size() < width ? s.size() : width);
}

// A row as version "5.0.0" writes it.
inline _CHAT_RECORD Row(const std::string& target, const std::string& time, const std::string& text,
                        uint32_t sendTime = 1700000000)
{
    _CHAT_RECORD r;
    memset(&r, 0, sizeof(r));
    Put(r.achAccount, 64, "me");
    Put(r.achTime, 64, time);
    Put(r.achText, 1024, text);
    Put(r.achTarget, 64, target);
    Put(r.achVersion, 32, "5.0.0");
    TChatRecordBody body;
    memset(&body, 0, sizeof(body));
    body.dwSendTime = sendTime;
    Put(body.achTarget, 64, target);
    Put(body.achText, 1024, text);
    memcpy(r.abyBody, &body, sizeof(body));
    return r;
}

inline std::wstring ItemText(const TChatRecordItem& item)
{
    return item.szText;
}

// The texts of the store's page, in order.
inline std::vector<std::wstring> PageTexts(CChatRecord& store)
{
    std::vector<TChatRecordItem> items;
    store.GetPageRecords(items);
    std::vector<std::wstring> texts;
    for (const TChatRecordItem& i : items)
        texts.push_back(ItemText(i));
    return texts;
}

// Waits while pumping, so that the loader's notices may run.
template <class Pred>
bool WaitFor(Pred pred, DWORD ms = 10000)
{
    const DWORD start = GetTickCount();
    while (!pred())
    {
        if (GetTickCount() - start > ms)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(5);
    }
    return true;
}

}  // namespace chatrecordtest
