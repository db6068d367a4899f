// Pictures: inserting a file, moving, zooming, turning and deleting them for the
// conference, the peers' moves and deletes, and both transfer state machines.
#include "WbEngineTestSupport.h"

#include <random>

#include "TestFolder.h"

namespace
{
// Checks pictures from both ends of a conference: what the engine sends when the local user
// inserts or changes one, and what it does with the notices and answers of others. The tests call
// the engine's handlers directly, in the order the middleware would, and read the requests from
// module.calls and the progress from the counters and states of the CEntityImage. An upload asks
// for an address, then sends the file; a download does the same in the other direction, and each
// stage makes at most three attempts. Picture files are real ones in a scratch folder, because the
// engine opens and decodes them.
TDcsImageAddr Addr(const CUIString& strTab, uint32_t dwPage, const char* pszId, const char* pszUrl = "")
{
    TDcsImageAddr a = {};
    strcpy(a.achConfE164, "7770001");
    WbPutText(a.achTabId, sizeof(a.achTabId), strTab);
    a.dwPageId = dwPage;
    strcpy(a.achPicUrl, pszUrl);
    strcpy(a.achWbPicentityId, pszId);
    return a;
}

// Names the tab and the picture but fills in no page. The engine therefore has to find the picture
// by its id, even on a sub-page that is not the current one.
TDcsDownloadResult Result(const CUIString& strTab, const char* pszId)
{
    TDcsDownloadResult r = {};
    WbPutText(r.tFileInfo.achTabid, sizeof(r.tFileInfo.achTabid), strTab);
    strcpy(r.tFileInfo.achWbPicentityId, pszId);
    return r;
}
}  // namespace

// Starts each test with a fresh scratch folder and a tab of two sub-pages, with 0 as the current
// one. Sub-page 1 serves the cases where a picture must be found or retried away from the view.
class PictureTransfer : public WbEngineTest
{
protected:
    std::unique_ptr<CWbScratchTemp> m_pTemp;
    std::wstring m_strRoot;

    void SetUp() override
    {
        m_pTemp.reset(new CWbScratchTemp(L"wbpics_"));
        m_strRoot = m_pTemp->Root();
        WbEngineTest::SetUp();
        // The tracker gets no windows; the tests read its rectangle and its hit code directly. It
        // is set up before the tab, since selecting and inserting pictures both work on it.
        engine->InitEntityTracker(nullptr, nullptr, nullptr, nullptr, nullptr);
        MakeCurrentTab(2);
    }
    void TearDown() override
    {
        WbEngineTest::TearDown();
        m_pTemp.reset();
    }
    std::wstring Picture(const wchar_t* pszName, int w, int h, uint32_t argb = 0xFF2060C0)
    {
        const std::wstring path = m_strRoot + pszName;
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a
        // failure the path is returned all the same, and the test goes on with a missing file.
        EXPECT_TRUE(WbTest::MakePicture(path, w, h, argb)) << pszName;
        return path;
    }
    CEntityImage* AddPicture(const char* pszId, float x, float y, uint32_t dwPage = 0)
    {
        // Puts the picture straight into the document, so nothing is sent and there is no file
        // behind it. A test that uploads such a picture must set m_strLocalPath first.
        CEntityImage* p = new CEntityImage;
        p->SetId(pszId);
        p->m_rc = Gdiplus::RectF(x, y, 100, 50);
        EXPECT_EQ(1, engine->Document().InsertEntity(strTab, dwPage, p, 1));
        return p;
    }
    // A peer's picture in state 4 on the given sub-page.
    CEntityImage* PeerPicture(const char* pszId, uint32_t dwPage)
    {
        // Takes the way of a remote insert. On the current sub-page the engine asks for the
        // download address at once, which already counts as the first of three requests; on
        // another sub-page it does not ask yet.
        const std::vector<uint8_t> body = WbTest::ImageBody(strTab, dwPage, pszId, "peer.png", 10, 10, 200, 100);
        EXPECT_EQ(1, engine->ApplyRemoteEntity(12456, body.data()));
        CEntity* p = engine->Document().FindEntity(strTab, dwPage, CUIString(pszId));
        // Null if the insert did not arrive, so callers assert the pointer before they use it.
        return p ? static_cast<CEntityImage*>(p) : nullptr;
    }
};

