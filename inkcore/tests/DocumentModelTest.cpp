// The document model: tabs made, refreshed, named, removed and switched, the
// conference's board notices and lists, and each query's neutral answer.
#include "WbEngineTestSupport.h"

#include <cwctype>

using WbTest::BoardMessages;
using WbTest::CountBoard;

namespace
{
TWbBoardInfo Board(const char* pszId, const char* pszName, int emMode, uint32_t dwPages)
{
    TWbBoardInfo b = {};
    // The limits here are tighter than the fields of 68 and 260 bytes, and whatever is not set
    // stays zero. Tests that need other fields set them on the returned copy.
    WbPutTextA(b.achTabId, 65, pszId);
    WbPutTextA(b.achName, 257, pszName);
    b.emMode = emMode;
    b.dwPageNum = dwPages;
    return b;
}
}  // namespace

class DocumentModel : public WbEngineTest
{
};

TEST_F(DocumentModel, NewPageMakesAGuidTabAnnouncesItAndOffersItWithTheOwnNumber)
{
    CUIString strId;
    // The id goes in empty, so NewPage has to make one and hand it back. The owner passed here
    // differs from the local number on purpose, to show which of the two is sent.
    ASSERT_EQ(1, engine->NewPage(L"Sketch", strId, emDcsWbModeNormal, 2, 1, 0, 0, L"0599999", 0, 0, 0));
    ASSERT_EQ(36, strId.GetLength());
    for (int i = 0; i < 36; ++i)
    {
        const wchar_t c = strId[i];
        // The dashes split a GUID text into groups of 8, 4, 4, 4 and 12 characters.
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(L'-', c);
        else
            EXPECT_TRUE(iswxdigit(c) && !iswupper(c)) << i;
    }
    EXPECT_EQ(2, engine->GetSubPageCount(strId));
    ASSERT_EQ(1, module.Count("NewWhiteBoardReq"));
    const TWbNewBoardReq& req = module.Last("NewWhiteBoardReq")->Record<TWbNewBoardReq>();
    EXPECT_STREQ("7770001", req.achConfE164);
    EXPECT_STREQ("Sketch", req.tBoard.achName);
    EXPECT_EQ(0, req.tBoard.emMode);
    EXPECT_EQ(2u, req.tBoard.dwPageNum);
    EXPECT_EQ(WbTest::Utf8(strId), req.tBoard.achTabId);
    EXPECT_STREQ("0512100", req.tBoard.achOwnerE164) << "always the local number";
    EXPECT_EQ(0u, req.tBoard.dwSequence + req.tBoard.dwOrder + req.tBoard.dwCurPage);
    EXPECT_EQ(1u, req.tBoard.dwAnonymous) << "the members name the plain board by its own number";
    ASSERT_EQ(1, CountBoard(WM_WB_TAB_ADDED));
    const TWbTabNotice& n = BoardMessages().back().tab;
    EXPECT_EQ(strId, n.strTabId);
    EXPECT_EQ(CUIString(L"Sketch"), n.strName);
    // The window hears of order and sequence 1, while the record sent to the conference carried 0
    // for both.
    EXPECT_EQ(1u, n.dwOrder);
    EXPECT_EQ(1u, n.dwSequence);
    EXPECT_EQ(1u, n.dwAnonymous);
    EXPECT_EQ(1, n.bCreatedHere);
    EXPECT_EQ(1, n.bPlain);
    // A second plain board is offered with the next number, never the first one's again.
    CUIString strSecond;
    ASSERT_EQ(1, engine->NewPage(L"Sketch", strSecond, emDcsWbModeNormal, 1, 1, 0, 0, CUIString(), 0, 0, 0));
    EXPECT_EQ(2u, module.Last("NewWhiteBoardReq")->Record<TWbNewBoardReq>().tBoard.dwAnonymous);
}

