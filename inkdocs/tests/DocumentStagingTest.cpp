/*
 * Runs CInkdocs against real files in a scratch folder. The fixture points TMP at that folder, and
 * since the library asks for the temporary path at each use, its staging tree lands there too. The
 * tests write source documents with Doc, open them, place page pictures by hand and then check
 * result codes, member paths and what is left on disk. Staging rebuilds the expected folder from
 * the instance tick, independently of GetTempDir.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Inkdocs.h"
#include "TestFolder.h"

#include <winioctl.h>

namespace
{
bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Returns at most the first 4096 bytes, enough for the short texts used here. A file that cannot
// be opened gives an empty string, so comparing with a non-empty text also proves that the file
// exists.
std::string ReadAll(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::string();
    char buf[4096];
    DWORD cb = 0;
    ReadFile(h, buf, sizeof buf, &cb, nullptr);
    CloseHandle(h);
    return std::string(buf, cb);
}

// Takes the time as one 64-bit count of 100-nanosecond units and splits it into the two halves of
// a FILETIME.
void SetWriteTime(const std::wstring& path, ULONGLONG u)
{
    HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(u);
    ft.dwHighDateTime = static_cast<DWORD>(u >> 32);
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
}

// A mount-point reparse point at `link` (a new folder) that leads to `target`.
bool MakeJunction(const std::wstring& link, const std::wstring& target)
{
    if (!CreateDirectoryW(link.c_str(), nullptr))
        return false;
    // Backup semantics are needed to open a folder at all, and the reparse flag opens the folder
    // itself instead of what it may lead to.
    HANDLE h = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const std::wstring subst = L"\\??\\" + target;
    const USHORT cbSubst = static_cast<USHORT>(subst.size() * sizeof(wchar_t));
    const USHORT cbPrint = static_cast<USHORT>(target.size() * sizeof(wchar_t));
    // Eight bytes of tag, length and reserved field, eight of name offsets and lengths, then both
    // names with a two-byte terminator each. For the target "C:\t" the names take 16 and 8 bytes,
    // so the buffer has 44, the data length is 36 and the print name starts at offset 18.
    std::vector<BYTE> buf(8 + 8 + cbSubst + 2 + cbPrint + 2, 0);
    DWORD* pTag = reinterpret_cast<DWORD*>(buf.data());
    pTag[0] = IO_REPARSE_TAG_MOUNT_POINT;
    USHORT* p = reinterpret_cast<USHORT*>(buf.data() + 4);
    p[0] = static_cast<USHORT>(buf.size() - 8);  // data length
    p[2] = 0;                                     // substitute name offset
    p[3] = cbSubst;
    p[4] = static_cast<USHORT>(cbSubst + 2);      // print name offset
    p[5] = cbPrint;
    // Byte 16 is where the names begin, and the offsets stored above count from there.
    memcpy(buf.data() + 16, subst.c_str(), cbSubst);
    memcpy(buf.data() + 16 + cbSubst + 2, target.c_str(), cbPrint);
    DWORD cb = 0;
    const BOOL bOk = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buf.data(), static_cast<DWORD>(buf.size()), nullptr,
                                     0, &cb, nullptr);
    CloseHandle(h);
    // Without the reparse data this is a plain empty folder, so it is taken away again.
    if (!bOk)
        RemoveDirectoryW(link.c_str());
    return bOk != FALSE;
}

// Every test gets its own temporary folder (TMP), so the staging tree is its own.
class DocumentStaging : public ::testing::Test
{
protected:
    // Both folder paths keep their closing separator because the helpers append names directly.
    // The old TMP is read before it is replaced; if it was not set, the zeroed buffer leaves
    // m_strOldTmp empty.
    void SetUp() override
    {
        m_strRoot = VelmoraTest::MakeScratchFolder(L"inkdocs_" + std::to_wstring(GetTickCount()));
        m_strTemp = m_strRoot + L"tmp\\";
        m_strDocs = m_strRoot + L"docs\\";
        CreateDirectoryW(m_strTemp.c_str(), nullptr);
        CreateDirectoryW(m_strDocs.c_str(), nullptr);
        wchar_t sz[MAX_PATH] = {};
        GetEnvironmentVariableW(L"TMP", sz, MAX_PATH);
        m_strOldTmp = sz;
        SetEnvironmentVariableW(L"TMP", m_strTemp.c_str());
    }
    void TearDown() override
    {
        // A null value removes the variable, which restores a TMP that was not set before.
        SetEnvironmentVariableW(L"TMP", m_strOldTmp.empty() ? nullptr : m_strOldTmp.c_str());
        VelmoraTest::RemoveFolderTree(m_strRoot);
    }
    std::wstring Staging(const CInkdocs& d) const
    {
        // Uses the same signed cast as the library, so the names also agree for ticks from 2^31
        // up.
        return m_strTemp + L"WhiteBoard\\" + std::to_wstring(static_cast<int>(d.m_dwInstanceTick));
    }
    std::wstring Doc(const std::wstring& name, const std::string& bytes) const
    {
        VelmoraTest::WriteFileBytes(m_strDocs + name, bytes);
        return m_strDocs + name;
    }

    std::wstring m_strRoot, m_strTemp, m_strDocs, m_strOldTmp;
};
}  // namespace

TEST_F(DocumentStaging, SortsFilesByExtensionWithoutCase)
{
    // The table holds an extension without a path, a path without a dot, a dot that belongs to a
    // folder, a double extension of which only ".gz" counts, and mixed case.
    struct
    {
        const wchar_t* pszPath;
        const wchar_t* pszExt;
        OFC_ENUM_EXT eType;
    } const kCases[] = {
        {L"C:\\talks\\Plan.PPTX", nullptr, OFC_EXT_PPT},
        {L"C:\\talks\\README", nullptr, OFC_EXT_UNKNOWN},
        {nullptr, L".JPEG", OFC_EXT_JPG},
        {L"a.pot", nullptr, OFC_EXT_PPT},   {L"a.pps", nullptr, OFC_EXT_PPT},  {L"a.Doc", nullptr, OFC_EXT_DOC},
        {L"a.docx", nullptr, OFC_EXT_DOC},  {L"a.xls", nullptr, OFC_EXT_XLS},  {L"a.XLSX", nullptr, OFC_EXT_XLS},
        {L"a.pdf", nullptr, OFC_EXT_PDF},   {L"a.xps", nullptr, OFC_EXT_XPS},  {L"a.bat", nullptr, OFC_EXT_TXT},
        {L"a.ini", nullptr, OFC_EXT_TXT},   {L"a.h", nullptr, OFC_EXT_TXT},    {L"a.cpp", nullptr, OFC_EXT_TXT},
        {L"a.htm", nullptr, OFC_EXT_HTML},  {L"a.html", nullptr, OFC_EXT_HTML}, {L"a.gif", nullptr, OFC_EXT_GIF},
        {L"a.jpg", nullptr, OFC_EXT_JPG},   {L"a.png", nullptr, OFC_EXT_PNG},  {L"a.bmp", nullptr, OFC_EXT_BMP},
        {L"a.url", nullptr, OFC_EXT_URL},   {L"a.tar.gz", nullptr, OFC_EXT_UNKNOWN},
        {L"a.png", L".pdf", OFC_EXT_PDF},  // the extension wins over the path
        {L"C:\\v1.2\\README", nullptr, OFC_EXT_UNKNOWN},
        {nullptr, nullptr, OFC_EXT_UNKNOWN},
    };
    CInkdocs docs;
    for (const auto& c : kCases)
        EXPECT_EQ(c.eType, docs.GetFileExtType(c.pszPath, c.pszExt))
            << (c.pszPath ? c.pszPath : L"(null)") << " " << (c.pszExt ? c.pszExt : L"(null)");
}

TEST_F(DocumentStaging, OpenDocumentAnswersItsCodesAndStagesACopy)
{
    CInkdocs docs;
    EXPECT_EQ(INKDOCS_NO_FILE, docs.OpenDocument(nullptr));
    EXPECT_EQ(INKDOCS_NO_FILE, docs.OpenDocument(L""));
    // This file exists, so the code shows that the type is judged before the disk is asked; the
    // missing PDF below passes the type check and fails on the disk.
    EXPECT_EQ(INKDOCS_UNKNOWN_TYPE, docs.OpenDocument(Doc(L"notes.xyz", "x").c_str()));
    EXPECT_EQ(INKDOCS_NO_FILE, docs.OpenDocument((m_strDocs + L"missing.pdf").c_str()));
    // Refused calls leave the type untouched, as it is set only after the checks.
    EXPECT_EQ(OFC_EXT_UNKNOWN, docs.m_eDocType);

    const std::wstring page = Doc(L"page.htm", "<p>hi</p>");
    EXPECT_EQ(INKDOCS_HTML, docs.OpenDocument(page.c_str()));
    EXPECT_EQ(OFC_EXT_HTML, docs.m_eDocType);
    EXPECT_EQ(1, docs.m_nCurPage);
    EXPECT_STREQ(L"page.htm", docs.m_strFileName);
    EXPECT_STREQ(page.c_str(), docs.m_strSourcePath);
    EXPECT_STREQ((Staging(docs) + L"\\page.htm").c_str(), docs.m_strStagedPath);
    EXPECT_EQ("<p>hi</p>", ReadAll(Staging(docs) + L"\\page.htm"));

    // Another type replaces the staged copy; the destructor deletes the last one.
    const std::wstring plan = Doc(L"plan.pdf", "%PDF");
    // Held by pointer so that the destructor runs at a chosen moment, with the folder still there
    // to look at.
    CInkdocs* pOther = new CInkdocs;
    ASSERT_EQ(INKDOCS_OK, pOther->OpenDocument(plan.c_str()));
    ASSERT_TRUE(Exists(Staging(*pOther) + L"\\plan.pdf"));
    ASSERT_EQ(INKDOCS_OK, pOther->OpenDocument(Doc(L"b.txt", "b").c_str()));
    EXPECT_FALSE(Exists(Staging(*pOther) + L"\\plan.pdf"));
    // Copied out because the member is gone once the object is deleted.
    const std::wstring staged = static_cast<const wchar_t*>(pOther->m_strStagedPath);
    EXPECT_TRUE(Exists(staged));
    delete pOther;
    EXPECT_FALSE(Exists(staged));
    EXPECT_TRUE(Exists(plan));
}

TEST_F(DocumentStaging, ReopeningAnEditedDocumentDropsItsOldCopyAndPagePictures)
{
    CInkdocs docs;
    const std::wstring deck = Doc(L"deck.ppt", "first");
    // A fixed time keeps the test independent of the clock. The staged copy takes it over, so the
    // second open finds equal times and keeps the Send folder.
    SetWriteTime(deck, 130000000000000000ull);
    ASSERT_EQ(INKDOCS_OK, docs.OpenDocument(deck.c_str()));
    CStringW strSend;
    docs.GetTempDir(strSend, L"deck.ppt", 1);
    const std::wstring picture = std::wstring(strSend) + L"\\1_1.jpg";
    VelmoraTest::WriteFileBytes(picture, "jpg");

    // Unchanged: the pictures stay.
    ASSERT_EQ(INKDOCS_OK, docs.OpenDocument(deck.c_str()));
    EXPECT_TRUE(Exists(picture));

    VelmoraTest::WriteFileBytes(deck, "second");
    // 100000000 units of 100 nanoseconds later, which is ten seconds, so the comparison finds a
    // difference and the copy and Send folder are dropped before the new copy is made.
    SetWriteTime(deck, 130000000100000000ull);
    ASSERT_EQ(INKDOCS_OK, docs.OpenDocument(deck.c_str()));
    EXPECT_FALSE(Exists(picture));
    EXPECT_FALSE(Exists(std::wstring(strSend)));
    EXPECT_EQ("second", ReadAll(Staging(docs) + L"\\deck.ppt"));
}

TEST_F(DocumentStaging, DocumentToGifFindsOrExpectsThePagePicture)
{
    CInkdocs fresh;
    // The page count is still 0, so page 1 is out of range as well.
    for (int nPage : {-1, 0, 1, 5})
        EXPECT_EQ(INKDOCS_BAD_PAGE, fresh.DocumentToGif(nPage, 0, nullptr)) << nPage;

    fresh.m_nPageCount = 2;
    // The page is now valid, but no document was opened, so the type is what fails.
    EXPECT_EQ(INKDOCS_UNKNOWN_TYPE, fresh.DocumentToGif(1, 0, (m_strRoot + L"pics").c_str()));

    CInkdocs docs;
    ASSERT_EQ(INKDOCS_OK, docs.OpenDocument(Doc(L"deck.pptx", "d").c_str()));
    docs.m_nPageCount = 3;
    EXPECT_EQ(INKDOCS_BAD_PAGE, docs.DocumentToGif(4, 0, nullptr));
    // No picture has been written yet, so the call succeeds and only names the place where one is
    // expected.
    EXPECT_EQ(INKDOCS_OK, docs.DocumentToGif(2, 0, nullptr));
    CStringW strSend;
    docs.GetTempDir(strSend, L"deck.pptx", 1);
    const std::wstring picture =
        std::wstring(strSend) + L"\\" + std::to_wstring(static_cast<int>(docs.m_dwOpenTick)) + L"_2.jpg";
    EXPECT_STREQ(picture.c_str(), docs.m_strPagePicPath);
    EXPECT_EQ(2, docs.m_nCurPage);

    VelmoraTest::WriteFileBytes(picture, "jpg");
    // With the picture present, flag 1 alone fills the second path. The row for flag 2 follows it
    // on purpose of order: the second path must be empty again, as it is cleared at each call with
    // a valid page.
    struct
    {
        uint32_t dwFlags;
        int nResult;
        bool bSecond;
    } const kFlags[] = {{0, INKDOCS_PIC_EXISTS, false},
                        {1, INKDOCS_PIC_EXISTS_SECOND, true},
                        {2, INKDOCS_OK, false},
                        {3, INKDOCS_OK, false}};
    for (const auto& f : kFlags)
    {
        EXPECT_EQ(f.nResult, docs.DocumentToGif(2, f.dwFlags, nullptr)) << f.dwFlags;
        EXPECT_STREQ(picture.c_str(), docs.m_strPagePicPath);
        EXPECT_STREQ(f.bSecond ? picture.c_str() : L"", docs.m_strSecondPicPath);
    }

    // A folder of the caller's, with its closing separator cut.
    const std::wstring other = m_strRoot + L"pics\\";
    // The "pics" folder is never created; the call works out the path and finds no file there.
    EXPECT_EQ(INKDOCS_OK, docs.DocumentToGif(1, 0, other.c_str()));
    EXPECT_STREQ((other + std::to_wstring(static_cast<int>(docs.m_dwOpenTick)) + L"_1.jpg").c_str(),
                 docs.m_strPagePicPath);
}

TEST_F(DocumentStaging, InstancesOfDifferentMillisecondsHaveTheirOwnFolders)
{
    CInkdocs first;
    CInkdocs second;
    // Ticks advance in steps of several milliseconds, so two objects made in a row often share
    // one. The temporary assigned here has staged nothing, and its destructor therefore deletes no
    // file.
    while (second.m_dwInstanceTick == first.m_dwInstanceTick)
    {
        Sleep(1);
        second = CInkdocs();
    }
    CStringW a, b, recv;
    first.GetTempDir(a, nullptr, 0);
    second.GetTempDir(b, nullptr, 0);
    EXPECT_STRNE(a, b);
    EXPECT_STREQ(Staging(first).c_str(), a);
    EXPECT_TRUE(Exists(Staging(first)));
    first.GetTempDir(recv, L"deck.ppt", 0);
    EXPECT_STREQ((Staging(first) + L"\\Recv\\deck.ppt").c_str(), recv);
    EXPECT_TRUE(Exists(std::wstring(recv)));
}

TEST_F(DocumentStaging, HostileNamesNeverLeaveTheTemporaryTree)
{
    CInkdocs docs;
    CStringW strSend;
    docs.GetTempDir(strSend, L"deck", 1);
    ASSERT_TRUE(Exists(std::wstring(strSend)));

    // A folder beside the tree, and one inside it that must stay.
    const std::wstring outside = m_strRoot + L"keep\\";
    CreateDirectoryW(outside.c_str(), nullptr);
    VelmoraTest::WriteFileBytes(outside + L"precious.txt", "x");
    VelmoraTest::WriteFileBytes(std::wstring(strSend) + L"\\1_1.jpg", "jpg");

    // Separators, colons, and a closing dot or space are each represented. A "." taken as a folder
    // would mean the whole Send folder, with the picture of "deck" in it.
    const wchar_t* const kHostile[] = {L"..",     L".",         L"..\\..\\..\\keep", L"../../../keep", L"C:keep",
                                       L"deck\\..", L"deck/../..", L"...",             L".. ",           L"a:b"};
    for (const wchar_t* pszName : kHostile)
    {
        // Filled beforehand, so an empty text afterwards proves that GetTempDir cleared it.
        CStringW strOut(L"unchanged");
        docs.GetTempDir(strOut, pszName, 1);
        EXPECT_STREQ(L"", strOut) << pszName;
        docs.DeleteTempDir(pszName);
        EXPECT_TRUE(Exists(outside + L"precious.txt")) << pszName;
        EXPECT_TRUE(Exists(std::wstring(strSend) + L"\\1_1.jpg")) << pszName;
    }
    EXPECT_FALSE(Exists(m_strRoot + L"tmp\\WhiteBoard\\keep"));

    // The plain name still works, which shows that the deletions above were refused and not merely
    // without effect.
    docs.DeleteTempDir(L"deck");
    EXPECT_FALSE(Exists(std::wstring(strSend)));
}

TEST_F(DocumentStaging, AJunctionInASendFolderIsRemovedNotFollowed)
{
    CInkdocs docs;
    CStringW strSend;
    docs.GetTempDir(strSend, L"deck", 1);
    const std::wstring outside = m_strRoot + L"keep";
    CreateDirectoryW(outside.c_str(), nullptr);
    VelmoraTest::WriteFileBytes(outside + L"\\precious.txt", "x");
    const std::wstring link = std::wstring(strSend) + L"\\link";
    if (!MakeJunction(link, outside))
        GTEST_SKIP() << "this system makes no junctions (Wine)";
    ASSERT_TRUE(GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
    // Reads through the link first: only if the file is reachable that way does its survival show
    // that the deletion did not follow the junction.
    ASSERT_TRUE(Exists(link + L"\\precious.txt"));
    docs.DeleteTempDir(L"deck");
    EXPECT_FALSE(Exists(link));
    EXPECT_FALSE(Exists(std::wstring(strSend)));
    EXPECT_TRUE(Exists(outside + L"\\precious.txt"));
}