TEST_F(PictureTransfer, InsertingRefusesAPictureWithEitherSideOutOfBounds)
{
    const struct
    {
        const wchar_t* pszName;
        // One side out of bounds is enough: 31 by 40 fails on the width, and so does 5000 by 2000,
        // whose height is fine. 32 by 32 and 4096 by 2160 are accepted, so a change of the limits
        // must keep these two inside.
        int w, h, nResult;
    } kCases[] = {{L"a.png", 31, 31, 7},     {L"b.png", 31, 40, 7}, {L"d.png", 5000, 3000, 7},
                  {L"e.png", 5000, 2000, 7}, {L"g.png", 32, 32, 0}, {L"h.png", 4096, 2160, 0}};
    for (const auto& c : kCases)
    {
        const int n = engine->InsertImageFromFile(Picture(c.pszName, c.w, c.h).c_str(), strTab, 0);
        EXPECT_EQ(c.nResult, n) << c.w << " x " << c.h;
    }
    // Just the two accepted files became entities; a refused one leaves nothing behind in the
    // document.
    EXPECT_EQ(2u, engine->Document().ImageCount(strTab, 0));
    EXPECT_EQ(7, engine->InsertImageFromFile((m_strRoot + L"none.png").c_str(), strTab, 0))
        << "a file that is no picture is refused like one out of bounds";
}

TEST_F(PictureTransfer, AnInsertedPictureIsSentSelectedAndUploaded)
{
    const std::wstring path = Picture(L"cat.png", 200, 100);
    ASSERT_EQ(0, engine->InsertImageFromFile(path.c_str(), strTab, 0));
    ASSERT_EQ(1u, engine->Document().ImageCount(strTab, 0));
    CEntityImage* pImage = static_cast<CEntityImage*>(engine->Document().GetSubPage(strTab, 0)->lstEntity.front());
    EXPECT_EQ(3, pImage->GetState());
    // The insert command goes out before the address request, so the conference learns of the
    // picture before its file is on the way.
    EXPECT_EQ(std::vector<std::string>({"OperInsertPicCmd", "GetImgFileUploadAddrReq"}), module.Ops());
    const TDcsImageAddr& a = module.Last("GetImgFileUploadAddrReq")->Record<TDcsImageAddr>();
    EXPECT_STREQ("7770001", a.achConfE164);
    EXPECT_EQ(WbTest::Utf8(strTab), a.achTabId);
    EXPECT_EQ(WbTest::Utf8(pImage->GetId()), a.achWbPicentityId);
    EXPECT_EQ(1, pImage->m_nUploadAddrReqs);
    ASSERT_EQ(1u, engine->Selection().size());
    EXPECT_EQ(pImage, engine->Selection()[0]);
    EXPECT_EQ(1, engine->IsNeedShowToolbar());
    // 8 is the hit code for the inside of the frame, so the new picture can be dragged straight
    // away without another click.
    EXPECT_EQ(8, engine->Tracker().m_nCurHit);
    EXPECT_EQ(1, engine->IsTrackerShown());
    // (640 - 200) / 2 gives 220 for the left edge, and 220 + 200 gives 420 for the right.
    EXPECT_EQ(220, engine->Tracker().m_rect.left) << "centred at the top of the 640-wide canvas";
    EXPECT_EQ(420, engine->Tracker().m_rect.right);
    // The canvas message is counted after pumping, so it is seen even if it comes through the
    // queue.
    WbTest::PumpMessages();
    EXPECT_EQ(1, WbTest::CountCanvas(WM_WB_IMAGE_ADDED));

    // The address arrives: one upload with the file's size; a second address changes nothing.
    TDcsImageAddr ack = Addr(strTab, 0, WbTest::Utf8(pImage->GetId()).c_str(), "http://127.0.0.1/up/1");
    engine->OnGetImageFileUploadAddrAck(&ack);
    // The first address moves m_nUploadState to 1, and the repeated one must not start a second
    // upload of the same file.
    engine->OnGetImageFileUploadAddrAck(&ack);
    ASSERT_EQ(1, module.Count("UploadFileReq"));
    const TWbModuleCall* up = module.Last("UploadFileReq");
    EXPECT_EQ("http://127.0.0.1/up/1", std::string(reinterpret_cast<const char*>(up->head.data())));
    const TDcsFileInfo& f = up->Record<TDcsFileInfo>();
    EXPECT_EQ(WbTest::Utf8(path.c_str()), f.achFilePathName);
    EXPECT_EQ(0, f.bElementCacheFile);
    WIN32_FILE_ATTRIBUTE_DATA fa = {};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &fa);
    // The size is taken from the disk, not from the pixels. The low half is enough for a file this
    // small.
    EXPECT_EQ(fa.nFileSizeLow, f.dwFileSize);
    EXPECT_EQ(1, pImage->m_nUploadState);

    const TDcsDownloadResult done = Result(strTab, WbTest::Utf8(pImage->GetId()).c_str());
    engine->OnUploadImageFileAck(&done);
    // The upload states seen in these tests are 0 before the start, 1 while sending, 2 when done
    // and 3 after giving up.
    EXPECT_EQ(2, pImage->m_nUploadState);
}

