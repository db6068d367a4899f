// Files and folders offered from a chat pane in a real chat window: the
// refusals of each entry point in their order, the open dialog, the folder
// browser, files copied in the shell and drops, with the chat module, the
// dialogs and the tip boxes stood in for.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "RichEditUI.h"
#include "chatdlg/tests/RecordingLinkOpener.h"
#include "VerAdeChatMsg.h"
#include "chat/RichEditUINotify.h"
#include "chat/tests/FaceTestKit.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatdlg/tests/ChatWindowKit.h"
#include "chatdlg/tests/ShellDropKit.h"
#include "conference/ConfModules.h"
#include "conference/tests/ConfTestKit.h"
#include "confdlg/tests/WindowShot.h"
#include "mainframe/MtcSeam.h"
#include "system/AppPaths.h"
#include "system/ImageHelpers.h"
#include "system/TextHelpers.h"

namespace {

// Takes the place of the chat module's sending side: an offer is kept and answered with 0, and
// nothing more happens. No acknowledgement comes back, so an offer made here adds no row to the
// pane's file panel; tests that need rows add them through AddSendRows.
class COfferChat : public CChatStub
{
public:
    int SendFileReq(const TFileTransInfo* p) override
    {
        m_vecOffers.push_back(*p);
        return 0;
    }
    // Turns the UTF-8 paths of the offers back into wide strings in the order they were made, so a
    // test can compare the whole list, order included, with one EXPECT_EQ.
    std::vector<std::wstring> Paths() const
    {
        std::vector<std::wstring> v;
        for (const TFileTransInfo& t : m_vecOffers)
            v.push_back(FromUtf8(t.achFilePath));
        return v;
    }
    std::vector<TFileTransInfo> m_vecOffers;
};

// The receive folder is whatever the test puts in m_strRecv. Empty, the default, means none is
// configured, which sends OpenRecvFolder to its fallback.
class CRecvConfig : public CConfigStub
{
public:
    CUIString GetRecvPath() override { return m_strRecv.c_str(); }
    std::wstring m_strRecv;
};

// Gives the tests a switch for the IM link. It starts connected, so a test that does not care
// about the link gets past that refusal.
class CFilesSeam : public IMtcSeam
{
public:
    bool IsImConnected() override { return m_bIm; }
    bool m_bIm = true;
};

// The hooks are free functions without an object to write to, so what they record and answer lives
// in globals. These outlive a single test, which is why SetUp empties them.
std::vector<std::wstring> g_tips;
void RecordTip(const wchar_t* psz, HWND) { g_tips.push_back(psz ? psz : L""); }

std::vector<std::wstring> g_chosen;
bool g_bChoiceOverflow = false;
int g_nDialogs = 0;
// Answers in place of the open dialog with the test's choice. An empty g_chosen acts as a
// cancelled dialog. An overflow also returns false, but with bOverflow set, so the caller has to
// look at the flag to tell the two apart.
bool AnswerOpenDialog(HWND, const wchar_t* pszFilter, std::vector<std::wstring>& vec, bool& bOverflow)
{
    ++g_nDialogs;
    // The filter is a run of null-terminated strings, a description followed by its pattern.
    // Stepping over the first string and its null lands on the first pattern.
    EXPECT_EQ(std::wstring(L"*.*"), std::wstring(pszFilter + wcslen(pszFilter) + 1)) << "every file may be chosen";
    bOverflow = g_bChoiceOverflow;
    vec = g_chosen;
    return !g_bChoiceOverflow && !g_chosen.empty();
}

std::wstring g_folder;
std::wstring g_folderTitle;
// An empty g_folder acts as a cancelled browser. The title is kept so that a test can check what
// the user was asked.
bool AnswerBrowseFolder(HWND, const wchar_t* pszTitle, std::wstring& strFolder)
{
    g_folderTitle = pszTitle;
    strFolder = g_folder;
    return !g_folder.empty();
}

std::vector<std::pair<std::wstring, std::wstring>> g_shellOpens;
bool RecordShellOpen(const wchar_t* pszFile, const wchar_t* pszParams)
{
    g_shellOpens.push_back({pszFile ? pszFile : L"", pszParams ? pszParams : L""});
    return true;
}

class ChatFiles : public CChatWindowFixture
{
protected:
    void SetUp() override
    {
        CChatWindowFixture::SetUp();
        // A fatal assertion in the base's SetUp returns only from that function, so its outcome
        // has to be asked here before anything is built on it.
        if (HasFatalFailure())
            return;
        SetConfModules(nullptr, nullptr, &m_config, &m_chat);
        // The seam in place before is remembered, and TearDown puts that one back rather than
        // none.
        m_pPrevSeam = SetMtcSeam(&m_seam);
        CChatDlg::SetTipBox(RecordTip);
        CChatDlg::SetOpenFilesDialog(AnswerOpenDialog);
        CChatDlg::SetBrowseFolder(AnswerBrowseFolder);
        CRichEditUINotify::SetShellOpen(RecordShellOpen);
        g_tips.clear();
        g_chosen.clear();
        g_bChoiceOverflow = false;
        g_nDialogs = 0;
        g_folder.clear();
        g_shellOpens.clear();
        wchar_t szTemp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, szTemp);
        // The process id keeps two runs at the same time out of each other's folder. The name ends
        // in a backslash so that file names can be appended directly; where a folder path is
        // wanted, the tests cut that last character off.
        m_strDir = std::wstring(szTemp) + L"chat_files_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(m_strDir.c_str(), nullptr);
    }
    void TearDown() override
    {
        // The held handles do not share deletion, so they must be closed before the folder is
        // removed below, or their files would stay behind.
        for (HANDLE h : m_vecHeld)
            CloseHandle(h);
        // The base's TearDown runs while the modules, the seam and the hooks of this fixture are
        // still set; they are taken away only afterwards.
        CChatWindowFixture::TearDown();
        // The terminal type belongs to the process, not to the fixture. A test that stops at a
        // fatal assertion while it is the satellite type would otherwise pass it on to the next
        // one.
        SetTerminalType(L"ordinaryVL");
        SetConfModules(nullptr, nullptr, nullptr, nullptr);
        SetMtcSeam(m_pPrevSeam);
        CChatDlg::SetTipBox(nullptr);
        CChatDlg::SetOpenFilesDialog(nullptr);
        CChatDlg::SetBrowseFolder(nullptr);
        CRichEditUINotify::SetShellOpen(nullptr);
        SHFILEOPSTRUCTW op = {};
        // SHFileOperation reads pFrom as a list closed by two nulls. The closing backslash becomes
        // the first null and another is pushed behind it: "...chat_files_123\" turns into
        // "...chat_files_123" and two nulls. Without the second, the shell would read on past the
        // string.
        std::wstring from = m_strDir;
        from.back() = L'\0';
        from.push_back(L'\0');
        op.wFunc = FO_DELETE;
        op.pFrom = from.c_str();
        // No confirmation, progress or error window may appear, since nobody is there to answer it
        // and the run would hang.
        op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
        SHFileOperationW(&op);
    }

