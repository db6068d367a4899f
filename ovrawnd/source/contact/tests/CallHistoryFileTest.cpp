// The call history file as the store reads and rewrites it, over fixtures in
// a scratch user folder: what a load keeps, what it refuses and sets aside
// whole, the caps of a save, and loads of another account.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ConsoleClient.h"
#include "Tarsk.h"
#include "TestFolder.h"
#include "app/ConsoleCommands.h"
#include "VerAdeLog.h"
#include "contact/ContactHistroyLogic.h"
#include "log/AppLog.h"
#include "mainframe/MainFrameMsg.h"

namespace {

// The version text must match in full, case included: the load cases refuse one changed letter,
// lower case and other version numbers alike. It is 25 characters, so a header carries it with 7
// zero bytes behind it.
const char kVersion[] = "Call History Version3.6.2";
const char kJid[] = "demo1@im.velmora.com";

// The store gets its surroundings through plain functions, which can hold no state of their own,
// so the values they return live here. A case switches account by changing g_strJid alone; the
// folder and the file path stay the same.
std::wstring g_strUserDir;
std::string g_strJid = kJid;
HWND g_hMain = nullptr;

CUIString TestUserDir() { return CUIString(g_strUserDir.c_str()); }
std::string TestJid() { return g_strJid; }
HWND TestMainWnd() { return g_hMain; }

// Cuts or zero-fills the text to exactly the width. The 20 characters of kJid in a field of 64 get
// 44 zero bytes, which matters because the cases compare whole files byte for byte.
std::string Field(const std::string& text, size_t width)
{
    std::string s = text.substr(0, width);
    s.resize(width, '\0');
    return s;
}
// A header is 32 bytes of version and 64 of owner, 96 in all; records follow directly. The
// defaults give the header that demo1's own save writes.
std::string Header(const std::string& version = kVersion, const std::string& owner = kJid)
{
    return Field(version, 32) + Field(owner, 64);
}

// Builds a person's record from zeroed memory, so that the bytes behind each text are zero in the
// expected file as well. The copy limits count the terminator: 80 leaves room for 79 characters of
// name.
TCallHistoryRecord Record(const wchar_t* pszName, const wchar_t* pszJid, int nMode, uint32_t dwTime)
{
    TCallHistoryRecord r = {};
    lstrcpynW(r.szName, pszName, 80);
    lstrcpynW(r.szXmppID, pszJid, 65);
    r.nCallType = 1;
    r.nCallMode = nMode;
    r.nCallTime = static_cast<int32_t>(dwTime);
    lstrcpyW(r.szLastTime, L"--:--:--");
    return r;
}
// The record's memory is its form in the file, with no conversion between them. Any change to the
// layout of TCallHistoryRecord therefore changes the file format too.
std::string Bytes(const TCallHistoryRecord& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }
std::string Bytes(const std::vector<TCallHistoryRecord>& v)
{
    std::string s;
    for (const TCallHistoryRecord& r : v)
        s += Bytes(r);
    return s;
}
// Widens each char by itself, which is right for ASCII only. It is used for the refusal reasons,
// which become file name endings.
std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Seconds since 1970 as this machine's local time, through the system's own conversion.
std::string LocalText(uint32_t dwSeconds)
{
    // A FILETIME counts steps of 100 nanoseconds from 1601. So the seconds from 1601 to 1970,
    // 11644473600, are added first and the sum is multiplied by ten million.
    ULARGE_INTEGER u;
    u.QuadPart = (static_cast<ULONGLONG>(dwSeconds) + 11644473600ULL) * 10000000ULL;
    FILETIME ft = {u.LowPart, u.HighPart}, local;
    SYSTEMTIME st;
    // This call applies the daylight saving setting in force now, not the one on the date
    // converted. Expected and printed text agree only while both sides convert in the same way.
    FileTimeToLocalFileTime(&ft, &local);
    FileTimeToSystemTime(&local, &st);
    char sz[32];
    snprintf(sz, sizeof sz, "%04u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
             st.wSecond);
    return sz;
}

class CallHistoryFile : public ::testing::Test
{
protected:
    // The store is one instance for the whole process, so each case resets it before giving it a
    // new environment. The folder, the jid and the window are set before SetEnv, so whatever the
    // store asks for from then on is ready.
    void SetUp() override
    {
        // Each case gets a folder of its own, numbered from 1 in every process. A run that broke
        // off may have left the same number behind, which is why the folder is removed before it
        // is created.
        static int s_n = 0;
        m_strRoot = VelmoraTest::MakeScratchFolder(L"callhistory") + std::to_wstring(++s_n) + L"\\";
        VelmoraTest::RemoveFolderTree(m_strRoot);
        CreateDirectoryW(m_strRoot.c_str(), nullptr);
        g_strUserDir = m_strRoot + L"Users\\demo1\\";
        g_strJid = kJid;
        SHCreateDirectoryExW(nullptr, g_strUserDir.c_str(), nullptr);
        // The cases read the history log, whose folder the program makes at its start; a prefix where no
        // program ran yet has none.
        std::wstring strLog = static_cast<const wchar_t*>(GetHistoryLogPath());
        // Keeps the path up to and including its last backslash, which turns the log's file path
        // into its folder.
        strLog.resize(strLog.find_last_of(L'\\') + 1);
        SHCreateDirectoryExW(nullptr, strLog.c_str(), nullptr);
        // A message-only window is never shown, yet it can be posted to. Nothing here dispatches
        // its messages, so they wait in this thread's queue until LoadedPosts takes them out.
        g_hMain = CreateWindowExW(0, L"STATIC", L"main", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        Store().Reset(false);
        Store().SetEnv({TestUserDir, TestJid, TestMainWnd});
    }
    void TearDown() override
    {
        // The store lets go of its records and its environment before the window and the folder
        // they refer to disappear.
        Store().Reset(false);
        Store().ResetEnv();
        DestroyWindow(g_hMain);
        g_hMain = nullptr;
        VelmoraTest::RemoveFolderTree(m_strRoot);
    }
    static CContactHistroyLogic& Store() { return CContactHistroyLogic::Instance(); }
    std::wstring File() const { return g_strUserDir + L"CallHistory.htr"; }
    std::string FileBytes() const { return SetupRead(File()); }
    // A file that can't be opened reads as "(none)" and an empty one as "", so a deleted file and
    // one cut to nothing give different results.
    static std::string SetupRead(const std::wstring& path)
    {
        std::string s;
        // Sharing for writing lets this open succeed on a file that someone still holds open for
        // writing, as may be so with the log.
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return "(none)";
        char buf[8192];
        DWORD n = 0;
        // At the end of the file ReadFile succeeds with zero bytes, so the loop needs the test of
        // n as well.
        while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n)
            s.append(buf, n);
        CloseHandle(h);
        return s;
    }
    // How many 5300 the load posted.
    int LoadedPosts() const
    {
        // Counting also empties the queue of this message, so a call before a load clears what
        // earlier steps left, and the next call counts that load alone.
        int n = 0;
        MSG msg;
        while (PeekMessageW(&msg, g_hMain, WM_CALL_HISTORY_LOADED, WM_CALL_HISTORY_LOADED, PM_REMOVE))
            ++n;
        return n;
    }
    // Whether the history log gained a line holding the ASCII text since the mark.
    bool HistoryLogHoldsSince(size_t nMark, const std::string& text) const
    {
        // Log lines may still sit in the program's buffer; without the flush the file could lack
        // the line looked for.
        WriteLogBufferToDisk();
        const std::string s = SetupRead(std::wstring(GetHistoryLogPath()));
        const std::string since = nMark < s.size() ? s.substr(nMark) : std::string();
        // The text is searched for as plain bytes and as UTF-16, where each ASCII character is
        // followed by a zero byte: "ab" becomes 61 00 62 00. The check holds for either encoding
        // of the log.
        std::string wide;
        for (char c : text)
            wide += std::string(1, c) + '\0';
        return since.find(text) != std::string::npos || since.find(wide) != std::string::npos;
    }
    size_t HistoryLogMark() const
    {
        // The mark is a byte offset, so buffered lines must reach the file first; otherwise older
        // lines would land behind the mark and count as new. With no log yet the mark is 0.
        WriteLogBufferToDisk();
        const std::string s = SetupRead(std::wstring(GetHistoryLogPath()));
        return s == "(none)" ? 0 : s.size();
    }
    // Leaves the user folder as it is now, with the fixture, for a look from outside.
    void LeaveForInspection(const std::wstring& name, const std::string& fixture)
    {
        // Does nothing unless VELMORA_TEST_OUT names a folder, so an ordinary run leaves no files
        // there.
        wchar_t sz[MAX_PATH] = {};
        if (!GetEnvironmentVariableW(L"VELMORA_TEST_OUT", sz, MAX_PATH) || !*sz)
            return;
        const std::wstring out = std::wstring(sz) + L"\\" + name + L"\\";
        SHCreateDirectoryExW(nullptr, out.c_str(), nullptr);
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((g_strUserDir + L"*").c_str(), &fd);
        for (BOOL b = h != INVALID_HANDLE_VALUE; b; b = FindNextFileW(h, &fd))
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                CopyFileW((g_strUserDir + fd.cFileName).c_str(), (out + fd.cFileName).c_str(), FALSE);
        if (h != INVALID_HANDLE_VALUE)
            FindClose(h);
        if (!fixture.empty())
            VelmoraTest::WriteFileBytes(out + L"fixture.bin", fixture);
    }