TEST_F(PictureTransfer, FailedUploadsRetryOnThePicturesOwnPageThreeTimes)
{
    // The picture lies on sub-page 1 while 0 is current, so a retry that looked on the current
    // page would not find it.
    CEntityImage* pImage = AddPicture("pic", 0, 0, 1);
    pImage->m_strLocalPath = Picture(L"up.png", 64, 64).c_str();
    // The address is refused twice, then given.
    engine->SendImage(strTab, 1, pImage);
    TDcsImageAddr nack = Addr(strTab, 1, "pic");
    engine->OnGetImageFileUploadAddrNack(&nack);
    engine->OnGetImageFileUploadAddrNack(&nack);
    engine->OnGetImageFileUploadAddrNack(&nack);
    EXPECT_EQ(3, module.Count("GetImgFileUploadAddrReq")) << "three address requests in all";

    TDcsImageAddr ack = Addr(strTab, 1, "pic", "http://127.0.0.1/up/2");
    // The address is still accepted after three refusals and starts the first upload. Two failures
    // bring the uploads to 3 with the state still at 1; the third failure sets it to 3.
    engine->OnGetImageFileUploadAddrAck(&ack);
    const TDcsDownloadResult failed = Result(strTab, "pic");
    engine->OnUploadImageFileNack(&failed);
    engine->OnUploadImageFileNack(&failed);
    EXPECT_EQ(3, module.Count("UploadFileReq"));
    EXPECT_EQ(1, pImage->m_nUploadState);
    engine->OnUploadImageFileNack(&failed);
    EXPECT_EQ(3, module.Count("UploadFileReq")) << "no fourth attempt";
    EXPECT_EQ(3, pImage->m_nUploadState);

    // The conference asks the owner again: the attempts start over.
    TDcsImageAddr again = Addr(strTab, 1, "pic", "http://127.0.0.1/up/3");
    // The state is set back by hand, so the request finds a picture that is not being sent. The
    // notice brings its own address, so no address request goes out before the fourth upload, and
    // m_nUploads counts from 1 again.
    pImage->m_nUploadState = 0;
    engine->OnImageFileUploadNtf(&again);
    EXPECT_EQ(4, module.Count("UploadFileReq"));
    EXPECT_EQ(1, pImage->m_nUploads);

    // Answers for an unknown tab or picture are dropped.
    TDcsImageAddr stray = Addr(CUIString(L"no-such-tab"), 1, "pic", "u");
    engine->OnGetImageFileUploadAddrAck(&stray);
    engine->OnImageFileUploadNtf(&stray);
    const TDcsDownloadResult strayResult = Result(strTab, "other");
    engine->OnUploadImageFileNack(&strayResult);
    EXPECT_EQ(4, module.Count("UploadFileReq"));
}

