// The file-transfer panel in a real window: its rows and strip buttons, the
// "all" answers against the free space, save-as through a chooser the test
// answers, and the texts of every way a transfer ends.
#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>

#include <functional>
#include <string>
#include <vector>

#include "ButtonUI.h"
#include "HorizontalLayoutUI.h"
#include "IMtcConfig.h"
#include "VerAde.h"
#include "VerticalLayoutUI.h"
#include "filetransfer/FileTransferDlg.h"
#include "filetransfer/tests/FileTransferTestKit.h"
#include "popup/LangText.h"
#include "system/FileHelpers.h"

using namespace LumoraCore;

namespace {

// Answers in place of the system dialogs from its public fields. An empty folder or file stands
// for a dialog the user cancelled, and what the panel offered in the dialog is kept in shownName,
// shownExt and filter for the test to compare.
class CTestChooser : public IFileTransferChooser
{
public:
    bool ChooseFolder(HWND, CStdString& strFolder) override
    {
        ++nFolderAsks;
        if (folder.empty())
            return false;
        strFolder = folder.c_str();
        return true;
    }
    bool ChooseSaveFile(HWND, const CStdString& strName, const CStdString& strExt, const CUIString& strFilter,
                        CStdString& strPath) override
    {
        shownName = strName.GetData();
        shownExt = strExt.GetData();
        // The filter up to its double terminator.
        const wchar_t* p = strFilter;
        // Each piece of the filter is followed by a bar, so the two strings "All Files(*.*)" and
        // "*.*" are recorded as "All Files(*.*)|*.*|". An empty piece is the double terminator and
        // ends the walk.
        filter.clear();
        while (*p)
        {
            filter += std::wstring(p) + L"|";
            p += wcslen(p) + 1;
        }
        // Runs before the answer is given, at the point where a real dialog would still be open
        // and other events could reach the panel.
        if (whileOpen)
            whileOpen();
        if (file.empty())
            return false;
        strPath = file.c_str();
        return true;
    }
    // bSpaceKnown starts false, so a test that does not set it sees a disk whose free space cannot
    // be read.
    bool FreeBytes(const CStdString&, ULONGLONG& ullFree) override
    {
        ullFree = ullSpace;
        return bSpaceKnown;
    }
    std::wstring folder;
    std::wstring file;
    std::wstring shownName, shownExt, filter;
    std::function<void()> whileOpen;
    ULONGLONG ullSpace = 0;
    bool bSpaceKnown = false;
    int nFolderAsks = 0;
};

// Records the panel's messages to its host.
class CHostMessages : public IMessageFilterUI
{
public:
    // The flag for a handled message is left as it came; this filter just records the WPARAM of
    // each hide message.
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool&) override
    {
        if (uMsg == WM_HIDE_FILE_TRANSFER)
            hides.push_back(wParam);
        return 0;
    }
    std::vector<WPARAM> hides;
};

// GetTempPathW returns a path that ends in a backslash, so the name is simply appended.
std::wstring Temp(const std::wstring& name)
{
    wchar_t sz[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, sz);
    return std::wstring(sz) + name;
}

// A file that cannot be opened reads as "<missing>", so a failed comparison shows the reason. At
// most 255 bytes are read, enough for the short texts used here.
std::string ReadAll(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<missing>";
    char buf[256] = {};
    DWORD n = 0;
    ReadFile(h, buf, sizeof(buf) - 1, &n, nullptr);
    CloseHandle(h);
    return std::string(buf, n);
}

void WriteAll(const std::wstring& path, const std::string& text)
{
    // CREATE_ALWAYS empties an existing file, so a second round can reset the text of the first.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
    CloseHandle(h);
}

// Builds the expected text from the same language entry the panel uses, so the tests do not depend
// on the wording of a language.
std::wstring Fmt(const wchar_t* pszKey, const std::wstring& a)
{
    CStdString s;
    s.Format(LangText(pszKey), a.c_str());
    return s.GetData();
}

