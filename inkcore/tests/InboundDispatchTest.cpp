// The dispatch window: notices sent to it as the middleware sends them, their
// effects and forwards, the held-back drawing of a join and its replay.
#include "WbEngineTestSupport.h"

#include <random>

#include "MsgDispatch.h"
#include "TestFolder.h"

namespace
{
// Sends numbered notices to the dispatch window and checks what they change in the engine and
// which window messages they cause. Each notice goes through SendMessageW with its head and body
// as pointers, so the direct effects can be checked as soon as the call returns. Forwards to the
// notify window collect in g_notify, those to the whiteboard window in WbTest's own list, and
// requests to the middleware in module.calls. During a join, drawing notices wait in the engine's
// cache until the final notice of the last tab, and are then replayed in steps driven by a timer.
// Tests therefore have to pump messages before they check the end of a join.
struct TNotifyMsg
{
    UINT uMsg;
    WPARAM w;
    LPARAM l;
};
// Shared by the whole process because a window procedure has no fixture to write to. SetUp empties
// it, and a test that counts forwards empties it again before the part it measures.
std::vector<TNotifyMsg> g_notify;

LRESULT CALLBACK NotifyProc(HWND hWnd, UINT uMsg, WPARAM w, LPARAM l)
{
    // The range is half open: 29000 to 29199 are recorded and answered with 1. Everything else,
    // including the messages of window creation, has to reach DefWindowProcW, or CreateWindowExW
    // would fail.
    if (uMsg >= 29000 && uMsg < 29200)
    {
        g_notify.push_back({uMsg, w, l});
        return 1;
    }
    return DefWindowProcW(hWnd, uMsg, w, l);
}

HWND CreateNotifyWindow()
{
    // Runs once per test, so from the second test on RegisterClassW fails because the class exists
    // already. Its result is ignored on purpose: the first registration stays valid for the
    // process and CreateWindowExW finds it.
    WNDCLASSW wc = {};
    wc.lpfnWndProc = NotifyProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"WbTestNotify";
    RegisterClassW(&wc);
    // A child of HWND_MESSAGE is never shown and gets no broadcasts, so what lands in g_notify was
    // sent to this handle directly.
    return CreateWindowExW(0, L"WbTestNotify", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

TWbOperNoticeHead Head(const CUIString& strTab, uint32_t dwSeq, const char* pszFrom = "0599999", uint32_t bBypass = 0)
{
    // Zeroing first leaves the fields not set here at 0. The default sender stands for another
    // member; a test that needs an echo of our own command passes module.strOwnE164 instead.
    TWbOperNoticeHead h = {};
    WbPutText(h.achTabId, sizeof(h.achTabId), strTab);
    h.dwSequence = dwSeq;
    WbPutTextA(h.achFromE164, sizeof(h.achFromE164), pszFrom);
    h.bBypass = bBypass;
    return h;
}
}  // namespace

// Puts a live dispatch holder and a notify window around the engine fixture. hDispatch is a copy
// of the holder's handle, so it goes stale once the holder is destroyed.
class InboundDispatch : public WbEngineTest
{
protected:
    HWND hNotify = nullptr;
    HWND hDispatch = nullptr;
    std::unique_ptr<CWbScratchTemp> m_pTemp;
    std::wstring m_strRoot;

    void SetUp() override
    {
        // The scratch folder comes before the engine, so that it is there for all of the engine's
        // life; TearDown releases it last for the same reason.
        m_pTemp.reset(new CWbScratchTemp(L"wbsync_"));
        m_strRoot = m_pTemp->Root();
        WbEngineTest::SetUp();
        g_notify.clear();
        hNotify = CreateNotifyWindow();
        MsgDispatchHolder* p = WbDispatchHolder();
        p->hNotifyWnd = hNotify;
        hDispatch = p->hDispatchWnd;
        // The dispatch code reaches the engine through this global raw pointer, while the fixture
        // keeps ownership. It is set last, when the window and the notify handle are ready.
        WbEngine() = engine.get();
    }
    void TearDown() override
    {
        // The global pointer is cleared before the window goes and before the base fixture ends
        // the engine, so a message sent during the teardown finds no engine instead of a dead one.
        // WbDestroyDispatchHolder must bear a second call, since one test has already destroyed
        // the holder by itself.
        WbEngine() = nullptr;
        WbDestroyDispatchHolder();
        DestroyWindow(hNotify);
        WbEngineTest::TearDown();
        m_pTemp.reset();
    }
    LRESULT Notice(UINT uMsg, const void* w, const void* l)
    {
        // SendMessageW returns after the notice has been handled, which is why callers may pass
        // pointers to locals. A posted message would outlive them.
        return SendMessageW(hDispatch, uMsg, reinterpret_cast<WPARAM>(w), reinterpret_cast<LPARAM>(l));
    }
    // A stroke notice as the conference delivers it.
    void StrokeNotice(const char* pszId, uint32_t dwSeq, uint32_t bBypass = 0, const CUIString* pTab = nullptr)
    {
        // Without pTab the stroke goes to the fixture's current tab. The same tab id is written
        // into the head and the body, so the two agree.
        const CUIString& t = pTab ? *pTab : strTab;
        const TWbOperNoticeHead h = Head(t, dwSeq, "0599999", bBypass);
        const std::vector<uint8_t> body = PenBody(t, 0, pszId, {{10, 10}, {90, 90}});
        Notice(12438, &h, body.data());
    }
    // A board list of the named tabs, each with an element file.
    std::vector<uint8_t> BoardList(const std::vector<std::string>& ids)
    {
        // The list is one block: the head, then the board entries directly behind it. Two ids give
        // sizeof(TWbBoardListHead) plus two entries, and dwCount must say 2 to match. The zero
        // fill ends the unset text fields.
        std::vector<uint8_t> v(sizeof(TWbBoardListHead) + ids.size() * sizeof(TWbBoardInfo), 0);
        reinterpret_cast<TWbBoardListHead*>(v.data())->dwCount = static_cast<uint32_t>(ids.size());
        TWbBoardInfo* b = reinterpret_cast<TWbBoardInfo*>(v.data() + sizeof(TWbBoardListHead));
        for (size_t i = 0; i < ids.size(); ++i)
        {
            WbPutTextA(b[i].achName, sizeof(b[i].achName), ("Board " + ids[i]).c_str());
            b[i].dwPageNum = 1;
            WbPutTextA(b[i].achTabId, sizeof(b[i].achTabId), ids[i].c_str());
            // The address carries "../../" on purpose: the local name of the download must come
            // out as the plain "tab-a.bin", with no climbing out of the temporary folder.
            WbPutTextA(b[i].achElementUrl, sizeof(b[i].achElementUrl),
                       ("http://127.0.0.1/elements/../../" + ids[i] + ".bin").c_str());
            // The order counts from 1 while the index counts from 0, so the first tab gets 1.
            b[i].dwOrder = static_cast<uint32_t>(i + 1);
        }
        return v;
    }
    // Joins as a late member with the named tabs; the first becomes current.
    void JoinWithTabs(const std::vector<std::string>& ids)
    {
        tagTDCSCreateConfResult_Api joined = {};
        // With bCreator 0 the engine enters the join state. The board list has to follow it,
        // because a list that arrives outside a join is ignored. ids must hold at least one name,
        // as ids[0] is read below.
        joined.bCreator = 0;
        Notice(12376, &joined, nullptr);
        const std::vector<uint8_t> list = BoardList(ids);
        Notice(12414, list.data(), nullptr);
        strTab = WbGetText(ids[0].c_str(), ids[0].size() + 1);
        engine->GoToPage(strTab, 0, 0);
    }
    void Final(const char* pszTab, uint32_t dwFirst, uint32_t dwLast, int bOk = 1)
    {
        // The buffer takes 64 characters and the terminator, and strcpy does not check, so tab
        // names here must stay within that. 12501 brings the first covered sequence, 12502 the
        // last one and whether the element file could be parsed; they are sent in that order.
        char szTab[65] = {};
        strcpy(szTab, pszTab);
        SendMessageW(hDispatch, 12501, reinterpret_cast<WPARAM>(szTab), static_cast<LPARAM>(dwFirst));
        TDcsSynFinalNtf n = {};
        strcpy(n.achTabId, pszTab);
        n.dwEndMsgSequence = dwLast;
        n.bParseSuccess = bOk;
        Notice(12502, &n, nullptr);
    }
    size_t EntityCount()
    {
        const SubPage* p = engine->Document().GetSubPage(strTab, 0);
        // A tab or sub-page that does not exist counts as 0, so callers need no check of their
        // own.
        return p ? p->lstEntity.size() : 0;
    }
};

TEST_F(InboundDispatch, NoticesAreForwardedToTheirWindows)
{
    const struct
    {
        // uId is the notice sent in and uMsg the message expected out. bNotify and bBoard say
        // which window gets it; bParams says whether the notify window sees the original
        // parameters or zeros, as for 12394 and 12395.
        UINT uId;
        UINT uMsg;
        bool bNotify, bBoard, bParams;
    } kCases[] = {
        {12377, WM_WB_CONF_JOIN_FAILED, true, false, true},    {12378, WM_WB_CONF_QUIT, true, true, true},
        {12380, WM_WB_CONF_END, true, true, true},             {12382, WM_WB_CONF_END_NTF, true, true, true},
        {12388, WM_WB_USER_LIST, true, false, true},           {12394, WM_WB_USER_QUIT, true, false, false},
        {12395, WM_WB_USER_DELETED, true, false, false},       {12400, WM_WB_OPERATOR_ADDED, true, false, true},
        {12403, WM_WB_OPERATOR_REMOVED, true, false, true},    {12404, WM_WB_APPLY_OPER_OK, false, true, true},
        {12405, WM_WB_APPLY_OPER_FAIL, false, true, true},     {12406, WM_WB_OPER_REQUEST_ADDED, true, false, true},
        {12407, WM_WB_APPLY_OPER_REJECTED, true, false, true}, {12408, WM_WB_OPER_REQUEST_REMOVED, true, false, true},
        {12409, WM_WB_BECOME_OPERATOR, false, true, true},     {12410, WM_WB_OPERATOR_CANCELLED, false, true, true},
        {12374, WM_WB_CONF_SVR_DISCONNECTED, true, false, true},
    };
    for (const auto& c : kCases)
    {
        g_notify.clear();
        WbTest::BoardMessages().clear();
        // 0x1234 and 0x5678 are no valid pointers, so these notices have to be passed on without
        // being read. An entry whose parameters are dereferenced does not belong in this table.
        EXPECT_EQ(1, SendMessageW(hDispatch, c.uId, 0x1234, 0x5678));
        ASSERT_EQ(c.bNotify ? 1u : 0u, g_notify.size()) << c.uId;
        if (c.bNotify)
        {
            EXPECT_EQ(c.uMsg, g_notify[0].uMsg) << c.uId;
            EXPECT_EQ(c.bParams ? WPARAM(0x1234) : 0, g_notify[0].w) << c.uId;
            EXPECT_EQ(c.bParams ? LPARAM(0x5678) : 0, g_notify[0].l) << c.uId;
        }
        EXPECT_EQ(c.bBoard ? 1 : 0, WbTest::CountBoard(c.uMsg)) << c.uId;
    }
    // A lost server link with no body reaches the whiteboard window too; all tabs removed goes there alone.
    WbTest::BoardMessages().clear();
    // The first parameter decides here: the table sent 0x1234 with 12374 and expected nothing at
    // the whiteboard window, while 0 brings one message there.
    SendMessageW(hDispatch, 12374, 0, 7);
    EXPECT_EQ(1, WbTest::CountBoard(WM_WB_CONF_SVR_DISCONNECTED));
    SendMessageW(hDispatch, 12426, 9, 7);
    ASSERT_EQ(1, WbTest::CountBoard(WM_WB_ALL_TABS_REMOVED));
    // Creating a conference forwards the creator flag; the ids of the range without an effect change nothing.
    g_notify.clear();
    tagTDCSCreateConfResult_Api created = {};
    created.bCreator = 1;
    Notice(12376, &created, nullptr);
    ASSERT_EQ(1u, g_notify.size());
    EXPECT_EQ(UINT(WM_WB_CONF_JOINED), g_notify[0].uMsg);
    EXPECT_EQ(WPARAM(1), g_notify[0].w);
    // The creator has no earlier drawing to fetch, so the synchronisation counts as finished at
    // once. With bCreator 0 the same notice starts a join.
    EXPECT_EQ(1, engine->IsWbSynFinished());
    for (UINT u : {12369u, 12373u, 12412u, 12513u})
        EXPECT_EQ(1, SendMessageW(hDispatch, u, 0, 0)) << u;
    // Still the single entry from the creation above: the four ids were answered with 1 but
    // forwarded nothing.
    EXPECT_EQ(1u, g_notify.size());
}

TEST_F(InboundDispatch, StrokesApplyLiveAndNoticesWithoutBodiesAreDropped)
{
    MakeCurrentTab();
    StrokeNotice("s1", 1);
    EXPECT_EQ(std::vector<CUIString>({L"s1"}), PageIds()) << "the own echo of a stroke is what draws it";
    // These notices take a head and a body; they get a valid head and a null body. The ids in the
    // second loop get null for both. Either way the answer must stay 1 and the page must keep its
    // one stroke.
    for (UINT u : {12438u, 12441u, 12456u, 12459u, 12462u, 12468u, 12489u, 12498u, 12503u, 12507u})
    {
        const TWbOperNoticeHead h = Head(strTab, 2);
        EXPECT_EQ(1, Notice(u, &h, nullptr)) << u;
    }
    for (UINT u : {12376u, 12411u, 12414u, 12420u, 12435u, 12502u, 12505u, 12509u, 12512u})
        EXPECT_EQ(1, Notice(u, nullptr, nullptr)) << u;
    EXPECT_TRUE(WbTest::HasTrace(L"without its body dropped"));
    EXPECT_EQ(std::vector<CUIString>({L"s1"}), PageIds());

    // Erases, clears, undo and redo of the conference.
    TWbPageRef page = {};
    WbPutText(page.achTabId, sizeof(page.achTabId), strTab);
    const TWbOperNoticeHead h = Head(strTab, 3);
    // 12474 takes s1 off the page and 12471 brings it back, both finding the page through the
    // body. The head with sequence 3 is used for three notices and each takes effect, so live
    // notices are not sorted out by a repeated sequence.
    Notice(12474, &h, &page);
    EXPECT_TRUE(PageIds().empty());
    Notice(12471, &h, &page);
    EXPECT_EQ(1u, PageIds().size());
    TWbRectEraseBody erase = {};
    erase.tPage = page;
    erase.nLeft = 0, erase.nTop = 0, erase.nRight = 200, erase.nBottom = 200;
    Notice(12459, &h, &erase);
    // The stroke from (10, 10) to (90, 90) lies inside the 200 by 200 rectangle. An erased entity
    // stays in the document with its mark, so it is still found by its id.
    EXPECT_TRUE(engine->Document().FindEntity(strTab, 0, L"s1")->IsWhollyErased());
}

TEST_F(InboundDispatch, AJoinHoldsDrawingBackUntilEveryTabIsIn)
{
    EXPECT_EQ(0, engine->SynchronousWB());
    EXPECT_EQ(1, module.Count("GetAllWhiteBoardReq"));
    EXPECT_EQ(0, engine->IsWbSynFinished());
    // Drops the recorded GetAllWhiteBoardReq, so that the counts below hold just what the board
    // list sets off.
    module.calls.clear();
    const std::vector<uint8_t> list = BoardList({"tab-a", "tab-b"});
    Notice(12414, list.data(), nullptr);
    strTab = L"tab-a";
    engine->GoToPage(strTab, 0, 0);
    // The old tabs go with a single message, while the new ones are announced one by one: one
    // removal and two additions for a list of two.
    EXPECT_EQ(1, WbTest::CountBoard(WM_WB_TAB_REMOVED));
    EXPECT_EQ(2, WbTest::CountBoard(WM_WB_TAB_ADDED));

    // The first tab's element file is asked for, into our temporary folder under its plain name.
    ASSERT_EQ(1, module.Count("DownloadFileReq"));
    const TWbModuleCall* dl = module.Last("DownloadFileReq");
    EXPECT_EQ("http://127.0.0.1/elements/../../tab-a.bin", std::string(reinterpret_cast<const char*>(dl->head.data())));
    const TDcsFileInfo& f = dl->Record<TDcsFileInfo>();
    EXPECT_EQ(WbTest::Utf8(WbTempFolder() + L"\\tab-a.bin"), f.achFilePathName);
    EXPECT_STREQ("tab-a", f.achTabid);
    EXPECT_EQ(1, f.bElementCacheFile);

    // Live drawing is held back; a bypassing command goes through at once.
    StrokeNotice("covered", 7);
    StrokeNotice("next", 8);
    StrokeNotice("bypass", 9, 1);
    EXPECT_EQ(2u, engine->CachedCount());
    EXPECT_EQ(std::vector<CUIString>({L"bypass"}), PageIds());

    // A second summary while fetching is taken; one after the end is not.
    Final("tab-a", 3, 7);
    // Element files are fetched one after another: the final notice of tab-a is what sends the
    // request for tab-b.
    EXPECT_EQ(2, module.Count("DownloadFileReq"));
    EXPECT_STREQ("tab-b", module.Last("DownloadFileReq")->Record<TDcsFileInfo>().achTabid);
    EXPECT_EQ(0, WbTest::CountBoard(WM_WB_SYNC_FINISHED));
    Final("tab-b", 0, 0);
    WbTest::PumpMessages();
    EXPECT_EQ(1, WbTest::CountBoard(WM_WB_SYNC_FINISHED));
    EXPECT_EQ(1, engine->IsWbSynFinished());
    EXPECT_EQ(0, engine->IsSynchronising());
    // Final covered the sequences 3 to 7, so the held stroke 7 is already in the element file and
    // replaying it would draw it twice. Stroke 8 is newer and is replayed. "bypass" stands first
    // because it was drawn while the others waited.
    EXPECT_EQ(std::vector<CUIString>({L"bypass", L"next"}), PageIds()) << "the covered sequence 7 is dropped";

    const std::vector<uint8_t> other = BoardList({"tab-z"});
    WbTest::BoardMessages().clear();
    Notice(12414, other.data(), nullptr);
    EXPECT_EQ(0, WbTest::CountBoard(WM_WB_TAB_REMOVED));
    EXPECT_TRUE(engine->IsTabPageInfoEmpty(L"tab-z"));
    EXPECT_FALSE(engine->IsTabPageInfoEmpty(L"tab-a"));
}

TEST_F(InboundDispatch, ElevenHeldCommandsReplayInFivesOnTheUIThread)
{
    JoinWithTabs({"tab-a"});
    // The sequences run from 100 to 110 and the final notice covers 1 to 50, so none is dropped.
    // Eleven makes two full steps and a rest: 5, 5 and 1.
    for (int i = 0; i < 11; ++i)
        StrokeNotice(("s" + std::to_string(i)).c_str(), 100 + i);
    ASSERT_EQ(11u, engine->CachedCount());
    Final("tab-a", 1, 50);
    EXPECT_EQ(5u, EntityCount()) << "the first five at once";
    EXPECT_EQ(0, engine->IsWbSynFinished());

    // The others follow on this thread's timer, five a step; the notice comes after the last.
    std::vector<size_t> seen = {EntityCount()};
    std::vector<DWORD> at = {GetTickCount()};
    const DWORD dwStart = GetTickCount();
    // Handles one message per pass and reads the count right after it, so no step is missed, not
    // even the last one that empties the cache. The unsigned difference stays right when
    // GetTickCount wraps, and 60 seconds end the loop if the timer never fires.
    while (GetTickCount() - dwStart < 60000 && engine->CachedCount())
    {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        else
            Sleep(1);
        if (EntityCount() != seen.back())
        {
            seen.push_back(EntityCount());
            at.push_back(GetTickCount());
        }
    }
    EXPECT_EQ(std::vector<size_t>({5, 10, 11}), seen);
    ASSERT_EQ(3u, at.size());
    // Each step waits for the timer: 50 ms, then 50 more.
    EXPECT_GE(at[1] - at[0], 40u);
    EXPECT_GE(at[2] - at[0], 80u);
    WbTest::PumpMessages();
    EXPECT_EQ(1, WbTest::CountBoard(WM_WB_SYNC_FINISHED));
    EXPECT_EQ(1, engine->IsWbSynFinished());
    std::vector<CUIString> order;
    for (int i = 0; i < 11; ++i)
        order.push_back(CUIString(("s" + std::to_string(i)).c_str()));
    EXPECT_EQ(order, PageIds());

    // A notice arriving during the replay would have waited behind the others; now it is live again.
    StrokeNotice("live", 200);
    EXPECT_EQ(12u, EntityCount());
}

TEST_F(InboundDispatch, APictureReadyDuringTheJoinIsHeldAndReplayed)
{
    JoinWithTabs({"tab-a"});
    // The peer's picture came with the element file.
    const std::vector<uint8_t> body = WbTest::ImageBody(strTab, 0, "pic", "pic.png", 0, 0, 100, 50);
    // Applied to the engine directly, past the dispatch window, as otherwise the picture itself
    // would be held back. The calls are then cleared, because the join has already requested an
    // element file with the same DownloadFileReq.
    ASSERT_EQ(1, engine->ApplyRemoteEntity(12456, body.data()));
    module.calls.clear();
    TDcsImageAddr ready = {};
    WbPutText(ready.achTabId, sizeof(ready.achTabId), strTab);
    strcpy(ready.achPicUrl, "http://127.0.0.1/pic/1");
    strcpy(ready.achWbPicentityId, "pic");
    // This notice has no head and so no sequence to compare. It must survive the final notice for
    // 1 to 50 and send its download when replayed.
    Notice(12512, &ready, nullptr);
    EXPECT_EQ(1u, engine->CachedCount());
    EXPECT_EQ(0, module.Count("DownloadFileReq"));
    Final("tab-a", 1, 50);
    ASSERT_EQ(1, module.Count("DownloadFileReq")) << "replayed after the join, not lost";
    EXPECT_STREQ("pic", module.Last("DownloadFileReq")->Record<TDcsFileInfo>().achWbPicentityId);
}

TEST_F(InboundDispatch, AFinalNoticeForAnUnknownTabGoesOnWithTheNext)
{
    JoinWithTabs({"tab-a", "tab-b"});
    ASSERT_EQ(1, module.Count("DownloadFileReq"));
    // tab-a was asked for and never answered. A final notice naming a tab outside the list must
    // still move on to tab-b, or the join would hang.
    Final("ghost", 0, 0);
    ASSERT_EQ(2, module.Count("DownloadFileReq"));
    EXPECT_STREQ("tab-b", module.Last("DownloadFileReq")->Record<TDcsFileInfo>().achTabid);
    // A failed parse ends the tab's turn like a good one, so the join finishes without that
    // content.
    Final("tab-b", 0, 0, 0);
    WbTest::PumpMessages();
    EXPECT_EQ(1, WbTest::CountBoard(WM_WB_SYNC_FINISHED));
    EXPECT_EQ(1, engine->IsWbSynFinished());
}

TEST_F(InboundDispatch, AnOwnPictureMoveIsIgnoredLiveButAppliedOnReplay)
{
    MakeCurrentTab();
    CEntityImage* p = new CEntityImage;
    p->SetId(L"pic");
    p->m_rc = Gdiplus::RectF(0, 0, 100, 50);
    ASSERT_EQ(1, engine->Document().InsertEntity(strTab, 0, p, 1));
    // The record has room for 201 pictures with their matrices as text, so it lives on the heap.
    // The zero fill makes the unused entries empty strings.
    std::unique_ptr<TWbPictureRecord> r(new TWbPictureRecord);
    memset(r.get(), 0, sizeof(*r));
    WbPutText(r->achTabId, sizeof(r->achTabId), strTab);
    r->dwCount = 1;
    strcpy(r->atItems[0].achEntityId, "pic");
    WbPutMatrix(r->atItems[0].aachMatrix, CWbMatrix(1, 0, 0, 1, 40, 0));

    const TWbOperNoticeHead own = Head(strTab, 5, module.strOwnE164.c_str());
    Notice(12489, &own, r.get());
    EXPECT_FLOAT_EQ(0.0f, p->m_matrix.dx) << "our own move is already applied here";
    const TWbOperNoticeHead ownBypass = Head(strTab, 5, module.strOwnE164.c_str(), 1);
    Notice(12489, &ownBypass, r.get());
    EXPECT_FLOAT_EQ(40.0f, p->m_matrix.dx);

    WbPutMatrix(r->atItems[0].aachMatrix, CWbMatrix(1, 0, 0, 1, 80, 0));
    engine->SynchronousWB();
    Notice(12489, &own, r.get());
    // Outside a join our own move would be dropped as an echo; during one it is held. The final
    // notice ends at sequence 0, so the held 5 is newer and is applied, taking dx from 40 to 80.
    EXPECT_EQ(1u, engine->CachedCount());
    Final(WbTest::Utf8(strTab).c_str(), 0, 0);   // the only tab is in: the replay runs
    EXPECT_FLOAT_EQ(80.0f, p->m_matrix.dx);
}

TEST_F(InboundDispatch, TheOldProcedureKeepsItsMessagesAndAQuitSilencesTheNotices)
{
    MakeCurrentTab();
    SetWindowTextW(hDispatch, L"kept");
    wchar_t sz[16] = {};
    GetWindowTextW(hDispatch, sz, 16);
    EXPECT_STREQ(L"kept", sz);
    // Closing stops the notices but not the window: the stroke has no effect, while WM_GETTEXT
    // still goes through the earlier procedure and returns the 4 characters of "kept". The buffer
    // is zeroed before, so the text cannot be left over from the first read.
    WbDispatchHolder()->bClosing = 1;
    StrokeNotice("after", 1);
    EXPECT_TRUE(PageIds().empty());
    memset(sz, 0, sizeof(sz));
    EXPECT_EQ(4, SendMessageW(hDispatch, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(sz)));
    EXPECT_STREQ(L"kept", sz);
    WbDestroyDispatchHolder();
    EXPECT_FALSE(IsWindow(hDispatch)) << "no window is left to reach a freed holder";
}

// Seeded and bounded: VELMORA_FUZZ_ITERATIONS makes it longer.
// The mutated bodies run on the dispatch fixture.
class WbFuzz : public InboundDispatch
{
};

// Sends random bodies for the 145 ids from 12369 to 12513 in each round, 435 notices with the
// default of 3 rounds. Passing means no crash and no file outside its folder; the return values
// are not checked.
TEST_F(WbFuzz, MutatedBodiesForEveryNotice)
{
    MakeCurrentTab(2);
    wchar_t szIter[16] = {};
    const int nRounds = GetEnvironmentVariableW(L"VELMORA_FUZZ_ITERATIONS", szIter, 16) ? _wtoi(szIter) : 3;
    // The fixed seed makes a failing run repeatable. Another rng() call anywhere in the loop
    // shifts all later values and so changes which bodies are tried.
    std::mt19937 rng(6512);
    // Every body is at least its kind's full size, as the middleware hands it over.
    std::vector<uint8_t> w(sizeof(TWbPictureDeleteRecord)), l(sizeof(TWbPictureDeleteRecord));
    const std::string strTabUtf8 = WbTest::Utf8(strTab);
    for (int round = 0; round < nRounds; ++round)
        for (UINT u = 12369; u <= 12513; ++u)
        {
            for (uint8_t& b : w)
                b = static_cast<uint8_t>(rng());
            for (uint8_t& b : l)
                b = static_cast<uint8_t>(rng());
            // Half the time the tab id is ours, so the checks past it are reached.
            if (rng() & 1)
            {
                memcpy(l.data(), strTabUtf8.c_str(), strTabUtf8.size() + 1);
                memcpy(w.data() + 8, strTabUtf8.c_str(), strTabUtf8.size() + 1);
                // Index 17 of 32-bit words is byte 68 of the body. It becomes 0, 1 or 2, since a
                // random 32-bit value would hardly ever be that small.
                reinterpret_cast<uint32_t*>(l.data())[17] = rng() % 3;
            }
            if (rng() % 4 == 0)
            {
                const char kHostile[] = "..\\..\\..\\evil.png";
                // The copy takes the terminator along, so a reader of the text at byte 220 sees
                // the whole climbing path and nothing after it.
                memcpy(l.data() + 220, kHostile, sizeof(kHostile));
            }
            // Of the five values, 0 sends a null first parameter, 1 a null second one, and 2 to 4
            // send both buffers.
            const int nNull = rng() % 5;
            SendMessageW(hDispatch, u, nNull == 0 ? 0 : reinterpret_cast<WPARAM>(w.data()),
                         nNull == 1 ? 0 : reinterpret_cast<LPARAM>(l.data()));
        }
    // Work left in the queue by the notices must run before the disk is checked, or a late write
    // would go unseen.
    WbTest::PumpMessages();
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((m_strRoot + L"evil.png").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((m_strRoot + L"..\\evil.png").c_str()));
}