TEST_F(PictureTransfer, DownloadsFollowTheirStatesAndLimits)
{
    CEntityImage* pImage = PeerPicture("peer", 1);
    ASSERT_TRUE(pImage);
    // State 4 is waiting for an address. The address moves it to 0, downloading, from where it
    // goes to 3 when the picture shows or to 1 after giving up.
    EXPECT_EQ(4, pImage->GetState());
    EXPECT_EQ(0, module.Count("GetImgFileDownloadAddrReq")) << "not on the current sub-page";

    TDcsImageAddr ack = Addr(strTab, 1, "peer", "http://127.0.0.1/down/1");
    engine->OnGetImageFileDownLoadAddrAck(&ack);
    EXPECT_EQ(0, pImage->GetState());
    ASSERT_EQ(1, module.Count("DownloadFileReq"));
    const TDcsFileInfo& f = module.Last("DownloadFileReq")->Record<TDcsFileInfo>();
    // The file must be saved under the picture's own local path, since that is the place it is
    // loaded from when the download is acknowledged.
    EXPECT_EQ(WbTest::Utf8(pImage->m_strLocalPath), f.achFilePathName);
    EXPECT_STREQ("peer", f.achWbPicentityId);
    engine->OnGetImageFileDownLoadAddrAck(&ack);
    EXPECT_EQ(1, module.Count("DownloadFileReq")) << "already downloading: nothing sent";

    // Two failures retry on the picture's own sub-page; the third gives up.
    const TDcsDownloadResult failed = Result(strTab, "peer");
    // One request from the address and two retries make 3. The state stays 0 until the third
    // failure turns it to 1.
    engine->OnDownloadImageFileNack(&failed);
    engine->OnDownloadImageFileNack(&failed);
    EXPECT_EQ(3, module.Count("DownloadFileReq"));
    EXPECT_EQ(0, pImage->GetState());
    engine->OnDownloadImageFileNack(&failed);
    EXPECT_EQ(3, module.Count("DownloadFileReq")) << "no fourth request";
    EXPECT_EQ(1, pImage->GetState());

    // The file arrives after all: it shows.
    ASSERT_TRUE(WbTest::MakePicture(static_cast<const wchar_t*>(pImage->m_strLocalPath), 200, 100, 0xFF00A000));
    const TDcsDownloadResult done = Result(strTab, "peer");
    engine->OnDownloadImageFileAck(&done);
    EXPECT_EQ(3, pImage->GetState());
}

