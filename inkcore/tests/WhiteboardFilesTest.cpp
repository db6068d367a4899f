// Whiteboard files: opening a picture file onto a page, saving sub-pages as
// pictures, and the temporary and saved-picture folders.
#include "WbEngineTestSupport.h"

#include <fstream>
#include <regex>

#include "TestFolder.h"

namespace
{
// Asks only for attributes, so it is true for a folder as well as a file. The tests use it for
// both.
bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Returns at most n bytes from the start of the file, fewer when the file is shorter and none when
// it cannot be opened. Binary mode keeps the bytes free of line-end translation.
std::string Head(const std::wstring& path, size_t n)
{
    std::ifstream f(WbTest::Utf8(path.c_str()).c_str(), std::ios::binary);
    std::string s(n, '\0');
    f.read(&s[0], static_cast<std::streamsize>(n));
    // gcount tells how many bytes the read delivered, so the unused part of the buffer is cut off.
    s.resize(static_cast<size_t>(f.gcount()));
    return s;
}

// Gives bare names without the path and leaves out subfolders. A folder that cannot be searched
// gives an empty list, the same as one with no files.
std::vector<std::wstring> FilesIn(const std::wstring& dir)
{
    std::vector<std::wstring> v;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return v;
    // FindFirstFileW has already filled fd with the first entry, so the body must run before
    // FindNextFileW is called.
    do
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            v.push_back(fd.cFileName);
    while (FindNextFileW(h, &fd));
    FindClose(h);
    // The file system's listing order is not guaranteed. Sorting lets the tests address names by
    // index and compare whole lists.
    std::sort(v.begin(), v.end());
    return v;
}
}  // namespace

class WhiteboardFiles : public WbEngineTest
{
protected:
    std::unique_ptr<CWbScratchTemp> m_pTemp;
    std::wstring m_strRoot;

    void SetUp() override
    {
        // TMP must be redirected before the base fixture starts, so that temporary files made from
        // then on land in the scratch folder.
        m_pTemp.reset(new CWbScratchTemp(L"wbfiles_"));
        m_strRoot = m_pTemp->Root();
        CreateDirectoryW((m_strRoot + L"in").c_str(), nullptr);
        CreateDirectoryW((m_strRoot + L"out").c_str(), nullptr);
        WbEngineTest::SetUp();
        MakeCurrentTab(1);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the base fixture finishes first, and only then is the folder it
        // worked in removed.
        WbEngineTest::TearDown();
        m_pTemp.reset();
    }
    std::wstring In(const wchar_t* pszName) const { return m_strRoot + L"in\\" + pszName; }
    std::wstring Out(const wchar_t* pszName) const { return m_strRoot + L"out\\" + pszName; }
    // Calls WbTempFolder each time, which also recreates the folder if it has been deleted.
    std::wstring Temp() const { return static_cast<const wchar_t*>(WbTempFolder()); }
    CUIString NamedTab(const wchar_t* pszName)
    {
        CUIString strId;
        engine->NewPage(pszName, strId, emDcsWbModeNormal, 1, 0, 0, 0, CUIString(), 0, 0, 0);
        return strId;
    }
    // Delivers the stroke as a peer's notice 12438, not through drawing input, onto the first
    // sub-page with width 10 in red. The ASSERT leaves only this helper on failure; the calling
    // test goes on.
    void Stroke(const CUIString& strTabId, const char* pszId, const std::vector<POINT>& pts)
    {
        const std::vector<uint8_t> body = PenBody(strTabId, 0, pszId, pts, 10, 0xFFFF0000);
        ASSERT_EQ(1, engine->ApplyRemoteEntity(12438, body.data()));
    }
};

TEST_F(WhiteboardFiles, TheTemporaryFolderIsOnePerProcessAndMadeOnDemand)
{
    const std::wstring strTemp = Temp();
    // The last folder name must be purely a number, with a minus sign allowed.
    EXPECT_TRUE(std::regex_match(WbTest::Utf8(strTemp.c_str()),
                                 std::regex(".*\\\\WhiteBoard\\\\-?[0-9]+$", std::regex::icase)))
        << WbTest::Utf8(strTemp.c_str());
    EXPECT_EQ(0u, strTemp.find(m_strRoot));
    EXPECT_TRUE(Exists(strTemp));
    // Deletes the folder, so the next Temp call has to make it again.
    VelmoraTest::RemoveFolderTree(strTemp + L"\\");
    // Longer than the usual step of the system tick, so a stamp taken anew per call would come out
    // different.
    Sleep(20);
    EXPECT_EQ(strTemp, Temp()) << "the stamp is the library's, not the call's";
    EXPECT_TRUE(Exists(strTemp));
}