    // A peer online on its first device, every refusal passed.
    CChatDlg* OpenPeer(const wchar_t* pszJid = L"files@demo.velmora")
    {
        CChatDlg* p = Open(pszJid);
        if (p)
            SetPeerState(p, 3, 3);
        return p;
    }
    // Sends the pane a fresh state for its own peer: dwState is the state of the contact as a
    // whole, dwDevice that of the one terminal at the zero-based index nDevice. The two are
    // separate so that a peer can be online without a device, as with 3 and 0.
    static void SetPeerState(CChatDlg* p, uint32_t dwState, uint32_t dwDevice, int nDevice = 0)
    {
        TContactState t;
        NewContactState(t);
        PutUtf8Field(t.achJid, static_cast<const wchar_t*>(p->GetPeerJid()));
        t.dwState = dwState;
        t.atTerminal[nDevice].dwState = dwDevice;
        p->UpdateOnlineState(t);
    }
    static void SetSatellite(CChatDlg* p, bool bOn)
    {
        // The contact is read, changed in one field and set again, so its other fields keep their
        // values.
        tagTImMemberInfo_Api t = p->GetP2PContact();
        t.tAccount.bEnableSatellite = bOn ? 1 : 0;
        p->SetP2PContact(t);
    }
    CChatDlg* OpenGroup()
    {
        TChatGroupInfo tGroup = {};
        PutUtf8Field(tGroup.achRoomId, L"files-room@conference.demo.velmora");
        PutUtf8Field(tGroup.achName, L"Team");
        tGroup.nRoomType = 1;
        // Creation gives no pane back here, so the pane is looked up by the room id just passed
        // in; the two literals have to stay the same.
        C().CreateMultiChat(&tGroup, 1);
        CChatDlg* p = C().FindChatDlg(L"files-room@conference.demo.velmora");
        if (p)
            p->SetCurrentEdit(p->GetInput());
        return p;
    }
    // Makes or truncates a file below the test's folder and returns its full path. Only the last
    // folder in the name is created: "tree\sub\b.txt" works because "tree\a.txt" was made before
    // it and left "tree" behind. A folder that exists already is no matter.
    std::wstring MakeFile(const std::wstring& name, ULONGLONG ullSize)
    {
        const std::wstring path = m_strDir + name;
        const size_t nSlash = name.find_last_of(L'\\');
        if (nSlash != std::wstring::npos)
            CreateDirectoryW((m_strDir + name.substr(0, nSlash)).c_str(), nullptr);
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, h) << "cannot make " << std::string(name.begin(), name.end());
        LARGE_INTEGER li;
        // The length is set by moving the file pointer and ending the file there, without writing
        // any bytes. That keeps the files of 2 GiB in SizesAndFilesInUse quick to make.
        li.QuadPart = static_cast<LONGLONG>(ullSize);
        SetFilePointerEx(h, li, nullptr, FILE_BEGIN);
        SetEndOfFile(h);
        CloseHandle(h);
        return path;
    }
    // Makes n files named from the prefix and a running number, f0.txt, f1.txt and so on. Ten
    // bytes each keep them clear of the refusal of empty files. A second call with the same prefix
    // truncates and reuses the same files.
    std::vector<std::wstring> MakeFiles(int n, const wchar_t* pszPrefix = L"f")
    {
        std::vector<std::wstring> v;
        for (int i = 0; i < n; ++i)
            v.push_back(MakeFile(pszPrefix + std::to_wstring(i) + L".txt", 10));
        return v;
    }
    // Another program holds the file open for writing.
    void HoldForWriting(const std::wstring& path)
    {
        // The handle shares reading and writing, yet an open that does not itself share writing
        // fails while it exists. It is kept in m_vecHeld and stays open until TearDown.
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        m_vecHeld.push_back(h);
    }
    // Outgoing rows in the file panel, as the chat module's acknowledgements add them.
    static void AddSendRows(CChatDlg* p, int n, const std::wstring& strFirstPath = L"")
    {
        for (int i = 0; i < n; ++i)
        {
            TFileTransInfo t;
            memset(&t, 0, sizeof(t));
            PutUtf8Field(t.achPeerJid, static_cast<const wchar_t*>(p->GetPeerJid()));
            const std::wstring strRow = L"C:\\queued\\row" + std::to_wstring(i) + L".bin";
            PutUtf8Field(t.achFilePath, i == 0 && !strFirstPath.empty() ? strFirstPath : strRow);
            t.nKind = 1;
            t.dwFileSize = 100;
            p->AddFileTransfer(9000 + i, t, true);
        }
    }
    static void Drop(CChatDlg* p, const std::vector<std::wstring>& paths)
    {
        // Sent, not posted: the pane has dealt with the drop when the call returns, so tips and
        // offers can be checked on the next line.
        SendMessageW(p->GetParentHwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeShellDrop(paths)), 0);
    }
    // Expected tips come from the same language table the pane reads, so the comparison does not
    // depend on the wording or the language loaded. The two overloads fill in a count or a path.
    static std::wstring Text(const wchar_t* pszKey) { return static_cast<const wchar_t*>(LangText(pszKey)); }
    static std::wstring Text(const wchar_t* pszKey, int n)
    {
        CUIString s;
        s.Format(LangText(pszKey), n);
        return static_cast<const wchar_t*>(s);
    }
    static std::wstring Text(const wchar_t* pszKey, const std::wstring& strArg)
    {
        CUIString s;
        s.Format(LangText(pszKey), strArg.c_str());
        return static_cast<const wchar_t*>(s);
    }
    // Returns an empty string when no tip was shown, so comparing with an empty string checks that
    // the pane kept quiet.
    std::wstring LastTip() const { return g_tips.empty() ? std::wstring() : g_tips.back(); }

    COfferChat m_chat;
    CRecvConfig m_config;
    CFilesSeam m_seam;
    IMtcSeam* m_pPrevSeam = nullptr;
    std::wstring m_strDir;
    std::vector<HANDLE> m_vecHeld;
};

}  // namespace