// Puts a panel built by hand into a real window, with a recorder in place of the chat module and a
// scripted chooser in place of the dialogs. The controls carry the names by which the helpers
// below find them, and clicks travel through the window's paint manager, as notifications.
class FileTransferPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_window.Create(220, 420));
        m_pPanel = new CVerticalLayoutUI;
        m_pPanel->SetName(L"filetransferdlg");
        auto* pList = new CVerticalLayoutUI;
        pList->SetName(L"FileItemContainer");
        m_pPanel->Add(pList);
        auto* pStrip = new CHorizontalLayoutUI;
        pStrip->SetFixedHeight(22);
        m_pPanel->Add(pStrip);
        for (const wchar_t* name : {L"BtnReceiveAll", L"BtnSaveasAll", L"BtnRefuseAll", L"BtnCancelAll"})
        {
            auto* p = new CButtonUI;
            p->SetName(name);
            p->SetFixedWidth(60);
            pStrip->Add(p);
        }
        m_window.m_pm.AttachDialog(m_pPanel);
        m_window.m_pm.AddMessageFilter(&m_host);
        m_window.m_pm.AddNotifier(&m_panel);
        // Both replacements are in place before Init and before a row exists, so no answer of a
        // test goes to the chat module and no system dialog opens.
        SetFileTransferRequests(&m_requests);
        SetFileTransferChooser(&m_chooser);
        m_panel.Init(m_window.m_hWnd, m_pPanel);
        m_panel.SetPeer("demo2@im.demo.velmora.com");
        m_panel.SetPanelVisible(true);
    }
    // The order matters. Rows go while the window and the recorder still exist, since the panel's
    // destructor cancels whatever is still listed. Both replacements are then taken back, because
    // m_requests and m_chooser are declared after m_panel and so are destroyed before it.
    void TearDown() override
    {
        CloseTipsOver(m_window.m_hWnd);
        m_panel.RemoveAllItems();
        m_window.m_pm.RemoveNotifier(&m_panel);
        m_window.m_pm.RemoveMessageFilter(&m_host);
        SetFileTransferChooser(nullptr);
        SetFileTransferRequests(nullptr);
        m_window.Destroy();
        for (const std::wstring& f : m_files)
            DeleteFileW(f.c_str());
        // RemoveDirectoryW takes empty folders alone, so the files go first and the folders in
        // reverse order of creation, inner ones before outer ones.
        for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it)
            RemoveDirectoryW(it->c_str());
    }
    // A folder left by an earlier run is simply reused, as the result of CreateDirectoryW is not
    // looked at. It is listed for removal in either case.
    std::wstring Folder(const std::wstring& name)
    {
        const std::wstring path = Temp(name);
        CreateDirectoryW(path.c_str(), nullptr);
        m_folders.push_back(path);
        return path;
    }
    std::wstring File(const std::wstring& path, const std::string& text)
    {
        WriteAll(path, text);
        m_files.push_back(path);
        return path;
    }
    // The folder the chat module names for received files, there for the test.
    std::wstring ReceiveFolder()
    {
        // The folder is asked for after InitVerAde. It is listed for removal just when this call
        // had to create it, so a receive folder that was there before stays.
        EXPECT_NE(0, InitVerAde());
        const std::wstring f = CFileTransferDlg::ReceiveFolder().GetData();
        if (!IsDirExist(f.c_str()))
        {
            CreateDirectoryW(f.c_str(), nullptr);
            m_folders.push_back(f);
        }
        return f;
    }
    // One letter for each strip button, in the order receive all, save all as, refuse all, cancel
    // all: "YYY-" means the first three show and the last is hidden.
    std::string Strip()
    {
        std::string s;
        for (const wchar_t* name : {L"BtnReceiveAll", L"BtnSaveasAll", L"BtnRefuseAll", L"BtnCancelAll"})
            s += m_pPanel->FindSubControl(name)->IsVisible() ? 'Y' : '-';
        return s;
    }
    // Sends the notification a click would cause, without mouse input. The tests look at the
    // outcome right after the call.
    void Click(CControlUI* p)
    {
        TNotifyUI msg = {};
        msg.sType = L"click";
        msg.pSender = p;
        m_window.m_pm.SendNotify(msg);
    }
    // The row must be listed and built, as neither pointer is checked.
    CControlUI* RowButton(int nId, const wchar_t* name) { return m_panel.FindItem(nId)->GetRow()->FindSubControl(name); }
    std::vector<std::wstring> Tips() { return TipsOver(m_window.m_hWnd); }

    CListTestWindow m_window;
    CVerticalLayoutUI* m_pPanel = nullptr;
    CFileTransferDlg m_panel;
    CHostMessages m_host;
    CRecordingRequests m_requests;
    CTestChooser m_chooser;
    std::vector<std::wstring> m_files;
    std::vector<std::wstring> m_folders;
};

}  // namespace

