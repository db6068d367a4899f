// A conversation's history exported from Velmora.exe, driven from outside the
// program as a user exports one: mainpanel-run has made a fresh prefix and
// started the client on the demo world with this driver's IM router;
// chat_peer.exe is demo2 and sends three messages (Chinese text, a face and a
// line break) while no chat is open. The tray's unread box opens the chat, its
// record button the history, whose export button asks the system's save
// dialog; the name typed there gets the three records in UTF-16 LE with its
// mark. Searching and deleting, the in-process suite of the same name checks.
#include <gtest/gtest.h>

#include <windows.h>

#include <ctime>
#include <string>
#include <vector>

#include "../../../login/tests/LoginDriver.h"
#include "../../../mainpanel/tests/endtoend/PanelDriver.h"
#include "../../../msgbox/tests/endtoend/AppDriver.h"
#include "ZqvSimChat.h"
#include "chatdlg/tests/endtoend/ChatDriver.h"
#include "chatdlg/tests/endtoend/ChatToolBar.h"

namespace LD = LoginDriver;
using namespace PanelDriver;
using namespace AppDriver;

namespace {

const wchar_t kPeerJid[] = L"demo2@im.demo.velmora.com";
const wchar_t kPeerName[] = L"\x6F14\x793A\x4E8C\x53F7";                   // 演示二号
const wchar_t kChinese[] = L"\x4F60\x597D\xFF0C\x804A\x5929\x8BB0\x5F55";  // 你好，聊天记录
const wchar_t kFirstLine[] = L"\x7B2C\x4E00\x884C";                       // 第一行
const wchar_t kSecondLine[] = L"\x7B2C\x4E8C\x884C";                      // 第二行

// The pane's tool bar ends with the record button.
const POINT kRecordButton = ChatToolBar::Centre(ChatToolBar::kRecordLeft);
// The history (layout 1447): the bottom bar of 40, 10 in, starts with the
// 70-wide export button.
const int kExportX = 10 + 35;
const int kExportFromBottom = 20;

std::wstring TimeLine(int64_t t)
{
    const time_t tt = static_cast<time_t>(t);
    wchar_t buf[64] = {};
    wcsftime(buf, 64, L"(%Y-%m-%d %H:%M:%S)\r\n", localtime(&tt));
    return buf;
}

// The system's save dialog the program opened, owned by one of its windows.
HWND SaveDialog(DWORD dwPid)
{
    HWND h = nullptr;
    while ((h = FindWindowExW(nullptr, h, L"#32770", nullptr)) != nullptr)
    {
        DWORD dwOwner = 0;
        GetWindowThreadProcessId(h, &dwOwner);
        if (dwOwner == dwPid && IsWindowVisible(h))
            return h;
    }
    return nullptr;
}

BOOL CALLBACK FindEditChild(HWND h, LPARAM l)
{
    wchar_t szClass[32] = {};
    GetClassNameW(h, szClass, 32);
    if (_wcsicmp(szClass, L"Edit") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(l) = h;
    return FALSE;
}

// The dialog's file-name field: the edit inside its name combo box, or the
// older template's edit.
HWND FileNameEdit(HWND hDlg)
{
    HWND hName = GetDlgItem(hDlg, 0x47c);
    if (!hName)
        return GetDlgItem(hDlg, 0x480);
    HWND hEdit = nullptr;
    EnumChildWindows(hName, FindEditChild, reinterpret_cast<LPARAM>(&hEdit));
    return hEdit ? hEdit : hName;
}

}  // namespace

TEST(ChatHistoryEndToEnd, TheHistorysExportWritesThePeersThreeMessagesWhereTheSaveDialogSays)
{
    TDemo1 demo;
    std::string strWhy;
    ASSERT_TRUE(StartDemo1(&demo, &strWhy)) << strWhy;
    const std::wstring& strWorld = demo.strWorld;
    const DWORD dwPid = demo.dwPid;
    HWND hMain = demo.hMain;

    const std::string to = "demo1@im.demo.velmora.com ";
    CPeer peer;
    ASSERT_TRUE(peer.Start(strWorld, "life 300\nloadfin\nready\nsend " + to + Utf8(kChinese) + "\nsend " + to +
                                         "<\\12>\nsendlines " + to + Utf8(kFirstLine) + "\\r" + Utf8(kSecondLine) +
                                         "\nsleep 3000\n"));
    ASSERT_TRUE(peer.WaitText("ready\n", kStepMs)) << peer.Report();
    std::vector<TChatRecordItem> items;
    ASSERT_TRUE(WaitFor([&] { return (items = ChatDriver::StoredChatRecords(kPeerJid)).size() == 3; }, kStepMs))
        << items.size() << " records stored\n" << peer.Report();

    // The chat from the tray's box, then its history from the record button.
    HWND hBox = HoverUntilBox(hMain, dwPid, kStepMs);
    ASSERT_NE(nullptr, hBox) << "the messages never reached the box" << LD::ShownWindows(dwPid);
    HWND hChat = OpenNewestRow(hBox, dwPid, kStepMs);
    ASSERT_NE(nullptr, hChat) << "the box's row opened no chat" << LD::ShownWindows(dwPid);
    Sleep(1000);
    HWND hHistory = nullptr;
    for (int nTry = 0; nTry < 3 && !hHistory; ++nTry)
    {
        LD::ClickAt(hChat, kRecordButton.x, kRecordButton.y, 300);
        hHistory = LD::WaitWindow(dwPid, 0, L"CLumoraChatRecordDlg", 10000);
    }
    ASSERT_NE(nullptr, hHistory) << "the record button opened no history" << LD::ShownWindows(dwPid);
    Sleep(2000);  // the loader's count, then the first page drawn
    CGrab(hHistory).Save(L"chathistory-app-history");

    // Export, answered in the save dialog with a name typed into it.
    const std::wstring strExport = Work() + L"export.txt";
    RECT rc = {};
    GetClientRect(hHistory, &rc);
    HWND hSave = nullptr;
    for (int nTry = 0; nTry < 3 && !hSave; ++nTry)
    {
        SetForegroundWindow(hHistory);
        LD::ClickAt(hHistory, kExportX, rc.bottom - kExportFromBottom, 300);
        WaitFor([&] { return (hSave = SaveDialog(dwPid)) != nullptr; }, 10000);
    }
    ASSERT_NE(nullptr, hSave) << "export asked for no file" << LD::ShownWindows(dwPid);
    HWND hName = FileNameEdit(hSave);
    ASSERT_NE(nullptr, hName) << "the save dialog has no name field";
    SendMessageW(hName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(strExport.c_str()));
    PostMessageW(hSave, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hSave, IDOK)));
    std::string strGot;
    EXPECT_TRUE(WaitFor([&] { return !(strGot = ReadAll(strExport)).empty(); }, kStepMs))
        << "nothing was exported" << LD::ShownWindows(dwPid);
    EXPECT_FALSE(IsWindow(hSave)) << "the save dialog stayed";

    // The three records with the peer's name and times, lines ended CR LF.
    std::wstring strWant = L"\xFEFF";
    const std::wstring texts[] = {kChinese, L"<\\12>", std::wstring(kFirstLine) + L"\r\n" + kSecondLine};
    for (size_t i = 0; i < 3; ++i)
        strWant += std::wstring(kPeerName) + TimeLine(items[i].nSendTime) + texts[i] + L"\r\n";
    ASSERT_EQ(0u, strGot.size() % 2);
    EXPECT_EQ(Utf8(strWant),
              Utf8(std::wstring(reinterpret_cast<const wchar_t*>(strGot.data()), strGot.size() / 2)));
    CGrab(hHistory).Save(L"chathistory-app-exported");

    const std::wstring strOut = Env(L"VELMORA_TEST_OUT");
    if (!strOut.empty())
        CopyFileW(strExport.c_str(), (strOut + L"\\export.txt").c_str(), FALSE);
    ZqvSimChat_StopRouter();
}
