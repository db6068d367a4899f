/*
 * Runs the shared helpers against real Windows calls, mostly by walking a table of inputs and
 * expected answers and naming the failing input. Tests that depend on the signed-in user share one
 * fixture, which installs two account callbacks; a test picks the account by setting two globals
 * before it asks for a path or a logo. The logo tests write real files into that account's folder
 * under the data folder, read the bytes back, and remove what they made. Settings held by the
 * process, such as the mode, have to be put back before a test ends, because later tests build
 * their expected paths from them.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "system/DataDir.h"
#include "core/VeradeSettings.h"
#include "system/LogoBitmap.h"
#include "system/MtcPaths.h"
#include "system/SystemInfo.h"
#include "system/TextHelpers.h"

namespace {

// Makes a copy that gtest can compare and print by content, and that outlives a temporary
// CUIString passed in.
std::wstring W(const CUIString& s)
{
    return std::wstring(static_cast<const wchar_t*>(s));
}

TEST(SplitText, PiecesBetweenSeparators)
{
    // A text with n separators gives n + 1 pieces: "a::b::" holds two and ends with an empty third
    // piece, and an empty text gives one empty piece.
    struct Case { const wchar_t* text; const wchar_t* sep; std::vector<std::wstring> pieces; } cases[] = {
        {L"a.", L".", {L"a", L""}},
        {L"", L".", {L""}},
        {L"5.2.0.3", L".", {L"5", L"2", L"0", L"3"}},
        {L"a::b::", L"::", {L"a", L"b", L""}},
        {L"..", L".", {L"", L"", L""}},
        {L"abc", L";", {L"abc"}},
    };
    for (const Case& c : cases) {
        std::vector<CUIString> got = SplitText(c.text, c.sep);
        // Has to be fatal, because the loop below indexes the expected pieces with the index of
        // the actual ones and would read past their end if the sizes differed.
        ASSERT_EQ(c.pieces.size(), got.size()) << c.text;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(c.pieces[i], W(got[i])) << c.text << " piece " << i;
    }
}

TEST(CompareVersion, PartsCompareAsNumbers)
{
    // Compared as text, "5.10" would sort before "5.2"; as numbers 10 is greater than 2, so the
    // answer is 3. The twenty-digit parts do not fit in 64 bits, so a conversion to a built-in
    // integer could not order them. Two empty texts are one empty part each and count as equal,
    // while "1.2" against "1.2.0" is 0 because the part counts differ.
    struct Case { const wchar_t* a; const wchar_t* b; int result; } cases[] = {
        {L"5.10", L"5.2", 3},     {L"5.2", L"5.10", 1},     {L"1.10", L"1.9", 3},
        {L"2", L"10", 1},         {L"1.2", L"1.2", 2},      {L"1.2", L"1.2.0", 0},
        {L"1.02", L"1.2", 2},     {L"5.2.0.3.0.181011", L"5.2.0.3.0.181012", 1},
        {L"99999999999999999999.1", L"100000000000000000000.1", 1},
        {L"1.b", L"1.a", 3},      {L"", L"", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, CompareVersion(c.a, c.b)) << c.a << " vs " << c.b;
}

TEST(IsDomainName, AcceptsWhatDnsAccepts)
{
    struct Case { const wchar_t* text; int result; } cases[] = {
        {L"mail.example.com", 1},   {L"a.b.example.com.cn", 1}, {L"example.com", 1},
        {L"Mail.Example.COM", 1},   {L"portal.example.info", 1}, {L"x-1.example.museum", 1},
        {L"srv_1.corp.example.org", 1},
        {L"10.1.2.3", 0},           {L"localhost", 0},          {L"mail.example.com.", 0},
        {L"", 0},                   {L"a..b.com", 0},           {L"-a.example.com", 0},
        {L"a-.example.com", 0},     {L"mail example.com", 0},   {L"mail.example.1com", 0},
        {L"http://example.com", 0}, {L"例子.example.com", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, IsDomainName(c.text)) << c.text;
    // DNS limits a label to 63 characters. This one is one too long, and dropping its first
    // character gives the longest label that must still pass.
    std::wstring longLabel(64, L'a');
    EXPECT_EQ(0, IsDomainName((longLabel + L".com").c_str()));
    EXPECT_EQ(1, IsDomainName((longLabel.substr(1) + L".com").c_str()));
}

TEST(IsSafeFolderName, OnlyOneHarmlessComponent)
{
    // Windows reserves device names whatever their case or extension, so "con.txt" and "aux .x"
    // are refused, while "console" merely begins like one and passes. It also drops closing dots
    // and spaces from a name, so "alice." would open the same folder as "alice" and let one
    // account reach another's data.
    struct Case { const wchar_t* name; bool safe; } cases[] = {
        {L"alice", true},        {L"张三", true},           {L"Jyvealice", true},
        {L"a.b", true},          {L"user 1", true},         {L"console", true},
        {L"", false},            {L".", false},             {L"..", false},
        {L"...", false},         {L"..\\bob", false},       {L"../bob", false},
        {L"a\\b", false},        {L"C:", false},            {L"C:\\x", false},
        {L"\\\\server\\s", false}, {L"alice.", false},      {L"alice ", false},
        {L"CON", false},         {L"con.txt", false},       {L"NUL", false},
        {L"com1", false},        {L"LPT9.log", false},      {L"aux .x", false},
        {L"a*b", false},         {L"a?b", false},           {L"a|b", false},
        {L"a\tb", false},        {L"a\"b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.safe, IsSafeFolderName(c.name)) << c.name;
    EXPECT_FALSE(IsSafeFolderName(nullptr));
    // The length is refused even though each character is allowed; 201 only shows that the limit
    // is no higher than 200.
    EXPECT_FALSE(IsSafeFolderName(std::wstring(201, L'a').c_str()));
}

// The account source the modules would install, driven by the test.
CUIString g_selfAccount;
// While false, SelfAccount reports failure and leaves its output alone, which stands for a user
// whose own contact is not known yet.
bool g_haveContact = false;
bool SelfAccount(CUIString* account)
{
    if (!g_haveContact)
        return false;
    *account = g_selfAccount;
    return true;
}
// Gives a fixed name that differs from the accounts the path tests expect, so a path built from
// the wrong callback would show up as "alice".
bool V4Account(CUIString* account)
{
    *account = L"alice";
    return true;
}

// Gives each test freshly installed callbacks and the data folder in m_data, which ends in a
// backslash so that tests can append "Users\\" directly. TearDown clears g_haveContact but leaves
// g_selfAccount as it was, so a test that turns the contact on must also set the account.
class UserPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t dir[260] = {0};
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with an empty
        // m_data and touches files relative to the current folder.
        ASSERT_TRUE(GetMtcDataDir(dir, 260));
        m_data = dir;
        SetUserAccountSource(TUserAccountSource{V4Account, SelfAccount});
    }
    void TearDown() override
    {
        // The callbacks are withdrawn so that tests outside this fixture do not get an account
        // from it.
        SetUserAccountSource(TUserAccountSource{nullptr, nullptr});
        g_haveContact = false;
    }
    std::wstring m_data;
};

TEST_F(UserPathTest, AccountNamesItsOwnFolderOnly)
{
    g_haveContact = false;
    // With no account there is no user folder, and the settings path falls back to the bare file
    // name rather than to another user's file.
    EXPECT_TRUE(GetUserDataPath().IsEmpty());
    EXPECT_EQ(L"config.ini", W(GetConfigIniPath()));

    g_haveContact = true;
    // A null folder marks an account name that must give no path. These names hold separators,
    // parent steps, a drive, a device name or a closing dot, and would otherwise lead outside the
    // account's own folder.
    struct Case { const wchar_t* account; const wchar_t* folder; } cases[] = {
        {L"bob", L"bob"},      {L"李四", L"李四"}, {L"", nullptr},   {L"..", nullptr},
        {L"..\\alice", nullptr}, {L"bob\\..\\..", nullptr}, {L"C:\\Windows", nullptr},
        {L"CON", nullptr},     {L"bob.", nullptr},
    };
    for (const Case& c : cases) {
        // The account changes between calls in the same process, so the path has to follow the
        // callback each time; a result kept from "bob" would fail the next row.
        g_selfAccount = c.account;
        if (c.folder) {
            EXPECT_EQ(m_data + L"Users\\" + c.folder + L"\\", W(GetUserDataPath())) << c.account;
            EXPECT_EQ(m_data + L"Users\\" + c.folder + L"\\config.ini", W(GetConfigIniPath()));
        } else {
            EXPECT_TRUE(GetUserDataPath().IsEmpty()) << c.account;
        }
    }
}

// These paths are first asked for in mode 0. The order matters, because the later check relies on
// values that were computed before the mode changed.
TEST_F(UserPathTest, CachedPathsLieInTheDataFolder)
{
    EXPECT_EQ(m_data + L"login.ini", W(GetLoginIniPath()));
    EXPECT_EQ(m_data + L"config.ini", W(GetDataConfigIniPath()));
    EXPECT_EQ(m_data + L"Pic\\", W(GetPicDir()));
    // Fixed once computed, whatever the mode does later.
    CVeradeSettings::SetMode(1);
    EXPECT_EQ(m_data + L"login.ini", W(GetLoginIniPath()));
    wchar_t sdk[260] = {0};
    GetMtcDataDir(sdk, 260);
    // Proves that mode 1 really moves the data folder, so the unchanged login.ini path above comes
    // from the stored value and not from a mode without effect.
    EXPECT_NE(std::wstring::npos, std::wstring(sdk).find(L"\\VelmoraSDK\\"));
    // The mode is static and outlives the test; left at 1, it would send the m_data of later
    // fixtures to the other folder.
    CVeradeSettings::SetMode(0);
}

TEST(AccountKind, KeepsACopy)
{
    CUIString kind(L"satelliteVL");
    SetAccountKind(kind);
    kind = L"changed";
    EXPECT_EQ(L"satelliteVL", W(GetAccountKind()));
    // An empty kind replaces the earlier one, and this also leaves nothing behind for later tests.
    SetAccountKind(CUIString());
    EXPECT_TRUE(GetAccountKind().IsEmpty());
}

TEST(DataDir, CommonDocumentsFolderWithProductWord)
{
    wchar_t docs[520] = {0};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, docs, CSIDL_COMMON_DOCUMENTS, FALSE));
    wchar_t dir[260] = {0};
    ASSERT_EQ(1, GetProductDataDir(dir, 260, L"Velmora"));
    EXPECT_EQ(std::wstring(docs) + L"\\Velmora\\", dir);

    wchar_t small[10];
    // The fill leaves no zero in the buffer, so the terminator that the comparison below depends
    // on has to come from the call.
    wmemset(small, L'#', 10);
    ASSERT_EQ(1, GetProductDataDir(small, 10, L"Velmora"));
    EXPECT_EQ(std::wstring(dir).substr(0, 9), small);

    wchar_t untouched[4] = {L'x', 0, 0, 0};
    EXPECT_EQ(0, GetProductDataDir(untouched, 0, L"Velmora"));
    EXPECT_EQ(0, GetProductDataDir(nullptr, 10, L"Velmora"));
    // The buffer has room here, so the 'x' checked below also shows that the null word is noticed
    // before anything is written.
    EXPECT_EQ(0, GetProductDataDir(untouched, 4, nullptr));
    EXPECT_EQ(L'x', untouched[0]);
}

TEST(OsName, VersionTables)
{
    // The version alone does not choose the name. For 6.1 the fourth field turns Windows 7 (1)
    // into Server 2008 R2 (3), for 5.2 with a 1 there a sixth field of 9 turns Server 2003 into XP
    // Professional x64, and a last field of 1 adds R2. The fifth field affects the edition only
    // for some versions: 0x0200 gives one on 5.1 and 6.0, while 0x0100 gives none on 6.1 or 10.0.
    // Versions outside the tables, such as 7.0 and 10.1, give two empty texts.
    struct Case { TOsVersionFacts f; const wchar_t* name; const wchar_t* edition; } cases[] = {
        {{4, 0, 2, 1, 0, 0, 0}, L"Microsoft Windows NT 4.0", L""},
        {{4, 0, 1, 1, 0, 0, 0}, L"Microsoft Windows 95", L""},
        {{4, 10, 1, 1, 0, 0, 0}, L"Microsoft Windows 98", L""},
        {{5, 0, 2, 3, 0x0002, 0, 0}, L"Microsoft Windows 2000", L"Advanced Server"},
        {{5, 1, 2, 1, 0x0200, 0, 0}, L"Microsoft Windows XP", L"Home Edition"},
        {{5, 1, 2, 1, 0x0300, 0, 0}, L"Microsoft Windows XP", L"Professional"},
        {{5, 2, 2, 1, 0, 9, 0}, L"Microsoft Windows XP Professional x64 Edition", L""},
        {{5, 2, 2, 1, 0, 0, 0}, L"Microsoft Windows Server 2003", L""},
        {{5, 2, 2, 3, 0x0080, 9, 0}, L"Microsoft Windows Server 2003", L"Datacenter Edition"},
        {{5, 2, 2, 3, 0x2000, 0, 1}, L"Microsoft Windows Server 2003 R2", L"Storage Server"},
        {{5, 2, 2, 3, 0x0400, 0, 1}, L"Microsoft Windows Server 2003 R2", L""},
        {{6, 0, 2, 1, 0x0200, 0, 0}, L"Microsoft Windows Vista", L"Home"},
        {{6, 0, 2, 3, 0x0082, 0, 0}, L"Microsoft Windows Server 2008", L""},
        {{6, 1, 2, 1, 0x0100, 0, 0}, L"Microsoft Windows 7", L""},
        {{6, 1, 2, 3, 0, 0, 0}, L"Microsoft Windows Server 2008 R2", L""},
        {{6, 2, 2, 1, 0, 0, 0}, L"Microsoft Windows 8", L""},
        {{6, 3, 2, 3, 0, 0, 0}, L"Microsoft Windows Server 2012 R2", L""},
        {{10, 0, 2, 1, 0x0100, 9, 0}, L"Microsoft Windows 10", L""},
        {{10, 1, 2, 1, 0, 0, 0}, L"", L""},
        {{7, 0, 2, 1, 0, 0, 0}, L"", L""},
        {{9, 0, 2, 1, 0, 0, 0}, L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::wstring(c.name), W(OsNameFromFacts(c.f))) << c.f.major << "." << c.f.minor;
        EXPECT_EQ(std::wstring(c.edition), W(OsEditionFromFacts(c.f))) << c.f.major << "." << c.f.minor;
    }
}

TEST(OsName, ThisMachine)
{
    // The machine is not known in advance, so this checks relations instead of fixed texts: find
    // returning 0 means that the name starts with the vendor words and that the full name starts
    // with the name.
    CUIString name = GetOSName();
    EXPECT_EQ(0u, W(name).find(L"Microsoft Windows")) << W(name).c_str();
    EXPECT_EQ(0u, W(GetOSFullName()).find(W(name)));
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    EXPECT_EQ(static_cast<int>(si.dwNumberOfProcessors), GetProcessorCount());
    EXPECT_GT(GetTotalPhysMemMB(), 0u);
    CUIString cpu(L"unchanged");
    GetCpuName(cpu);
    EXPECT_FALSE(cpu.IsEmpty());
}

TEST(BitmapDepth, FollowsDisplayAndRequest)
{
    // Displays of 1 and 4 bits keep their own depth even when 32 is requested, whereas an 8-bit
    // display gives way to a request of 32. A request of 16 does not lower a 24-bit display. The
    // colour table has 2 to the power of the depth entries up to 8 bits, so 2, 16 or 256, and none
    // above that.
    struct Case { int display, requested; WORD bits; int table; } cases[] = {
        {1, 32, 1, 2},   {4, 32, 4, 16},  {8, 8, 8, 256},  {8, 32, 32, 0},
        {16, 16, 16, 0}, {16, 24, 24, 0}, {24, 16, 24, 0}, {32, 32, 32, 0},
        {32, 8, 8, 256}, {32, 24, 24, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value that is no valid answer; 0 would hide a table size that was not
        // written.
        int table = -1;
        EXPECT_EQ(c.bits, ChooseBitmapDepth(c.display, c.requested, &table)) << c.display << "/" << c.requested;
        EXPECT_EQ(c.table, table) << c.display << "/" << c.requested;
    }
}

std::string ReadFileBytes(const std::wstring& path)
{
    std::string data;
    // Sharing for reading only makes the open fail while another handle can still write, so a save
    // that left its file open shows up here as an empty result, just like a missing file. Callers
    // check the size before they read fields.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return data;
    data.resize(GetFileSize(h, nullptr));
    DWORD got = 0;
    if (!data.empty())
        ReadFile(h, &data[0], static_cast<DWORD>(data.size()), &got, nullptr);
    CloseHandle(h);
    return data;
}

// Copies the bytes because header fields lie at unaligned offsets, such as a DWORD at 2. Nothing
// is bounds-checked: offset plus the size of T must lie within b.
template <typename T> T At(const std::string& b, size_t offset)
{
    T v;
    memcpy(&v, b.data() + offset, sizeof(T));
    return v;
}

TEST(SaveBitmapToFile, WritesHeadersAndBottomUpRows)
{
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    std::wstring path = std::wstring(tmp) + L"verade_bmp_test.bmp";

    HDC screen = GetDC(nullptr);
    // Made from the screen DC, because a new memory DC holds a one-by-one monochrome bitmap and a
    // bitmap compatible with it would have no colours.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 3, 2);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    SetPixel(mem, 0, 0, RGB(255, 0, 0));   // top-left red
    SetPixel(mem, 2, 1, RGB(0, 0, 255));   // bottom-right blue
    // Puts the old bitmap back so that bmp belongs to no DC; while selected it could be neither
    // selected elsewhere nor deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);

    ASSERT_EQ(1, SaveBitmapToFile(bmp, path.c_str(), 32));
    std::string b = ReadFileBytes(path);
    DeleteFileW(path.c_str());
    DeleteObject(bmp);
    // The headers take 14 + 40 = 54 bytes. A row is 3 * 4 = 12 bytes, already a multiple of four
    // and so without padding, which makes 24 for two rows and 78 in total.
    ASSERT_EQ(54u + 3 * 4 * 2, b.size());
    EXPECT_EQ('B', b[0]);
    EXPECT_EQ('M', b[1]);
    EXPECT_EQ(b.size(), At<DWORD>(b, 2));
    EXPECT_EQ(54u, At<DWORD>(b, 10));
    EXPECT_EQ(40u, At<DWORD>(b, 14));
    EXPECT_EQ(3, At<LONG>(b, 18));
    // A positive height is what tells a reader that the bottom row comes first.
    EXPECT_EQ(2, At<LONG>(b, 22));
    EXPECT_EQ(1, At<WORD>(b, 26));
    EXPECT_EQ(32, At<WORD>(b, 28));
    EXPECT_EQ(0u, At<DWORD>(b, 30));
    // Rows are stored bottom-up in B, G, R order.
    const unsigned char* px = reinterpret_cast<const unsigned char*>(b.data() + 54);
    // The bottom row starts at 0, so pixel 2 starts at byte 8 with its blue value. The top row
    // starts at 12, which puts the red of its first pixel at byte 14.
    EXPECT_EQ(255, px[2 * 4 + 0]) << "bottom-right blue";
    EXPECT_EQ(255, px[12 + 0 * 4 + 2]) << "top-left red";

    EXPECT_EQ(0, SaveBitmapToFile(nullptr, path.c_str(), 32));
    EXPECT_EQ(0, SaveBitmapToFile(bmp, nullptr, 32));
}

// Lit pixels of the left and right halves of a saved 32-bit logo.
void CountLit(const std::string& b, int* left, int* right)
{
    *left = *right = 0;
    // Takes the start of the pixels from the header. Rows of 32-bit pixels need no padding, and as
    // only left and right matter here, the bottom-up order is left as it is.
    const unsigned char* px = reinterpret_cast<const unsigned char*>(b.data() + At<DWORD>(b, 10));
    for (int y = 0; y < kLogoHeight; ++y) {
        for (int x = 0; x < kLogoWidth; ++x) {
            const unsigned char* p = px + (y * kLogoWidth + x) * 4;
            // Black adds up to 0 and white to 765, so the threshold ignores dim pixels and counts
            // clearly lit ones.
            if (p[0] + p[1] + p[2] > 300)
                (x < kLogoWidth / 2 ? *left : *right) += 1;
        }
    }
}

TEST_F(UserPathTest, LogoIsDrawnOnBlackOnTheChosenSide)
{
    g_haveContact = true;
    g_selfAccount = L"logo_test_user";
    std::wstring users = m_data + L"Users\\";
    std::wstring folder = users + L"logo_test_user\\";
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    std::wstring file = folder + L"mylogo.bmp";

    // Positions 1 and 3 put the text on the right, 0 and 2 on the left, and both drawing routines
    // have to agree on this.
    struct Case { int position; bool gdi; bool right; } cases[] = {
        {1, false, true}, {0, false, false}, {2, false, false}, {3, true, true}, {0, true, false},
    };
    for (const Case& c : cases) {
        // Without the old file the bytes read below must come from this pass, and the call cannot
        // reuse an earlier picture.
        DeleteFileW(file.c_str());
        EXPECT_EQ(1, c.gdi ? MakeLogoBitmapGdi(c.position, L"Velmora Logo")
                           : MakeLogoBitmap(c.position, L"Velmora Logo"));
        std::string b = ReadFileBytes(file);
        ASSERT_GE(b.size(), 54u) << "position " << c.position;
        EXPECT_EQ(kLogoWidth, At<LONG>(b, 18));
        EXPECT_EQ(kLogoHeight, At<LONG>(b, 22));
        EXPECT_EQ(32, At<WORD>(b, 28));
        int left = 0, right = 0;
        CountLit(b, &left, &right);
        if (c.right) {
            EXPECT_GT(right, 0) << "position " << c.position << " gdi " << c.gdi;
            EXPECT_EQ(0, left) << "position " << c.position << " gdi " << c.gdi;
        } else {
            EXPECT_GT(left, 0) << "position " << c.position << " gdi " << c.gdi;
            EXPECT_EQ(0, right) << "position " << c.position << " gdi " << c.gdi;
        }
    }
    DeleteFileW(file.c_str());
    DeleteFileW((folder + L"mylogo.key").c_str());
    // RemoveDirectoryW removes only empty folders. The key file therefore has to go first, and the
    // Users folder stays if other accounts have data in it.
    RemoveDirectoryW(folder.c_str());
    RemoveDirectoryW(users.c_str());
}

// A time no logo is written at: a file still showing it was not written again.
const FILETIME kOldTime = {0x12345600u, 0x01c00000u};

void SetWriteTime(const std::wstring& path, const FILETIME& ft)
{
    HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A fatal assertion in a helper leaves only the helper; the calling test goes on and records
    // the failure.
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
}

bool StillOld(const std::wstring& path)
{
    // A missing file makes the query fail and so counts as not old.
    WIN32_FILE_ATTRIBUTE_DATA d = {};
    return GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &d) &&
           CompareFileTime(&d.ftLastWriteTime, &kOldTime) == 0;
}

TEST_F(UserPathTest, LogoIsDrawnAgainOnlyWhenItWouldLookDifferent)
{
    g_haveContact = true;
    g_selfAccount = L"logo_key_user";
    const std::wstring users = m_data + L"Users\\";
    const std::wstring folder = users + L"logo_key_user\\";
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    const std::wstring file = folder + L"mylogo.bmp";
    const std::wstring key = folder + L"mylogo.key";

    struct Case
    {
        // Each case draws one known logo, lets tamper change the files (null changes nothing),
        // then calls make. The lambdas capture nothing, which is what lets them convert to plain
        // function pointers.
        const char* what;
        void (*tamper)(const std::wstring& file, const std::wstring& key);
        int (*make)();
        bool drawnAgain;
    } cases[] = {
        {"the same text and side", nullptr, [] { return MakeLogoBitmap(1, L"Alice Liu"); }, false},
        {"another right-aligned position", nullptr, [] { return MakeLogoBitmap(3, L"Alice Liu"); }, false},
        {"another text", nullptr, [] { return MakeLogoBitmap(1, L"Alice Lin"); }, true},
        {"the left side", nullptr, [] { return MakeLogoBitmap(0, L"Alice Liu"); }, true},
        {"the GDI drawing", nullptr, [] { return MakeLogoBitmapGdi(1, L"Alice Liu"); }, true},
        {"a changed picture",
         [](const std::wstring& f, const std::wstring&) {
             std::string b = ReadFileBytes(f);
             // The XOR with a non-zero value is certain to change the byte while the file size
             // stays the same, so only a look at the content can reveal it.
             b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x5a);
             HANDLE h = CreateFileW(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
             DWORD n = 0;
             WriteFile(h, b.data(), static_cast<DWORD>(b.size()), &n, nullptr);
             CloseHandle(h);
         },
         [] { return MakeLogoBitmap(1, L"Alice Liu"); }, true},
        {"a deleted picture", [](const std::wstring& f, const std::wstring&) { DeleteFileW(f.c_str()); },
         [] { return MakeLogoBitmap(1, L"Alice Liu"); }, true},
        {"a deleted key", [](const std::wstring&, const std::wstring& k) { DeleteFileW(k.c_str()); },
         [] { return MakeLogoBitmap(1, L"Alice Liu"); }, true},
    };
    for (const Case& c : cases) {
        // A missing key forces a new drawing, so each case starts from the same right-aligned
        // picture whatever the previous case left behind.
        DeleteFileW(key.c_str());
        ASSERT_EQ(1, MakeLogoBitmap(1, L"Alice Liu"));
        const std::string before = ReadFileBytes(file);
        if (c.tamper)
            c.tamper(file, key);
        // Set after the tampering, so that a write made there is not taken for a redraw. The cases
        // that reuse the picture also show that an old write time is no reason to draw again. A
        // deleted picture has no time to set.
        if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES)
            SetWriteTime(file, kOldTime);
        EXPECT_EQ(1, c.make()) << c.what;
        EXPECT_EQ(!c.drawnAgain, StillOld(file)) << c.what;
        const std::string after = ReadFileBytes(file);
        ASSERT_GE(after.size(), 54u) << c.what;
        if (!c.drawnAgain)
            EXPECT_EQ(before, after) << c.what;
    }
    DeleteFileW(file.c_str());
    DeleteFileW(key.c_str());
    RemoveDirectoryW(folder.c_str());
    RemoveDirectoryW(users.c_str());
}

}  // namespace