TEST_F(DocumentModel, NewPageForAnExistingIdRefreshesItAndSendsNothing)
{
    // An id that is already filled in is kept, so both calls below name the same tab.
    CUIString strId = L"tab-a";
    engine->NewPage(L"First", strId, emDcsWbModeNormal, 2, 0, 0, 0, L"0511", 5, 6, 7);
    ClearRecords();
    // The result tells the two cases apart: 1 for a tab made, 0 for one refreshed.
    EXPECT_EQ(0, engine->NewPage(L"Second", strId, emDcsWbModeDoc, 9, 1, 0, 0, L"0522", 15, 16, 17));
    const TabInfo* p = engine->Document().FindTab(strId);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(CUIString(L"Second"), p->strName);
    EXPECT_EQ(1, p->emMode);
    EXPECT_EQ(9u, p->dwPageNum);
    // The announced number went to 9 but two sub-pages are held, so the two can differ. Indexes
    // have to be checked against vPages, not dwPageNum.
    EXPECT_EQ(2u, p->vPages.size()) << "sub-pages are neither added nor removed";
    EXPECT_EQ(CUIString(L"0522"), p->strOwner);
    EXPECT_EQ(15u, p->dwSequence);
    EXPECT_EQ(16u, p->dwAnonymous);
    EXPECT_EQ(17u, p->dwOrder);
    EXPECT_TRUE(module.calls.empty());
    EXPECT_EQ(0, CountBoard(WM_WB_TAB_ADDED));
}

TEST_F(DocumentModel, DocumentBoardsGetNumberedNamesAndPlainBoardsKeepTheirs)
{
    // The rows build on each other in one document. A repeated document name gets its number
    // before the extension, or in front of the whole name when there is none; plain boards may
    // share a name.
    const struct
    {
        const wchar_t* pszName;
        int emMode;
        const wchar_t* pszShown;
    } kCases[] = {
        {L"report.pdf", 1, L"report.pdf"}, {L"report.pdf", 1, L"report (1).pdf"}, {L"report.pdf", 1, L"report (2).pdf"},
        {L"Plan", 1, L"Plan"},             {L"Plan", 1, L" (1)Plan"},            {L"Board", 0, L"Board"},
        {L"Board", 0, L"Board"},
    };
    for (const auto& c : kCases)
    {
        // A fresh empty id for each row, or the second NewPage would refresh the first tab instead
        // of making another.
        CUIString strId;
        ASSERT_EQ(1, engine->NewPage(c.pszName, strId, c.emMode, 1, 0, 0, 0, CUIString(), 0, 0, 0));
        EXPECT_EQ(CUIString(c.pszShown), engine->GetTabPageName(strId)) << static_cast<const wchar_t*>(c.pszShown);
        EXPECT_EQ(CUIString(c.pszShown), BoardMessages().back().tab.strName);
    }
}

TEST_F(DocumentModel, RemovingTabs)
{
    // With 1 as the last argument the conference is asked to delete the board; with 0, as further
    // down, the tab is removed here.
    EXPECT_EQ(1, engine->RemoveSelectPage(L"no-such-tab", 1));
    ASSERT_EQ(1, module.Count("DelWhiteBoardReq")) << "the request goes out even for an unknown tab";
    EXPECT_STREQ("no-such-tab", reinterpret_cast<const char*>(module.Last("DelWhiteBoardReq")->record.data()));

    const CUIString strId = MakeCurrentTab();
    EXPECT_EQ(1, engine->RemoveSelectPage(strId, 1));
    EXPECT_EQ(0, engine->IsTabPageInfoEmpty(strId)) << "asking changes nothing";
    // The mark left by asking; the closed notice later uses it to tell our own request from a
    // peer's.
    EXPECT_EQ(1, engine->Document().FindTab(strId)->bDelRequested);
    EXPECT_EQ(1, engine->RemoveSelectPage(strId, 0));
    EXPECT_EQ(1, engine->IsTabPageInfoEmpty(strId));
    // The current id still names the removed tab, so a set id does not mean that there is a tab:
    // callers have to check CurrentTab for null.
    EXPECT_EQ(nullptr, engine->CurrentTab());
    EXPECT_EQ(0, engine->IsLock()) << "the current id text is kept";
    EXPECT_EQ(strId, engine->GetCurTabId());
}

