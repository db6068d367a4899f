// What the benchmarks over stored chat records share: a record host in a
// folder of the run's own, and a chat of many records written in batches.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "ChatBenchKit.h"
#include "DBTChatRecordManager.h"
#include "Bussiness.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/DbLoadQueue.h"
#include "chatrecord/ChatRecordHost.h"
#include "chatrecord/ChatRecordTypes.h"

namespace {

class CBenchHost : public IChatRecordHost
{
public:
    explicit CBenchHost(const std::wstring& dir) : m_dir(dir) {}
    std::string GetOwnAccount() override { return "me"; }
    std::string GetOwnJid() override { return "me@x"; }
    std::string GetOwnMailOrE164() override { return "me@mail"; }
    bool GetContactIds(const std::string&, std::string*, std::string*) override { return false; }
    std::vector<TChatRosterKey> GetRosterKeys() override { return {}; }
    CUIString GetUserDir() override { return m_dir.c_str(); }
    int GetChatRecordMaxSizeMb() override { return 4000; }
    void WriteChatLog(const wchar_t*) override {}
    HANDLE StartWatcherProcess(const CUIString&, DWORD* pError) override
    {
        *pError = ERROR_NOT_SUPPORTED;
        return nullptr;
    }
    void QueueLoadedChat(const CUIString&) override {}
    void SetDbLoadThreadRunning(bool) override {}
    bool IsDbLoadThreadRunning() override { return false; }

private:
    std::wstring m_dir;
};

void Put(char* field, size_t width, const std::string& s)
{
    memset(field, 0, width);
    memcpy(field, s.data(), std::min(s.size(), width - 1));
}

_CHAT_RECORD Row(const std::string& target, int i, const std::string& text)
{
    _CHAT_RECORD r;
    memset(&r, 0, sizeof(r));
    char time[32];
    snprintf(time, sizeof(time), "2024-%.2d-%.2d %.2d:%.2d:00", 1 + (i / 100000) % 12, 1 + (i / 4000) % 28,
             (i / 60) % 24, i % 60);
    Put(r.achAccount, sizeof(r.achAccount), "me");
    Put(r.achTime, sizeof(r.achTime), time);
    Put(r.achText, sizeof(r.achText), text);
    Put(r.achTarget, sizeof(r.achTarget), target);
    Put(r.achVersion, sizeof(r.achVersion), "5.0.0");
    TChatRecordBody body;
    memset(&body, 0, sizeof(body));
    body.dwSendTime = 1700000000u + static_cast<uint32_t>(i);
    Put(body.achTarget, sizeof(body.achTarget), target);
    Put(body.achText, sizeof(body.achText), text);
    memcpy(r.abyBody, &body, sizeof(body));
    return r;
}

bool Seed(const std::string& path, const std::string& target, int nFrom, int nCount, const char* pszWord)
{
    std::vector<_CHAT_RECORD> rows;
    rows.reserve(10000);
    for (int i = nFrom; i < nFrom + nCount; ++i)
    {
        // One record in a thousand holds the keyword.
        const std::string text = (i % 1000 == 7 ? std::string(pszWord) + " " : std::string()) + "message number " +
                                 std::to_string(i) + " of the history benchmark";
        rows.push_back(Row(target, i, text));
        if (rows.size() == 10000)
        {
            if (CDBTChatRecordManager(path.c_str(), "chat_record").Insert(rows) != 0)
                return false;
            rows.clear();
        }
    }
    const bool bOk = rows.empty() || CDBTChatRecordManager(path.c_str(), "chat_record").Insert(rows) == 0;
    // The history is on disk before anything is measured.
    GetBussinessPtr()->CommitPending();
    return bOk;
}

// A fresh user folder with its chat folder under the temporary folder, ending with a backslash.
std::wstring BenchRecordFolder(const wchar_t* pszBench)
{
    const std::wstring dir = FreshBenchFolder(pszBench);
    CreateDirectoryW((dir + L"chat\\").c_str(), nullptr);
    return dir;
}

std::string BenchUtf8(const std::wstring& s)
{
    std::vector<char> out(s.size() * 3 + 16, 0);
    WideCharToMultiByte(CP_UTF8, 0, s.c_str(), -1, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    return out.data();
}

// A run over stored records: the chat windows' set-up, a fresh user folder with its record host, no loader thread.
class CRecordBenchRun
{
public:
    explicit CRecordBenchRun(const wchar_t* pszFolder) : m_dir(BenchRecordFolder(pszFolder)), m_host(m_dir) {}
    ~CRecordBenchRun() { SetChatRecordHost(nullptr); }
    bool Start(const char* pszBench)
    {
        setvbuf(stdout, nullptr, _IONBF, 0);
        if (!m_setup.Start(pszBench))
            return false;
        SetChatRecordHost(&m_host);
        // As at a login: chat rows share delayed commits.
        GetBussinessPtr()->SetCommitDelay(kChatRecordCommitDelayMs);
        CDbLoadQueue::DetachCurrent();
        return true;
    }
    const std::wstring& Dir() const { return m_dir; }
    std::string ChatDb() const { return BenchUtf8(m_dir + L"chat\\chat.db"); }

private:
    CChatBenchSetup m_setup;
    std::wstring m_dir;
    CBenchHost m_host;
};

}  // namespace