TEST_F(PictureTransfer, DownloadAddressRefusalsSetTheOwnersStates)
{
    const struct
    {
        uint32_t dwError;
        int nState;
    } kErrors[] = {{25712, 2}, {25711, 7}};
    for (const auto& c : kErrors)
    {
        const std::string id = "p" + std::to_string(c.dwError);
        CEntityImage* pImage = PeerPicture(id.c_str(), 0);
        ASSERT_TRUE(pImage);
        TDcsImageAddr nack = Addr(strTab, 0, id.c_str());
        engine->OnGetImageFileDownLoadAddrNack(&nack, c.dwError);
        EXPECT_EQ(c.nState, pImage->GetState()) << c.dwError;
    }
    // The owner left for good: a later download changes nothing.
    CEntityImage* pLeft = static_cast<CEntityImage*>(engine->Document().FindEntity(strTab, 0, CUIString(L"p25712")));
    // A valid file is put in place, so the state stays 2 because of the state itself and not for
    // want of a picture.
    ASSERT_TRUE(WbTest::MakePicture(static_cast<const wchar_t*>(pLeft->m_strLocalPath), 64, 64, 0xFF000000));
    const TDcsDownloadResult done = Result(strTab, "p25712");
    engine->OnDownloadImageFileAck(&done);
    EXPECT_EQ(2, pLeft->GetState());

    // Other refusals ask again up to three requests in all, then give up.
    CEntityImage* pOther = PeerPicture("other", 0);
    ASSERT_TRUE(pOther);
    // The request sent on arrival is cleared from the list but stays in m_nDownloadAddrReqs. So
    // two more requests are allowed, 1 + 2 = 3, and the third refusal sets state 1.
    module.calls.clear();
    EXPECT_EQ(1, pOther->m_nDownloadAddrReqs) << "asked when it arrived on the current sub-page";
    TDcsImageAddr nack = Addr(strTab, 0, "other");
    engine->OnGetImageFileDownLoadAddrNack(&nack, 1);
    engine->OnGetImageFileDownLoadAddrNack(&nack, 1);
    EXPECT_EQ(2, module.Count("GetImgFileDownloadAddrReq"));
    engine->OnGetImageFileDownLoadAddrNack(&nack, 1);
    EXPECT_EQ(2, module.Count("GetImgFileDownloadAddrReq"));
    EXPECT_EQ(1, pOther->GetState());
}

TEST_F(PictureTransfer, AFileThatIsNoPictureShowsAsBroken)
{
    CEntityImage* pImage = PeerPicture("broken", 0);
    ASSERT_TRUE(pImage);
    // 4096 bytes of "x" are no picture format. The download itself succeeded, so the state becomes
    // 5 and not one of the states for failed transfers.
    VelmoraTest::WriteFileBytes(static_cast<const wchar_t*>(pImage->m_strLocalPath), std::string(4096, 'x'));
    const TDcsDownloadResult done = Result(strTab, "broken");
    engine->OnDownloadImageFileAck(&done);
    EXPECT_EQ(5, pImage->GetState());

    // One that turns broken after it was shown takes state 5 at its next draw.
    CEntityImage* pLater = PeerPicture("later", 0);
    ASSERT_TRUE(WbTest::MakePicture(static_cast<const wchar_t*>(pLater->m_strLocalPath), 64, 64, 0xFF0000FF));
    const TDcsDownloadResult later = Result(strTab, "later");
    engine->OnDownloadImageFileAck(&later);
    ASSERT_EQ(3, pLater->GetState());
    // The good file is replaced after the acknowledgement has set state 3, so it is the draw that
    // has to notice the fault. Code that relies on state 3 must expect it to change at a draw.
    VelmoraTest::WriteFileBytes(static_cast<const wchar_t*>(pLater->m_strLocalPath), "\x89PNG garbage");
    engine->OnDraw(nullptr, emDrawAll);
    EXPECT_EQ(5, pLater->GetState());
}

