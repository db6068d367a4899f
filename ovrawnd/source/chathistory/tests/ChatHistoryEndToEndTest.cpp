// A conversation's history end to end on the demo world: this process's real
// main window, receivers and middleware logged in as demo1 through the panel,
// chat_peer.exe as demo2 in a process of its own sending three messages. The
// history opens from the chat's own button; a keyword, the page's deletion
// and the export through the panel's save dialog work on what was stored.
#include <gtest/gtest.h>

#include <windows.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "InProcessClient.h"
#include "MainFrameTestSupport.h"
#include "PeerChatWorld.h"
#include "RichEditUI.h"
#include "VerAdeChatMsg.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatDlg.h"
#include "chathistory/ChatRecordDlg.h"
#include "chathistory/ChatRecordPageModel.h"
#include "chatrecord/P2PChatRecord.h"
#include "mainpanel/ChatRecordExport.h"
#include "popup/MessageBoxDlg.h"
#include "mainpanel/tests/ThreadWindows.h"

using namespace LumoraCore;

namespace {

const DWORD kLoginMs = 60000;
const wchar_t kPeerJid[] = L"demo2@im.demo.velmora.com";
const wchar_t kPeerName[] = L"\x6F14\x793A\x4E8C\x53F7";              // 演示二号
const wchar_t kChinese[] = L"\x4F60\x597D\xFF0C\x804A\x5929\x8BB0\x5F55";   // 你好，聊天记录
const wchar_t kFirstLine[] = L"\x7B2C\x4E00\x884C";                    // 第一行
const wchar_t kSecondLine[] = L"\x7B2C\x4E8C\x884C";                   // 第二行
const wchar_t kKeyword[] = L"\x804A\x5929";                            // 聊天

std::string Utf8(const std::wstring& w)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

std::wstring TimeLine(int64_t t)
{
    const time_t tt = static_cast<time_t>(t);
    wchar_t buf[64] = {};
    wcsftime(buf, 64, L"(%Y-%m-%d %H:%M:%S)\r\n", localtime(&tt));
    return buf;
}

// The save dialog as a user answers it: the path the test chose.
class CChosenFile : public ISaveFileOpener
{
public:
    bool Run(HWND, const wchar_t*, wchar_t* pszFile, DWORD nChars) override
    {
        ++m_nAsked;
        wcsncpy(pszFile, m_strPath.c_str(), nChars - 1);
        pszFile[nChars - 1] = 0;
        return true;
    }
    std::wstring m_strPath;
    int m_nAsked = 0;
};

// The confirmation box the page's deletion asks, answered "OK" once it shows.
void CALLBACK AnswerConfirmation(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    HWND h = ThreadWindow(L"CMessageBoxDlg");
    CMessageBoxDlg* p = h ? dynamic_cast<CMessageBoxDlg*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(h, GWLP_USERDATA)))
                          : nullptr;
    if (p && IsWindowVisible(h))
    {
        KillTimer(nullptr, idEvent);
        p->Close(MSGBOX_RESULT_OK);
    }
}

std::wstring OutputText(CChatRecordDlg* p)
{
    CRichEditUI* pOut = static_cast<CRichEditUI*>(p->GetPaintManager().FindControl(L"output_richedit"));
    return static_cast<const wchar_t*>(pOut->GetTextRange(0, pOut->GetTextLength()));
}

// The chat's records in its file, read as another store of the program reads
// them: once the loader has counted the file.
std::vector<TChatRecordItem> StoredRecords(size_t nWant)
{
    CP2PChatRecord stored(kPeerJid, 1, 0);
    std::vector<TChatRecordItem> items;
    ::PumpUntil([&] {
        stored.Refresh();
        items.clear();
        stored.GetPageRecords(items);
        return items.size() == nWant;
    }, 30000);
    return items;
}

class ChatHistoryEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_world.Start(m_data.Path())); }
    void TearDown() override
    {
        SetSaveFileOpener(m_pOldOpener);
        m_world.Stop();
        CChatDialogContainer::Instance().CloseAllChat();
        m_client.Stop();
    }

    CScratchFolder m_data{L"historyend"};
    CPeerChatWorld m_world;
    CInProcessClient m_client;
    ISaveFileOpener* m_pOldOpener = nullptr;
};

}  // namespace