// Every fault at once; the entry point tells the first of its order, and once that is mended the next.
TEST_F(ChatFiles, EachEntryPointRefusesInItsOwnOrder)
{
    // The values index both kTips and abFault, so the enum, the tip table and the five flags must
    // keep the same order and number.
    enum
    {
        IM_DOWN,
        OWN_SATELLITE,
        PEER_OFFLINE,
        PEER_SATELLITE,
        NO_DEVICE,
    };
    // A satellite peer and a peer without a device are told with the same text. The entry is
    // repeated so that the index stays equal to the enum value.
    const std::vector<std::wstring> kTips = {
        Text(L"STRING_CANNOT_SEND_FILE_FOR_SERVER_UNAVAILABLE"), Text(L"STRING_CANNOT_SEND_FILE_FOR_MTTYPE_NONSUPPORT"),
        Text(L"STRING_CANNOT_SEND_FILE_FOR_PEER_OFFLINE"), Text(L"STRING_CANNOT_SEND_FILE_FOR_PEER_MTTYPE"),
        Text(L"STRING_CANNOT_SEND_FILE_FOR_PEER_MTTYPE")};
    struct
    {
        const char* pszEntry;
        std::vector<int> order;
    } cases[] = {
        {"send file", {IM_DOWN, OWN_SATELLITE, PEER_OFFLINE, PEER_SATELLITE, NO_DEVICE}},
        {"send folder", {IM_DOWN, OWN_SATELLITE, PEER_OFFLINE, PEER_SATELLITE, NO_DEVICE}},
        // The paste asks the IM link first as well.
        {"paste", {IM_DOWN, PEER_OFFLINE, OWN_SATELLITE, PEER_SATELLITE, NO_DEVICE}},
        {"drop", {IM_DOWN, OWN_SATELLITE, PEER_OFFLINE, PEER_SATELLITE, NO_DEVICE}},
    };
    // This has to stay the only file in the test's folder: "send folder" offers that folder, and
    // its expected size of 5 is the size of this file.
    const std::wstring strFile = MakeFile(L"order.txt", 5);
    for (const auto& c : cases)
    {
        const std::string strEntry = c.pszEntry;
        CChatDlg* p = OpenPeer();
        ASSERT_NE(nullptr, p);
        bool abFault[5] = {true, true, true, true, true};
        g_chosen = {strFile};
        g_folder = m_strDir.substr(0, m_strDir.size() - 1);
        m_chat.m_vecOffers.clear();
        // Runs one step more than there are faults. For "paste", step 0 expects the IM tip and
        // step 1 the offline peer, since the link was mended in between; at step 5 nothing is left
        // to refuse and the offer must go out.
        for (size_t step = 0; step <= c.order.size(); ++step)
        {
            // Link, terminal type, peer state and satellite flag are all set again from abFault in
            // each step, so mending a fault takes no more than clearing its flag.
            m_seam.m_bIm = !abFault[IM_DOWN];
            SetTerminalType(abFault[OWN_SATELLITE] ? L"statelliteVL" : L"ordinaryVL");
            // Offline: state 1 and no device; online without a device: state 3, devices 0.
            // The fifth device counts for the dialogs only, the fourth for every entry point.
            const bool bDialog = strEntry == "send file" || strEntry == "send folder";
            SetPeerState(p, abFault[PEER_OFFLINE] ? 1 : 3, abFault[NO_DEVICE] ? 0 : 3, bDialog ? 4 : 3);
            SetSatellite(p, abFault[PEER_SATELLITE]);
            g_tips.clear();
            g_nDialogs = 0;
            if (strEntry == "send file")
                p->SendFiles();
            else if (strEntry == "send folder")
                p->SendFolder();
            else if (strEntry == "paste")
            {
                // The clipboard is filled anew before each paste, so the step does not lean on
                // what an earlier one left there.
                ASSERT_TRUE(CopyAsShellFiles({strFile}));
                p->PasteToInput();
            }
            else
                Drop(p, {strFile});
            if (step < c.order.size())
            {
                // Exactly one tip, not merely the right one: the first refusal has to end the
                // attempt, though later faults are still present.
                ASSERT_EQ(1u, g_tips.size()) << strEntry << " step " << step;
                EXPECT_EQ(kTips[c.order[step]], g_tips[0]) << strEntry << " step " << step;
                EXPECT_EQ(0, g_nDialogs) << strEntry << ": no dialog after a refusal";
                EXPECT_TRUE(m_chat.m_vecOffers.empty()) << strEntry;
                // Only the fault just told is mended, so the next step must name its successor in
                // c.order.
                abFault[c.order[step]] = false;
            }
            else
            {
                EXPECT_TRUE(g_tips.empty()) << strEntry;
                ASSERT_EQ(1u, m_chat.m_vecOffers.size()) << strEntry << ": offered once nothing refuses";
                const TFileTransInfo& t = m_chat.m_vecOffers[0];
                EXPECT_STREQ("files@demo.velmora", t.achPeerJid);
                // Kind 0 is a folder and kind 1 a file, in the offers as in the rows.
                EXPECT_EQ(strEntry == "send folder" ? 0 : 1, t.nKind) << strEntry;
                EXPECT_EQ(5u, t.dwFileSize) << strEntry << ": the folder holds the one file";
                EXPECT_EQ(0, t.bSkip);
                EXPECT_EQ(0u, t.dwReserved);
            }
        }
        // The next entry point opens the same peer again, so the pane is closed and its window
        // messages are let through first.
        C().CloseAllChat();
        PumpWindows(20);
    }
}

TEST_F(ChatFiles, GroupPanesOfferNoFiles)
{
    CChatDlg* p = OpenGroup();
    ASSERT_NE(nullptr, p);
    const std::wstring strText = MakeFile(L"notes.txt", 8);
    std::vector<std::wstring> pics;
    for (int i = 0; i < 4; ++i)
    {
        pics.push_back(m_strDir + L"pic" + std::to_wstring(i) + L".png");
        ASSERT_TRUE(WriteFacePicture(pics.back(), 20, 20, RGB(200, 0, 0)));
    }
    Drop(p, {strText});
    EXPECT_EQ(Text(L"STRING_CANNOT_SEND_FILE_FOR_MULTICHAT"), LastTip()) << "one text file";
    // Four pictures meet the picture limit of 3 and get its tip, not the one about files in a
    // group chat, so the drop is sorted into pictures and files before it is refused.
    Drop(p, pics);
    EXPECT_EQ(Text(L"STRING_PIC_SEND_COUNT_LIMIT", 3), LastTip()) << "four pictures";
    ASSERT_TRUE(CopyAsShellFiles({strText}));
    p->PasteToInput();
    EXPECT_EQ(Text(L"STRING_CANNOT_SEND_FILE_FOR_MULTICHAT"), LastTip()) << "pasted files";
    // Two drops and one paste, one tip each; this catches a second tip that LastTip alone would
    // hide.
    EXPECT_EQ(3u, g_tips.size());
    EXPECT_TRUE(m_chat.m_vecOffers.empty());
    EXPECT_FALSE(p->GetRootContainer()->FindSubControl(L"BtnSendFile")->IsVisible());
}