TEST_F(PictureTransfer, TheSelectionMovesZoomsTurnsAndDeletesForTheConference)
{
    AddPicture("a", 10, 10);
    AddPicture("b", 200, 10);
    AddPicture("c", 400, 10);
    engine->SelectImagesInRect(Gdiplus::RectF(0, 0, 640, 480));
    // The order is c, b, a, from the topmost down. The indexes used below depend on it: 0 is c and
    // 2 is a.
    ASSERT_EQ(3u, engine->Selection().size());
    EXPECT_EQ(0, engine->IsNeedShowToolbar());

    // Only a move on the frame's inside moves.
    engine->Tracker().m_nCurHit = 2;
    engine->DragImage(10, 5);
    EXPECT_EQ(0, module.Count("OperPitchPicDragCmd"));
    EXPECT_TRUE(engine->Selection()[0]->m_matrix.IsIdentity());

    engine->Tracker().m_nCurHit = 8;
    engine->DragImage(10, 5);
    ASSERT_EQ(1, module.Count("OperPitchPicDragCmd"));
    const TWbModuleCall* drag = module.Last("OperPitchPicDragCmd");
    const TWbPictureRecord& r = drag->Record<TWbPictureRecord>();
    EXPECT_EQ(WbTest::Utf8(strTab), r.achTabId);
    EXPECT_EQ(3u, r.dwCount);
    EXPECT_STREQ("c", r.atItems[0].achEntityId) << "in order of selection, topmost first";
    // In the text matrix index 2 holds the x shift and index 5 the y shift, written with six
    // decimals. The CWbMatrix constructor takes them as its fifth and sixth arguments, so the two
    // orders must not be mixed up.
    EXPECT_STREQ("10.000000", r.atItems[0].aachMatrix[2]);
    EXPECT_STREQ("5.000000", r.atItems[0].aachMatrix[5]);
    EXPECT_EQ(WbTest::Utf8(strTab), drag->Header().achTabId);

    // A zoom about the anchor of the handle held.
    SetRect(&engine->Tracker().m_rect, 0, 0, 100, 100);
    engine->Tracker().m_nCurHit = 2;  // bottom-right: the anchor is the top-left
    engine->ScaleImage(2, 2);
    ASSERT_EQ(1, module.Count("OperPitchPicZoomCmd"));
    EXPECT_FLOAT_EQ(2.0f, engine->Selection()[0]->m_matrix.m11);
    // The zoom comes after the drag and keeps (0, 0) fixed: the shift of 10 doubles to 20 and the
    // factor 1 becomes 2.
    EXPECT_FLOAT_EQ(20.0f, engine->Selection()[0]->m_matrix.dx);

    // A turn takes the last one selected only.
    const CWbMatrix before0 = engine->Selection()[0]->m_matrix;
    engine->RotateImage();
    ASSERT_EQ(1, module.Count("OperPitchPicRotateCmd"));
    const TWbPictureRecord& turned = module.Last("OperPitchPicRotateCmd")->Record<TWbPictureRecord>();
    EXPECT_EQ(1u, turned.dwCount);
    EXPECT_STREQ("a", turned.atItems[0].achEntityId);
    EXPECT_TRUE(before0 == engine->Selection()[0]->m_matrix);
    // The zoomed factor 2 becomes 0 because a quarter turn moves the scale out of m11. c must keep
    // its matrix, which the comparison with before0 shows.
    EXPECT_FLOAT_EQ(0.0f, engine->Selection()[2]->m_matrix.m11);

    // Three pictures are selected, but as with the turn just the last one, a, is deleted. The
    // selection is still emptied as a whole and the hit code goes to -1, so b and c stay on the
    // page unselected.
    engine->DeleteImage();
    ASSERT_EQ(1, module.Count("OperPitchPicDelCmd"));
    const TWbPictureDeleteRecord& del = module.Last("OperPitchPicDelCmd")->Record<TWbPictureDeleteRecord>();
    EXPECT_EQ(1u, del.dwCount);
    EXPECT_STREQ("a", del.aachIds[0]);
    EXPECT_EQ(std::vector<CUIString>({L"b", L"c"}), PageIds());
    EXPECT_TRUE(engine->Selection().empty());
    EXPECT_EQ(-1, engine->Tracker().m_nCurHit);
    engine->DeleteImage();
    EXPECT_EQ(1, module.Count("OperPitchPicDelCmd")) << "nothing selected: nothing sent";
}