TEST_F(FileTransferPanel, TheStripShowsTheAllButtonsForTwoOffersAndCancelAllForMixedRows)
{
    // One row has its own buttons and needs no strip. Two open offers bring the three answers for
    // all, and as soon as an outgoing row is among several, cancel all is the one that shows.
    struct Case { std::vector<bool> sends; const char* strip; } cases[] = {
        {{false}, "----"},
        {{true}, "----"},
        {{false, false}, "YYY-"},
        {{false, true}, "---Y"},
        {{true, true, true}, "---Y"},
    };
    for (const auto& c : cases)
    {
        m_panel.RemoveAllItems();
        // Ids start at 1 again for each case, which works because the rows of the case before were
        // removed.
        int nId = 1;
        for (bool bSend : c.sends)
            m_panel.AddItem(nId++, Record(bSend ? "C:\\out\\a.txt" : "in.txt", 10), bSend);
        EXPECT_EQ(c.strip, Strip()) << c.sends.size() << " rows";
    }
    // An answered offer no longer counts as pending.
    m_panel.RemoveAllItems();
    m_panel.AddItem(1, Record("a.txt", 10), false);
    m_panel.AddItem(2, Record("b.txt", 10), false);
    // Refusing leaves the row in the list, so there are still two rows but one open offer, and the
    // strip changes from the three answers to cancel all.
    Click(RowButton(1, L"BtnFileRefuse"));
    EXPECT_EQ("---Y", Strip());
    m_window.SaveShot(L"filetransfer_panel");
}

TEST_F(FileTransferPanel, TheLastRowGoneHidesThePanelButEmptyingItAllSendsNothing)
{
    m_panel.AddItem(1, Record("a.txt", 10), false);
    m_panel.AddItem(2, Record("b.txt", 10), false);
    // With one row left the panel stays and no message may go to the host.
    m_panel.RemoveItem(1);
    EXPECT_TRUE(m_host.hides.empty());
    m_panel.RemoveItem(2);
    ASSERT_EQ(1u, m_host.hides.size());
    // The message carries the address of the panel's own id buffer and not a copy, so the pointers
    // themselves are compared.
    EXPECT_EQ(reinterpret_cast<WPARAM>(m_panel.GetPeerIdBuffer()), m_host.hides[0]);
    EXPECT_STREQ("demo2@im.demo.velmora.com", m_panel.GetPeerIdBuffer());

    m_panel.AddItem(3, Record("c.txt", 10), false);
    // Cleared after the row is added, so a message from RemoveAllItems would be the only one in
    // the list.
    m_host.hides.clear();
    m_panel.RemoveAllItems();
    EXPECT_TRUE(m_host.hides.empty());
    EXPECT_EQ(0, m_panel.GetItemCount());
}

TEST_F(FileTransferPanel, ARefusedCancelEndsTheRowWithTheChatModulesRecord)
{
    // Two rows, so that the test also shows that the neighbour survives.
    m_panel.AddItem(4, Record("d.txt", 10), true);
    m_panel.AddItem(5, Record("e.txt", 10), true);
    m_requests.calls.clear();
    m_panel.OnCancelRefused(4);
    EXPECT_EQ(nullptr, m_panel.FindItem(4));
    EXPECT_NE(nullptr, m_panel.FindItem(5));
    ASSERT_EQ(1u, m_requests.calls.size());
    EXPECT_EQ(4, m_requests.calls[0].nId);
    // The recorder marks the call that drops a transfer's record by "delete" in strPath, and a
    // cancel request by "cancel".
    EXPECT_EQ("delete", m_requests.calls[0].strPath);
}