TEST_F(DocumentModel, GoToPageActsOnlyInsideADataConference)
{
    const CUIString strA = MakeCurrentTab();
    CUIString strB;
    engine->NewPage(L"B", strB, 0, 1, 0, 0, 0, CUIString(), 0, 0, 0);
    ClearRecords();
    // Both tabs exist, so being outside the conference is the one reason for the switch to be
    // ignored.
    module.bInDcsConf = 0;
    engine->GoToPage(strB, 1, 0);
    EXPECT_EQ(strA, engine->GetCurTabId());
    EXPECT_EQ(0, WbTest::CountCanvas(WM_WB_TRACKER_CHANGED)) << "not even the selection is dropped";
    EXPECT_TRUE(module.calls.empty());

    module.bInDcsConf = 1;
    engine->GoToPage(L"missing", 1, 0);
    EXPECT_EQ(strA, engine->GetCurTabId());
    EXPECT_TRUE(WbTest::HasTrace(L"[CElectronicPenCore::GoToPage]: Tab页(missing)不存在"));

    engine->Document().FindTab(strB)->dwCurPage = 0;
    // The second argument asks for the switch to be sent to the conference as well.
    engine->GoToPage(strB, 1, 0);
    EXPECT_EQ(strB, engine->GetCurTabId());
    ASSERT_EQ(1, module.Count("SwitchWhiteBoardReq"));
    EXPECT_EQ(WbTest::Utf8(strB), module.Last("SwitchWhiteBoardReq")->Header().achTabId);
    // An empty id clears the current tab, and IsLock follows that empty id text, unlike after a
    // removal, where the id stays.
    engine->GoToPage(CUIString(), 0, 1);
    EXPECT_EQ(1, engine->IsLock());
    EXPECT_EQ(nullptr, engine->CurrentTab());
}

TEST_F(DocumentModel, QueriesOnUnknownTabsAnswerNeutrally)
{
    const CUIString strId = MakeCurrentTab(2);
    // The neutral count is 1 and not 0, and the neutral zoom is 100, so a caller can calculate
    // with either without testing for a missing tab.
    EXPECT_EQ(1, engine->GetSubPageCount(L"x"));
    EXPECT_EQ(100u, engine->GetTabPageZoomValue(L"x"));
    EXPECT_EQ(0, engine->GetCurSubPageId(L"x"));
    EXPECT_EQ(CUIString(), engine->GetTabPageName(L"x"));
    EXPECT_EQ(0, engine->SetTabPageName(L"x", L"y"));
    EXPECT_EQ(1, engine->IsTabPageInfoEmpty(L"x"));
    const struct
    {
        const wchar_t* pszTab;
        int nPage;
    } kPages[] = {{L"x", 0}, {strId, 2}, {strId, -1}, {strId, 1000}};
    // The tab has sub-pages 0 and 1, so 2 is the first index past the end; -1 and 1000 cover both
    // directions further out.
    for (const auto& c : kPages)
    {
        EXPECT_EQ(1, engine->IsUndoSetEmpty(c.pszTab, c.nPage)) << c.nPage;
        EXPECT_EQ(1, engine->IsRedoSetEmpty(c.pszTab, c.nPage)) << c.nPage;
        EXPECT_EQ(0, engine->IsTagPageHasImage(c.pszTab, c.nPage)) << c.nPage;
    }
    EXPECT_EQ(0, engine->IsWbAllTabClosed());
    // Needed for the second answer, as the tab made at the start still counts as open until here.
    engine->ClearDocument();
    EXPECT_EQ(1, engine->IsWbAllTabClosed());
}