TEST_F(PictureTransfer, ASelectionPastOneRecordGoesOutInSeveral)
{
    // The left edges run from 0 to 249, so the selection rectangle reaches all 250 pictures.
    for (int i = 0; i < 250; ++i)
        AddPicture(("p" + std::to_string(i)).c_str(), float(i), 10);
    engine->SelectImagesInRect(Gdiplus::RectF(0, 0, 640, 480));
    ASSERT_EQ(250u, engine->Selection().size());
    engine->Tracker().m_nCurHit = 8;
    engine->DragImage(1, 1);
    ASSERT_EQ(2, module.Count("OperPitchPicDragCmd"));
    // A record holds 201 pictures, so 250 are split into 201 and 49. Reading calls[0] and calls[1]
    // works because adding and selecting pictures sends nothing.
    EXPECT_EQ(201u, module.calls[0].Record<TWbPictureRecord>().dwCount);
    EXPECT_EQ(49u, module.calls[1].Record<TWbPictureRecord>().dwCount);
}

TEST_F(PictureTransfer, PeersMovesAndDeletesActOnPicturesOnly)
{
    AddPicture("lower", 10, 10);
    AddPicture("upper", 20, 20);
    ASSERT_TRUE(ArriveStroke("stroke", {{10, 10}, {50, 50}}));
    ASSERT_EQ(std::vector<CUIString>({L"lower", L"upper", L"stroke"}), PageIds());

    std::unique_ptr<TWbPictureRecord> r(new TWbPictureRecord);
    // The zero fill also sets the page to 0, where the pictures lie, and leaves the unused entries
    // with empty ids.
    memset(r.get(), 0, sizeof(*r));
    WbPutText(r->achTabId, sizeof(r->achTabId), strTab);
    r->dwCount = 1;
    strcpy(r->atItems[0].achEntityId, "stroke");
    WbPutMatrix(r->atItems[0].aachMatrix, CWbMatrix(1, 0, 0, 1, 300, 0));
    engine->OnDragImageNtf(r.get());
    EXPECT_EQ(std::vector<CUIString>({L"lower", L"upper", L"stroke"}), PageIds()) << "a stroke stays where it lies";

    // One picture moved alone goes on top of the pictures.
    strcpy(r->atItems[0].achEntityId, "lower");
    engine->OnDragImageNtf(r.get());
    // The picture moves above "upper" but stays below the stroke, because pictures keep their
    // place under the strokes.
    EXPECT_EQ(std::vector<CUIString>({L"upper", L"lower", L"stroke"}), PageIds());
    EXPECT_FLOAT_EQ(300.0f, static_cast<CEntityImage*>(engine->Document().FindEntity(strTab, 0, L"lower"))->m_matrix.dx);

    // A count past the record's capacity reads what fits; a matrix that is no number is refused.
    r->dwCount = 100000;
    strcpy(r->atItems[0].aachMatrix[0], "nan");
    engine->OnDragImageNtf(r.get());
    EXPECT_FLOAT_EQ(1.0f, static_cast<CEntityImage*>(engine->Document().FindEntity(strTab, 0, L"lower"))->m_matrix.m11);
    EXPECT_TRUE(WbTest::HasTrace(L"201 read"));

    // A delete naming the stroke leaves it to its add operator; undo still takes it out once.
    std::unique_ptr<TWbPictureDeleteRecord> d(new TWbPictureDeleteRecord);
    memset(d.get(), 0, sizeof(*d));
    WbPutText(d->achTabId, sizeof(d->achTabId), strTab);
    d->dwCount = 2;
    strcpy(d->aachIds[0], "stroke");
    strcpy(d->aachIds[1], "upper");
    engine->OnDeleteImageNtf(d.get());
    // "upper" is gone and "stroke" is skipped, although both ids stand in the same record. If the
    // delete had taken the stroke as well, the undo below would have nothing left to remove.
    EXPECT_EQ(std::vector<CUIString>({L"lower", L"stroke"}), PageIds());
    EXPECT_EQ(1, engine->Undo(strTab, 0, 0));
    EXPECT_EQ(std::vector<CUIString>({L"lower"}), PageIds());
    // The first two ids name entities that are gone by now and must be passed over, so that the
    // third is still reached. The largest 32-bit count is cut to the record's capacity like any
    // other.
    strcpy(d->aachIds[2], "lower");
    d->dwCount = 0xFFFFFFFF;
    engine->OnDeleteImageNtf(d.get());
    EXPECT_TRUE(PageIds().empty());
}

