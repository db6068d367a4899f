/*
 * Tests the custom page of the face picker: pictures are added through AddFace or the picker's add
 * command, and the outcome is checked in the tab, in the stored copies and in the user's ini
 * files. Two hooks replace the file dialog and the tips: PickFiles answers from g_picked and
 * g_nPickResult, and KeepNote collects the texts in g_notes. SetUp creates the picker and loads
 * the page as after a login. A face's id follows from its place in the tab, counted from 200, so
 * deleting or moving one face renumbers others.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "ContainerUI.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "chat/Face.h"
#include "chat/FaceContainerDlg.h"
#include "chat/RecentFaceDlg.h"
#include "chat/tests/ChatUiKit.h"
#include "chat/tests/FaceTestKit.h"
#include "confdlg/tests/WindowShot.h"
#include "CorvaneString.h"
#include "popup/LangText.h"

namespace {

// Globals, because the hooks are plain functions that cannot reach the fixture. SetUp resets them,
// so one test's notes do not reach the next.
std::vector<std::wstring> g_notes;
std::vector<CUIString> g_picked;
int g_nPickResult = 1;

void KeepNote(const wchar_t* pszText) { g_notes.push_back(pszText); }

int PickFiles(int nMax, CUIString, std::vector<CUIString>& vecNames)
{
    // The command has to ask the dialog for no more names than the tab can hold faces.
    EXPECT_EQ(70, nMax);
    vecNames = g_picked;
    return g_nPickResult;
}

// A shortcut file pointing at the target.
bool WriteShortcut(const std::wstring& lnk, const std::wstring& target)
{
    // Needs COM on the calling thread, which SetUp has started before a test body runs.
    IShellLinkW* pLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&pLink))))
        return false;
    pLink->SetPath(target.c_str());
    IPersistFile* pFile = nullptr;
    bool bOk = SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pFile))) &&
               SUCCEEDED(pFile->Save(lnk.c_str(), TRUE));
    // When the query fails, Save is skipped and pFile stays null, so there is nothing to release.
    if (pFile)
        pFile->Release();
    pLink->Release();
    return bOk;
}

class CustomFaces : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoInitialize(nullptr);
        StartChatUi(m_gdiplus);
        // An ASSERT inside StartChatUi leaves only that function, so its failure has to be asked
        // for here before going on.
        if (HasFatalFailure())
            return;
        g_notes.clear();
        g_picked.clear();
        g_nPickResult = 1;
        CFaceContainerDlg::SetTipSink(KeepNote);
        CFaceContainerDlg::SetFilePicker(PickFiles);
        m_pPicker = CFaceContainerDlg::Instance();
        ASSERT_NE(nullptr, m_pPicker->Create(nullptr, L"CFaceContainerDlg", 0x80CC0000, 0x88, CW_USEDEFAULT,
                                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT));
        LoadCustom();
    }
    void TearDown() override
    {
        // The hooks point into this file's globals, so they are taken out before the dialogs go.
        CFaceContainerDlg::SetTipSink(nullptr);
        CFaceContainerDlg::SetFilePicker(nullptr);
        CRecentFaceDlg::DestroyInstance();
        CFaceContainerDlg::DestroyInstance();
        // Messages still waiting in the queue are handled while GDI+ and COM are running.
        PumpChatUi(30);
        Gdiplus::GdiplusShutdown(m_gdiplus);
        CoUninitialize();
    }
    // As the custom page's timer does after login.
    void LoadCustom()
    {
        m_pPicker->LoadFaces();
        // The timer handler is called directly, so that no test has to wait for the real timer.
        m_pPicker->CustomPage().OnTimer(CDefineFaceDlg::kLoadTimer);
    }
    CDefineFaceDlg& Page() { return m_pPicker->CustomPage(); }
    // A failed write marks the test as failed without stopping it; the path is returned in either
    // case.
    std::wstring Picture(const wchar_t* pszName, int w, int h, COLORREF cr)
    {
        const std::wstring path = m_folder.Src(pszName);
        EXPECT_TRUE(WriteFacePicture(path, w, h, cr)) << pszName;
        return path;
    }
    // The ids in tab order, so one comparison checks the number of faces, their order and their
    // numbering.
    std::vector<int> Ids()
    {
        std::vector<int> ids;
        for (int i = 0; i < Page().FaceControlCount(); ++i)
            ids.push_back(Page().FaceAt(i)->GetFaceId());
        return ids;
    }
    std::wstring Entry(const wchar_t* pszSection, int i)
    {
        return ReadIniValue(m_folder.FaceIni(), pszSection, L"Face" + std::to_wstring(i));
    }
    // The default of -1 keeps a file without the entry apart from one that says 0 faces.
    int IniCount() { return static_cast<int>(GetPrivateProfileIntW(L"Face", L"FaceCount", -1, m_folder.FaceIni().c_str())); }

    // As a member it is built before SetUp creates the picker and destroyed only after TearDown.
    CFaceUserFolder m_folder;
    ULONG_PTR m_gdiplus = 0;
    CFaceContainerDlg* m_pPicker = nullptr;
};

TEST_F(CustomFaces, EachAddGivesItsCodeAndOnlyAnAddedPictureChangesTheTabAndTheFile)
{
    const std::wstring strRed = Picture(L"red.png", 20, 20, RGB(255, 0, 0));
    const std::wstring strRedAgain = m_folder.Src(L"red copy.png");
    ASSERT_TRUE(CopyFileW(strRed.c_str(), strRedAgain.c_str(), FALSE));
    VelmoraTest::WriteFileBytes(m_folder.Src(L"noextension"), "abc");
    CreateDirectoryW(m_folder.Src(L"dotted.folder").c_str(), nullptr);
    // The folder's name has a dot and the file's has none, so a search for the last dot in the
    // whole path would find a false extension.
    VelmoraTest::WriteFileBytes(m_folder.Src(L"dotted.folder\\plain"), "abc");
    VelmoraTest::WriteFileBytes(m_folder.Src(L"broken.png"), "not a picture at all");
    const std::wstring strWide = Picture(L"wide.png", 2001, 2000, RGB(0, 0, 255));
    const std::wstring strSquare = Picture(L"square.png", 2000, 2000, RGB(0, 255, 0));

    struct TAddCase
    {
        std::wstring path;
        bool bShortcut;
        int nCode;
        int nFaces;   // in the tab afterwards
    };
    // The order matters, because a case meets the faces that earlier ones left: red.png is new the
    // first time and known the second. The same file without an extension gives another code once
    // it is said to come from a shortcut. A refused file leaves both the tab and FaceCount as they
    // were.
    const TAddCase cases[] = {
        {strRed, false, CDefineFaceDlg::emAddOk, 1},
        {strRed, false, CDefineFaceDlg::emAddExisting, 1},
        {strRedAgain, false, CDefineFaceDlg::emAddExisting, 1},   // the same bytes under another name
        {m_folder.Src(L"noextension"), false, CDefineFaceDlg::emAddNoExtension, 1},
        {m_folder.Src(L"noextension"), true, CDefineFaceDlg::emAddFolderShortcut, 1},
        {m_folder.Src(L"dotted.folder\\plain"), false, CDefineFaceDlg::emAddNoExtension, 1},   // a dot in the folder
        {m_folder.Src(L"gone.png"), false, CDefineFaceDlg::emAddMissing, 1},
        {m_folder.Src(L"broken.png"), false, CDefineFaceDlg::emAddNotLoaded, 1},
        {strWide, false, CDefineFaceDlg::emAddTooLarge, 1},   // 4,002,000 pixels
        {strSquare, false, CDefineFaceDlg::emAddOk, 2},       // 4,000,000 pixels
    };
    for (const TAddCase& c : cases)
    {
        EXPECT_EQ(c.nCode, Page().AddFace(c.path.c_str(), c.bShortcut)) << c.path;
        EXPECT_EQ(c.nFaces, Page().FaceControlCount()) << c.path;
        EXPECT_EQ(c.nFaces, IniCount()) << c.path;
    }
    // Only red and square got in, and the ids are 200 plus the place in the tab.
    EXPECT_EQ((std::vector<int>{200, 201}), Ids());
    Face* pFirst = Page().FaceAt(0);
    const std::wstring strStored = pFirst->GetName().GetData();
    EXPECT_EQ(m_folder.FaceFolder(), strStored.substr(0, m_folder.FaceFolder().size())) << "copied to the user's folder";
    EXPECT_EQ(L".png", strStored.substr(strStored.size() - 4));
    // The copy is named after its content: the face folder, 32 characters of MD5, then the
    // extension.
    EXPECT_EQ(std::wstring(MD5File(strRed.c_str())), strStored.substr(m_folder.FaceFolder().size(), 32));
    EXPECT_EQ(std::wstring(MD5File(strRed.c_str())), std::wstring(MD5File(strStored.c_str()))) << "equal bytes";
    // Cutting off the data folder's length leaves the relative path that the ini file holds.
    EXPECT_EQ(strStored.substr(m_folder.Data().size()), Entry(L"FacePath", 0)) << "relative to the data folder";
    EXPECT_EQ(std::wstring(MD5File(strRed.c_str())), Entry(L"FaceMd5", 0));
    EXPECT_EQ(std::wstring(L"Shortcut keys:<\\201>"), std::wstring(Page().FaceAt(1)->GetToolTip().GetData()));
    EXPECT_EQ(strStored, std::wstring(m_pPicker->GetFacePath(200)));

    // The next login reads them back, with their digests for the duplicate test.
    LoadCustom();
    ASSERT_EQ((std::vector<int>{200, 201}), Ids());
    // The tab now holds only the stored copy, while the original is offered again, so the match
    // has to come from the digest and not from the path.
    EXPECT_EQ(CDefineFaceDlg::emAddExisting, Page().AddFace(strRed.c_str(), false));
}

TEST_F(CustomFaces, ACopyThatFailsAddsNothingAndSaysSo)
{
    // A file where the face folder should be: nothing can be copied into it.
    VelmoraTest::RemoveFolderTree(m_folder.FaceFolder());
    // FaceFolder ends in a separator; without its last character it names a file, and while that
    // file exists no folder of the same name can be made.
    VelmoraTest::WriteFileBytes(m_folder.FaceFolder().substr(0, m_folder.FaceFolder().size() - 1), "in the way");
    LoadCustom();
    // The picture itself is good and lies outside the face folder, so the copying is the one step
    // that can fail.
    g_picked = {Picture(L"blue.png", 16, 16, RGB(0, 0, 255)).c_str()};
    m_pPicker->AddFacesFromDialog();
    EXPECT_EQ(0, Page().FaceControlCount());
    EXPECT_EQ(0, Page().GetFaceCount());
    // The failure is told in a single note, and neither the tab nor the page's count has gained a
    // face.
    ASSERT_EQ(1u, g_notes.size());
    EXPECT_EQ(std::wstring(LangText(L"STRING_FAIL_TO_ADD_FACE")), g_notes[0]);
}

TEST_F(CustomFaces, TheAddCommandShowsOneNoteForWhatItsFilesGave)
{
    const std::wstring strA = Picture(L"a.png", 10, 10, RGB(10, 0, 0));
    const std::wstring strB = Picture(L"b.png", 10, 10, RGB(20, 0, 0));
    const std::wstring strC = Picture(L"c.png", 10, 10, RGB(30, 0, 0));
    const std::wstring strD = Picture(L"d.png", 10, 10, RGB(40, 0, 0));
    VelmoraTest::WriteFileBytes(m_folder.Src(L"broken.png"), "not a picture");
    // Two faces are put in beforehand, so that the first command below can meet both new and known
    // files.
    ASSERT_EQ(0, Page().AddFace(strA.c_str(), false));
    ASSERT_EQ(0, Page().AddFace(strB.c_str(), false));
    CreateDirectoryW(m_folder.Src(L"folder").c_str(), nullptr);
    ASSERT_TRUE(WriteShortcut(m_folder.Src(L"folder.lnk"), m_folder.Src(L"folder")));

    struct TCommandCase
    {
        std::vector<std::wstring> files;
        std::wstring note;   // empty: none
        int nFaces;
    };
    CUIString strMixed;
    // Of the five files in the first case c and d are added and a and b are known already, which
    // gives 2 and 2. The broken one is not mentioned in the note.
    strMixed.Format(LangText(L"STRING_ADD_FACE_SUCC_EXCEPT"), 2, 2);
    const TCommandCase cases[] = {
        {{strC, strA, m_folder.Src(L"broken.png"), strB, strD}, static_cast<const wchar_t*>(strMixed), 4},
        {{strA}, static_cast<const wchar_t*>(LangText(L"STRING_FACE_ALREADY_EXIST")), 4},
        {{m_folder.Src(L"folder.lnk")}, static_cast<const wchar_t*>(LangText(L"STRING_ADD_FOLDER_SHORTCUT_FAIL")), 4},
        {{m_folder.Src(L"broken.png")}, static_cast<const wchar_t*>(LangText(L"STRING_FAIL_TO_LOAD_IMAGE")), 4},
        {{m_folder.Src(L"gone.png")}, static_cast<const wchar_t*>(LangText(L"STRING_NO_EXISTING_FACE")), 4},
    };
    // The first case brings the tab from two faces to four. The others add nothing and so expect
    // four again, which is why it has to come first.
    for (const TCommandCase& c : cases)
    {
        g_notes.clear();
        g_picked.clear();
        for (const std::wstring& f : c.files)
            g_picked.push_back(f.c_str());
        m_pPicker->AddFacesFromDialog();
        ASSERT_EQ(1u, g_notes.size()) << c.note;
        EXPECT_EQ(c.note, g_notes[0]);
        EXPECT_EQ(c.nFaces, Page().FaceControlCount()) << c.note;
    }
    EXPECT_EQ(0, GetWindowLongPtrW(m_pPicker->GetHWND(), GWL_EXSTYLE) & WS_EX_TOPMOST)
        << "after files were chosen the picker stays out of the topmost band";

    // Too many names for the dialog: it answers none, with its flag.
    g_picked.clear();
    g_notes.clear();
    g_nPickResult = 0;
    // The picker's answer of 0 alone looks like a cancel; the flag of -1 in the login ini file is
    // what tells that too many names were chosen.
    WritePrivateProfileStringW(L"fileopen", L"flag", L"-1", GetLoginIniPath());
    m_pPicker->AddFacesFromDialog();
    CUIString strTooMany;
    strTooMany.Format(LangText(L"STRING_SEL_TOO_MANNY_FACE_FILE"), 70);
    EXPECT_EQ((std::vector<std::wstring>{static_cast<const wchar_t*>(strTooMany)}), g_notes);
    EXPECT_NE(0, GetWindowLongPtrW(m_pPicker->GetHWND(), GWL_EXSTYLE) & WS_EX_TOPMOST) << "back in the topmost band";
    // The same answer of 0 from the dialog, now with the flag put back, has to be taken as a plain
    // cancel.
    WritePrivateProfileStringW(L"fileopen", L"flag", L"0", GetLoginIniPath());
    g_notes.clear();
    m_pPicker->AddFacesFromDialog();
    EXPECT_TRUE(g_notes.empty()) << "a cancel says nothing";
}

TEST_F(CustomFaces, TheSummaryNamesWhatCameOfTheFiles)
{
    // The three counts go to AddSummary in this order, and n1 to n3 are the numbers its text is
    // formatted with. A zero count is left out and later ones move up: 5, 0, 1 is told as 5 and 1.
    struct TSummaryCase
    {
        int a, e, t;
        const wchar_t* pszKey;
        int n1, n2, n3;
    };
    // A single known face has a text of its own without a number, while two of them are counted:
    // 0, 1, 0 and 0, 2, 0 use different keys.
    const TSummaryCase cases[] = {
        {2, 3, 0, L"STRING_ADD_FACE_SUCC_EXCEPT", 2, 3, 0},
        {2, 3, 4, L"STRING_FACE_SUCC_EXSIT_REACH_SIZE_LIMT", 2, 3, 4},
        {5, 0, 0, L"STRING_ADD_FACE_SUCC", 5, 0, 0},
        {5, 0, 1, L"STRING_FACE_SUCC_REACH_SIZE_LIMT", 5, 1, 0},
        {0, 2, 0, L"STRING_EXISTING_FACE_NUM", 2, 0, 0},
        {0, 1, 3, L"STRING_FACE_EXSIT_REACH_SIZE_LIMT", 1, 3, 0},
        {0, 1, 0, L"STRING_FACE_ALREADY_EXIST", 0, 0, 0},
        {0, 0, 2, L"STRING_FACE_MULTI_REACH_SIZE_LIMT", 2, 0, 0},
    };
    for (const TSummaryCase& c : cases)
    {
        CUIString strWant;
        strWant.Format(LangText(c.pszKey), c.n1, c.n2, c.n3);
        EXPECT_EQ(std::wstring(strWant), std::wstring(CFaceContainerDlg::AddSummary(c.a, c.e, c.t))) << c.pszKey;
    }
    // With nothing to report the text is empty.
    EXPECT_TRUE(CFaceContainerDlg::AddSummary(0, 0, 0).IsEmpty());
}

TEST_F(CustomFaces, SeventyFacesAreTheLimit)
{
    std::vector<std::wstring> files;
    for (int i = 0; i < 71; ++i)
    {
        const std::wstring name = L"f" + std::to_wstring(i) + L".png";
        // The colour changes with i, so no two files have the same bytes and none is refused as a
        // duplicate before the limit is reached.
        files.push_back(Picture(name.c_str(), 4, 4, RGB(i, 255 - i, 7)));
    }
    for (int i = 0; i < 70; ++i)
        ASSERT_EQ(0, Page().AddFace(files[i].c_str(), false)) << i;
    // The 71st picture is new and valid, so the number of faces is the only ground for refusing
    // it.
    EXPECT_EQ(CDefineFaceDlg::emAddLimit, Page().AddFace(files[70].c_str(), false));
    // One new file and one that the tab already has: the full tab is reported for both in a single
    // note. The comparison takes in all of g_notes, so the direct AddFace calls above must have
    // left no notes either.
    g_picked = {files[70].c_str(), files[0].c_str()};
    m_pPicker->AddFacesFromDialog();
    EXPECT_EQ((std::vector<std::wstring>{static_cast<const wchar_t*>(LangText(L"STRING_FACE_REACH_NUM_LIMT"))}),
              g_notes);
    EXPECT_EQ(70, Page().FaceControlCount());
    EXPECT_EQ(70, IniCount());
    // Seen as the user sees the custom tab.
    ::SetWindowPos(m_pPicker->GetHWND(), nullptr, 40, 40, 574, 248, SWP_NOZORDER | SWP_SHOWWINDOW);
    // The click is sent as a notification to the tab's button, with no mouse needed.
    m_pPicker->GetPaintManagerPtr()->SendNotify(m_pPicker->GetPaintManagerPtr()->FindControl(L"btnDefineFace"),
                                                L"click");
    PumpChatUi(200);
    // The picture of the window is kept for a person to look at; nothing in it is checked here.
    KeepWindowShot(m_pPicker->GetHWND(), L"facepicker-custom-full");
}

TEST_F(CustomFaces, DeletingAndMovingFirstRenumberTheTabTheRecentFacesAndTheFile)
{
    for (int i = 0; i < 4; ++i)
    {
        const std::wstring name = L"m" + std::to_wstring(i) + L".png";
        ASSERT_EQ(0, Page().AddFace(Picture(name.c_str(), 8, 8, RGB(0, 60 * i, 0)).c_str(), false));
    }
    // The stored paths are noted before anything moves, since they identify a face after its id
    // has changed.
    std::vector<std::wstring> stored;
    for (int i = 0; i < 4; ++i)
        stored.push_back(Page().FaceAt(i)->GetName().GetData());
    CRecentFaceDlg* pRecent = CRecentFaceDlg::Instance();
    ASSERT_NE(nullptr, pRecent->Create(nullptr, L"CRecentFaceDlg", 0x80CC0000, 0x88, CW_USEDEFAULT, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT));
    // One recent face is the one to be deleted and the other stands behind it, so the test sees
    // both a removal and a renumbering.
    pRecent->AddFace(stored[1].c_str(), 201);
    pRecent->AddFace(stored[3].c_str(), 203);
    ASSERT_EQ(2u, pRecent->GetFaceNum());

    // A right click on the second face opens its menu; its delete command removes it.
    Face* pSecond = Page().FaceAt(1);
    LumoraCore::TEventUI event = {};
    event.Type = LumoraCore::EVT_RBUTTONUP;
    event.pSender = pSecond;
    pSecond->Event(event);
    ASSERT_NE(nullptr, Page().GetMenu());
    EXPECT_FALSE(Page().IsMenuClosed());
    // The menu's choice is imitated by a loose element with the command's name, sent as the
    // notification a click would give.
    LumoraCore::CMenuElementUI item;
    item.SetName(L"DelFace");
    m_pPicker->GetPaintManagerPtr()->SendNotify(&item, L"itemclick");
    // As no real click took place, the menu window is closed by hand, and the pumping lets the
    // close run before the checks.
    PostMessageW(Page().GetMenu()->GetHWND(), WM_CLOSE, 0, 0);
    PumpChatUi(50);

    EXPECT_EQ((std::vector<int>{200, 201, 202}), Ids());
    // The third face has moved up into the second place, and with that from id 202 to 201.
    EXPECT_EQ(stored[2], std::wstring(Page().FaceAt(1)->GetName().GetData()));
    EXPECT_FALSE(FaceFileExists(stored[1])) << "the stored copy goes";
    EXPECT_EQ(3, IniCount());
    for (int i = 0; i < 3; ++i)
    {
        // The file must follow the tab entry by entry, path and digest alike, and not just lose
        // one line.
        EXPECT_EQ(std::wstring(Page().FaceAt(i)->GetName().GetData()).substr(m_folder.Data().size()),
                  Entry(L"FacePath", i));
        EXPECT_EQ(std::wstring(Page().FaceAt(i)->GetMd5()), Entry(L"FaceMd5", i));
    }
    EXPECT_TRUE(Entry(L"FacePath", 3).empty()) << "no entry is left behind";
    EXPECT_EQ(1u, pRecent->GetFaceNum()) << "the deleted face leaves the recent faces";
    // The remaining recent face was 203. With 201 deleted it is the third in the tab, so its
    // stored id has to become 202.
    EXPECT_EQ(L"202", ReadIniValue(m_folder.RecentIni(), L"RecentFaceIndex", L"Face0")) << "and they follow the ids";
    EXPECT_EQ(std::wstring(L"Shortcut keys:<\\201>"), std::wstring(Page().FaceAt(1)->GetToolTip().GetData()));

    // The last one to the first place.
    Page().MoveFaceFirst(Page().FaceAt(2));
    // The order is now stored[3], stored[0], stored[2]. The ids stay with the places, so the
    // recent face that was 202 is now 200.
    EXPECT_EQ(stored[3], std::wstring(Page().FaceAt(0)->GetName().GetData()));
    EXPECT_EQ(stored[0], std::wstring(Page().FaceAt(1)->GetName().GetData()));
    EXPECT_EQ((std::vector<int>{200, 201, 202}), Ids());
    EXPECT_EQ(stored[3].substr(m_folder.Data().size()), Entry(L"FacePath", 0));
    EXPECT_EQ(L"200", ReadIniValue(m_folder.RecentIni(), L"RecentFaceIndex", L"Face0"));
    EXPECT_EQ(stored[3], std::wstring(m_pPicker->GetFacePath(200))) << "a token names whatever is now at its place";
}

TEST_F(CustomFaces, AStoredPathOutsideTheDataFolderIsLeftOut)
{
    const std::wstring strGood = Picture(L"good.png", 8, 8, RGB(1, 2, 3));
    ASSERT_EQ(0, Page().AddFace(strGood.c_str(), false));
    // Entries a hand-edited file could hold.
    WritePrivateProfileStringW(L"FacePath", L"Face1", (L"..\\" + m_folder.Src(L"good.png")).c_str(),
                               m_folder.FaceIni().c_str());
    // Face1 begins with a step to the parent folder and Face2 is a full path, while the picker
    // itself writes paths relative to the data folder. The count is raised to 3 so that it covers
    // both entries.
    WritePrivateProfileStringW(L"FacePath", L"Face2", strGood.c_str(), m_folder.FaceIni().c_str());
    WritePrivateProfileStringW(L"Face", L"FaceCount", L"3", m_folder.FaceIni().c_str());
    LoadCustom();
    // Only the face added through the page comes back, and the ids of the two other entries lead
    // to no path.
    EXPECT_EQ(1, Page().FaceControlCount());
    EXPECT_TRUE(m_pPicker->GetFacePath(201).IsEmpty());
    EXPECT_TRUE(m_pPicker->GetFacePath(202).IsEmpty());
    // The next rewrite counts the faces it writes, not the entries that were left out.
    Page().MoveFaceFirst(Page().FaceAt(0));
    // Moving the only face to the place it already has still rewrites the file, so the count falls
    // from 3 to 1 and the left-out entries disappear.
    EXPECT_EQ(1, IniCount());
    EXPECT_TRUE(Entry(L"FacePath", 1).empty());
}

}  // namespace