TEST_F(ChatFiles, TheOpenDialogsChoiceIsCountedQueuedAndStoppedByADuplicate)
{
    CChatDlg* p = OpenPeer();
    ASSERT_NE(nullptr, p);
    // 51 chosen: none offered.
    g_chosen = MakeFiles(51);
    p->SendFiles();
    EXPECT_TRUE(m_chat.m_vecOffers.empty());
    EXPECT_EQ(std::vector<std::wstring>{Text(L"STRING_SELED_FILE_EXCEED_COUNT_LIMIT", 50)}, g_tips);
    // The dialog's buffer overflowed: the same tip.
    g_tips.clear();
    // g_chosen still holds 51 files, but the dialog now returns false with the overflow flag. The
    // pane must show the tip here, although a plain false means a cancelled dialog.
    g_bChoiceOverflow = true;
    p->SendFiles();
    EXPECT_EQ(std::vector<std::wstring>{Text(L"STRING_SELED_FILE_EXCEED_COUNT_LIMIT", 50)}, g_tips);
    g_bChoiceOverflow = false;
    // 50 beside 3 rows: 47, then the queue is full.
    g_tips.clear();
    // Fifty is exactly the most a choice may hold, so the choice itself passes and the queue
    // decides: 3 rows and 47 offers make 50. The 48th file brings the tip once and ends the walk.
    g_chosen.resize(50);
    AddSendRows(p, 3);
    p->SendFiles();
    ASSERT_EQ(47u, m_chat.m_vecOffers.size());
    EXPECT_EQ(std::vector<std::wstring>(g_chosen.begin(), g_chosen.begin() + 47), m_chat.Paths());
    EXPECT_EQ(std::vector<std::wstring>{Text(L"STRING_CANNOT_SEND_FILE_FOR_COUNT_LIMIT", 50)}, g_tips);

    // A path already sending stops the rest of the choice.
    C().CloseAllChat();
    // A new pane starts without the three rows, so that the queue limit stays out of the duplicate
    // check.
    p = OpenPeer();
    ASSERT_NE(nullptr, p);
    m_chat.m_vecOffers.clear();
    g_tips.clear();
    // The third of five files is sending already. Files 0 and 1 go out, file 2 brings the tip, and
    // files 3 and 4 are not reached although nothing is wrong with them.
    AddSendRows(p, 1, g_chosen[2]);
    g_chosen.resize(5);
    p->SendFiles();
    EXPECT_EQ(std::vector<std::wstring>(g_chosen.begin(), g_chosen.begin() + 2), m_chat.Paths());
    EXPECT_EQ(std::vector<std::wstring>{Text(L"STRING_FILE_EXSITS_IN_LIST", g_chosen[2])}, g_tips);
}

TEST_F(ChatFiles, SizesAndFilesInUse)
{
    CChatDlg* p = OpenPeer();
    ASSERT_NE(nullptr, p);
    // The limit is inclusive: 2,147,483,648 bytes pass and one byte more is refused.
    const std::wstring strTwoGiB = MakeFile(L"exact.bin", 2147483648ull);
    const std::wstring strMore = MakeFile(L"more.bin", 2147483649ull);
    const std::wstring strEmpty = MakeFile(L"empty.txt", 0);
    const std::wstring strBusy = MakeFile(L"busy.txt", 30);
    HoldForWriting(strBusy);
    // Unlike a duplicate, a file that is too big, empty or in use is told and skipped, and the
    // walk goes on. One choice therefore yields three tips, in the order of the files.
    g_chosen = {strTwoGiB, strMore, strEmpty, strBusy};
    p->SendFiles();
    ASSERT_EQ(1u, m_chat.m_vecOffers.size()) << "exactly 2 GiB is offered";
    EXPECT_EQ(strTwoGiB, m_chat.Paths()[0]);
    // This size does not fit a signed 32-bit number, where it would come out negative; the field
    // has to carry it unsigned.
    EXPECT_EQ(0x80000000u, m_chat.m_vecOffers[0].dwFileSize);
    CUIString strOver;
    strOver.Format(LangText(L"STRING_SELED_FILE_EXCEED_SIZE_LIMIT"), strMore.c_str(), L"2GB");
    const std::vector<std::wstring> expected = {static_cast<const wchar_t*>(strOver),
                                                Text(L"STRING_SELED_FILE_EMPTY", strEmpty),
                                                Text(L"STRING_SELED_FILE_USED", strBusy)};
    EXPECT_EQ(expected, g_tips);
    EXPECT_NE(std::wstring::npos, g_tips[0].find(L"2GB"));

    // Any other kind fails without a word.
    g_tips.clear();
    // Starts at 7 so that the zero checked below must have been written by the call, even though
    // it fails.
    ULONGLONG ullSize = 7;
    EXPECT_FALSE(p->CheckSendSize(strBusy.c_str(), 2, ullSize));
    EXPECT_EQ(0u, ullSize);
    EXPECT_FALSE(p->CheckFileUsed(strBusy.c_str(), -1));
    EXPECT_TRUE(g_tips.empty());
}

TEST_F(ChatFiles, AFolderIsOfferedWholeUnlessItIsARootEmptyOrHoldsAFileInUse)
{
    CChatDlg* p = OpenPeer();
    ASSERT_NE(nullptr, p);
    // The order matters: this call creates "tree", which the next one needs to be able to create
    // "tree\sub". The two sizes, 100 and 23, add up to the 123 expected for the folder.
    MakeFile(L"tree\\a.txt", 100);
    MakeFile(L"tree\\sub\\b.txt", 23);
    const std::wstring strTree = m_strDir + L"tree";
    CreateDirectoryW((m_strDir + L"hollow").c_str(), nullptr);
    MakeFile(L"held\\open.txt", 4);
    HoldForWriting(m_strDir + L"held\\open.txt");
    // The folder that is accepted must stay last, since the checks after the loop look at the
    // offer it left behind. The third entry's tip is filled in below by its index.
    struct
    {
        std::wstring strFolder;
        std::wstring strTip;
    } cases[] = {
        {L"C:\\", Text(L"STRING_CANNOT_SEL_ROOT_DIR")},
        {m_strDir + L"hollow", Text(L"STRING_SELED_FOLDER_EMPTY", m_strDir + L"hollow")},
        {m_strDir + L"held", L""},
        {strTree, L""},
    };
    CUIString strHeld;
    // This tip names the file as well as the folder, two arguments, which the Text helpers do not
    // take.
    strHeld.Format(LangText(L"STRING_SELED_FOLDER_USED"), L"open.txt", (m_strDir + L"held").c_str());
    cases[2].strTip = static_cast<const wchar_t*>(strHeld);
    for (const auto& c : cases)
    {
        g_folder = c.strFolder;
        g_tips.clear();
        m_chat.m_vecOffers.clear();
        p->SendFolder();
        EXPECT_EQ(Text(L"STRING_SEL_FOLDER_TO_SEND"), g_folderTitle);
        EXPECT_EQ(c.strTip, LastTip()) << std::string(c.strFolder.begin(), c.strFolder.end());
        // A case without a tip must give one offer and a case with a tip none, so no refusal can
        // go by in silence.
        EXPECT_EQ(c.strTip.empty() ? 1u : 0u, m_chat.m_vecOffers.size());
    }
    ASSERT_EQ(1u, m_chat.m_vecOffers.size());
    EXPECT_EQ(0, m_chat.m_vecOffers[0].nKind);
    EXPECT_EQ(123u, m_chat.m_vecOffers[0].dwFileSize) << "the sizes below the folder";

    // The folder is sending already.
    AddSendRows(p, 1, strTree);
    g_tips.clear();
    m_chat.m_vecOffers.clear();
    p->SendFolder();
    EXPECT_TRUE(m_chat.m_vecOffers.empty());
    EXPECT_EQ(Text(L"STRING_FILE_EXSITS_IN_LIST", strTree), LastTip());
}