TEST_F(FileTransferPanel, ReceiveAllStopsWhereTheSpaceEndsAndLeavesAnsweredRows)
{
    const std::wstring strFolder = ReceiveFolder();
    m_chooser.bSpaceKnown = true;
    // Two offers of 60 bytes each. With 100 free the first leaves 40 and the second stops with a
    // tip. With 60 free not even the first is taken, so the space has to exceed the size here.
    // With 121 free the first leaves 61, which is enough for the second.
    struct Case { ULONGLONG free; size_t accepted; bool tip; } cases[] = {{100, 1, true}, {60, 0, true}, {121, 2, false}};
    for (const auto& c : cases)
    {
        m_panel.RemoveAllItems();
        m_requests.calls.clear();
        // Tips of the case before would otherwise be counted again below.
        CloseTipsOver(m_window.m_hWnd);
        m_chooser.ullSpace = c.free;
        m_panel.AddItem(1, Record("a.bin", 60), false);
        m_panel.AddItem(2, Record("b.bin", 60), false);
        m_panel.ReceiveAll();
        // Fatal on purpose: the loop and the checks after it make no sense with a wrong number of
        // answers.
        ASSERT_EQ(c.accepted, m_requests.calls.size()) << c.free;
        for (const TCall& call : m_requests.calls)
        {
            EXPECT_EQ(1, call.nAccept);
            EXPECT_EQ(0, call.nWithPath) << "into the receive folder";
        }
        EXPECT_EQ(c.tip ? 1u : 0u, Tips().size()) << c.free;
        if (c.tip && !Tips().empty())
        {
            // The tip names the drive, which is the first two characters of the receive folder,
            // such as "C:".
            EXPECT_EQ(Fmt(L"STRING_NO_ENOUGH_DISK_SPACE", strFolder.substr(0, 2)), Tips()[0]);
        }
    }

    // A refused row keeps its answer; 2 GiB fails whatever the space.
    m_panel.RemoveAllItems();
    m_requests.calls.clear();
    CloseTipsOver(m_window.m_hWnd);
    // The free space equals the size of row 3 to the byte. Row 2 takes 10 of it and leaves
    // 4,294,967,285, less than the 4,294,967,295 row 3 needs.
    m_chooser.ullSpace = 0xFFFFFFFFull;
    m_panel.AddItem(1, Record("a.bin", 10), false);
    m_panel.AddItem(2, Record("b.bin", 10), false);
    m_panel.AddItem(3, Record("huge.iso", 0xFFFFFFFFu), false);
    m_panel.FindItem(1)->Refuse();
    // The direct Refuse call was recorded too, so it is cleared before ReceiveAll is measured.
    m_requests.calls.clear();
    m_panel.ReceiveAll();
    ASSERT_EQ(1u, m_requests.calls.size());
    EXPECT_EQ(2, m_requests.calls[0].nId);
    EXPECT_EQ(1u, Tips().size()) << "the 4 GiB row does not fit";
}

TEST_F(FileTransferPanel, SaveAllAsKeepsEveryTargetInsideTheChosenFolder)
{
    const std::wstring strFolder = Folder(L"vl-saveall");
    m_chooser.folder = strFolder;
    // The offer tries to climb out of the chosen folder; just its last part may reach the target
    // path. Row 3 is outgoing and must get no answer, which is why two answers are expected for
    // three rows.
    m_panel.AddItem(1, Record("..\\..\\Windows\\evil.txt", 10), false);
    m_panel.AddItem(2, Record("notes.txt", 10), false);
    m_panel.AddItem(3, Record("C:\\mine.txt", 10), true);
    m_panel.SaveAllAs();
    const std::vector<TCall> answers = m_requests.Answers();
    ASSERT_EQ(2u, answers.size());
    EXPECT_EQ(Utf8(strFolder + L"\\evil.txt"), answers[0].strPath);
    EXPECT_EQ(Utf8(strFolder + L"\\notes.txt"), answers[1].strPath);
    // 1 tells the chat module to use the path sent along, unlike the 0 of a receive into the
    // default folder.
    EXPECT_EQ(1, answers[1].nWithPath);

    // No folder chosen: nothing is answered.
    m_panel.RemoveAllItems();
    m_requests.calls.clear();
    // An empty folder makes the chooser report that the user cancelled.
    m_chooser.folder.clear();
    m_panel.AddItem(4, Record("x.txt", 10), false);
    m_panel.SaveAllAs();
    EXPECT_TRUE(m_requests.calls.empty());
}

