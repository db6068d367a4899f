// A file received in Velmora.exe, driven from outside the program as a user
// receives one: mainpanel-run has made a fresh prefix and started the client
// on the demo world with this driver's IM router; chat_peer.exe is demo2 and
// offers a 3 MB file while no chat is open. The tray's unread box opens the
// chat, the row's Receive is clicked where the shipped layouts put it, and the
// file lands in the user's receive folder with the offered bytes while the
// peer sees the transfer start, progress and complete. What the row shows on
// the way, the in-process suite of the same name checks.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "../../../login/tests/LoginDriver.h"
#include "../../../mainpanel/tests/endtoend/PanelDriver.h"
#include "../../../msgbox/tests/endtoend/AppDriver.h"
#include "VerAdeChatMsg.h"
#include "ZqvSimChat.h"

namespace LD = LoginDriver;
using namespace PanelDriver;
using namespace AppDriver;

namespace {

const size_t kFileBytes = 3 * 1024 * 1024;

// The chat window (layout 1467: 1 of border, a 41-high title and a line over
// the pane, which is 9 in and 12 above the bottom) holds the pane's right
// column (layout 1468: 200 wide, 8 in). Under the 134-high head picture a
// file row hides the peer's details, so the transfer panel starts there; its
// first row (layout 1500) has Receive at 24–64, 66–80.
const int kPaneTop = 1 + 41 + 1;
const int kColumnLeft = 771 - 1 - 200 + 8;
const int kColumnTop = kPaneTop + 8;
const int kPanelTop = kColumnTop + 134;
const POINT kReceive = {kColumnLeft + (24 + 64) / 2, kPanelTop + (66 + 80) / 2};

// A line of the peer's report for the chat module's notification.
bool Reported(const CPeer& peer, unsigned uId)
{
    return ("\n" + peer.Report()).find("\n" + std::to_string(uId) + " ") != std::string::npos;
}

}  // namespace

TEST(FileTransferEndToEnd, TheRowsReceiveSavesTheOfferedBytesInTheReceiveFolder)
{
    TDemo1 demo;
    std::string strWhy;
    ASSERT_TRUE(StartDemo1(&demo, &strWhy)) << strWhy;
    const std::wstring& strWorld = demo.strWorld;
    const DWORD dwPid = demo.dwPid;
    HWND hMain = demo.hMain;

    // Bytes that show a shifted or short copy.
    std::string strBytes(kFileBytes, '\0');
    for (size_t i = 0; i < strBytes.size(); ++i)
        strBytes[i] = static_cast<char>((i * 131 + i / 4099) & 0xFF);
    const std::wstring strOffered = Work() + L"offered.bin";
    ASSERT_TRUE(WriteAll(strOffered, strBytes));
    const std::wstring strReceived = LD::DataDir() + L"Users\\demo1\\ZQCRecv\\offered.bin";
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(strReceived.c_str())) << "a fresh prefix holds no file";

    CPeer peer;
    ASSERT_TRUE(peer.Start(strWorld, "life 300\nloadfin\nready\noffer demo1@im.demo.velmora.com " + Utf8(strOffered) +
                                         "\nawait " + std::to_string(MTC_UI_FILE_SHARE_START_NTF) + "\nwait " +
                                         std::to_string(MTC_UI_FILE_SHARE_COMPLETE_NTF) + "\nsleep 2000\n"));
    ASSERT_TRUE(peer.WaitText("ready\n", kStepMs)) << peer.Report();

    // The offer waits in the tray's box; its row opens the chat with the file's row.
    HWND hBox = HoverUntilBox(hMain, dwPid, kStepMs);
    ASSERT_NE(nullptr, hBox) << "the offer never reached the box" << LD::ShownWindows(dwPid) << "\n" << peer.Report();
    HWND hChat = OpenNewestRow(hBox, dwPid, kStepMs);
    ASSERT_NE(nullptr, hChat) << "the box's row opened no chat" << LD::ShownWindows(dwPid);
    Sleep(1500);  // laid out and painted
    CGrab(hChat).Save(L"filetransfer-app-offer");
    EXPECT_FALSE(Reported(peer, MTC_UI_FILE_SHARE_START_NTF)) << "started before Receive: " << peer.Report();

    // Receive, clicked as the user clicks it.
    SetForegroundWindow(hChat);
    LD::ClickAt(hChat, kReceive.x, kReceive.y, 500);
    EXPECT_TRUE(WaitFor([&] { return ReadAll(strReceived).size() == kFileBytes; }, kStepMs))
        << "no whole file in the receive folder: " << ReadAll(strReceived).size() << " bytes\n" << peer.Report();
    EXPECT_TRUE(ReadAll(strReceived) == strBytes) << "the received copy differs";
    EXPECT_TRUE(WaitFor([&] { return Reported(peer, MTC_UI_FILE_SHARE_COMPLETE_NTF); }, kStepMs)) << peer.Report();
    EXPECT_TRUE(Reported(peer, MTC_UI_FILE_SHARE_START_NTF)) << peer.Report();
    EXPECT_TRUE(Reported(peer, MTC_UI_FILE_SHARE_PROGRESS_NTF)) << peer.Report();
    Sleep(1000);
    CGrab(hChat).Save(L"filetransfer-app-done");

    const std::wstring strOut = Env(L"VELMORA_TEST_OUT");
    if (!strOut.empty())
    {
        CopyFileW(strOffered.c_str(), (strOut + L"\\offered.bin").c_str(), FALSE);
        CopyFileW(strReceived.c_str(), (strOut + L"\\received.bin").c_str(), FALSE);
    }
    ZqvSimChat_StopRouter();
}