TEST_F(ChatFiles, DropsChooseBetweenPicturesAndFiles)
{
    CChatDlg* p = OpenPeer();
    ASSERT_NE(nullptr, p);
    std::vector<std::wstring> pics;
    for (int i = 0; i < 4; ++i)
    {
        pics.push_back(m_strDir + L"drop" + std::to_wstring(i) + L".png");
        ASSERT_TRUE(WriteFacePicture(pics.back(), 20, 20, RGB(0, 200, 0)));
    }
    // Two pictures: the send-as menu, nothing offered yet; its file row offers them.
    Drop(p, {pics[0], pics[1]});
    // The drop is put off until the menu is answered: the paths wait in the pane's dropped list,
    // and the menu's command offers them and empties it.
    EXPECT_TRUE(m_chat.m_vecOffers.empty());
    EXPECT_EQ(2u, p->GetDroppedPaths().size());
    EXPECT_TRUE(p->IsDropAllPictures());
    EXPECT_TRUE(p->OnMenuCommand(L"SendPicByFile"));
    EXPECT_EQ(std::vector<std::wstring>({pics[0], pics[1]}), m_chat.Paths());
    EXPECT_TRUE(p->GetDroppedPaths().empty()) << "the menu's command empties the list";
    CloseChatTipBoxes();

    // Four pictures go as files at once.
    C().CloseAllChat();
    p = OpenPeer();
    m_chat.m_vecOffers.clear();
    // One drop of four pictures is offered straight away, without the menu that two of them bring
    // up.
    Drop(p, pics);
    EXPECT_EQ(pics, m_chat.Paths());
    EXPECT_TRUE(g_tips.empty());

    // Fifty-one paths: none.
    C().CloseAllChat();
    p = OpenPeer();
    m_chat.m_vecOffers.clear();
    Drop(p, MakeFiles(51));
    EXPECT_TRUE(m_chat.m_vecOffers.empty());
    EXPECT_EQ(Text(L"STRING_SELED_FILE_EXCEED_COUNT_LIMIT", 50), LastTip());

    // Ten beside 45 rows: five, then the queue tip, though none was acknowledged yet.
    g_tips.clear();
    // Forty-five rows and five offers fill the queue of 50. As the chat module here acknowledges
    // nothing, the rows stay at 45, so the pane has to count the offers of the running drop
    // itself; going by the rows alone would let all ten through.
    AddSendRows(p, 45);
    const std::vector<std::wstring> ten = MakeFiles(10, L"ten");
    Drop(p, ten);
    EXPECT_EQ(std::vector<std::wstring>(ten.begin(), ten.begin() + 5), m_chat.Paths());
    EXPECT_EQ(std::vector<std::wstring>{Text(L"STRING_CANNOT_SEND_FILE_FOR_COUNT_LIMIT", 50)}, g_tips);
}

TEST_F(ChatFiles, DuplicatesInADropAreSummedUpAndALonePathIsNamed)
{
    CChatDlg* p = OpenPeer();
    ASSERT_NE(nullptr, p);
    const std::vector<std::wstring> files = MakeFiles(4);
    MakeFile(L"dir\\x.txt", 3);
    const std::wstring strDir = m_strDir + L"dir";
    // Sets up three things already sending: files[0] here, files[1] and the folder below. Their
    // ids, 9101 and 9102, keep clear of the ids AddSendRows hands out from 9000.
    AddSendRows(p, 1, files[0]);
    TFileTransInfo t;
    memset(&t, 0, sizeof(t));
    PutUtf8Field(t.achFilePath, files[1]);
    t.nKind = 1;
    p->AddFileTransfer(9101, t, true);
    PutUtf8Field(t.achFilePath, strDir);
    // The kind of this row has to be right, because the tip counts files and folders separately.
    t.nKind = 0;
    p->AddFileTransfer(9102, t, true);
    // Six paths in one drop: two files and a folder are sending already, one path does not exist,
    // and two files remain. A drop goes on past duplicates and sums them up in a single tip at the
    // end; the missing path gets no tip at all.
    Drop(p, {files[0], files[1], strDir, files[2], m_strDir + L"gone.txt", files[3]});
    EXPECT_EQ(std::vector<std::wstring>({files[2], files[3]}), m_chat.Paths())
        << "duplicates and a missing path skipped";
    CUIString strBoth;
    strBoth.Format(LangText(L"STRING_FOLDER_AND_FILE_EXSITS_IN_LIST_COUNT"), 2, 1);
    EXPECT_EQ(std::vector<std::wstring>{static_cast<const wchar_t*>(strBoth)}, g_tips);
    EXPECT_NE(std::wstring::npos, g_tips[0].find(L"2")) << "files, then folders";

    g_tips.clear();
    Drop(p, {files[0], files[1]});
    EXPECT_EQ(std::vector<std::wstring>{Text(L"STRING_FILE_EXSITS_IN_LIST_COUNT", 2)}, g_tips);
    g_tips.clear();
    Drop(p, {strDir});
    EXPECT_EQ(std::vector<std::wstring>{Text(L"STRING_FOLDER_EXSITS_IN_LIST", strDir)}, g_tips);
    // Still the two offers of the first drop; neither of the later ones added any.
    EXPECT_EQ(2u, m_chat.m_vecOffers.size());

    // A paste only skips a duplicate, naming it, and offers the rest.
    g_tips.clear();
    // files[2] was offered by the drop above but never became a row, so it is no duplicate and is
    // offered a second time, as the third entry of the list.
    ASSERT_TRUE(CopyAsShellFiles({files[0], strDir, files[2]}));
    p->PasteToInput();
    const std::vector<std::wstring> expected = {Text(L"STRING_FILE_EXSITS_IN_LIST", files[0]),
                                                Text(L"STRING_FOLDER_EXSITS_IN_LIST", strDir)};
    EXPECT_EQ(expected, g_tips);
    ASSERT_EQ(3u, m_chat.m_vecOffers.size());
    EXPECT_EQ(files[2], m_chat.Paths()[2]);
}