TEST_F(DocumentModel, BoardNoticeForAKnownTabRefreshesItAndForANewOneAnnouncesIt)
{
    TWbBoardInfo b = Board("remote-1", "Peer board", 0, 3);
    b.dwSequence = 4;
    b.dwOrder = 5;
    b.dwAnonymous = 9;
    WbPutTextA(b.achOwnerE164, 44, "0533");
    // The id is new here, so the board is added with its three sub-pages and announced as not
    // created by us.
    engine->ApplyBoardRecord(&b);
    EXPECT_EQ(1, CountBoard(WM_WB_TAB_ADDED));
    EXPECT_EQ(0, CountBoard(WM_WB_TAB_ADDED_REMOTE));
    EXPECT_EQ(0, BoardMessages().back().tab.bCreatedHere);
    EXPECT_EQ(3, engine->GetSubPageCount(L"remote-1"));
    // Index 9 was taken by the peer, so the next is 10. Asking uses the number up, which is why
    // the second call gives 11.
    EXPECT_EQ(10, engine->GetAnonymousIndexForNewPage()) << "the counter rose to the board's index";
    EXPECT_EQ(11, engine->GetAnonymousIndexForNewPage());
    EXPECT_TRUE(module.calls.empty()) << "a peer's board is not offered again";

    ClearRecords();
    b.dwOrder = 8;
    // The same id again is a refresh. WM_WB_TAB_ADDED_REMOTE reports such a refresh, while a
    // peer's new board comes as WM_WB_TAB_ADDED.
    engine->ApplyBoardRecord(&b);
    EXPECT_EQ(0, CountBoard(WM_WB_TAB_ADDED));
    ASSERT_EQ(1, CountBoard(WM_WB_TAB_ADDED_REMOTE));
    const TWbWindowMsg& m = BoardMessages().back();
    EXPECT_EQ("remote-1", m.strTabIdUtf8);
    EXPECT_EQ(8u, m.refresh.dwOrder);
    EXPECT_EQ(4u, m.refresh.dwSequence);
    EXPECT_EQ(9u, m.refresh.dwAnonymous);
    EXPECT_EQ(1, m.refresh.bPlain);
}

TEST_F(DocumentModel, BoardRecordsWithUnterminatedTextsOrHugeCountsAreReadSafely)
{
    TWbBoardInfo b = Board("", "", 0, 1);
    // Filling the whole fields leaves no terminator inside them, so a plain string read would run
    // on into the next field.
    memset(b.achName, 'N', sizeof(b.achName));
    memset(b.achTabId, 'T', sizeof(b.achTabId));
    memset(b.achOwnerE164, '5', sizeof(b.achOwnerE164));
    memset(b.achElementUrl, 'u', sizeof(b.achElementUrl));
    engine->ApplyBoardRecord(&b);
    // The id field is 68 bytes, but 65 characters are taken from it, the size of the id field in
    // the other records. Name and owner are read to their full 260 and 44.
    const std::wstring strId(65, L'T');
    const TabInfo* p = engine->Document().FindTab(strId.c_str());
    ASSERT_NE(nullptr, p) << "the id is read within its field";
    EXPECT_EQ(260, p->strName.GetLength());
    EXPECT_EQ(44, p->strOwner.GetLength());

    ClearRecords();
    // Far above WB_MAX_SUB_PAGES. The record has to be refused before sub-pages are made, or the
    // count alone would use up the memory.
    TWbBoardInfo huge = Board("huge", "Huge", 1, 0x7FFFFFFF);
    engine->ApplyBoardRecord(&huge);
    EXPECT_EQ(1, engine->IsTabPageInfoEmpty(L"huge"));
    EXPECT_EQ(0, CountBoard(WM_WB_TAB_ADDED));
    EXPECT_TRUE(WbTest::HasTrace(L"claims 2147483647 sub-pages"));
}