TEST_F(WhiteboardFiles, OpenDocFileAnswersItsCodes)
{
    VelmoraTest::WriteFileBytes(In(L"empty.png"), "");
    VelmoraTest::WriteFileBytes(In(L"notes.xyz"), "x");
    // A valid picture with an accepted extension, so its dimensions are what set it apart from the
    // files that open.
    ASSERT_TRUE(WbTest::MakePicture(In(L"huge.png"), 5000, 2000, 0xFF808080));
    const struct
    {
        std::wstring path;
        // nIn is the value nResult holds before the call. The two empty-path rows show why it
        // matters: the value is left alone, and the call returns 1 when it was 0 but 0 when it was
        // 7.
        int nIn, nResult, nReturn;
    } kCases[] = {
        {L"", 0, 0, 1},           {L"", 7, 7, 0},
        {In(L"missing.png"), 0, 2, 0}, {m_strRoot + L"in", 0, 2, 0},
        {In(L"empty.png"), 0, 2, 0},   {In(L"notes.xyz"), 0, 3, 0},
        {In(L"huge.png"), 0, 7, 0},
    };
    for (const auto& c : kCases)
    {
        int nResult = c.nIn;
        EXPECT_EQ(c.nReturn, engine->OpenDocFile(c.path.c_str(), nResult, strTab, 0)) << WbTest::Utf8(c.path.c_str());
        EXPECT_EQ(c.nResult, nResult) << WbTest::Utf8(c.path.c_str());
    }
    // None of the cases, including the empty path that returns 1, may put a picture on the page.
    EXPECT_EQ(0u, engine->Document().ImageCount(strTab, 0));
}

TEST_F(WhiteboardFiles, AnOpenedFileIsCopiedWithTheTickInItsName)
{
    ASSERT_TRUE(WbTest::MakePicture(In(L"cat.PNG"), 120, 80, 0xFF00FF00));
    VelmoraTest::WriteFileBytes(In(L"plan.pdf"), "%PDF-1.4");
    // A real picture under a name with no dot, so its refusal below comes from the name and not
    // the content.
    ASSERT_TRUE(WbTest::MakePicture(In(L"README"), 10, 10, 0xFF000000));
    VelmoraTest::WriteFileBytes(In(L"deck.htm"), "<p>");

    // Taken before and after the calls, so the tick in the copy's name must fall between the two.
    const DWORD dwBefore = GetTickCount();
    int nResult = 0;
    EXPECT_EQ(1, engine->OpenDocFile(In(L"cat.PNG").c_str(), nResult, strTab, 0));
    EXPECT_EQ(0, nResult);
    EXPECT_EQ(1, engine->OpenDocFile(In(L"plan.pdf").c_str(), nResult, strTab, 0));
    EXPECT_EQ(0, nResult) << "a pdf is copied and nothing more";
    const DWORD dwAfter = GetTickCount();
    EXPECT_EQ(1u, engine->Document().ImageCount(strTab, 0));

    std::vector<std::wstring> names = FilesIn(Temp());
    // Sorted order puts the cat copy at index 0 and the plan copy at index 1.
    ASSERT_EQ(2u, names.size());
    std::smatch m;
    const std::string cat = WbTest::Utf8(names[0].c_str()), plan = WbTest::Utf8(names[1].c_str());
    ASSERT_TRUE(std::regex_match(cat, m, std::regex("cat(-?[0-9]+)\\.PNG"))) << cat;
    // The name may carry the tick as a signed number. The cast turns it back: -2147483638 becomes
    // 2147483658.
    const DWORD dwTick = static_cast<DWORD>(std::stol(m[1]));
    EXPECT_GE(dwTick, dwBefore);
    EXPECT_LE(dwTick, dwAfter);
    EXPECT_TRUE(std::regex_match(plan, std::regex("plan-?[0-9]+\\.pdf"))) << plan;
    // The cat picture is the only entity put on this page, which makes front() and the unchecked
    // cast valid.
    const CEntityImage* pImage =
        static_cast<const CEntityImage*>(engine->Document().GetSubPage(strTab, 0)->lstEntity.front());
    EXPECT_EQ(Temp() + L"\\" + names[0], std::wstring(pImage->m_strLocalPath));

    // A name without a dot has no type, so it is refused before any copy; a file of
    // another accepted type is copied and never becomes a picture.
    CUIString strOther;
    // A separate tab, so the picture already on strTab cannot affect the count checked at the end.
    engine->NewPage(L"Other", strOther, emDcsWbModeNormal, 1, 0, 0, 0, CUIString(), 0, 0, 0);
    nResult = 0;
    EXPECT_EQ(0, engine->OpenDocFile(In(L"README").c_str(), nResult, strOther, 0));
    EXPECT_EQ(3, nResult) << "no extension, no type";
    // The previous call left 3 in nResult, and the value passed in can affect the answer.
    nResult = 0;
    EXPECT_EQ(1, engine->OpenDocFile(In(L"deck.htm").c_str(), nResult, strOther, 0));
    bool bCopied = false;
    // The earlier copies are still in the folder, so this looks for one matching name and does not
    // count files.
    for (const std::wstring& n : FilesIn(Temp()))
        bCopied |= std::regex_match(WbTest::Utf8(n.c_str()), std::regex("deck-?[0-9]+\\.htm"));
    EXPECT_TRUE(bCopied);
    EXPECT_EQ(0u, engine->Document().ImageCount(strOther, 0));
}