// Seeded and bounded: VELMORA_FUZZ_ITERATIONS makes it longer.
TEST_F(PictureTransfer, WbFuzzMutatedPicturesNeverCrashAndShowAsBroken)
{
    const std::wstring good = Picture(L"good.png", 64, 48, 0xFF336699);
    std::string bytes;
    {
        HANDLE h = CreateFileW(good.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        // 64 by 48 pixels come to 12288 bytes at four bytes each, so one read into 64 KB takes the
        // whole file.
        char buf[65536];
        DWORD cb = 0;
        ReadFile(h, buf, sizeof buf, &cb, nullptr);
        CloseHandle(h);
        bytes.assign(buf, cb);
    }
    ASSERT_FALSE(bytes.empty());
    wchar_t szIter[16] = {};
    // Thirty rounds by default; the variable is multiplied by ten, because a round here is a
    // single file and not a run over all notices.
    const int nRounds = GetEnvironmentVariableW(L"VELMORA_FUZZ_ITERATIONS", szIter, 16) ? _wtoi(szIter) * 10 : 30;
    std::mt19937 rng(18113);
    for (int i = 0; i < nRounds; ++i)
    {
        std::string m = bytes;
        // Between 1 and 16 bytes are overwritten. One file in four is also cut to a length from 0
        // to one byte short of the original, so an empty file can occur.
        const int nFlips = 1 + static_cast<int>(rng() % 16);
        for (int k = 0; k < nFlips; ++k)
            m[rng() % m.size()] = static_cast<char>(rng());
        if (rng() % 4 == 0)
            m.resize(rng() % m.size());
        const std::wstring path = m_strRoot + L"fuzz.png";
        VelmoraTest::WriteFileBytes(path, m);

        int nResult = 0;
        engine->OpenDocFile(path.c_str(), nResult, strTab, 0);
        // A damaged file may still decode and give 0, or it is refused with 2 or 7. Another value
        // would mean an unexpected way out of the open.
        EXPECT_TRUE(nResult == 0 || nResult == 2 || nResult == 7) << nResult;

        // A new id for each round gives every file its own picture, so no state is carried over
        // from an earlier one.
        const std::string id = "f" + std::to_string(i);
        CEntityImage* pImage = PeerPicture(id.c_str(), 0);
        ASSERT_TRUE(pImage);
        VelmoraTest::WriteFileBytes(static_cast<const wchar_t*>(pImage->m_strLocalPath), m);
        const TDcsDownloadResult done = Result(strTab, id.c_str());
        engine->OnDownloadImageFileAck(&done);
        engine->OnDraw(nullptr, emDrawAll);
        // The state is read after the draw, because a picture taken as good at first can still
        // turn to 5 there. Whatever stays at 3 must really be drawable.
        const int nState = pImage->GetState();
        EXPECT_TRUE(nState == 3 || nState == 5) << nState;
        if (nState == 3)
            EXPECT_TRUE(pImage->IsDrawablePicture());
    }
    // Nothing was written beside the temporary folder.
    WIN32_FIND_DATAW fd;
    // The pattern matches at least good.png, so there is a first entry and the do loop can use it
    // before asking for the next. Besides the two test pictures just the WhiteBoard folder may be
    // there; any other name means a write went astray.
    HANDLE h = FindFirstFileW((m_strRoot + L"*").c_str(), &fd);
    int nOther = 0;
    do
    {
        const std::wstring n = fd.cFileName;
        if (n != L"." && n != L".." && n != L"WhiteBoard" && n != L"good.png" && n != L"fuzz.png")
            ++nOther;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    EXPECT_EQ(0, nOther);
}