TEST_F(FileTransferPanel, SaveAsTakesPathsOf256AndRefusesLongerOrEndedRows)
{
    const std::wstring strFolder = Folder(L"vl-saveas");
    m_panel.AddItem(1, Record("report.pdf", 10), false);
    // What is left of 256 after the folder, one backslash and the four characters of ".pdf". For a
    // folder of 40 characters that is 256 - 41 - 4 = 211, and 40 + 1 + 211 + 4 is 256 again. The
    // second case adds one letter.
    const size_t nPad256 = 256 - (strFolder.size() + 1) - 4;
    struct Case { size_t length; bool accepted; } cases[] = {{256, true}, {257, false}};
    for (const auto& c : cases)
    {
        m_requests.calls.clear();
        CloseTipsOver(m_window.m_hWnd);
        m_chooser.file = strFolder + L"\\" + std::wstring(nPad256 + (c.length - 256), L'r') + L".pdf";
        // Guards the arithmetic above, since a path of the wrong length would make the limit look
        // tested when it is not.
        ASSERT_EQ(c.length, m_chooser.file.size());
        m_panel.SaveItemAs(1);
        EXPECT_EQ(c.accepted ? 1u : 0u, m_requests.Answers().size()) << c.length;
        if (!c.accepted)
        {
            EXPECT_EQ(std::vector<std::wstring>{LangText(L"STRING_FILE_SAVE_PATH_TOO_LONG")}, Tips());
        }
    }
    // The dialog was asked in both rounds; these are the values of the last one. An extension
    // brings its own filter entry ahead of the one for all files.
    EXPECT_EQ(L"report.pdf", m_chooser.shownName);
    EXPECT_EQ(L"pdf Files(*.pdf)|*.pdf|All Files(*.*)|*.*|", m_chooser.filter);

    // The peer cancelled while the dialog was open: nothing goes to the chat module.
    m_panel.AddItem(2, Record("README", 10), false);
    m_requests.calls.clear();
    CloseTipsOver(m_window.m_hWnd);
    m_chooser.file = strFolder + L"\\README";
    // Ends the transfer from inside the open dialog. Row 2 is gone when the chooser returns a
    // valid path, so SaveItemAs has to notice that the row it started with no longer exists.
    m_chooser.whileOpen = [&] {
        CStdString s;
        m_panel.OnTransferCancelled(2, false, s);
    };
    m_panel.SaveItemAs(2);
    EXPECT_EQ(L"All Files(*.*)|*.*|", m_chooser.filter) << "no extension: one entry";
    // Answers is asked and not calls, because the cancelled transfer has already recorded the
    // deletion of its record.
    EXPECT_TRUE(m_requests.Answers().empty());
    EXPECT_EQ(std::vector<std::wstring>{LangText(L"STRING_FAIL_TO_SAVE_FILE_FOR_CANCEL")}, Tips());
}

TEST_F(FileTransferPanel, SavingOverAFileReplacesItOnlyWhenTheTransferCompletes)
{
    const std::wstring strFolder = Folder(L"vl-replace");
    const std::wstring strTarget = File(strFolder + L"\\plan.txt", "old");
    // A save over an existing file is received under this second name in the same folder, and the
    // chosen file is replaced at the end.
    const std::wstring strPart = strTarget + L".vlpart";
    // The test writes this file itself further down, so it has to be listed for removal by hand in
    // case a check fails midway.
    m_files.push_back(strPart);
    m_chooser.file = strTarget;
    // The failing round comes first, then the successful one. Id 5 can be used in both because the
    // end of the transfer removes its row.
    for (bool bSucceeds : {false, true})
    {
        WriteAll(strTarget, "old");
        m_requests.calls.clear();
        m_panel.AddItem(5, Record("plan.txt", 3), false);
        m_panel.SaveItemAs(5);
        ASSERT_EQ(1u, m_requests.Answers().size());
        EXPECT_EQ(Utf8(strPart), m_requests.Answers()[0].strPath) << "received beside the file";
        EXPECT_EQ("old", ReadAll(strTarget)) << "the old file stays while the transfer runs";
        WriteAll(strPart, "new");   // as the chat module writes it
        CStdString strText;
        bool bReceive = false;
        if (bSucceeds)
        {
            // The chat module reports the path it wrote, the part file. The panel has to move that
            // onto the chosen file and name the chosen file in the text.
            EXPECT_TRUE(m_panel.OnTransferSucceeded(5, strPart.c_str(), strText, bReceive));
            EXPECT_TRUE(bReceive);
            EXPECT_EQ("new", ReadAll(strTarget));
            EXPECT_EQ(Fmt(L"STRING_RECV_FILE_SUCC", strTarget), strText.GetData()) << "names the chosen file";
        }
        else
        {
            EXPECT_TRUE(m_panel.OnTransferFailed(5, 20101, strText));
            EXPECT_EQ("old", ReadAll(strTarget)) << "a failed transfer loses nothing";
        }
        // The part file may not remain after either end: it became the target or was thrown away.
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(strPart.c_str()));
    }
}