TEST_F(WhiteboardFiles, SaveToImageWritesTheFormatItsExtensionNames)
{
    Stroke(strTab, "s1", {{100, 100}, {300, 100}});
    // A null pszMagic marks a name that must be refused without leaving a file. The mixed-case
    // names show that the extension's case does not matter.
    const struct
    {
        const wchar_t* pszName;
        int nReturn;
        const char* pszMagic;
    } kCases[] = {{L"a.JPEG", 1, "\xFF\xD8"}, {L"a.jpg", 1, "\xFF\xD8"}, {L"a.png", 1, "\x89PNG"},
                  {L"a.Bmp", 1, "BM"},        {L"a.gif", 0, nullptr},   {L"noext", 0, nullptr}};
    for (const auto& c : kCases)
    {
        EXPECT_EQ(c.nReturn, engine->SaveToImage(strTab, 0, Out(c.pszName).c_str())) << c.pszName;
        if (c.pszMagic)
            EXPECT_EQ(c.pszMagic, Head(Out(c.pszName), strlen(c.pszMagic))) << c.pszName;
        else
            EXPECT_FALSE(Exists(Out(c.pszName))) << c.pszName;
    }
    // Checked after both successful and refused saves, so neither kind may leave the saving state
    // set.
    EXPECT_EQ(0, engine->IsSaving());
    EXPECT_EQ(0, engine->SaveToImage(strTab, 0, (m_strRoot + L"no-such-folder\\a.png").c_str()))
        << "a write that fails is no success";
    EXPECT_EQ(0, engine->SaveToImage(CUIString(L"no-such-tab"), 0, Out(L"x.png").c_str()));
    // The tab was made with one sub-page, so index 5 does not exist.
    EXPECT_EQ(0, engine->SaveToImage(strTab, 5, Out(L"y.png").c_str()));
}

TEST_F(WhiteboardFiles, ASavedPictureTakesInContentOutsideTheCanvas)
{
    // A red stroke from 200 left of the canvas to 100 left of it.
    Stroke(strTab, "left", {{-195, 240}, {-105, 240}});
    // The stroke is 10 wide, so its ends reach 5 further than its points: from -200 to -100. The
    // picture must therefore be 200 + 640 = 840 wide.
    ASSERT_EQ(1, engine->SaveTabToImage(strTab, Out(L"wide.bmp").c_str()));
    // GDI+ keeps the file open while this object lives. It is destroyed at the end of the test
    // body, before TearDown removes the folder.
    Gdiplus::Bitmap bmp(Out(L"wide.bmp").c_str());
    ASSERT_EQ(Gdiplus::Ok, bmp.GetLastStatus());
    EXPECT_NEAR(kWidth + 200, int(bmp.GetWidth()), 1);
    EXPECT_EQ(unsigned(kHeight), bmp.GetHeight());
    Gdiplus::Color c;
    const int x0 = int(bmp.GetWidth()) - kWidth;  // where the canvas starts in the picture
    // With a width of 840, x0 is 200 and this reads column 50, which is canvas x = -150, the
    // middle of the stroke.
    bmp.GetPixel(x0 - 150, 240, &c);
    EXPECT_GT(c.GetR(), 200);
    EXPECT_LT(c.GetG(), 60);
    bmp.GetPixel(x0 + 50, 240, &c);
    EXPECT_GT(c.GetG(), 150) << "the canvas itself holds no stroke";
}