TEST_F(DocumentModel, BoardListAddsAndRefreshesTabsWithoutAnnouncingUntilAskedTo)
{
    CUIString strKnown = L"b-known";
    // Held before the list arrives, with two sub-pages, so that the first record meets a known
    // tab.
    engine->NewPage(L"Old", strKnown, 0, 2, 0, 0, 0, CUIString(), 0, 0, 0);
    ClearRecords();
    // The 72-byte head and three records of 1936 bytes make 5880. The records follow the head
    // directly, so pHead + 1 points at the first.
    std::vector<uint8_t> list(sizeof(TWbBoardListHead) + 3 * sizeof(TWbBoardInfo), 0);
    TWbBoardListHead* pHead = reinterpret_cast<TWbBoardListHead*>(list.data());
    TWbBoardInfo* pBoards = reinterpret_cast<TWbBoardInfo*>(pHead + 1);
    pHead->dwCount = 3;
    // Copies a whole record, so the single fields are set after it; set before, they would be
    // overwritten.
    pBoards[0] = Board("b-known", "Renamed", 0, 5);
    pBoards[0].dwCurPage = 1;
    pBoards[0].dwOrder = 40;
    pBoards[1] = Board("a-new", "New", 1, 2);
    pBoards[1].dwCurPage = 7;   // no such sub-page
    WbPutTextA(pBoards[1].achElementUrl, 1540, "http://127.0.0.1/e/a-new.dat");
    // One above the limit. It drops out alone, and the two boards ahead of it are still taken.
    pBoards[2] = Board("c-bad", "Bad", 0, WB_MAX_SUB_PAGES + 1);
    engine->ApplyBoardList(list.data());

    EXPECT_EQ(0u, BoardMessages().size());
    const TabInfo* pKnown = engine->Document().FindTab(L"b-known");
    EXPECT_EQ(CUIString(L"Renamed"), pKnown->strName);
    EXPECT_EQ(5u, pKnown->dwPageNum);
    EXPECT_EQ(2u, pKnown->vPages.size()) << "existing sub-pages are kept";
    // Index 1 fits the two sub-pages held, though the record speaks of five; for the new tab, 7
    // does not fit and becomes 0.
    EXPECT_EQ(1u, pKnown->dwCurPage);
    const TabInfo* pNew = engine->Document().FindTab(L"a-new");
    ASSERT_NE(nullptr, pNew);
    EXPECT_EQ(2u, pNew->vPages.size());
    EXPECT_EQ(0u, pNew->dwCurPage) << "a sub-page index that does not exist is not taken";
    EXPECT_EQ(CUIString(L"http://127.0.0.1/e/a-new.dat"), pNew->strElementUrl);
    EXPECT_EQ(1, engine->IsTabPageInfoEmpty(L"c-bad"));

    // The list itself announced nothing, so this is the step that tells the window about the tabs.
    // The refused board is not among them.
    engine->AnnounceAllTabs();
    ASSERT_EQ(2, CountBoard(WM_WB_TAB_ADDED));
    EXPECT_EQ(CUIString(L"a-new"), BoardMessages()[0].tab.strTabId) << "in map order";
    EXPECT_EQ(CUIString(L"b-known"), BoardMessages()[1].tab.strTabId);
    CUIString strNext;
    engine->NewPage(L"Next", strNext, 0, 1, 0, 0, 0, CUIString(), 0, 0, 0);
    // The highest order announced was 40, from the known board, so the next new tab gets 41.
    EXPECT_EQ(41u, BoardMessages().back().tab.dwOrder) << "the counters follow the announced tabs";

    ClearRecords();
    // The buffer still holds three records. The count has to be checked against WB_MAX_BOARDS
    // before a record is read, or the loop would run past the end.
    pHead->dwCount = 100000;
    engine->ApplyBoardList(list.data());
    EXPECT_TRUE(WbTest::HasTrace(L"100000 boards claimed"));
}