    std::wstring m_strRoot;
};

TEST_F(CallHistoryFile, LoadsWhatBelongsToTheAccountAndSetsAsideWhatDoesNot)
{
    const TCallHistoryRecord a = Record(L"Ann", L"ann@im.velmora.com", 9, 1000);
    const TCallHistoryRecord b = Record(L"Bob", L"bob@im.velmora.com", 5, 2000);
    // With neither jid, number nor room id the record belongs to no one, and the load drops it.
    TCallHistoryRecord nameOnly = Record(L"Nobody", L"", 9, 1500);
    // A file that is accepted is rewritten by the load itself, which is why fileAfter can differ
    // from the fixture: chats (mode 9) come before other records, and a cut-off record, a nameless
    // owner's record or bytes behind a terminator are gone. With no record left the file is
    // deleted, yet the load still posts once. A refused file is moved aside unchanged and nothing
    // is posted. 60 bytes are "short" because the header alone needs 96; 3.5 is refused as
    // "version" but 3.7 as "newer".
    const struct
    {
        const char* pszCase;
        std::string fixture;
        std::vector<std::wstring> names;   // in memory, oldest first
        const char* pszRefused;            // the reason of a refusal
        std::string fileAfter;             // "(none)": no file
        int nPosts;
    } cases[] = {
        {"96 bytes only", Header(), {}, nullptr, "(none)", 1},
        {"zero length", "", {}, nullptr, "(none)", 1},
        {"newest first in the file", Header() + Bytes(b) + Bytes(a), {L"Ann", L"Bob"}, nullptr,
         Header() + Bytes(a) + Bytes(b), 1},
        {"a partial last record", Header() + Bytes(a) + Bytes(b).substr(0, 500), {L"Ann"}, nullptr,
         Header() + Bytes(a), 1},
        {"garbage after the version's terminator",
         Field(std::string(kVersion) + '\0' + "garbage", 32) + Field(kJid, 64) + Bytes(a), {L"Ann"}, nullptr,
         Header() + Bytes(a), 1},
        {"a record with only a name", Header() + Bytes(nameOnly) + Bytes(a), {L"Ann"}, nullptr, Header() + Bytes(a),
         1},
        {"short", Header().substr(0, 60), {}, "short", "(none)", 0},
        {"version", Header("Call History Versiom3.6.2") + Bytes(a), {}, "version", "(none)", 0},
        {"an older version", Header("Call History Version3.5") + Bytes(a), {}, "version", "(none)", 0},
        {"version in case", Header("call history version3.6.2") + Bytes(a), {}, "version", "(none)", 0},
        {"newer", Header("Call History Version3.7") + Bytes(a), {}, "newer", "(none)", 0},
        {"owner", Header(kVersion, "demo2@im.velmora.com") + Bytes(a), {}, "owner", "(none)", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        // Without the reset the store would count this account as loaded and skip every fixture
        // after the first.
        Store().Reset(false);
        LoadedPosts();
        VelmoraTest::WriteFileBytes(File(), c.fixture);
        const size_t nLog = HistoryLogMark();
        Store().LoadCallHistory();
        std::vector<std::wstring> names;
        for (const TCallHistoryRecord& r : Store().GetRecords())
            names.push_back(r.szName);
        EXPECT_EQ(c.names, names);
        EXPECT_EQ(c.fileAfter, FileBytes());
        EXPECT_EQ(c.nPosts, LoadedPosts());
        if (c.pszRefused)
        {
            const std::wstring kept = File() + L"." + W(c.pszRefused);
            EXPECT_EQ(c.fixture, SetupRead(kept)) << "kept whole beside it";
            EXPECT_TRUE(HistoryLogHoldsSince(nLog, std::string("(") + c.pszRefused + ")")) << "the log names the reason";
            LeaveForInspection(L"refused-" + W(c.pszRefused), c.fixture);
            // Several rows share the reason "version" and so the same kept name; each must find it
            // free.
            DeleteFileW(kept.c_str());
        }
    }
}

TEST_F(CallHistoryFile, ASaveKeepsTheNewestFortyOneChatsThenTheNewestSixtyFiveOthers)
{
    std::vector<TCallHistoryRecord> all;
    for (uint32_t i = 0; i < 130; ++i)
    {
        // 50 chats and 80 calls or group records, interleaved in time.
        const bool bChat = i % 13 < 5;
        const int nMode = bChat ? 9 : 1 + static_cast<int>(i % 8);
        const std::wstring name = (bChat ? L"chat" : L"call") + std::to_wstring(i);
        all.push_back(Record(name.c_str(), (name + L"@im.velmora.com").c_str(), nMode, 10000 + i));
    }
    // Written oldest first; the load sorts by time anyway.
    VelmoraTest::WriteFileBytes(File(), Header() + Bytes(all));
    Store().LoadCallHistory();
    // The caps hold for the file only: memory keeps all 130. The load's own rewrite applies them,
    // as no other save happens here.
    ASSERT_EQ(130u, Store().GetRecords().size());
    std::vector<TCallHistoryRecord> chats, others;
    // Walking backwards puts the newest first, the order of the file within each group. Cutting to
    // 41 then drops the nine oldest chats, so chat17 is the oldest kept; cutting to 65 drops
    // fifteen others, leaving call25 as the oldest.
    for (size_t i = all.size(); i-- > 0;)
        (all[i].nCallMode == 9 ? chats : others).push_back(all[i]);
    ASSERT_EQ(50u, chats.size());
    ASSERT_EQ(80u, others.size());
    chats.resize(41);
    others.resize(65);
    EXPECT_EQ(Header() + Bytes(chats) + Bytes(others), FileBytes());
    LeaveForInspection(L"capped", std::string());
}

TEST_F(CallHistoryFile, ARecordWithoutAModeStaysInMemoryOnlyAndTheLastRecordGoneDeletesTheFile)
{
    // There is no file yet, but an account must have loaded before its records may be saved.
    Store().LoadCallHistory();
    TCallHistoryRecord none = Record(L"Zero", L"zero@im.velmora.com", 0, 100);
    Store().AddCallRecord(none);
    EXPECT_EQ(1u, Store().GetRecords().size());
    EXPECT_EQ("(none)", FileBytes());
    TCallHistoryRecord room = Record(L"Room", L"", 11, 200);
    room.nCallType = 4;
    lstrcpyW(room.szRoomID, L"room1@conference.velmora.com");
    Store().AddCallRecord(room);
    EXPECT_EQ(Header() + Bytes(room), FileBytes());
    // The record without a mode is still in memory at this point; only records that can be written
    // decide whether the file stays.
    Store().DeleteRoomRecord(L"room1@conference.velmora.com");
    EXPECT_EQ("(none)", FileBytes()) << "nothing left to write";
}

TEST_F(CallHistoryFile, AccountsLoadOnceEachAndNeverSaveOverAFileTheyDidNotRead)
{
    const TCallHistoryRecord a = Record(L"Ann", L"ann@im.velmora.com", 9, 1000);
    VelmoraTest::WriteFileBytes(File(), Header() + Bytes(a));
    Store().LoadCallHistory();
    ASSERT_EQ(1u, Store().GetRecords().size());
    // The same account again: nothing is read twice.
    VelmoraTest::WriteFileBytes(File(), Header());
    Store().LoadCallHistory();
    EXPECT_EQ(1u, Store().GetRecords().size());
    VelmoraTest::WriteFileBytes(File(), Header() + Bytes(a));

    // Another account in the same process, before its own load: its records never reach this file.
    g_strJid = "demo2@im.velmora.com";
    // The jid has changed but demo2 has not loaded, so a save here would overwrite demo1's history
    // with another account's records.
    Store().AddCallRecord(Record(L"Cy", L"cy@im.velmora.com", 9, 3000));
    EXPECT_EQ(Header() + Bytes(a), FileBytes());
    Store().LoadCallHistory();
    EXPECT_TRUE(Store().GetRecords().empty()) << "demo1's records are not demo2's";
    EXPECT_EQ("(none)", FileBytes());
    EXPECT_EQ(Header() + Bytes(a), SetupRead(File() + L".owner"));

    // A logout and a login of the first account read its file again.
    Store().Reset(false);
    g_strJid = kJid;
    // Puts the file set aside for its owner back under its own name, as the load looks only there.
    MoveFileW((File() + L".owner").c_str(), File().c_str());
    Store().LoadCallHistory();
    ASSERT_EQ(1u, Store().GetRecords().size());
    EXPECT_STREQ(L"Ann", Store().GetRecords()[0].szName);
}

TEST_F(CallHistoryFile, AFailedSaveKeepsTheOldFile)
{
    const TCallHistoryRecord a = Record(L"Ann", L"ann@im.velmora.com", 9, 1000);
    VelmoraTest::WriteFileBytes(File(), Header() + Bytes(a));
    Store().LoadCallHistory();
    // This handle shares reading only, so while it is open no one else can write, rename or delete
    // the file, and the save has to fail.
    HANDLE h = CreateFileW(File().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    const size_t nLog = HistoryLogMark();
    Store().AddCallRecord(Record(L"Bob", L"bob@im.velmora.com", 9, 2000));
    CloseHandle(h);
    EXPECT_EQ(Header() + Bytes(a), FileBytes());
    EXPECT_TRUE(HistoryLogHoldsSince(nLog, "SaveCallHistory"));
    // A failed save costs nothing in memory: both records stay there for a later save.
    EXPECT_EQ(2u, Store().GetRecords().size());
}

TEST_F(CallHistoryFile, TextsAreReadWithinTheirFields)
{
    TCallHistoryRecord r = Record(L"Ann", L"ann@im.velmora.com", 9, 1000);
    // Fills the whole array and leaves no terminator. The load has to end the text inside its
    // field: of the 80 characters of szName, 79 remain.
    for (wchar_t& ch : r.szName)
        ch = L'N';
    for (wchar_t& ch : r.szEventText)
        ch = L'T';
    VelmoraTest::WriteFileBytes(File(), Header() + Bytes(r));
    Store().LoadCallHistory();
    ASSERT_EQ(1u, Store().GetRecords().size());
    EXPECT_EQ(79u, wcslen(Store().GetRecords()[0].szName));
    EXPECT_EQ(127u, wcslen(Store().GetRecords()[0].szEventText));
}

TEST_F(CallHistoryFile, TheConsolePrintsEveryRecordOldestFirst)
{
    // The newer record is written first in the file, so the expected order can only come from
    // sorting by time: 1600000000 gets index 0 and 1700000000 index 1.
    TCallHistoryRecord call = Record(L"Bob", L"bob@im.velmora.com", 5, 1700000000u);
    lstrcpyW(call.szE164, L"8002");
    lstrcpyW(call.szLastTime, L"00:03:10");
    TCallHistoryRecord chat = Record(L"\x738b\x4e94", L"wang@im.velmora.com", 9, 1600000000u);
    VelmoraTest::WriteFileBytes(File(), Header() + Bytes(call) + Bytes(chat));
    Store().LoadCallHistory();

    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    // The console may already be running in this process. It is started only if it is not, and
    // only then stopped again at the end.
    const bool bOwnConsole = !IsTarskInitd();
    if (bOwnConsole)
        ASSERT_TRUE(TarskInit(0, 0, 0, 64, 2048));
    {
        // The inner block ends the client's life before TarskQuit and WSACleanup run.
        ConsoleClient console(TarskGetConsolePort());
        ASSERT_TRUE(console.ok());
        std::string got;
        // Waiting for the prompt first makes sure that the connection is served before anything is
        // printed.
        ASSERT_TRUE(console.ReadUntil("->", &got));
        callhistory();
        // Only Bob's record has this length and it is printed last, so reading up to it collects
        // the whole listing.
        ASSERT_TRUE(console.ReadUntil("LastTime : 00:03:10", &got)) << got;
        got.erase(std::remove(got.begin(), got.end(), '\r'), got.end());
        const size_t at = got.find("[CContactHistroyLogic::ShowAllCallRecord] size : 2\n\n");
        ASSERT_NE(std::string::npos, at) << got;
        // The name is stored as UTF-16 but arrives at the console as UTF-8, three bytes for each
        // of its two characters. Empty fields still print their label.
        const std::string expected =
            " nIndex : 0\n        Name : \xE7\x8E\x8B\xE4\xBA\x94\n        E164 : \n"
            "        XmppID : wang@im.velmora.com\n        RoomID : \n        CallType : 1\n        CallMode : 9\n"
            "        CallTime : " + LocalText(1600000000) + "\n        LastTime : --:--:--\n\n"
            " nIndex : 1\n        Name : Bob\n        E164 : 8002\n        XmppID : bob@im.velmora.com\n"
            "        RoomID : \n        CallType : 1\n        CallMode : 5\n        CallTime : " +
            LocalText(1700000000) + "\n        LastTime : 00:03:10";
        EXPECT_NE(std::string::npos, got.find(expected, at)) << got;
    }
    if (bOwnConsole)
        TarskQuit();
    WSACleanup();
}

}  // namespace
