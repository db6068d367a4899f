// A file offered by a peer and received through the panel, end to end on the
// demo world: this process's main window, receivers and middleware logged in
// as demo1, and chat_peer.exe as demo2 in a process of its own, both on the IM
// router this test starts. The bytes travel over a connection of their own.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "InProcessClient.h"
#include "MainFrameTestSupport.h"
#include "PeerChatWorld.h"
#include "RichEditUI.h"
#include "VerAdeChatMsg.h"
#include "chat/ChatDlgWnd.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatDlg.h"
#include "filetransfer/FileTransferDlg.h"
#include "filetransfer/tests/FileTransferTestKit.h"
#include "organization/tests/ListTestWindow.h"
#include "popup/LangText.h"
#include "system/FileHelpers.h"

using namespace LumoraCore;

namespace {

const DWORD kLoginMs = 60000;
const wchar_t kPeerJid[] = L"demo2@im.demo.velmora.com";
const size_t kFileBytes = 3 * 1024 * 1024;

std::wstring RowText(CFileTransferItem* p, const wchar_t* pszName)
{
    CControlUI* c = p->GetRow() ? p->GetRow()->FindSubControl(pszName) : nullptr;
    return c ? c->GetText().GetData() : std::wstring();
}

}  // namespace

TEST(FileTransferEndToEnd, AnOfferedFileIsReceivedThroughTheRowWithProgressAndTheSuccessLine)
{
    CScratchFolder data{L"fileend"};
    CPeerChatWorld world;
    CInProcessClient client;
    ASSERT_TRUE(world.Start(data.Path()));
    struct TStop
    {
        CPeerChatWorld& w;
        CInProcessClient& c;
        ~TStop()
        {
            w.Stop();
            CChatDialogContainer::Instance().CloseAllChat();
            c.Stop();
        }
    } stop{world, client};
    std::string why;
    ASSERT_TRUE(CPeerChatWorld::LogInDemo1(client, data.Path(), kLoginMs, &why)) << why;

    // Bytes that show a shifted or short copy.
    std::string bytes(kFileBytes, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 4099) & 0xFF);
    const std::wstring strOffered = data.Path() + L"offered.bin";
    std::ofstream(strOffered.c_str(), std::ios::binary) << bytes;
    const std::wstring strRecvFolder = CFileTransferDlg::ReceiveFolder().GetData();
    // The product's login makes it in the user folder; this process's user
    // folder is the test's own, so the middleware's one is made here, and
    // what was made goes again at the end (each part only when empty).
    struct TMadeFolders
    {
        std::vector<std::wstring> v;
        ~TMadeFolders()
        {
            for (const std::wstring& f : v)
                RemoveDirectoryW(f.c_str());
        }
    } made;
    for (std::wstring f = strRecvFolder; !f.empty() && !IsDirExist(f.c_str());)
    {
        made.v.push_back(f);
        const size_t n = f.find_last_of(L'\\');
        f = n == std::wstring::npos ? std::wstring() : f.substr(0, n);
    }
    for (auto it = made.v.rbegin(); it != made.v.rend(); ++it)
        CreateDirectoryW(it->c_str(), nullptr);
    ASSERT_TRUE(IsDirExist(strRecvFolder.c_str())) << Utf8(strRecvFolder);
    const std::wstring strReceived = strRecvFolder + L"\\offered.bin";
    DeleteFileW(strReceived.c_str());

    // The user takes what time they take to receive it: the peer waits for the
    // transfer's start as long as it lives, and for its end from there.
    ASSERT_TRUE(world.StartPeer("life 300\noffer demo1@im.demo.velmora.com " + Utf8(strOffered) + "\nawait " +
                                    std::to_string(MTC_UI_FILE_SHARE_START_NTF) + "\nwait " +
                                    std::to_string(MTC_UI_FILE_SHARE_COMPLETE_NTF) + "\n",
                                kLoginMs))
        << world.Report();

    // The offer parks a pane with its row; the user opens the chat.
    CChatDialogContainer& container = CChatDialogContainer::Instance();
    ASSERT_TRUE(PumpUntil([&] {
        CChatDlg* p = container.FindChatDlg(kPeerJid);
        return p && p->GetTransferCount() == 1;
    }, 30000)) << "no row for the offer";
    container.CreateChat(kPeerJid);
    CChatDlg* pDlg = container.FindChatDlg(kPeerJid);
    CChatDlgWnd* pWnd = container.FindChatDlgWnd(kPeerJid);
    ASSERT_TRUE(pDlg && pWnd);
    CFileTransferItem* pRow = pDlg->FileTransfer().GetItems()[0];
    EXPECT_EQ(L"offered.bin", RowText(pRow, L"FileName"));
    EXPECT_EQ(L"3.0MB", RowText(pRow, L"TransferredSize"));
    CControlUI* pReceive = pRow->GetRow()->FindSubControl(L"BtnFileReceive");
    ASSERT_TRUE(PumpUntil([&] { return pReceive->IsVisible() && pReceive->GetPos().right > 0; }, 10000));
    CListTestWindow::SaveWindowShot(pWnd->GetHWND(), L"filetransfer_chat_offer");

    // Receive, clicked as the user does.
    const RECT rc = pReceive->GetPos();
    const LPARAM lp = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    SetForegroundWindow(pWnd->GetHWND());
    PostMessageW(pWnd->GetHWND(), WM_MOUSEMOVE, 0, lp);
    PostMessageW(pWnd->GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, lp);
    PostMessageW(pWnd->GetHWND(), WM_LBUTTONUP, 0, lp);

    // The row shows bytes done over the size and a speed while the file comes in.
    std::set<std::wstring> progressTexts;
    bool bSpeed = false;
    const std::wstring strSuccess = [&] {
        CStdString s;
        s.Format(LangText(L"STRING_RECV_FILE_SUCC"), strReceived.c_str());
        return std::wstring(s.GetData());
    }();
    ASSERT_TRUE(PumpUntil([&] {
        if (pDlg->GetTransferCount() == 0)
            return true;
        CFileTransferItem* p = pDlg->FileTransfer().GetItems()[0];
        const std::wstring t = RowText(p, L"TransferredSize");
        if (t.size() > 6 && t.compare(t.size() - 6, 6, L"/3.0MB") == 0 && t != L"0.0B/3.0MB")
        {
            if (progressTexts.empty())
                CListTestWindow::SaveWindowShot(pWnd->GetHWND(), L"filetransfer_chat_progress");
            progressTexts.insert(t);
        }
        const std::wstring speed = RowText(p, L"TransferSpeed");
        CControlUI* pSpeed = p->GetRow()->FindSubControl(L"TransferSpeed");
        bSpeed = bSpeed || (pSpeed->IsVisible() && speed.size() > 2 && speed != L"0.0B/S");
        return false;
    }, 60000)) << "the row never went: " << world.Report();
    EXPECT_FALSE(progressTexts.empty()) << "no progress was shown; the peer: " << world.Report();
    EXPECT_TRUE(bSpeed) << "no speed was shown";

    // The success line names the saved file, whose bytes are the offered ones.
    ASSERT_TRUE(PumpUntil([&] {
        return std::wstring(pDlg->GetDisplay()->GetText().GetData()).find(strSuccess) != std::wstring::npos;
    }, 10000)) << Utf8(pDlg->GetDisplay()->GetText().GetData());
    EXPECT_TRUE(CPeerChatWorld::ReadText(strReceived) == bytes) << "the received copy differs";
    EXPECT_FALSE(pDlg->FileTransfer().IsPanelVisible()) << "the panel goes with its last row";

    // The peer saw the transfer start, progress and complete.
    ASSERT_TRUE(world.WaitReport(std::to_string(MTC_UI_FILE_SHARE_COMPLETE_NTF), 30000, true)) << world.Report();
    EXPECT_TRUE(world.HasLine(std::to_string(MTC_UI_FILE_SHARE_PROGRESS_NTF), true)) << world.Report();
    EXPECT_TRUE(world.HasLine(std::to_string(MTC_UI_FILE_SHARE_START_NTF), true)) << world.Report();

    if (const wchar_t* dir = _wgetenv(L"VELMORA_TEST_OUT"))
    {
        CopyFileW(strOffered.c_str(), (std::wstring(dir) + L"\\offered.bin").c_str(), FALSE);
        CopyFileW(strReceived.c_str(), (std::wstring(dir) + L"\\received.bin").c_str(), FALSE);
    }
    DeleteFileW(strReceived.c_str());
}
