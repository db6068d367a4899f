// The message manager over a large account: 5,000 contacts in 50 groups,
// 2,000 temporary sessions and 500 chat groups. Each tab's first fill to its
// list drawn, and the time from selecting a chat of 100,000 records to its
// page drawn. One line per measure.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchContacts.h"
#include "ChatBenchKit.h"
#include "ChatRecordBenchKit.h"
#include "Bussiness.h"
#include "DBTChatRcdIndexMgr.h"
#include "chatrecord/ChatRecord.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/DbLoadQueue.h"
#include "chatrecord/UpdateMsgmgrItem.h"
#include "msgmgr/MsgMgrDlg.h"

namespace {

// Seeds the contacts, the chat records and the index tables first, then opens the message manager
// and drives it as a user would, by clicks on its tab options and a selection. The order matters:
// the window is created on data already stored, and each tab's first showing can be measured just
// once per process. Every timing ends with a forced repaint, and messages are pumped between
// timings, outside the clock.
const int kContactGroups = 50;
const int kTempSessions = 2000;
const int kChatGroups = 500;
const int kConferenceGroups = 100;
const int kRecords = 100000;

// Writes nCount index rows of one type in a single insert. Both pszId and pszName are printf
// formats that take one int. Returns false when the table has no path or the insert reports
// anything but 0.
bool SeedIndex(int nTable, uint32_t uType, const char* pszId, const char* pszName, int nCount)
{
    std::string path, table;
    if (!GetChatDbPath(nTable, &path, &table))
        return false;
    std::vector<_CHATS_INFO_LIST> rows(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
    {
        _CHATS_INFO_LIST& r = rows[static_cast<size_t>(i)];
        r.uType = uType;
        snprintf(r.achId, sizeof(r.achId), pszId, i);
        // Spreads the names so that their order differs from that of the ids: with 2,000 rows, row
        // 1 is named 1919 and row 2 is named 1838. 7919 is a prime that divides none of the counts
        // used, so no name repeats.
        snprintf(r.achName, sizeof(r.achName), pszName, (i * 7919) % nCount);
        r.tTime = 1700000000 + i;
    }
    return CDBTChatRcdIndexMgr(path.c_str(), table.c_str()).Insert(rows) == 0;
}

// RDW_UPDATENOW has the window painted before the call returns, which puts the painting inside the
// measured time.
void Draw(CMsgMgrDlg* p) { ::RedrawWindow(p->GetHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

double TimeTab(CMsgMgrDlg* p, const wchar_t* pszOption)
{
    LumoraCore::CPaintManagerUI& pm = p->GetPaintManager();
    const double t0 = BenchNowMs();
    pm.SendNotify(pm.FindControl(pszOption), L"click", 0, 0, false);
    Draw(p);
    return BenchNowMs() - t0;
}

}  // namespace

int main()
{
    CRecordBenchRun run(L"msgmgr_bench");
    if (!run.Start("msgmgr_bench"))
        return 1;
    BenchFillContacts(nullptr, kContactGroups, kBenchContacts / kContactGroups);
    // The id temp00000 appears three times and has to agree: as the owner of these records, as row
    // 0 of the temporary sessions, and in the selection further down. The chain stops at the first
    // step that fails.
    if (!Seed(run.ChatDb(), "temp00000@im.bench", 0, kRecords, "needle") ||
        !SeedIndex(emRecentChats, RECENT_CHAT_EMPLOYEE, "temp%05d@im.bench", "Temp %05d", kTempSessions) ||
        !SeedIndex(emChatGroups, CHAT_INDEX_EXITED, "room%05d@conf.bench", "Group %05d", kChatGroups) ||
        !SeedIndex(emChatGroups, CHAT_INDEX_CONF, "conf%05d@conf.bench", "Discussion %05d", kConferenceGroups))
    {
        printf("msgmgr_bench: the records could not be written\n");
        return 1;
    }
    // The client that wrote those records made the library's name file with its
    // first store, long before this selection.
    GetBussinessPtr()->Init(CChatRecord::GetDbFilePath(2).c_str(), 2);
    printf("msgmgr_bench: %d contacts in %d groups, %d temporary sessions, %d chat groups, %d discussion groups, "
           "a chat of %d records\n",
           kBenchContacts, kContactGroups, kTempSessions, kChatGroups, kConferenceGroups, kRecords);

    // The clock starts before Instance, so creating the window is part of the figure.
    double t0 = BenchNowMs();
    CMsgMgrDlg* p = CMsgMgrDlg::Instance();
    if (!p)
    {
        printf("msgmgr_bench: the window did not open\n");
        return 1;
    }
    Draw(p);
    printf("open with the contacts tab filled and drawn: %.1f ms (aim 300)\n", BenchNowMs() - t0);
    Pump();
    printf("groups tab first shown: %.1f ms (aim 200)\n", TimeTab(p, L"IDC_OPT_GROUP"));
    Pump();
    printf("discussion groups tab first shown: %.1f ms (aim 200)\n", TimeTab(p, L"IDC_OPT_CONF_GROUP"));
    Pump();
    printf("temporary sessions tab first shown: %.1f ms (aim 200)\n", TimeTab(p, L"IDC_OPT_TEMP_CHAT"));
    Pump();
    printf("system tab first shown: %.1f ms (aim 200)\n", TimeTab(p, L"IDC_OPT_SYSMSG"));
    Pump();
    // The window opened on this tab, so this is a return to a list already filled, unlike the four
    // before it.
    printf("contacts tab shown again: %.1f ms\n", TimeTab(p, L"IDC_OPT_FRIEND"));
    Pump();

    t0 = BenchNowMs();
    const bool bFound = p->LocateItem(3, L"temp00000@im.bench");
    const double tLocated = BenchNowMs() - t0;
    // A store still counting its records shows the wait tip and is shown again by the window's timer.
    LumoraCore::CControlUI* pPane = p->GetPaintManager().FindControl(L"IDC_RICHEDIT_DISPLAY");
    // Gives up after 30 seconds, and is skipped when the chat was not found. A missing pane counts
    // as not visible and also runs to the limit. The 1 ms sleeps are part of the selection time.
    while (bFound && BenchNowMs() - t0 < 30000 && !(pPane && pPane->IsVisible()))
    {
        Pump();
        Sleep(1);
    }
    Draw(p);
    const double tSelect = BenchNowMs() - t0;
    printf("select the chat of %d records to its page drawn: %.1f ms (%.1f ms of it in the selection), %d records "
           "counted%s (aim 100)\n",
           kRecords, tSelect, tLocated, p->GetSource().GetRecordCount(), bFound && pPane && pPane->IsVisible() ? "" : ", page not shown");
    Pump();

    ::DestroyWindow(p->GetHwnd());
    Pump();
    return 0;
}