TEST_F(FileTransferPanel, EveryEndOfATransferHasItsText)
{
    // The text depends on three facts: the direction, whether bytes had begun to move, and which
    // side ended it. An offer ended by this side reads as rejected before the start and as stopped
    // after it. The one row with a reason has no key, as the reason takes over the text.
    struct Case
    {
        bool send, started, bySelf;
        const wchar_t* reason;
        const wchar_t* key;
    } cancels[] = {
        {true, true, true, nullptr, L"STRING_STOP_FILE_SEND"},
        {false, true, true, nullptr, L"STRING_STOP_FILE_RECV"},
        {true, false, true, nullptr, L"STRING_CANCEL_FILE_SEND"},
        {false, false, true, nullptr, L"STRING_REJECT_FILE_RECV"},
        {false, false, true, L"Failed to open file", nullptr},
        {true, true, false, nullptr, L"STRING_PEER_STOP_FILE_RECV"},
        {false, true, false, nullptr, L"STRING_PEER_STOP_FILE_SEND"},
        {true, false, false, nullptr, L"STRING_PEER_REJECT_FILE_RECV"},
        {false, false, false, nullptr, L"STRING_PEER_CANCEL_FILE_SEND"},
    };
    int nId = 10;
    for (const auto& c : cancels)
    {
        const std::wstring name = c.send ? L"C:\\out\\a.txt" : L"a.txt";
        // nId only goes up through the whole test, so a row left over from one case could not be
        // mistaken for the next.
        m_panel.AddItem(++nId, Record(Utf8(name).c_str(), 10), c.send);
        if (c.started)
            m_panel.OnTransferStarted(nId);
        if (c.reason)
            m_panel.FindItem(nId)->SetCancelReason(c.reason);
        CStdString strText;
        m_requests.calls.clear();
        EXPECT_TRUE(m_panel.OnTransferCancelled(nId, c.bySelf, strText));
        std::wstring expected;
        if (c.key)
            expected = Fmt(c.key, name);
        else
        {
            CStdString s;
            // The reason comes first and the name second in this text, so Fmt with its single
            // argument does not do.
            s.Format(LangText(L"STRING_CANCEL_FILE_TRASFER_FOR_REASON"), c.reason, name.c_str());
            expected = s.GetData();
        }
        EXPECT_EQ(expected, strText.GetData()) << nId;
        EXPECT_EQ(nullptr, m_panel.FindItem(nId));
        ASSERT_EQ(1u, m_requests.calls.size());
        EXPECT_EQ("delete", m_requests.calls[0].strPath) << "the chat module's record goes with the row";
    }

    // Failures carry the reason; an error without a text names its code.
    const std::wstring strReason = [] {
        CStdString code;
        code.Format(LangText(L"STRING_ERR_CODE"), 987654);
        return Fmt(L"STRING_REASON_WITH_PUNCTUATION", code.GetData());
    }();
    // Kind 1 is a file and kind 0 a folder, and each direction has its own text for both.
    struct Fail { bool send; int kind; const wchar_t* key; } fails[] = {
        {true, 1, L"STRING_FAIL_TO_SEND_FILE"}, {true, 0, L"STRING_FAIL_TO_SEND_FOLDER"},
        {false, 1, L"STRING_FAIL_TO_RECV_FILE"}, {false, 0, L"STRING_FAIL_TO_RECV_FOLDER"}};
    for (const auto& f : fails)
    {
        m_panel.AddItem(++nId, Record("C:\\f", 10, f.kind), f.send);
        CStdString strText;
        EXPECT_TRUE(m_panel.OnTransferFailed(nId, 987654, strText));
        EXPECT_EQ(Fmt(f.key, L"C:\\f") + strReason, strText.GetData());
    }
    CStdString strText;
    // No row is added here: the send failed before one existed, so kind and path come from the
    // record alone.
    m_panel.OnSendFailed(Record("C:\\gone.txt", 1, 1), 987654, strText);
    EXPECT_EQ(Fmt(L"STRING_FAIL_TO_SEND_FILE", L"C:\\gone.txt") + strReason, strText.GetData());
    m_panel.OnSendFailed(Record("C:\\pic.png", 1, 2), 987654, strText);
    EXPECT_EQ(strReason, strText.GetData()) << "another kind has no main text";

    // Successes: an outgoing row names its path, a received one the saved path.
    bool bReceive = true;
    m_panel.AddItem(++nId, Record("C:\\out\\s.txt", 10), true);
    // The saved path is empty for an outgoing row, so the text can come from the row's own path
    // alone.
    EXPECT_TRUE(m_panel.OnTransferSucceeded(nId, L"", strText, bReceive));
    EXPECT_FALSE(bReceive);
    EXPECT_EQ(Fmt(L"STRING_SEND_FILE_SUCC", L"C:\\out\\s.txt"), strText.GetData());
    m_panel.AddItem(++nId, Record("dir", 10, 0), false);
    EXPECT_TRUE(m_panel.OnTransferSucceeded(nId, L"D:\\Recv\\dir", strText, bReceive));
    EXPECT_TRUE(bReceive);
    EXPECT_EQ(Fmt(L"STRING_RECV_FOLDER_SUCC", L"D:\\Recv\\dir"), strText.GetData());

    // Ending a transfer without a row still drops the record and says nothing.
    m_requests.calls.clear();
    EXPECT_FALSE(m_panel.OnTransferFailed(999, 1, strText));
    // strText still holds the text of the last success, so its being empty shows that the call
    // cleared it.
    EXPECT_TRUE(strText.IsEmpty());
    ASSERT_EQ(1u, m_requests.calls.size());
    EXPECT_EQ(999, m_requests.calls[0].nId);
    EXPECT_EQ("delete", m_requests.calls[0].strPath);
    m_panel.OnReceiveFailed(998, 1, strText);
    EXPECT_TRUE(strText.IsEmpty());
}

