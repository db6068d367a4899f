/*
 * Drives the recent-faces panel through its real window and the user's ini file, checking both
 * what it shows and what it saves. SetUp starts the UI and takes the panel singleton;
 * CreateAndLoad then gives it a window and waits for the saved list. From there the helpers read
 * tiles back from the layout and values back from the ini file. Part of the panel's work is
 * deferred, so tests pump messages or wait before they look. The singleton is destroyed after
 * every test, so its state does not reach the next one.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>

#include <string>
#include <vector>

#include "ContainerUI.h"
#include "MenuElementUI.h"
#include "PaintManagerUI.h"
#include "chat/Face.h"
#include "chat/RecentFaceDlg.h"
#include "chat/tests/ChatUiKit.h"
#include "chat/tests/FaceTestKit.h"
#include "confdlg/tests/WindowShot.h"

namespace {


std::wstring BuiltinFace(int i)
{
    return std::wstring(static_cast<const wchar_t*>(GetProgramDir())) + L"Face\\" + std::to_wstring(i) + L".gif";
}

class RecentFaces : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartChatUi(m_gdiplus);
        // A fatal assertion inside StartChatUi leaves only that helper, so SetUp has to ask for it
        // and stop by itself.
        if (HasFatalFailure())
            return;
        m_pRecent = CRecentFaceDlg::Instance();
        ASSERT_NE(nullptr, m_pRecent);
    }
    void TearDown() override
    {
        // The panel goes first and its remaining messages are pumped, because GDI+ objects must be
        // gone before GdiplusShutdown.
        CRecentFaceDlg::DestroyInstance();
        PumpChatUi(30);
        Gdiplus::GdiplusShutdown(m_gdiplus);
    }
    // As after login: created hidden, the saved list from its timer.
    void CreateAndLoad()
    {
        ASSERT_NE(nullptr, m_pRecent->Create(nullptr, L"CRecentFaceDlg", 0x80CC0000, 0x88, CW_USEDEFAULT,
                                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT));
        m_pRecent->PreLoadFace();
        // Still pending right after the call: PreLoadFace returns before the list is read, so
        // tiles may be looked at only after the wait below.
        ASSERT_TRUE(m_pRecent->IsLoadPending());
        ASSERT_TRUE(WaitForChatUi([this] { return m_pRecent->IsLoaded(); }, 30000));
    }
    LumoraCore::CContainerUI* Tiles()
    {
        // Null if the control is absent or no container. Callers use the result unchecked, so
        // CreateAndLoad must have built the layout.
        return dynamic_cast<LumoraCore::CContainerUI*>(m_pRecent->GetPaintManagerPtr()->FindControl(L"RecentFace"));
    }
    LumoraCore::CControlUI* Tip() { return m_pRecent->GetPaintManagerPtr()->FindControl(L"tip"); }
    std::wstring Background()
    {
        return m_pRecent->GetPaintManagerPtr()->FindControl(L"RecentUsedFace")->GetBkImage();
    }
    std::vector<int> Ids()
    {
        std::vector<int> ids;
        // Tiles stand oldest first, so the last id is the face used most recently. The cast relies
        // on the container holding only Face items.
        for (int i = 0; i < Tiles()->GetCount(); ++i)
            ids.push_back(static_cast<Face*>(Tiles()->GetItemAt(i))->GetFaceId());
        return ids;
    }
    std::wstring Saved(const wchar_t* pszSection, int i)
    {
        // Id and path of one entry share the key Face0, Face1 and so on in their two sections. The
        // tests take an empty value as the end of the list.
        return ReadIniValue(m_folder.RecentIni(), pszSection, L"Face" + std::to_wstring(i));
    }
    void Show()
    {
        ::SetWindowPos(m_pRecent->GetHWND(), HWND_TOP, 60, 60, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        PumpChatUi(100);
    }

    // A member, so it is built before SetUp fetches the panel and outlives TearDown.
    CFaceUserFolder m_folder;
    ULONG_PTR m_gdiplus = 0;
    CRecentFaceDlg* m_pRecent = nullptr;
};

TEST_F(RecentFaces, SeventeenFacesKeepTheLastSixteenNewestLastAndAFaceUsedAgainMovesToTheEnd)
{
    CreateAndLoad();
    EXPECT_EQ(0u, m_pRecent->GetFaceNum());
    // Ids 0 to 16 go in. The seventeenth pushes out id 0, which leaves 1 to 16, so tile i holds id
    // i + 1.
    for (int i = 0; i < 17; ++i)
        m_pRecent->AddFace(BuiltinFace(i).c_str(), i);
    std::vector<int> want;
    for (int i = 1; i < 17; ++i)
        want.push_back(i);
    EXPECT_EQ(want, Ids());
    EXPECT_EQ(16u, m_pRecent->GetFaceNum());
    EXPECT_EQ(L"16", ReadIniValue(m_folder.RecentIni(), L"RecentFace", L"FaceCount"));
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(std::to_wstring(i + 1), Saved(L"RecentFaceIndex", i));
        EXPECT_EQ(L"Face\\" + std::to_wstring(i + 1) + L".gif", Saved(L"RecentFacePath", i)) << "relative to the program";
    }
    // Index 16 would be a seventeenth entry; it must be empty after the oldest face has dropped
    // out.
    EXPECT_TRUE(Saved(L"RecentFaceIndex", 16).empty());

    // Face 5 stands at index 4. Used again, it leaves that place and lands at index 15, with the
    // count still 16.
    m_pRecent->AddFace(BuiltinFace(5).c_str(), 5);
    EXPECT_EQ(16u, m_pRecent->GetFaceNum());
    EXPECT_EQ(5, Ids().back());
    EXPECT_EQ(16u, Ids().size());
    EXPECT_EQ(L"5", Saved(L"RecentFaceIndex", 15));

    // Id 3 is already listed. If a failing add took the old tile out before loading the new
    // picture, the size would fall to 15.
    m_pRecent->AddFace(L"", 3);
    m_pRecent->AddFace(BuiltinFace(99).c_str(), 3);   // no such file
    EXPECT_EQ(16u, Ids().size()) << "a face that cannot be loaded changes nothing";
}

TEST_F(RecentFaces, TwelveFacesShowTheTipAndTheThirteenthTakesTheFourthRow)
{
    CreateAndLoad();
    for (int i = 0; i < 12; ++i)
        m_pRecent->AddFace(BuiltinFace(i).c_str(), i);
    EXPECT_TRUE(Tip()->IsVisible());
    EXPECT_EQ(L"res='IDB_RECENT_FACE_3' restype='png'", Background());
    Show();
    KeepWindowShot(m_pRecent->GetHWND(), L"recentfaces-12");
    // The limit lies between 12 and 13. The thirteenth face hides the tip and changes the
    // background, and deleting one face must undo both.
    m_pRecent->AddFace(BuiltinFace(12).c_str(), 12);
    EXPECT_FALSE(Tip()->IsVisible());
    EXPECT_EQ(L"res='IDB_RECENT_FACE' restype='png'", Background());
    PumpChatUi(100);
    KeepWindowShot(m_pRecent->GetHWND(), L"recentfaces-13");
    m_pRecent->DelFace(BuiltinFace(4).c_str());
    EXPECT_EQ(12u, m_pRecent->GetFaceNum());
    EXPECT_TRUE(Tip()->IsVisible());
    EXPECT_EQ(L"res='IDB_RECENT_FACE_3' restype='png'", Background());
}

TEST_F(RecentFaces, TheSavedListComesBackWithoutTheEntriesThatCannotBeUsed)
{
    const std::wstring ini = m_folder.RecentIni();
    struct TEntry
    {
        const wchar_t* pszId;
        std::wstring path;
    };
    // Only the first and last entries are usable; each of the four between breaks one rule. Id 120
    // is paired with an ordinary relative path, so its id is what rejects it, and 7 names a
    // built-in face, so its full path is.
    const TEntry entries[] = {
        {L"3", L"Face\\3.gif"},
        {L"4", L"Face\\nothere.gif"},           // gone
        {L"5", L"..\\..\\Face\\5.gif"},          // leaves its folder
        {L"120", L"Face\\6.gif"},               // names no face
        {L"7", BuiltinFace(7)},                 // not relative
        {L"8", L"Face\\8.gif"},
    };
    for (int i = 0; i < static_cast<int>(sizeof(entries) / sizeof(entries[0])); ++i)
    {
        const std::wstring key = L"Face" + std::to_wstring(i);
        WritePrivateProfileStringW(L"RecentFaceIndex", key.c_str(), entries[i].pszId, ini.c_str());
        WritePrivateProfileStringW(L"RecentFacePath", key.c_str(), entries[i].path.c_str(), ini.c_str());
    }
    // Nine is more than the six entries written, so the loader also meets indexes 6 to 8, which
    // have no keys.
    WritePrivateProfileStringW(L"RecentFace", L"FaceCount", L"9", ini.c_str());
    CreateAndLoad();
    EXPECT_EQ((std::vector<int>{3, 8}), Ids());
    EXPECT_EQ(2u, m_pRecent->GetFaceNum()) << "the panel counts what it shows";
    // The tile's name holds the full path although the ini file holds a relative one.
    EXPECT_EQ(BuiltinFace(8), std::wstring(Tiles()->GetItemAt(1)->GetName().GetData()));

    // Saving now writes 3, 8 and 9 at indexes 0 to 2. Index 3 held id 120 before, so finding it
    // empty shows that old entries are removed and not merely overwritten.
    m_pRecent->AddFace(BuiltinFace(9).c_str(), 9);
    EXPECT_EQ(L"3", ReadIniValue(ini, L"RecentFace", L"FaceCount")) << "the count written is the entries written";
    EXPECT_EQ(L"9", Saved(L"RecentFaceIndex", 2));
    EXPECT_TRUE(Saved(L"RecentFaceIndex", 3).empty());
}

TEST_F(RecentFaces, AClickHandsTheFaceOverAndClearingEmptiesAndHidesThePanel)
{
    CreateAndLoad();
    for (int i : {2, 9})
        m_pRecent->AddFace(BuiltinFace(i).c_str(), i);
    CRecordingFaceReceiver receiver;
    m_pRecent->SetFaceEvent(&receiver);
    Show();
    Face* pFace = static_cast<Face*>(Tiles()->GetItemAt(1));
    LumoraCore::TEventUI event = {};
    event.Type = LumoraCore::EVT_BUTTONDOWN;
    event.pSender = pFace;
    pFace->Event(event);
    ASSERT_TRUE(WaitForChatUi([this] { return !IsWindowVisible(m_pRecent->GetHWND()); }, 5000));
    EXPECT_EQ((std::vector<int>{9}), receiver.ids);
    EXPECT_EQ(BuiltinFace(9), receiver.paths[0]);

    Show();
    event.Type = LumoraCore::EVT_RBUTTONUP;
    pFace->Event(event);
    ASSERT_NE(nullptr, m_pRecent->GetMenu());
    EXPECT_FALSE(m_pRecent->IsMenuClosed());
    // An element made here with the name ClearAll plays the chosen menu item, so no mouse input is
    // needed.
    LumoraCore::CMenuElementUI item;
    item.SetName(L"ClearAll");
    m_pRecent->GetPaintManagerPtr()->SendNotify(&item, L"itemclick");
    PumpChatUi(50);
    EXPECT_EQ(0, Tiles()->GetCount());
    EXPECT_EQ(0u, m_pRecent->GetFaceNum());
    EXPECT_FALSE(FaceFileExists(m_folder.RecentIni())) << "clearing deletes the file";
    EXPECT_FALSE(IsWindowVisible(m_pRecent->GetHWND()));
    EXPECT_TRUE(Tip()->IsVisible());
    // The receiver is a local, while the panel lives until TearDown, so the panel must let go of
    // the pointer first.
    m_pRecent->SetFaceEvent(nullptr);
}

TEST_F(RecentFaces, ANewLoginReadsTheOtherUsersList)
{
    CreateAndLoad();
    m_pRecent->AddFace(BuiltinFace(1).c_str(), 1);
    ASSERT_EQ(1u, m_pRecent->GetFaceNum());
    // Another account: its folder holds no list.
    VelmoraTest::RemoveFolderTree(m_folder.FaceFolder());
    // The first user's tiles must be gone as soon as this returns, before the new load has
    // finished; the check after the wait shows that loading does not bring them back.
    m_pRecent->PreLoadFace();
    EXPECT_EQ(0, Tiles()->GetCount());
    EXPECT_EQ(0u, m_pRecent->GetFaceNum());
    ASSERT_TRUE(WaitForChatUi([this] { return m_pRecent->IsLoaded(); }, 30000));
    EXPECT_EQ(0, Tiles()->GetCount());
}

}  // namespace
