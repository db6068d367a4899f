// Adding a contact in Velmora.exe, driven from outside the program as a user
// drives it: mainpanel-run has made a fresh prefix and starts the client on
// the demo world this driver writes, with its IM router and without demo1
// and demo2 in each other's rosters. demo1 logs in, opens Add Contact from
// the more tab, types 8002, finds demo2, adds the found row into 研发部 and
// confirms; then removes demo2 again from the row's menu. chat_peer.exe,
// logged in as demo2, reports demo1 in its own ungrouped group and then
// gone, and the contact log holds the request and its answer.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "../../../login/tests/LoginDriver.h"
#include "../../../mainpanel/tests/endtoend/PanelDriver.h"
#include "RosterWorld.h"
#include "ScreenMarks.h"
#include "ZqvSimChat.h"

namespace LD = LoginDriver;
using namespace PanelDriver;
using namespace ScreenMarks;

namespace {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;
const char kPeerHeardAdd[] = "12184 demo1@im.demo.velmora.com 1";

// The more page's first button, under the tabs.
const POINT kMoreAddContact = {12 + 34, kTabTop + 40 + 14 + 39};
// The add-contact dialog (500 x 500): title 50, tabs 40 and a line, then the
// search page 20 in: the keyword box and Find on one row, the results 12 below.
const POINT kKeyword = {150, 91 + 16 + 16};
const POINT kFind = {440, 91 + 16 + 16};
const int kListTop = 91 + 16 + 32 + 12;
// A found row: its name 62 in and 8 below its top, its add button 387 in and 12 below, 30 square.
const int kNameLeft = 21 + 62;
const int kRowAddX = 21 + 347 + 40 + 15;
// The found person's dialog (500 x 500): the group box in its second row.
const POINT kGroupBox = {260, 50 + 110 + 24 + 32 + 16 + 16};
const POINT kOk = {500 - 15 - 99 - 10 - 99 / 2, 500 - 18 - 16};
// A contact's menu: rows of 32 under a 4-pixel inset, Delete the eighth.
const POINT kMenuDelete = {60, 4 + 7 * 32 + 16};
// The removal's question (400 x 250): OK left of Cancel, 15 and 18 from the corner.
const POINT kDelOk = {400 - 1 - 15 - 99 - 10 - 50, 250 - 1 - 18 - 16};
// 研发部's three contact rows of 54 under its header.
const int kThreeRows = 3 * 54 + 4;

std::wstring ContactLogPath()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t szDay[16];
    _snwprintf(szDay, 16, L"%04d-%02d-%02d", now.wYear, now.wMonth, now.wDay);
    return LD::DataDir() + L"log\\" + szDay + L"_contact_log.txt";
}

// The contact log as text, whichever way its writer encodes it.
std::wstring ContactLogText()
{
    const std::string bytes = ReadAll(ContactLogPath());
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], n);
    return text;
}

// The title bar's close button, then "Quit software" and OK: the logs are written out as the program ends.
bool QuitProgram(HWND hMain, DWORD dwPid)
{
    RECT rc = {};
    GetClientRect(hMain, &rc);
    LD::ClickAt(hMain, rc.right - 3 - 14, 4 + 14);
    HWND hQuit = LD::WaitWindow(dwPid, 0, L"CQuitDlg", 10000);
    if (!hQuit)
        return false;
    LD::ClickAt(hQuit, 1 + 40 + 30, 51 + 6 + 28 + 28 + 14);
    LD::ClickAt(hQuit, 400 - 1 - 15 - 99 - 10 - 50, 250 - 1 - 18 - 16, 0);
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, dwPid);
    if (!h)
        return true;
    const bool bEnded = WaitForSingleObject(h, kStepMs) == WAIT_OBJECT_0;
    CloseHandle(h);
    return bEnded;
}

}  // namespace