TEST_F(DocumentModel, SwitchNoticesDuringSynchronisationOrForTheCurrentPairOnlyRecordTheTab)
{
    const CUIString strA = MakeCurrentTab(2);
    CUIString strB = L"tab-b";
    engine->NewPage(L"B", strB, 0, 3, 0, 0, 0, CUIString(), 0, 0, 0);
    ClearRecords();
    TDcsOperHeader h = {};
    WbPutText(h.achTabId, 65, strB);
    h.dwPageId = 2;

    // While synchronising, a switch is recorded as the tab and sub-page to show at the end, and
    // the current tab stays.
    engine->SetSynFinished(0);
    engine->ApplySwitch(&h);
    EXPECT_EQ(strA, engine->GetCurTabId());
    EXPECT_EQ(strB, engine->GetSynFinshTabId());
    EXPECT_EQ(2u, engine->GetSynFinishSubPage());
    engine->SetSynFinished(1);

    // Names the tab and sub-page already shown, so there is nothing to switch and no message for
    // the window, but the record still moves from tab-b to this one.
    WbPutText(h.achTabId, 65, strA);
    h.dwPageId = 0;
    engine->ApplySwitch(&h);
    EXPECT_EQ(strA, engine->GetSynFinshTabId()) << "the current pair is recorded too";
    EXPECT_EQ(0, CountBoard(WM_WB_TAB_SWITCHED));

    WbPutText(h.achTabId, 65, strB);
    // The tab has sub-pages 0 to 2, so 3 is the first one out of range and 2, tried next, is the
    // last valid one.
    h.dwPageId = 3;
    engine->ApplySwitch(&h);
    EXPECT_EQ(strA, engine->GetCurTabId()) << "a sub-page that does not exist is refused";
    h.dwPageId = 2;
    engine->ApplySwitch(&h);
    EXPECT_EQ(strB, engine->GetCurTabId());
    EXPECT_EQ(2, engine->GetCurSubPageId(strB));
    EXPECT_EQ(1, CountBoard(WM_WB_TAB_SWITCHED));
}

TEST_F(DocumentModel, TabClosedNoticesCarryTheirFields)
{
    CUIString strId = L"closing";
    engine->NewPage(L"C", strId, 0, 1, 0, 0, 0, CUIString(), 0, 0, 0);
    // Sets the mark that makes the notice below count as our own request. The request it sends is
    // dropped by ClearRecords.
    engine->RemoveSelectPage(strId, 1);
    ClearRecords();
    TWbPageRef del = {};
    WbPutTextA(del.achTabId, 65, "closing");
    del.dwPageId = 77;
    engine->OnTabDeleted(&del);
    // The notice goes out for a tab that is not held too, but with no mark to find, it is not
    // counted as our own.
    WbPutTextA(del.achTabId, 65, "unknown");
    engine->OnTabDeleted(&del);
    TDcsDelWbRsp answer = {};
    // A non-zero error means that the board we offered was refused, so the window is told to close
    // it as our own. The same answer with 0 posts nothing, which leaves three notices in all.
    answer.dwErrorId = 25606;
    WbPutTextA(answer.achTabId, 65, "refused");
    engine->OnNewBoardAnswer(&answer);
    answer.dwErrorId = 0;
    engine->OnNewBoardAnswer(&answer);

    ASSERT_EQ(3, CountBoard(WM_WB_TAB_REMOVED));
    const TWbTabClosedNotice& a = BoardMessages()[0].closed;
    EXPECT_EQ(CUIString(L"closing"), a.strTabId);
    EXPECT_EQ(1, a.bOwnRequest);
    EXPECT_EQ(77u, a.dwValue);
    EXPECT_EQ(0, a.bAllTabs);
    EXPECT_EQ(0, BoardMessages()[1].closed.bOwnRequest);
    const TWbTabClosedNotice& c = BoardMessages()[2].closed;
    EXPECT_EQ(CUIString(L"refused"), c.strTabId);
    EXPECT_EQ(1, c.bOwnRequest);
    EXPECT_EQ(0u, c.dwValue);
    EXPECT_EQ(0, engine->IsTabPageInfoEmpty(L"closing")) << "the tab stays until the window removes it";
}

TEST_F(DocumentModel, NeedsSavingStopsAtAnEmptySubPage)
{
    MakeCurrentTab(2);
    // Goes to sub-page 1 and leaves sub-page 0 empty. The check meets the empty one first and
    // answers 0 although the other has content.
    ArriveStroke("s1", {{10, 10}, {50, 50}}, 1);
    EXPECT_EQ(0, engine->IsNeedSaveTabPage(strTab)) << "sub-page 0 is empty";
    EXPECT_TRUE(WbTest::HasTrace(L"[CElectronicPenCore::IsNeedSaveTabPage]：图元列表为空"));
    ArriveStroke("s0", {{10, 10}, {50, 50}}, 0);
    EXPECT_EQ(1, engine->IsNeedSaveTabPage(strTab));
}

