// The history window over a chat of 100,000 records: opening it to its first
// page drawn, a page step back and forward (median of 50), a keyword search
// over 1,000,000 records to its first page drawn (steady, and right after a
// batch of 1,000,000 rows), and the export of 100,000 records. One line per measure.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "ChatBenchKit.h"
#include "DBTChatRecordManager.h"
#include "EditUI.h"
#include "chathistory/ChatRecordDlg.h"
#include "chathistory/ChatRecordPageModel.h"
#include "chatrecord/ChatRecordHost.h"
#include "chatrecord/ChatRecordTypes.h"
#include "chatrecord/DbLoadQueue.h"
#include "chatrecord/P2PChatRecord.h"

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
    return rows.empty() || CDBTChatRecordManager(path.c_str(), "chat_record").Insert(rows) == 0;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void Draw(CChatRecordDlg* p)
{
    ::RedrawWindow(p->GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

double TimeSearch(CChatRecordDlg* p, const wchar_t* pszWord)
{
    LumoraCore::CPaintManagerUI& pm = p->GetPaintManager();
    LumoraCore::CControlUI* pEdit = pm.FindControl(L"IDC_EDIT_SEARCH");
    LumoraCore::CControlUI* pButton = pm.FindControl(L"IDC_BTN_SEARCH");
    pButton->SetTag(1);
    pEdit->SetText(pszWord);
    const double t0 = BenchNowMs();
    pm.SendNotify(pButton, L"click", 0, 0, false);
    Draw(p);
    const double t = BenchNowMs() - t0;
    pm.SendNotify(pButton, L"click", 0, 0, false);   // back to all records
    return t;
}

}  // namespace

int main()
{
    setvbuf(stdout, nullptr, _IONBF, 0);
    CChatBenchSetup setup;
    if (!setup.Start("chat_history_bench"))
        return 1;
    wchar_t szTemp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, szTemp);
    wchar_t szName[64];
    swprintf(szName, 64, L"chat_history_bench_%lu\\", GetCurrentProcessId());
    const std::wstring dir = std::wstring(szTemp) + szName;
    CreateDirectoryW(dir.c_str(), nullptr);
    CreateDirectoryW((dir + L"chat\\").c_str(), nullptr);
    CBenchHost host(dir);
    SetChatRecordHost(&host);
    CDbLoadQueue::DetachCurrent();

    std::vector<char> chat(dir.size() * 3 + 16, 0);
    WideCharToMultiByte(CP_UTF8, 0, (dir + L"chat\\chat.db").c_str(), -1, chat.data(), static_cast<int>(chat.size()),
                        nullptr, nullptr);
    const std::string path = chat.data();
    if (!Seed(path, "peer@x", 0, 100000, "needle"))
    {
        printf("chat_history_bench: the records could not be written\n");
        return 1;
    }

    double t0 = BenchNowMs();
    CChatRecordDlg* p = CChatRecordDlg::OpenFor(L"peer@x", 1, new CP2PChatRecord(L"peer@x", 0, 1), nullptr);
    if (!p)
    {
        printf("chat_history_bench: the window did not open\n");
        return 1;
    }
    p->SetChatTitle(L"Peer");
    Draw(p);
    printf("open the history of 100,000 records to its first page drawn: %.1f ms (aim 100)\n", BenchNowMs() - t0);
    Pump();

    LumoraCore::CPaintManagerUI& pm = p->GetPaintManager();
    std::vector<double> steps;
    for (int i = 0; i < 50; ++i)
    {
        const wchar_t* pszButton = i % 2 == 0 ? L"IDC_BTN_PREV_PAGE" : L"IDC_BTN_NEXT_PAGE";
        t0 = BenchNowMs();
        pm.SendNotify(pm.FindControl(pszButton), L"click", 0, 0, false);
        Draw(p);
        steps.push_back(BenchNowMs() - t0);
        Pump();
    }
    printf("page step back and forward, median of 50: %.1f ms (aim 50)\n", Median(steps));

    t0 = BenchNowMs();
    const std::wstring out = dir + L"export.txt";
    const bool bExported = p->GetPageModel()->ExportToFile(out.c_str());
    printf("export of 100,000 records: %.0f ms%s (aim 2000)\n", BenchNowMs() - t0, bExported ? "" : " (failed)");

    // The search runs over the whole file: 1,000,000 records of the peer.
    if (!Seed(path, "peer@x", 100000, 900000, "needle"))
    {
        printf("chat_history_bench: the records could not be written\n");
        return 1;
    }
    p->Reset();
    p->Refresh();
    printf("keyword search over 1,000,000 records right after the batch, to its first page drawn: %.1f ms (aim 100)\n",
           TimeSearch(p, L"needle"));
    std::vector<double> searches;
    for (int i = 0; i < 5; ++i)
        searches.push_back(TimeSearch(p, L"needle"));
    printf("keyword search over 1,000,000 records, steady, median of 5: %.1f ms (aim 100)\n", Median(searches));

    CChatRecordDlgMgr::Instance().CloseAll();
    SetChatRecordHost(nullptr);
    DeleteFileW(out.c_str());
    return 0;
}