TEST_F(ChatFiles, DroppedAndPastedPathsAreTakenWholeAndTooLongOnesRefused)
{
    CChatDlg* p = OpenPeer();
    ASSERT_NE(nullptr, p);
    // 300 characters: past MAX_PATH, still whole in the kept list.
    const std::wstring strLong = L"C:\\" + std::wstring(290, L'a') + L"\\b.txt";
    const std::vector<std::wstring> files = MakeFiles(3);
    Drop(p, {files[0], strLong, files[1], files[2]});
    ASSERT_EQ(4u, p->GetDroppedPaths().size());
    EXPECT_EQ(strLong, p->GetDroppedPaths()[1]);
    EXPECT_EQ(files, m_chat.Paths()) << "a path that is not there is skipped";

    // A path needing 1,024 UTF-8 bytes stops the walk; 1,023 are taken.
    m_chat.m_vecOffers.clear();
    g_tips.clear();
    // Three characters and 1,020 more are 1,023 bytes in UTF-8, or 1,024 with the closing null.
    // The path with 1,019 below comes to 1,023 with its null and passes.
    const std::wstring strTooLong = L"C:\\" + std::wstring(1020, L'z');
    // The good file stands behind the long path on purpose: that it is not offered shows the walk
    // stops instead of skipping.
    Drop(p, {strTooLong, files[0]});
    EXPECT_TRUE(m_chat.m_vecOffers.empty());
    EXPECT_EQ(std::vector<std::wstring>{Text(L"STRING_FILE_NAME_TOO_LONG")}, g_tips);
    g_tips.clear();
    // The shorter path gets past the length check and is then told as empty, since there is no
    // such file. That tip is the proof that its length was accepted.
    g_chosen = {L"C:\\" + std::wstring(1019, L'z'), strTooLong};
    p->SendFiles();
    const std::vector<std::wstring> expected = {Text(L"STRING_SELED_FILE_EMPTY", g_chosen[0]),
                                                Text(L"STRING_FILE_NAME_TOO_LONG")};
    EXPECT_EQ(expected, g_tips);
}

TEST_F(ChatFiles, PastingShellFilesFollowsTheChecksAndTheCountLimit)
{
    CChatDlg* p = OpenPeer();
    ASSERT_NE(nullptr, p);
    const std::vector<std::wstring> files = MakeFiles(51);
    // With the link down the offer would only fail: refused.
    m_seam.m_bIm = false;
    ASSERT_TRUE(CopyAsShellFiles({files[0]}));
    p->PasteToInput();
    EXPECT_EQ(Text(L"STRING_CANNOT_SEND_FILE_FOR_SERVER_UNAVAILABLE"), LastTip());
    EXPECT_TRUE(m_chat.m_vecOffers.empty());
    m_seam.m_bIm = true;
    // State 0 counts as offline too, beside the state 1 used in the refusal order. The clipboard
    // is not filled again here: a refused paste leaves the copied files on it.
    SetPeerState(p, 0, 0);
    g_tips.clear();
    p->PasteToInput();
    EXPECT_EQ(std::vector<std::wstring>{Text(L"STRING_CANNOT_SEND_FILE_FOR_PEER_OFFLINE")}, g_tips);
    EXPECT_TRUE(m_chat.m_vecOffers.empty());
    SetPeerState(p, 3, 3);
    g_tips.clear();
    ASSERT_TRUE(CopyAsShellFiles(files));
    p->PasteToInput();
    EXPECT_EQ(std::vector<std::wstring>{Text(L"STRING_SELED_FILE_EXCEED_COUNT_LIMIT", 50)}, g_tips);
    EXPECT_TRUE(m_chat.m_vecOffers.empty());
    // The clipboard is free again after every path out.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // OpenClipboard fails while another window has the clipboard open, which is what the check
    // above relies on. It must be closed again, or the next copy could not open it.
    CloseClipboard();
    // A folder goes as a folder; the input gets no text.
    MakeFile(L"pasted\\in.txt", 9);
    // One paste mixes a file and a folder, and the kind is settled for each path: 1 for the first
    // offer, 0 for the second.
    ASSERT_TRUE(CopyAsShellFiles({files[0], m_strDir + L"pasted"}));
    p->PasteToInput();
    ASSERT_EQ(2u, m_chat.m_vecOffers.size());
    EXPECT_EQ(1, m_chat.m_vecOffers[0].nKind);
    EXPECT_EQ(0, m_chat.m_vecOffers[1].nKind);
    EXPECT_EQ(0, p->GetInput()->GetTextLength());
}