TEST_F(FileTransferPanel, RowButtonsAnswerForTheirOwnRowAndOnlyWhileThePanelShows)
{
    m_panel.AddItem(1, Record("a.txt", 10), false);
    m_panel.AddItem(2, Record("b.txt", 10), false);
    m_panel.AddItem(3, Record("C:\\c.txt", 10), true);
    // Each click carries just the button that sent it, so the ids below show that the panel found
    // the right row among three.
    Click(RowButton(2, L"BtnFileRefuse"));
    Click(RowButton(3, L"BtnFileCancel"));
    ASSERT_EQ(2u, m_requests.calls.size());
    EXPECT_EQ(2, m_requests.calls[0].nId);
    EXPECT_EQ(0, m_requests.calls[0].nAccept);
    EXPECT_EQ(3, m_requests.calls[1].nId);
    EXPECT_EQ("cancel", m_requests.calls[1].strPath);
    m_panel.SetPanelVisible(false);
    Click(RowButton(1, L"BtnFileRefuse"));
    EXPECT_EQ(2u, m_requests.calls.size()) << "a hidden panel takes no clicks";

    // The destructor cancels what is still listed.
    {
        // The recorder is declared outside the inner block, so it is still alive when the panel's
        // destructor calls it, and it is replaced by the fixture's own before it goes.
        CRecordingRequests requests;
        SetFileTransferRequests(&requests);
        {
            // This panel never gets Init, so the cancel requests cannot depend on a window or on
            // built controls.
            CFileTransferDlg panel;
            panel.AddItem(7, Record("x.txt", 1), false);
            panel.AddItem(8, Record("y.txt", 1), false);
        }
        ASSERT_EQ(2u, requests.calls.size());
        EXPECT_EQ("cancel", requests.calls[0].strPath);
        // The rows are cancelled in the order they were added.
        EXPECT_EQ(8, requests.calls[1].nId);
        SetFileTransferRequests(&m_requests);
    }
}

TEST_F(FileTransferPanel, HasFileMatchesOutgoingPathsExactly)
{
    m_panel.AddItem(1, Record("C:\\Docs\\Plan.txt", 10), true);
    m_panel.AddItem(2, Record("offer.txt", 10), false);
    EXPECT_TRUE(m_panel.HasFile(L"C:\\Docs\\Plan.txt"));
    // The same path in other letter case does not match, although Windows would open the same file
    // for both.
    EXPECT_FALSE(m_panel.HasFile(L"C:\\docs\\plan.txt"));
    EXPECT_FALSE(m_panel.HasFile(L"offer.txt")) << "offers are not this side's files";
}