TEST(AddContactEndToEnd, DemoOneAddsAFoundDemoTwoAndThePeerHearsOfIt)
{
    ASSERT_FALSE(Env(L"MAINPANEL_WORK").empty()) << "run by mainpanel-run";
    const uint16_t wPort = ZqvSimChat_StartRouter();
    ASSERT_NE(0, wPort);
    std::string world = DemoWorldWithRouter(wPort);
    ASSERT_TRUE(RosterWorld::DropDemoPair(world)) << "the demo world names demo1 and demo2 no more";
    const std::wstring strWorld = Work() + L"world.json";
    ASSERT_TRUE(WriteAll(strWorld, world));

    DWORD dwPid = 0;
    ASSERT_TRUE(WaitFor([&] { return (dwPid = LD::ProgramPid()) != 0; }, kStartMs)) << "the program showed no window";
    std::string strWhy;
    HWND hMain = TypeDemo1Login(dwPid, kStepMs, &strWhy);
    ASSERT_NE(nullptr, hMain) << strWhy;
    ASSERT_TRUE(WaitFor([&] { return CurrentTab(CGrab(hMain), PanelLeft(hMain)) == 0; }, kStepMs))
        << "the panel never showed" << LD::ShownWindows(dwPid);

    CPeer peer;
    ASSERT_TRUE(peer.Start(strWorld, "life 400\nready\nwait 12184\nwait 12190\nsleep 300\n"));
    ASSERT_TRUE(peer.WaitText("ready\n", kStepMs)) << peer.Report();

    // The more tab, then Add Contact.
    HWND hDlg = OpenFromMorePage(hMain, dwPid, kMoreAddContact, L"CAddContactDlg");
    ASSERT_NE(nullptr, hDlg) << "the more page opened no add-contact dialog" << LD::ShownWindows(dwPid);
    CGrab(hMain).Save(L"addcontact-more-page");

    // 8002 typed and found: one row, demo2.
    ASSERT_TRUE(LD::TypeAt(hDlg, kKeyword, L"8002")) << "the keyword box took no text";
    LD::ClickAt(hDlg, kFind.x, kFind.y, 500);
    // The first row's name: the first dark text from the list's top, where the row's name stands.
    int nNameTop = -1;
    bool bFound = WaitFor(
        [&] {
            CGrab grab(hDlg);
            for (int y = kListTop; y < kListTop + 120 && nNameTop < 0; ++y)
                for (int x = kNameLeft; x < kNameLeft + 120 && nNameTop < 0; ++x)
                {
                    const DWORD px = grab.At(x, y);
                    if ((px & 0xFF) < 0x80 && ((px >> 8) & 0xFF) < 0x80 && ((px >> 16) & 0xFF) < 0x80)
                        nNameTop = y;
                }
            return nNameTop >= 0;
        },
        kStepMs);
    CGrab(hDlg).Save(L"addcontact-found");
    ASSERT_TRUE(bFound) << "no result row showed";
    const int nRowTop = nNameTop - 10;
    const POINT kFirstRow = {kNameLeft + 150, nRowTop + 27};
    const POINT kRowAdd = {kRowAddX, nRowTop + 27};

    // The row, its add button, and the found person's dialog.
    HWND hAdd = nullptr;
    for (int nTry = 0; nTry < 3 && !hAdd; ++nTry)
    {
        LD::ClickAt(hDlg, kFirstRow.x, kFirstRow.y, 400);
        LD::ClickAt(hDlg, kRowAdd.x, kRowAdd.y, 400);
        hAdd = LD::WaitWindow(dwPid, 0, L"CAddSearchedContactDlg", 8000);
    }
    ASSERT_NE(nullptr, hAdd) << "the row's add button opened nothing" << LD::ShownWindows(dwPid);
    Sleep(500);
    CGrab(hAdd).Save(L"addcontact-searched");

    // 研发部 heads the group box's list (the ungrouped group comes last).
    LD::ClickAt(hAdd, kGroupBox.x, kGroupBox.y, 500);
    HWND hDrop = LD::WaitWindow(dwPid, 0, L"ComboWnd", 10000);
    ASSERT_NE(nullptr, hDrop) << "the group box did not open" << LD::ShownWindows(dwPid);
    CGrab(hDrop).Save(L"addcontact-groups");
    LD::ClickAt(hDrop, 60, 33 / 2, 500);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(hDrop); }, 10000));
    CGrab(hAdd).Save(L"addcontact-group-chosen");
    LD::ClickAt(hAdd, kOk.x, kOk.y, 500);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(hAdd); }, 10000)) << "OK left the dialog open";

    // demo2's own roster now holds demo1; the log has the request and the answer under 研发部.
    EXPECT_TRUE(peer.WaitText(std::string(kPeerHeardAdd) + "\n", kStepMs)) << peer.Report();
    CGrab(hMain).Save(L"addcontact-done");

    // And removed again: the contacts tab (the add began on the more tab, where
    // no click reaches the list), 研发部 (after the recent contacts) opened,
    // demo2's row right-clicked, Delete and OK. The newly added demo2, logged in
    // in the peer's process, shows on line with 林伟 and 赵敏, between them by name.
    ASSERT_TRUE(ShowTab(hMain, 0, kStepMs)) << "the contacts tab did not come back";
    std::vector<TMark> marks;
    ASSERT_TRUE(WaitFor([&] { return (marks = MarksOf(CGrab(hMain), hMain)).size() >= 3; }, kStepMs))
        << "groups:" << Describe(marks);
    const TMark dept = marks[1];
    std::vector<POINT> online;
    const bool bOpen = OpenGroup(
        hMain, 1, marks,
        [&](const CGrab& grab, const std::vector<TMark>& now) {
            online = DotsOf(grab, hMain, dept.bottom + 4, dept.bottom + 4 + kThreeRows, kDotOnline);
            grab.Save(L"removecontact-open");
            return now.size() >= 3 && online.size() == 3 &&
                   DotsOf(grab, hMain, dept.bottom + 4, dept.bottom + 4 + kThreeRows, kDotOffline).empty();
        },
        30000);
    ASSERT_TRUE(bOpen) << "研发部 did not open with demo2 on line in it:" << Describe(marks);
    HWND hDel = nullptr;
    for (int nTry = 0; nTry < 3 && !hDel; ++nTry)
    {
        RightClickAt(hMain, PanelLeft(hMain) + kPanelWidth / 2, online[1].y);
        HWND hMenu = LD::WaitWindow(dwPid, 0, L"CMenuWnd", 10000);
        if (!hMenu)
            continue;
        Sleep(300);
        CGrab(hMenu).Save(L"removecontact-menu");
        LD::ClickAt(hMenu, kMenuDelete.x, kMenuDelete.y, 500);
        hDel = LD::WaitWindow(dwPid, 0, L"CDelContactDlg", 10000);
    }
    ASSERT_NE(nullptr, hDel) << "Delete asked nothing" << LD::ShownWindows(dwPid);
    CGrab(hDel).Save(L"removecontact-ask");
    LD::ClickAt(hDel, kDelOk.x, kDelOk.y, 500);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(hDel); }, 10000)) << "OK left the question open";
    EXPECT_TRUE(peer.WaitText("12190 ", kStepMs)) << peer.Report();
    // 林伟 and 赵敏 stay; demo2's row is gone.
    EXPECT_TRUE(WaitFor(
        [&] {
            CGrab grab(hMain);
            grab.Save(L"removecontact-done");
            return DotsOf(grab, hMain, dept.bottom + 4, dept.bottom + 4 + kThreeRows, kDotOnline).size() == 2 &&
                   DotsOf(grab, hMain, dept.bottom + 4, dept.bottom + 4 + kThreeRows, kDotOffline).empty();
        },
        kStepMs))
        << "demo2's row is still there";
    EXPECT_TRUE(peer.WaitEnd(kStepMs)) << peer.Report();
    ASSERT_TRUE(QuitProgram(hMain, dwPid)) << "the program did not quit" << LD::ShownWindows(dwPid);
    std::wstring log;
    const bool bLogged = WaitFor(
        [&] {
            log = ContactLogText();
            return log.find(L"[CContact::AddContact]发送添加联系人消息ev_ImAddMemberInfoCmd") != std::wstring::npos &&
                   log.find(L"[CContactMsgRecver::OnAddContactSuccess] 添加联系人成功组SN号为：g101下的联系人") !=
                       std::wstring::npos;
        },
        10000);
    EXPECT_TRUE(bLogged) << "the contact log lacks the add request or its answer";
    ZqvSimChat_StopRouter();
}