TEST_F(ChatFiles, SizeTexts)
{
    // Sizes are cut down to whole units, not rounded: 1,536 and 2,047 bytes both read 1KB. TB is
    // the largest unit, so 5,000 of them stay 5000TB.
    struct
    {
        ULONGLONG ull;
        const wchar_t* psz;
    } cases[] = {
        {0, L"0B"},          {1023, L"1023B"},          {1024, L"1KB"},
        {2047, L"1KB"},      {1536, L"1KB"},            {5ull << 20, L"5MB"},
        {2147483648ull, L"2GB"}, {3ull << 40, L"3TB"},  {5000ull << 40, L"5000TB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(c.psz), std::wstring(static_cast<const wchar_t*>(CChatDlg::FormatFileSize(c.ull))));
}

TEST_F(ChatFiles, ButtonMenuAndMessagesReachTheirHandlers)
{
    CChatDlg* p = OpenPeer();
    ASSERT_NE(nullptr, p);
    const std::vector<std::wstring> files = MakeFiles(2);
    g_chosen = {files[0]};
    // The button's click, as the host's paint manager passes it on.
    LumoraCore::TNotifyUI msg;
    msg.sType = L"click";
    msg.pSender = p->GetRootContainer()->FindSubControl(L"BtnSendFile");
    msg.pOrigSender = msg.pSender;
    msg.dwTimestamp = 0;
    msg.ptMouse = POINT{};
    msg.wParam = msg.lParam = 0;
    ASSERT_NE(nullptr, msg.pSender);
    EXPECT_TRUE(p->Notify(msg));
    EXPECT_EQ(1, g_nDialogs);
    // Each way in gets a different path, so the list compared below shows that the button, the
    // file row and the folder row each reached their own handler, and in which order.
    g_chosen = {files[1]};
    EXPECT_TRUE(p->OnMenuCommand(L"MenuSendFile"));
    g_folder = m_strDir.substr(0, m_strDir.size() - 1);
    EXPECT_TRUE(p->OnMenuCommand(L"MenuSendFolder"));
    EXPECT_EQ(std::vector<std::wstring>({files[0], files[1], g_folder}), m_chat.Paths());

    // The receive folder: the configured one, else the account's ZQCRecv.
    m_config.m_strRecv = L"D:\\Recv here";
    EXPECT_TRUE(p->OnMenuCommand(L"MenuOpenRecvFolder"));
    m_config.m_strRecv.clear();
    p->OpenRecvFolder();
    ASSERT_EQ(2u, g_shellOpens.size());
    EXPECT_EQ(L"explorer.exe", g_shellOpens[0].first);
    // The folder is passed in quotes; without them the blank in the name would split the path for
    // Explorer.
    EXPECT_EQ(L"\"D:\\Recv here\"", g_shellOpens[0].second);
    EXPECT_EQ(L"\"" + std::wstring(static_cast<const wchar_t*>(GetUserDir())) + L"ZQCRecv\"", g_shellOpens[1].second);

    // A double click on a picture in the input opens it for viewing.
    PumpWindows(100);
    KeepWindowShot(p->GetParentHwnd(), L"chatpane-files");
    g_shellOpens.clear();
    const std::wstring strPic = m_strDir + L"view.png";
    ASSERT_TRUE(WriteFacePicture(strPic, 40, 40, RGB(10, 20, 200)));
    PumpWindows(200);
    ASSERT_TRUE(p->GetInput()->InsertPic(strPic.c_str(), 600, 1, true));
    PumpWindows(100);
    // SetCursorPos moves the real pointer of the desktop, so its place is kept and put back before
    // the assertion that could end the test.
    POINT saved = {};
    GetCursorPos(&saved);
    const POINT ptChar = p->GetInput()->PosFromChar(0);
    // PosFromChar gives the corner of the first character, which is the picture. Ten pixels
    // further in each direction lie inside its 40 by 40, so the pointer rests on the picture and
    // not on its edge.
    POINT pt = {ptChar.x + 10, ptChar.y + 10};
    POINT ptScreen = pt;
    ClientToScreen(p->GetParentHwnd(), &ptScreen);
    SetCursorPos(ptScreen.x, ptScreen.y);
    SendMessageW(p->GetParentHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    PumpWindows(30);
    // The message filled for the button is used again; the type and the two senders change, the
    // rest stays as it was.
    msg.sType = L"dbclick";
    msg.pSender = msg.pOrigSender = p->GetInput();
    EXPECT_TRUE(p->Notify(msg));
    PumpWindows(50);
    SetCursorPos(saved.x, saved.y);
    ASSERT_EQ(1u, g_shellOpens.size()) << "0x1485 reached the pane";
    EXPECT_EQ(strPic, g_shellOpens[0].first);
}

// A finished transfer's links open a file of the receive folder or beside a file the user sent, and
// nothing else: not a path the chat module put elsewhere, not a file gone since.
TEST_F(ChatFiles, FileLinksOpenOnlyInTheReceiveFolderAndBesideSentFiles)
{
    m_config.m_strRecv = m_strDir + L"recv";
    CreateDirectoryW(m_config.m_strRecv.c_str(), nullptr);
    CChatDlg* p = OpenPeer();
    ASSERT_NE(nullptr, p);
    CRecordingLinkOpener opener;
    // The opener is set for the whole control class but lives on this function's stack, so it is
    // taken away again before the test ends.
    LumoraCore::CRichEditUI::SetLinkOpener(&opener);
    const std::wstring strSent = MakeFile(L"sent\\report.txt", 12);
    const std::wstring strRecv = MakeFile(L"recv\\photo.txt", 12);
    const std::wstring strElsewhere = MakeFile(L"elsewhere\\planted.txt", 12);
    const std::wstring strOpenFile = LangText(L"STRING_OPEN_FILE");
    const std::wstring strOpenFolder = LangText(L"STRING_OPEN_THE_FOLDER");
    // Where each tip's "Open file" link starts.
    std::vector<long> vecLinks;
    struct
    {
        int nId;
        bool bSend;
        const std::wstring* pPath;
    } transfers[] = {{7801, true, &strSent}, {7802, false, &strRecv}, {7803, false, &strElsewhere}};
    for (const auto& t : transfers)
    {
        TFileTransInfo info;
        memset(&info, 0, sizeof(info));
        PutUtf8Field(info.achPeerJid, static_cast<const wchar_t*>(p->GetPeerJid()));
        // A file being sent is known by its full path from the start. A received one has only a
        // name here, and its place on disk arrives with the completion as achSavedPath.
        PutUtf8Field(info.achFilePath, t.bSend ? *t.pPath : std::wstring(L"peer.txt"));
        info.nKind = 1;
        info.dwFileSize = 12;
        p->AddFileTransfer(t.nId, info, t.bSend);
        TImFileComplete complete;
        memset(&complete, 0, sizeof(complete));
        complete.tProgress = {12, 12, 100};
        if (!t.bSend)
            PutUtf8Field(complete.achSavedPath, *t.pPath);
        // The length before the event marks where the new line starts. An offset found in the
        // line's text plus this length is the character position in the display, which is what
        // link clicks are given.
        const long nBefore = p->GetDisplay()->GetTextLength();
        p->OnTransferEvent(MTC_UI_FILE_SHARE_COMPLETE_NTF, t.nId, reinterpret_cast<LPARAM>(&complete));
        const std::wstring strLine =
            p->GetDisplay()->GetTextRange(nBefore, p->GetDisplay()->GetTextLength()).GetData();
        ASSERT_NE(std::wstring::npos, strLine.find(*t.pPath)) << t.nId;
        ASSERT_NE(std::wstring::npos, strLine.find(strOpenFile)) << t.nId;
        vecLinks.push_back(nBefore + static_cast<long>(strLine.find(strOpenFile)));
    }
    // Every tip's links stay links once later tips are shown.
    for (long nCp : vecLinks)
    {
        CHARFORMAT2W cf = {};
        cf.cbSize = sizeof(cf);
        // Selects the second character of the link, inside it rather than at its border, and asks
        // for its format.
        p->GetDisplay()->SetSel(nCp + 1, nCp + 2);
        p->GetDisplay()->GetSelectionCharFormat(cf);
        EXPECT_TRUE(cf.dwEffects & CFE_LINK) << "at " << nCp;
    }
    const std::wstring strSentDir = m_strDir + L"sent";
    // nTip picks the transfer by its place in the table above. The sent and the received file may
    // be opened; the third file lies in neither allowed place, so both its links must end in a
    // broken-link message, kind 1 for the file and 2 for the folder.
    struct
    {
        const char* what;
        size_t nTip;
        bool bFolderLink;
        std::wstring call;   // what the shell is asked, empty for a refusal
        WPARAM nError;       // the broken-link kind posted to the host, 0 for none
    } clicks[] = {
        {"the sent file", 0, false, L"file:" + strSent, 0},
        {"the sent file's folder", 0, true, L"select:" + strSent, 0},
        {"a file of the receive folder", 1, false, L"file:" + strRecv, 0},
        {"a received file the chat module put elsewhere", 2, false, L"", 1},
        {"the folder the chat module chose", 2, true, L"", 2},
    };
    auto click = [&](const wchar_t* pszLink, long nCp, const std::wstring& strCall, WPARAM nError) {
        opener.calls.clear();
        MSG msg;
        // Takes out broken-link messages left from before, so that one found after the click
        // belongs to this click.
        while (PeekMessageW(&msg, p->GetParentHwnd(), WM_CHAT_BROKEN_FILE_LINK, WM_CHAT_BROKEN_FILE_LINK, PM_REMOVE))
        {
        }
        p->GetDisplay()->OnLinkText(pszLink, nCp);
        // Compares the full list of calls: a permitted click makes exactly one and a refused click
        // none.
        EXPECT_EQ(strCall.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{strCall}, opener.calls);
        const bool bPosted =
            PeekMessageW(&msg, p->GetParentHwnd(), WM_CHAT_BROKEN_FILE_LINK, WM_CHAT_BROKEN_FILE_LINK, PM_REMOVE) != 0;
        EXPECT_EQ(nError != 0, bPosted);
        if (bPosted)
        {
            EXPECT_EQ(nError, msg.wParam);
        }
    };
    for (const auto& c : clicks)
    {
        SCOPED_TRACE(c.what);
        // The folder link starts behind the text of the file link and two blanks, hence the length
        // plus 2.
        const long nCp = vecLinks[c.nTip] + (c.bFolderLink ? static_cast<long>(strOpenFile.size()) + 2 : 0);
        click(c.bFolderLink ? strOpenFolder.c_str() : strOpenFile.c_str(), nCp, c.call, c.nError);
    }
    // The sent file deleted since: its link is refused, its folder still opens.
    ASSERT_TRUE(DeleteFileW(strSent.c_str()));
    {
        SCOPED_TRACE("a sent file deleted since");
        click(strOpenFile.c_str(), vecLinks[0], L"", 1);
        // With the file gone there is nothing to select, so the request changes from "select:"
        // with the file to "folder:" with the folder that held it.
        click(strOpenFolder.c_str(), vecLinks[0] + static_cast<long>(strOpenFile.size()) + 2,
              L"folder:" + strSentDir, 0);
    }
    LumoraCore::CRichEditUI::SetLinkOpener(nullptr);
    PumpWindows(30);
    CloseChatTipBoxes();
}

// The line that ends a transfer: a success carries the success icon and the two links, a failure the
// failure icon and none.
TEST_F(ChatFiles, ATransferEndLineCarriesTheIconAndLinksOfItsOutcome)
{
    CChatDlg* p = OpenPeer();
    ASSERT_NE(nullptr, p);
    const std::wstring strFile = MakeFile(L"ends.txt", 12);
    TFileTransInfo t;
    memset(&t, 0, sizeof(t));
    PutUtf8Field(t.achPeerJid, static_cast<const wchar_t*>(p->GetPeerJid()));
    PutUtf8Field(t.achFilePath, strFile);
    t.nKind = 1;
    t.dwFileSize = 12;
    p->AddFileTransfer(7701, t, true);
    // Both rows carry the same file under different ids: one transfer completes, the other fails.
    p->AddFileTransfer(7702, t, true);
    TImFileComplete complete;
    memset(&complete, 0, sizeof(complete));
    complete.tProgress = {12, 12, 100};
    struct
    {
        UINT uEvent;
        int nId;
        // What lParam holds depends on the event: a pointer to the completion data for a success,
        // a plain number for a failure.
        LPARAM lParam;
        int nIconKind;
        bool bLinks;
    } cases[] = {
        {MTC_UI_FILE_SHARE_COMPLETE_NTF, 7701, reinterpret_cast<LPARAM>(&complete), 0, true},
        {MTC_UI_FILE_SHARE_FAILURE_NTF, 7702, 9, 1, false},
    };
    const std::wstring strOpenFile = LangText(L"STRING_OPEN_FILE");
    const std::wstring strOpenFolder = LangText(L"STRING_OPEN_THE_FOLDER");
    for (const auto& c : cases)
    {
        // The icon takes the next picture number.
        const int nIcon = CChatDlg::NextPicNumber() + 1;
        // Taken before the event, so that the text read back afterwards is this transfer's line
        // and not an earlier one's.
        const long nBefore = p->GetDisplay()->GetTextLength();
        p->OnTransferEvent(c.uEvent, c.nId, c.lParam);
        EXPECT_GT(p->GetDisplay()->GetTextLength(), nBefore) << c.uEvent;
        EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(GetTipPicPath(c.nIconKind))),
                  PicObjectPath(p->GetDisplay(), nIcon))
            << c.uEvent;
        // The line's own text: the links follow the quoted path they open.
        const std::wstring strLine =
            p->GetDisplay()->GetTextRange(nBefore, p->GetDisplay()->GetTextLength()).GetData();
        const size_t nPath = strLine.find(strFile);
        const size_t nFileLink = strLine.find(strOpenFile);
        const size_t nFolderLink = strLine.find(strOpenFolder);
        ASSERT_NE(std::wstring::npos, nPath) << c.uEvent;
        EXPECT_EQ(c.bLinks, nFileLink != std::wstring::npos) << c.uEvent;
        EXPECT_EQ(c.bLinks, nFolderLink != std::wstring::npos) << c.uEvent;
        if (!c.bLinks)
            continue;
        EXPECT_LT(nPath, nFileLink);
        EXPECT_EQ(nFileLink + strOpenFile.size() + 2, nFolderLink) << "two blanks between them";
        // The two link starts must carry the link format and the second blank between them must
        // not; otherwise the two would run together into one link.
        for (size_t nAt : {nFileLink, nFolderLink, nFileLink + strOpenFile.size() + 1})
        {
            const long nCp = nBefore + static_cast<long>(nAt);
            p->GetDisplay()->SetSel(nCp, nCp + 1);
            CHARFORMAT2W cf = {};
            cf.cbSize = sizeof(cf);
            p->GetDisplay()->GetSelectionCharFormat(cf);
            const bool bLinkHere = nAt != nFileLink + strOpenFile.size() + 1;
            EXPECT_EQ(bLinkHere, (cf.dwEffects & CFE_LINK) != 0) << c.uEvent << " at " << nAt;
        }
    }
}