TEST_F(DocumentModel, LongNamesAreCutAtACharacterBoundary)
{
    // 300 bytes in UTF-8. 85 characters take 255; an 86th would still fit the 260-byte field with
    // its terminator, so the name is held to a tighter limit than the field.
    const std::wstring strName(100, L'\x6C49');   // 3 UTF-8 bytes each
    CUIString strId;
    engine->NewPage(strName.c_str(), strId, emDcsWbModeNormal, 1, 1, 0, 0, CUIString(), 0, 0, 0);
    const TWbNewBoardReq& req = module.Last("NewWhiteBoardReq")->Record<TWbNewBoardReq>();
    EXPECT_EQ(255u, strlen(req.tBoard.achName)) << "85 whole characters and the terminator";
    EXPECT_EQ(85, WbGetText(req.tBoard.achName, sizeof(req.tBoard.achName)).GetLength());
    // The bytes behind the text have to be zero, as the record is sent whole.
    EXPECT_EQ(0, req.tBoard.achName[255] | req.tBoard.achName[256] | req.tBoard.achName[259]);
    char achSmall[4];
    // The second character needs three bytes and three are left, but the terminator needs one of
    // them, so the character is dropped whole.
    WbPutText(achSmall, sizeof(achSmall), L"a\x6C49");
    EXPECT_STREQ("a", achSmall) << "no half character";
}

TEST_F(DocumentModel, PicturesOfAPageBecomingCurrentAskForTheirFileOnce)
{
    MakeCurrentTab();
    CUIString strB = L"tab-b";
    // Creating the tab does not switch to it: strTab stays current, and the picture below arrives
    // on a page that is not shown.
    engine->NewPage(L"B", strB, 0, 1, 0, 0, 0, CUIString(), 0, 0, 0);
    std::vector<uint8_t> body(sizeof(TWbImageBody), 0);
    TWbImageBody* b = reinterpret_cast<TWbImageBody*>(body.data());
    WbPutTextA(b->tPage.achTabId, 65, "tab-b");
    WbPutTextA(b->achEntityId, 129, "peer-pic");
    WbPutTextA(b->achFileName, 129, "photo.png");
    WbPutMatrix(b->aachMatrix, CWbMatrix());
    b->dwWidth = 64;
    b->dwHeight = 48;
    ClearRecords();
    ASSERT_EQ(1, engine->ApplyRemoteEntity(12456, body.data()));
    EXPECT_TRUE(module.calls.empty()) << "not on the current page: nothing asked yet";
    EXPECT_EQ(0, engine->ApplyRemoteEntity(12456, body.data())) << "the same id again is refused";
    // The same body for a tab that does not exist; it is refused as well, and no tab is made for
    // it.
    WbPutTextA(b->tPage.achTabId, 65, "no-tab");
    EXPECT_EQ(0, engine->ApplyRemoteEntity(12456, body.data()));
    EXPECT_TRUE(engine->IsUndoSetEmpty(strB, 0)) << "a picture records no undo step";

    // Becoming current is what asks for the missing file of a picture on the page.
    engine->GoToPage(strB, 0, 0);
    ASSERT_EQ(1, module.Count("GetImgFileDownloadAddrReq"));
    const TDcsImageAddr& a = module.Last("GetImgFileDownloadAddrReq")->Record<TDcsImageAddr>();
    EXPECT_STREQ("7770001", a.achConfE164);
    EXPECT_STREQ("tab-b", a.achTabId);
    EXPECT_STREQ("peer-pic", a.achWbPicentityId);
    // The address field goes out empty, as the address is what this request asks for.
    EXPECT_EQ(0, a.achPicUrl[0]);
    // Leaving and coming back makes the page current a second time while the file is still
    // missing, which must not repeat the request.
    engine->GoToPage(strTab, 0, 0);
    engine->GoToPage(strB, 0, 0);
    EXPECT_EQ(1, module.Count("GetImgFileDownloadAddrReq")) << "asked once";
}