TEST_F(FileTransferPanel, TheSaveDialogsHookAcceptsAWritableFolder)
{
    // A stand-in for the dialog box: it answers the folder question.
    static std::wstring s_folder;
    struct Box
    {
        static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
        {
            // The real message gives the buffer size in characters in wParam and the buffer in
            // lParam. It returns the length with the terminator, or a negative value on failure,
            // and the box keeps to that.
            if (m == CDM_GETFOLDERPATH)
            {
                if (s_folder.empty())
                    return -1;
                wcsncpy(reinterpret_cast<wchar_t*>(l), s_folder.c_str(), w);
                return static_cast<LRESULT>(s_folder.size() + 1);
            }
            return DefWindowProcW(h, m, w, l);
        }
    };
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &Box::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VelmoraSaveBoxStandIn";
    RegisterClassW(&wc);
    HWND hBox = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                                nullptr);
    // The hook of a save dialog gets a child window of the dialog box as its first argument, so
    // the test needs both, with hBox as the parent that answers the folder question.
    HWND hChild = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 1, 1, hBox, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(hBox && hChild);
    OFNOTIFYW n = {};
    n.hdr.hwndFrom = hBox;
    n.hdr.code = CDN_FILEOK;
    s_folder = Folder(L"vl-hook");
    EXPECT_EQ(0u, CFileTransferDlg::SaveAsHookProc(hChild, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n)));
    s_folder.clear();
    EXPECT_EQ(0u, CFileTransferDlg::SaveAsHookProc(hChild, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n)))
        << "no folder to check: the dialog's own answer stands";
    // A notification other than the OK is none of the hook's business and gets 0.
    n.hdr.code = CDN_SELCHANGE;
    EXPECT_EQ(0u, CFileTransferDlg::SaveAsHookProc(hChild, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n)));

    // A folder that cannot be written: the box owned by the dialog says why,
    // and the OK is refused so the dialog stays open.
    static HWND s_hOwner;
    static std::wstring s_said;
    // Closes the message box that the hook opens. The box runs its own message loop inside the
    // call, so nothing after the call could press its OK; a timer message is delivered by that
    // loop.
    struct Answer
    {
        static BOOL CALLBACK Find(HWND h, LPARAM)
        {
            if (GetWindow(h, GW_OWNER) != s_hOwner || !IsWindowVisible(h))
                return TRUE;
            wchar_t sz[512] = {};
            for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            {
                GetWindowTextW(c, sz, 512);
                // The message is taken to be the longest text among the children, which leaves out
                // the captions of the buttons.
                if (wcslen(sz) > s_said.size())
                    s_said = sz;
            }
            // Posted and not sent, so the box closes from its own loop after the enumeration has
            // returned. FALSE then ends the enumeration.
            PostMessageW(h, WM_COMMAND, IDOK, 0);
            return FALSE;
        }
        static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), Find, 0); }
    };
    s_hOwner = hBox;
    s_said.clear();
    // Two levels below a folder that exists, neither of them created, so no file can be written
    // there.
    s_folder = Folder(L"vl-hook") + L"\\gone\\deeper";
    n.hdr.code = CDN_FILEOK;
    // Reset so that the 1 found afterwards must come from the hook.
    SetWindowLongPtrW(hChild, DWLP_MSGRESULT, 0);
    // Without a window SetTimer ignores the id passed in and returns a new one, which KillTimer
    // needs.
    const UINT_PTR uTimer = SetTimer(nullptr, 0, 200, &Answer::Tick);
    EXPECT_EQ(1u, CFileTransferDlg::SaveAsHookProc(hChild, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n)));
    KillTimer(nullptr, uTimer);
    EXPECT_EQ(1, GetWindowLongPtrW(hChild, DWLP_MSGRESULT)) << "the dialog is told to stay";
    EXPECT_EQ(std::wstring(LangText(L"STRING_HAVE_NO_RIGHT_SAVE_FILE")), s_said);
    s_folder.clear();
    // Destroying the box takes its child along.
    DestroyWindow(hBox);
}