TEST_F(ChatHistoryEndToEnd, ThePeersMessagesAreSearchedDeletedAndExportedFromTheChatsHistory)
{
    std::string why;
    ASSERT_TRUE(CPeerChatWorld::LogInDemo1(m_client, m_data.Path(), kLoginMs, &why)) << why;
    const std::string to = "demo1@im.demo.velmora.com ";
    ASSERT_TRUE(m_world.StartPeer("send " + to + Utf8(kChinese) + "\nsend " + to + "<\\12>\nsendlines " + to +
                                      Utf8(kFirstLine) + "\\r" + Utf8(kSecondLine) + "\n",
                                  kLoginMs))
        << m_world.Report();

    // The three messages park a pane for demo2, which stores them.
    CChatDialogContainer& container = CChatDialogContainer::Instance();
    ASSERT_TRUE(::PumpUntil([&] {
        CChatDlg* p = container.FindChatDlg(kPeerJid);
        return p && p->GetMessageRanges().size() >= 3;
    }, 30000)) << "the messages were not all shown: " << m_world.Report();
    CChatDlg* pDlg = container.FindChatDlg(kPeerJid);

    // The user opens the chat and its history.
    container.CreateChat(kPeerJid);
    ASSERT_NE(nullptr, container.FindChatDlgWnd(kPeerJid));
    CControlUI* pRecordButton = pDlg->GetRootContainer()->FindSubControl(L"BtnRecord");
    ASSERT_NE(nullptr, pRecordButton);
    pDlg->GetPaintManager()->SendNotify(pRecordButton, L"click", 0, 0, false);
    CChatRecordDlg* pViewer = CChatRecordDlgMgr::Instance().FindDlg(kPeerJid);
    ASSERT_NE(nullptr, pViewer) << "the button opened no history";
    wchar_t szClass[64] = {};
    GetClassNameW(pViewer->GetHWND(), szClass, 64);
    EXPECT_STREQ(L"CLumoraChatRecordDlg", szClass);
    EXPECT_TRUE(IsWindowVisible(pViewer->GetHWND()));
    CControlUI* pOutput = pViewer->GetPaintManager().FindControl(L"output_richedit");
    // The pane's rows wait for the loader's count of the file; the window retries on its own while it counts.
    ASSERT_TRUE(::PumpUntil([&] {
        const int n = pViewer->GetPageModel()->GetRecordCount();
        if (n >= 0 && n != 3)
        {
            pDlg->FlushChatRecord();
            pViewer->GetPageModel()->Reload();
            pViewer->Refresh();
        }
        return pOutput->IsVisible() && pViewer->GetPageModel()->GetRecordCount() == 3;
    }, 30000)) << pViewer->GetPageModel()->GetRecordCount() << " records";
    std::wstring shown = OutputText(pViewer);
    EXPECT_NE(std::wstring::npos, shown.find(kChinese));
    EXPECT_NE(std::wstring::npos, shown.find(std::wstring(kFirstLine) + L"\r" + kSecondLine)) << "the line break";
    EXPECT_EQ(std::wstring::npos, shown.find(L"<\\12>")) << "the face is a picture";
    EXPECT_NE(std::wstring::npos, shown.find(kPeerName));

    // Exported through the panel's save dialog: the three records in UTF-16 with their mark.
    CChosenFile chosen;
    wchar_t szOut[MAX_PATH] = {};
    const DWORD nOut = GetEnvironmentVariableW(L"VELMORA_TEST_OUT", szOut, MAX_PATH);
    chosen.m_strPath = (nOut > 0 && nOut < MAX_PATH ? std::wstring(szOut) + L"\\" : m_data.Path()) + L"export.txt";
    DeleteFileW(chosen.m_strPath.c_str());
    m_pOldOpener = SetSaveFileOpener(&chosen);
    pViewer->GetPaintManager().SendNotify(pViewer->GetPaintManager().FindControl(L"IDC_BTN_EXPORT"), L"click", 0, 0,
                                          false);
    ASSERT_TRUE(::PumpUntil([&] { return GetFileAttributesW(chosen.m_strPath.c_str()) != INVALID_FILE_ATTRIBUTES; },
                          30000))
        << "nothing was exported";
    EXPECT_EQ(1, chosen.m_nAsked);
    std::vector<TChatRecordItem> items = StoredRecords(3);
    ASSERT_EQ(3u, items.size());
    std::wstring want = L"\xFEFF";
    const std::wstring texts[] = {kChinese, L"<\\12>", std::wstring(kFirstLine) + L"\r\n" + kSecondLine};
    for (size_t i = 0; i < 3; ++i)
        want += std::wstring(kPeerName) + TimeLine(items[i].nSendTime) + texts[i] + L"\r\n";
    std::ifstream in(chosen.m_strPath.c_str(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string got = bytes.str();
    ASSERT_EQ(0u, got.size() % 2);
    EXPECT_EQ(want, std::wstring(reinterpret_cast<const wchar_t*>(got.data()), got.size() / 2));

    // A keyword shows only its record, its hit highlighted.
    CControlUI* pSearch = pViewer->GetPaintManager().FindControl(L"IDC_EDIT_SEARCH");
    pSearch->SetText(kKeyword);
    pViewer->GetPaintManager().SendNotify(pSearch, L"return", 0, 0, false);
    ASSERT_TRUE(::PumpUntil([&] {
        return pOutput->IsVisible() && pViewer->GetPageModel()->GetRecordCount() == 1;
    }, 30000)) << pViewer->GetPageModel()->GetRecordCount() << " matches";
    shown = OutputText(pViewer);
    EXPECT_NE(std::wstring::npos, shown.find(kChinese));
    EXPECT_EQ(std::wstring::npos, shown.find(kFirstLine));
    CRichEditUI* pRich = static_cast<CRichEditUI*>(pOutput);
    const long nHit = static_cast<long>(shown.find(kKeyword, shown.find(kChinese)));
    pRich->SetSel(nHit, nHit + 1);
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    pRich->GetSelectionCharFormat(cf);
    EXPECT_EQ(0x80FFFFu, cf.crBackColor) << "the hit is highlighted";

    // Deleting the page removes the matching record from the file, and only it.
    UINT_PTR idTimer = SetTimer(nullptr, 0, 50, AnswerConfirmation);
    pViewer->OnMenuCommand(L"Menu_Clear_Curr_Page");
    KillTimer(nullptr, idTimer);
    items = StoredRecords(2);
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ(std::wstring(L"<\\12>"), items[0].szText);
    EXPECT_EQ(std::wstring(kFirstLine) + L"\r" + kSecondLine, items[1].szText);
}