TEST_F(WhiteboardFiles, SaveAllTabsNumbersCollidingNamesAndAnswersForEveryTab)
{
    const std::wstring folder = m_strRoot + L"out";
    EXPECT_EQ(0, engine->SaveAllTabToImage(folder.c_str())) << "no tab needs saving";

    // Plan.ppt and Plan both come down to "Plan" once the extension is dropped, which forces the
    // numbering. The third name must lose its folder parts.
    const CUIString a = NamedTab(L"Plan.ppt"), b = NamedTab(L"Plan"), c = NamedTab(L"..\\..\\evil.doc");
    for (const CUIString& t : {a, b, c})
        Stroke(t, "s", {{10, 10}, {60, 60}});
    EXPECT_EQ(1, engine->SaveAllTabToImage(folder.c_str()));
    const std::vector<std::wstring> names = FilesIn(folder);
    // A space sorts before a dot, and capitals before small letters, hence this order.
    EXPECT_EQ(std::vector<std::wstring>({L"Plan (2).png", L"Plan.png", L"evil.png"}), names);
    // The two places a kept "..\" or "..\..\" would lead to from the out folder.
    EXPECT_FALSE(Exists(m_strRoot + L"evil.png"));
    EXPECT_FALSE(Exists(m_strRoot + L"..\\evil.png"));

    EXPECT_EQ(0, engine->SaveAllTabToImage((m_strRoot + L"missing").c_str())) << "no tab could be written";
}

TEST_F(WhiteboardFiles, TheConferenceNameAndTheSaveFolderComeFromTheDataConference)
{
    // Written straight into the module's structure, which the engine is handed by address.
    strcpy(module.tConf.achConfName, "Weekly");
    EXPECT_EQ(CUIString(L"Weekly"), engine->GetWbConfName());
    strcpy(module.tConf.achConfName, "Other");
    EXPECT_EQ(CUIString(L"Weekly"), engine->GetWbConfName()) << "kept after the first request";

    const std::string path = WbTest::Utf8(engine->GetWbImageSavePath());
    // The stamp after the name is 14 digits beginning with 20.
    EXPECT_TRUE(std::regex_match(path, std::regex(".*\\\\Velmora\\\\whiteboard\\\\Weekly_20[0-9]{12}")))
        << path;
    EXPECT_EQ(path, WbTest::Utf8(engine->GetWbImageSavePath()));

    // A hostile conference name stays one folder name below the whiteboard folder.
    CElectronicPenCore other;
    // Needs the fresh engine above, because the first one keeps "Weekly". Only the last part of
    // the name, "x", may remain.
    strcpy(module.tConf.achConfName, "..\\..\\Windows\\x");
    const std::string hostile = WbTest::Utf8(other.GetWbImageSavePath());
    EXPECT_TRUE(std::regex_match(hostile, std::regex(".*\\\\whiteboard\\\\x_20[0-9]{12}"))) << hostile;
}

TEST_F(WhiteboardFiles, IsWbNeedSaveNamesTheFirstTabAndTellsOfMore)
{
    // Starts with leftover values, so the test proves that both outputs are reset even when the
    // answer is 0.
    int bMore = 7;
    CUIString strFirst = L"stale";
    EXPECT_EQ(0, engine->IsWbNeedSave(bMore, strFirst));
    EXPECT_EQ(0, bMore);
    EXPECT_TRUE(strFirst.IsEmpty());
    std::vector<CUIString> tabs = {NamedTab(L"One"), NamedTab(L"Two"), NamedTab(L"Three")};
    Stroke(tabs[1], "s", {{10, 10}, {20, 20}});
    EXPECT_EQ(1, engine->IsWbNeedSave(bMore, strFirst));
    EXPECT_EQ(0, bMore);
    EXPECT_EQ(tabs[1], strFirst);
    // Two gets a second stroke here; the id "t" keeps it distinct from the earlier "s".
    for (const CUIString& t : tabs)
        Stroke(t, "t", {{10, 10}, {20, 20}});
    EXPECT_EQ(1, engine->IsWbNeedSave(bMore, strFirst));
    EXPECT_EQ(1, bMore);
    CUIString strExpected;
    // Works out the expected tab from the document's own order and does not assume it is the order
    // of creation. Tabs outside the list, such as the fixture's empty one, are passed over.
    for (const CUIString& id : engine->Document().TabIds())
        if (strExpected.IsEmpty() && std::find(tabs.begin(), tabs.end(), id) != tabs.end())
            strExpected = id;
    EXPECT_EQ(strExpected, strFirst)
        << "the first in the document's order that needs saving";
}
