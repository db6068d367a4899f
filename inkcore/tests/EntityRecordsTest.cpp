// The six entity kinds: growth from the drawing arguments, bounds, visibility,
// the exchange bodies byte for byte, and a peer's hostile bodies.
#include "WbEngineTestSupport.h"

#include "TestFolder.h"

namespace
{
// GDI+ runs for every test here, as the first engine starts it.
struct GdiplusOn : public ::testing::Environment
{
    // googletest calls this once before the first test. The environment is registered while
    // statics are initialised, and the framework then owns and deletes the object, so nothing here
    // may delete it.
    void SetUp() override { WbStartGdiplus(); }
};
::testing::Environment* const g_gdiplus = ::testing::AddGlobalTestEnvironment(new GdiplusOn);

// One pointer step as the entities receive it: (x, y) is the point now and (px, py) the one
// before. The checks below count on the red colour and the width of 6 set here.
CDrawArgMap Args(float x, float y, float px, float py)
{
    CDrawArgMap a;
    a.SetInt(emArgColor, 0x0000FF);
    a.SetInt(emArgWidth, 6);
    a.SetPoint(emArgCurPoint, Gdiplus::PointF(x, y));
    a.SetPoint(emArgPrevPoint, Gdiplus::PointF(px, py));
    return a;
}

// The factory is gone on return, while the entity lives on in the unique_ptr. A type that the
// factory does not know gives an empty pointer, which the factory test relies on.
std::unique_ptr<CEntity> Make(int nType)
{
    CConcreteEntityFactory f;
    return std::unique_ptr<CEntity>(f.CreateEntity(nType));
}

// A picture file of the given size, drawn in one colour.
std::wstring MakePicture(const std::wstring& dir, const wchar_t* pszName, int w, int h)
{
    Gdiplus::Bitmap bmp(w, h, PixelFormat32bppARGB);
    {
        // The inner block ends the Graphics before Save, so the drawing is finished and the bitmap
        // is no longer in use when it is written.
        Gdiplus::Graphics g(&bmp);
        Gdiplus::SolidBrush brush(Gdiplus::Color(255, 0, 160, 0));
        g.FillRectangle(&brush, 0, 0, w, h);
    }
    // Save picks the format by the encoder's class id and not by the file name's extension.
    CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    const std::wstring path = dir + pszName;
    bmp.Save(path.c_str(), &png, nullptr);
    return path;
}
}  // namespace

TEST(EntityRecords, FactoryMakesTheSixKindsOnly)
{
    for (int n = 1; n <= 6; ++n)
    {
        std::unique_ptr<CEntity> p = Make(n);
        ASSERT_NE(nullptr, p) << n;
        EXPECT_EQ(n, p->GetType());
        EXPECT_EQ(36, p->GetId().GetLength());
        EXPECT_EQ(0, p->IsKeep());
    }
    // 0 and 7 lie just outside the range of kinds and must give null rather than some default
    // entity.
    EXPECT_EQ(nullptr, Make(0));
    EXPECT_EQ(nullptr, Make(7));
    // These are the values before any SetParams: the highlighter starts at 16, a line at 2 and
    // opaque black.
    EXPECT_EQ(16u, Make(emDcsWbColorPen)->GetWidth());
    EXPECT_EQ(2u, Make(emDcsWbLine)->GetWidth());
    EXPECT_EQ(0xFF000000u, Make(emDcsWbLine)->GetColor());
}

TEST(EntityRecords, GrowthFromTheDrawingArguments)
{
    // A pencil click leaves p and p + (1, 1).
    std::unique_ptr<CEntity> pen = Make(emDcsWbPencil);
    // SetParams plays the press and puts down the first point; each UpdateParams plays a move.
    pen->SetParams(Args(10, 20, 10, 20));
    pen->UpdateParams(Args(10, 20, 10, 20));
    // A reference into the entity and not a copy, so the later size check sees what the next
    // UpdateParams did.
    const auto& pts = static_cast<CEntityPen*>(pen.get())->m_vPoints;
    ASSERT_EQ(2u, pts.size());
    EXPECT_EQ(11.0f, pts[1].X);
    EXPECT_EQ(21.0f, pts[1].Y);
    EXPECT_EQ(1, pen->IsValid());
    EXPECT_EQ(0xFFFF0000u, pen->GetColor()) << "COLORREF red becomes opaque ARGB red";
    EXPECT_EQ(6u, pen->GetWidth());
    pen->UpdateParams(Args(10, 20, 10, 20));
    EXPECT_EQ(2u, pts.size()) << "standing still adds nothing more";

    // A line back to its start is not worth sending.
    std::unique_ptr<CEntity> line = Make(emDcsWbLine);
    line->SetParams(Args(5, 5, 5, 5));
    line->UpdateParams(Args(30, 5, 5, 5));
    EXPECT_EQ(1, line->IsValid());
    // Validity is worked out again from the two ends after every move: (5, 5) to (30, 5) counts,
    // and back at (5, 5) it no longer does.
    line->UpdateParams(Args(5, 5, 30, 5));
    EXPECT_EQ(0, line->IsValid());

    // An ellipse dragged either way is the same ellipse.
    std::unique_ptr<CEntity> a = Make(emDcsWbCircle), b = Make(emDcsWbCircle);
    a->SetParams(Args(10, 10, 0, 0));
    a->UpdateParams(Args(110, 60, 0, 0));
    b->SetParams(Args(110, 60, 0, 0));
    b->UpdateParams(Args(10, 10, 0, 0));
    const Gdiplus::RectF ra = a->GetBounds(), rb = b->GetBounds();
    EXPECT_TRUE(ra.Equals(rb));
    // The bare ellipse spans x from 10 to 110. Half the pen width of 6 on each side gives 10 - 3 =
    // 7 and 100 + 6 = 106; the tolerance leaves GDI+ some room.
    EXPECT_NEAR(7.0f, ra.X, 1.5f) << "the bounds take the pen";
    EXPECT_NEAR(106.0f, ra.Width, 3.0f);

    // A highlighter standing still still draws; its width stays 16.
    std::unique_ptr<CEntity> hl = Make(emDcsWbColorPen);
    CDrawArgMap ha = Args(40, 40, 40, 40);
    // The opacity becomes the alpha byte, so red with 0x40 reads 0x40FF0000. The width of 6 in the
    // same arguments is ignored.
    ha.SetInt(emArgOpacity, 0x40);
    hl->SetParams(ha);
    hl->UpdateParams(ha);
    EXPECT_EQ(2u, static_cast<CEntityPen*>(hl.get())->m_vPoints.size());
    EXPECT_EQ(0x40FF0000u, hl->GetColor());
    EXPECT_EQ(16u, hl->GetWidth());
}

TEST(EntityRecords, AStrokeIsFullAt3000Points)
{
    std::unique_ptr<CEntity> pen = Make(emDcsWbPencil);
    pen->SetParams(Args(0, 0, 0, 0));
    // The press gives one point and the 2999 moves one each. The check stands before the update,
    // so the stroke is still open with 2999 points and full with 3000.
    for (int i = 1; i < 3000; ++i)
    {
        EXPECT_EQ(0, pen->IsFull());
        pen->UpdateParams(Args(float(i), 0, float(i - 1), 0));
    }
    EXPECT_EQ(1, pen->IsFull());
}

// Entity a is written, read into b, and b is written again. The bytes are compared and not the
// entities, because writing rounds: 10.2 goes out as 11, b then holds 11, and the second writing
// changes nothing more.
TEST(EntityRecords, EachBodyIsWrittenAndReadBackByteForByte)
{
    const std::wstring dir = VelmoraTest::MakeScratchFolder(L"inkcore_records");
    const struct
    {
        int nType;
        size_t cb;
    } kKinds[] = {{emDcsWbLine, 168},   {emDcsWbCircle, 168},   {emDcsWbRectangle, 168},
                  {emDcsWbPencil, 24164}, {emDcsWbColorPen, 24164}, {emDcsWbImage, 680}};
    for (const auto& k : kKinds)
    {
        std::unique_ptr<CEntity> a = Make(k.nType);
        // A received picture always reads back as kept, so the sender is marked as kept too and
        // both sides start alike.
        a->SetKeep(1);
        a->SetParams(Args(10.2f, 3.0f, 10.2f, 3.0f));
        a->UpdateParams(Args(200.5f, 99.0f, 10.2f, 3.0f));
        if (k.nType == emDcsWbImage)
        {
            CEntityImage* p = static_cast<CEntityImage*>(a.get());
            // Mixed separators on purpose: b keeps the file in another folder, so the two records
            // can match only if the name alone is sent and not the path.
            p->m_strLocalPath = L"C:/pics\\Sub/photo.png";
            p->m_rc = Gdiplus::RectF(-10.5f, 20.2f, 300.1f, 150.0f);
            // All six values differ, so a field swapped or lost on one side of the exchange shows
            // up in the bytes.
            p->m_matrix = CWbMatrix(2, 0.5f, -0.25f, 1.5f, 30, -40);
        }
        std::vector<uint8_t> first(k.cb, 0), second(k.cb, 0);
        // The caller fills in the page reference, the same in both buffers, so that a difference
        // can only come from the entity.
        WbPutTextA(reinterpret_cast<TWbPageRef*>(first.data())->achTabId, 65, "tab-1");
        a->ToSdk(first.data());
        std::unique_ptr<CEntity> b = Make(k.nType);
        // The folder has to be known before the record is read, because reading builds the local
        // path from it.
        if (k.nType == emDcsWbImage)
            static_cast<CEntityImage*>(b.get())->SetReceiveFolder(dir.c_str());
        ASSERT_EQ(1, b->FromSdk(first.data())) << k.nType;
        WbPutTextA(reinterpret_cast<TWbPageRef*>(second.data())->achTabId, 65, "tab-1");
        b->ToSdk(second.data());
        EXPECT_EQ(first, second) << "kind " << k.nType;
        EXPECT_EQ(a->GetId(), b->GetId());
        // The entity id starts right behind the page reference of 72 bytes.
        EXPECT_EQ(WbTest::Utf8(a->GetId()), reinterpret_cast<const char*>(first.data() + 72));
    }
    VelmoraTest::RemoveFolderTree(dir);
}

TEST(EntityRecords, CoordinatesAreWrittenRoundedUpAtTheirOffsets)
{
    std::unique_ptr<CEntity> pen = Make(emDcsWbPencil);
    pen->SetParams(Args(10.2f, 3.0f, 10.2f, 3.0f));
    // Rounding goes up towards positive infinity, also below zero: -4.5 becomes -4, 7.01 becomes
    // 8, and the 10.2 of the first point becomes 11.
    pen->UpdateParams(Args(-4.5f, 7.01f, 10.2f, 3.0f));
    std::vector<uint8_t> body(24164, 0);
    pen->ToSdk(body.data());
    // Reads by plain byte offset and not through TWbPenBody, so a change in the struct's layout
    // cannot hide itself. The count is at 144 and the points start at 148; 3001 points of 8 bytes
    // end at 148 + 24008 = 24156, where the width stands, with the colour at 24160.
    auto word = [&](size_t off) { return *reinterpret_cast<const int32_t*>(body.data() + off); };
    EXPECT_EQ(2, word(144));
    EXPECT_EQ(11, word(148));
    EXPECT_EQ(3, word(152));
    EXPECT_EQ(-4, word(156));
    EXPECT_EQ(8, word(160));
    EXPECT_EQ(6, word(24156));
    EXPECT_EQ(int32_t(0xFFFF0000), word(24160));

    std::unique_ptr<CEntity> hl = Make(emDcsWbColorPen);
    hl->SetParams(Args(1, 1, 1, 1));
    hl->ToSdk(body.data());
    EXPECT_EQ(16, word(24156)) << "the highlighter always writes 16";

    std::unique_ptr<CEntity> rect = Make(emDcsWbRectangle);
    rect->SetParams(Args(10.2f, 3.0f, 0, 0));
    // Here -0.5 rounds up to 0 and 99.9 to 100, with the end left of the start: a rectangle is
    // sent as it was dragged, without sorting its corners.
    rect->UpdateParams(Args(-0.5f, 99.9f, 0, 0));
    std::vector<uint8_t> shape(168, 0);
    rect->ToSdk(shape.data());
    const TWbShapeBody& s = *reinterpret_cast<const TWbShapeBody*>(shape.data());
    EXPECT_EQ(11, s.x1);
    EXPECT_EQ(3, s.y1);
    EXPECT_EQ(0, s.x2);
    EXPECT_EQ(100, s.y2);
}

TEST(EntityRecords, AStrokeRecordClaiming5000PointsIsReadTo3001)
{
    std::vector<uint8_t> body(24164, 0);
    TWbPenBody* b = reinterpret_cast<TWbPenBody*>(body.data());
    WbPutTextA(b->achEntityId, 65, "long");
    // The count comes from the peer and goes beyond the array, so the reader must limit it to the
    // slots that the record really has.
    b->dwPointNum = 5000;
    for (int i = 0; i < WB_MAX_POINTS; ++i)
        b->atPoints[i] = {i, i};
    std::vector<std::wstring> traces;
    static std::vector<std::wstring>* s_pTraces;
    // The hook is a plain function pointer and its lambda can capture nothing, so a static pointer
    // leads it to the local list.
    s_pTraces = &traces;
    WbSetTraceHook([](const wchar_t* psz) { s_pTraces->push_back(psz); });
    std::unique_ptr<CEntity> pen = Make(emDcsWbPencil);
    // The record is accepted and cut short, not refused.
    EXPECT_EQ(1, pen->FromSdk(body.data()));
    // Taken out before the test ends, since the static pointer would otherwise lead to a list that
    // is gone.
    WbSetTraceHook(nullptr);
    EXPECT_EQ(size_t(WB_MAX_POINTS), static_cast<CEntityPen*>(pen.get())->m_vPoints.size());
    // The points are numbered from 0, so the last of 3001 has x = 3000.
    EXPECT_EQ(3000.0f, static_cast<CEntityPen*>(pen.get())->m_vPoints.back().X);
    ASSERT_EQ(1u, traces.size());
    EXPECT_NE(std::wstring::npos, traces[0].find(L"claims 5000 points"));
}

TEST(EntityRecords, AReceivedPictureKeepsItsNameInsideTheFolderAndSurvivesAClear)
{
    // The name comes from a peer. Folders and drive prefixes are cut off, names that Windows
    // reserves for devices get an underscore in front even with an extension, control and wildcard
    // characters become underscores, and trailing dots and spaces go. The literal with \x01 is
    // split because the b after it would be read as another hex digit.
    const struct
    {
        const char* pszName;
        const wchar_t* pszFile;
    } kNames[] = {
        {"..\\x.png", L"x.png"},          {"../../etc/x.png", L"x.png"}, {"C:\\Windows\\evil.png", L"evil.png"},
        {"D:evil.png", L"evil.png"},      {"CON.png", L"_CON.png"},      {"lpt1", L"_lpt1"},
        {"a\x01" "b?.png", L"a_b_.png"},  {"photo.png. . ", L"photo.png"}, {"plain.jpg", L"plain.jpg"},
    };
    for (const auto& c : kNames)
    {
        std::vector<uint8_t> body(680, 0);
        TWbImageBody* b = reinterpret_cast<TWbImageBody*>(body.data());
        WbPutTextA(b->achEntityId, 129, "pic");
        WbPutTextA(b->achFileName, 129, c.pszName);
        // An identity matrix, so that the record cannot be refused for its matrix.
        WbPutMatrix(b->aachMatrix, CWbMatrix());
        b->dwWidth = 30;
        b->dwHeight = 20;
        std::unique_ptr<CEntity> p = Make(emDcsWbImage);
        CEntityImage* img = static_cast<CEntityImage*>(p.get());
        // The folder comes without a closing backslash; the path expected below shows that one is
        // put in between.
        img->SetReceiveFolder(L"C:\\wbtemp\\1234");
        ASSERT_EQ(1, p->FromSdk(body.data())) << c.pszName;
        EXPECT_EQ(CUIString(L"C:\\wbtemp\\1234\\") + c.pszFile, img->m_strLocalPath) << c.pszName;
        EXPECT_EQ(1, p->IsKeep()) << "a received picture always survives a clear-screen";
        EXPECT_EQ(4, img->GetState());
    }
    // Nothing usable is left of these names, so a made-up one starting with wbfile- takes their
    // place. Find returning 0 means that the prefix stands at the very start.
    for (const char* pszEmpty : {"..", "..\\", "", "\\\\.\\"})
    {
        const CUIString str = WbSafeFileName(CUIString(pszEmpty));
        EXPECT_EQ(0, str.Find(L"wbfile-")) << pszEmpty;
        EXPECT_EQ(-1, str.FindOneOf(L"\\/:")) << pszEmpty;
    }
}

TEST(EntityRecords, MatricesThatAreNoNumbersOrCannotBeInvertedRefuseThePicture)
{
    // A field is refused if it is empty, not finite or has anything behind the number, and the
    // matrix as a whole if its determinant is zero, as in 1 * 1 - 2 * 0.5 = 0.
    const struct
    {
        const char* apszFields[6];
        bool bAccepted;
    } kCases[] = {
        {{"1.000000", "0.000000", "5.000000", "0.000000", "1.000000", "-3.500000"}, true},
        {{"nan", "0.000000", "0.000000", "0.000000", "1.000000", "0.000000"}, false},
        {{"1.000000", "0.000000", "inf", "0.000000", "1.000000", "0.000000"}, false},
        {{"1.000000", "2.000000", "0.000000", "0.500000", "1.000000", "0.000000"}, false},   // determinant 0
        {{"0.000000", "0.000000", "0.000000", "0.000000", "0.000000", "0.000000"}, false},
        {{"1.0x", "0.000000", "0.000000", "0.000000", "1.000000", "0.000000"}, false},
        {{"", "0.000000", "0.000000", "0.000000", "1.000000", "0.000000"}, false},
    };
    for (const auto& c : kCases)
    {
        std::vector<uint8_t> body(680, 0);
        TWbImageBody* b = reinterpret_cast<TWbImageBody*>(body.data());
        WbPutTextA(b->achEntityId, 129, "pic");
        WbPutTextA(b->achFileName, 129, "a.png");
        for (int i = 0; i < 6; ++i)
            WbPutTextA(b->aachMatrix[i], 33, c.apszFields[i]);
        std::unique_ptr<CEntity> p = Make(emDcsWbImage);
        EXPECT_EQ(c.bAccepted ? 1 : 0, p->FromSdk(body.data())) << c.apszFields[0] << " " << c.apszFields[1];
    }
    // A field of 33 digits without its terminator is read within its 33 bytes.
    std::vector<uint8_t> body(680, 0);
    TWbImageBody* b = reinterpret_cast<TWbImageBody*>(body.data());
    WbPutMatrix(b->aachMatrix, CWbMatrix());
    // All 33 bytes are digits, so the field has no terminator to stop at.
    memset(b->aachMatrix[2], '7', 33);
    memset(b->aachMatrix[3], 'x', 33);   // the field after it would spoil the number if read on
    WbPutTextA(b->aachMatrix[3], 33, "0.000000");
    std::unique_ptr<CEntity> p = Make(emDcsWbImage);
    ASSERT_EQ(1, p->FromSdk(body.data()));
    // 33 sevens make about 7.78e32. Reading on into the next field would append its 0 and give a
    // value ten times as large, far outside the tolerance.
    EXPECT_NEAR(7.777e32, static_cast<CEntityImage*>(p.get())->m_matrix.dx, 1e30);
}

TEST(EntityRecords, PictureStatesOrientationAndPlacement)
{
    std::unique_ptr<CEntity> p = Make(emDcsWbImage);
    CEntityImage* img = static_cast<CEntityImage*>(p.get());
    // State 2 is final, so neither 3 nor 0 may replace it afterwards.
    img->SetState(2);
    img->SetState(3);
    img->SetState(0);
    EXPECT_EQ(2, img->GetState()) << "the owner left: final";

    // Maps EXIF orientations to GDI+ RotateFlipType values: 6 needs a quarter turn clockwise,
    // which is 1, and 3 a half turn, which is 2. Values outside 1 to 8, here 0 and 9, mean no
    // turn.
    const int kTable[][2] = {{1, 0}, {2, 4}, {3, 2}, {4, 6}, {5, 5}, {6, 1}, {7, 7}, {8, 3}, {0, 0}, {9, 0}};
    for (const auto& r : kTable)
        EXPECT_EQ(r[1], CEntityImage::RotateFlipFromOrientation(r[0])) << r[0];

    const std::wstring dir = VelmoraTest::MakeScratchFolder(L"inkcore_place");
    // Pictures are scaled down to fit 1920 by 1080 with their proportions kept: 3840 by 1080 is
    // halved for its width, 1000 by 2160 for its height, and 1000 by 500 is left as it is.
    const struct
    {
        int w, h;
        float fw, fh;
    } kSizes[] = {{3840, 1080, 1920, 540}, {1000, 500, 1000, 500}, {1000, 2160, 500, 1080}};
    for (const auto& s : kSizes)
    {
        std::unique_ptr<CEntity> q = Make(emDcsWbImage);
        CEntityImage* pic = static_cast<CEntityImage*>(q.get());
        // Each pass writes the same file again, so the picture of the pass before, destroyed with
        // its q, must not keep the file open.
        pic->m_strLocalPath = MakePicture(dir, L"p.png", s.w, s.h).c_str();
        pic->m_matrix = CWbMatrix(1, 0, 0, 1, 0, 0);
        pic->InitialPlacement(1280);
        EXPECT_NEAR(s.fw, pic->m_rc.Width, 0.01f) << s.w;
        EXPECT_NEAR(s.fh, pic->m_rc.Height, 0.01f) << s.w;
        // The 1280 is the width to centre in, not a limit. A picture 1920 wide starts at (1280 -
        // 1920) / 2 = -320 and sticks out on both sides.
        EXPECT_NEAR((1280 - s.fw) / 2, pic->m_rc.X, 0.01f) << "centred at the top";
        EXPECT_EQ(0.0f, pic->m_rc.Y);
    }
    VelmoraTest::RemoveFolderTree(dir);
}

TEST(EntityRecords, APictureWithOrientation6IsDrawnTurned)
{
    std::unique_ptr<CEntity> p = Make(emDcsWbImage);
    CEntityImage* img = static_cast<CEntityImage*>(p.get());
    img->m_strLocalPath = VELMORA_TEST_DATA L"\\orient6.tif";
    float w = 0, h = 0;
    // The natural size already counts the turn, so placement and drawing work with the upright
    // picture.
    ASSERT_TRUE(img->GetNaturalSize(w, h));
    EXPECT_EQ(20.0f, w) << "width and height swap for orientation 6";
    EXPECT_EQ(40.0f, h);
    img->SetState(3);
    EXPECT_EQ(1, img->m_nRotateFlip);
    img->m_rc = Gdiplus::RectF(0, 0, 20, 40);

    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 20, 40, 1, 32, BI_RGB};   // bottom-up, as the canvas surfaces
    void* pBits = nullptr;
    HDC hdc = CreateCompatibleDC(nullptr);
    HBITMAP hBmp = CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = SelectObject(hdc, hBmp);
    TWbDrawEnv env;
    env.nCanvasWidth = 20;
    env.nCanvasHeight = 40;
    EXPECT_EQ(1, p->Draw(hdc, nullptr, env));
    // GDI may still hold back drawing calls, and the pixels are read straight from memory below.
    GdiFlush();
    const uint32_t* px = static_cast<const uint32_t*>(pBits);
    // A positive height stores the bottom row first, so the row 5 below the top is row 39 - 5 = 34
    // in memory. The mask drops the top byte, which is no part of the colour.
    EXPECT_EQ(0xFF0000u, px[(39 - 5) * 20 + 10] & 0xFFFFFF) << "the red left half turned to the top";
    EXPECT_EQ(0x0000FFu, px[(39 - 35) * 20 + 10] & 0xFFFFFF) << "the blue right half turned to the bottom";
    // The old bitmap goes back first, because a bitmap still selected into a device context cannot
    // be deleted.
    SelectObject(hdc, hOld);
    DeleteObject(hBmp);
    DeleteDC(hdc);
}

TEST(EntityRecords, VisibilityAndTheSavingFlag)
{
    std::unique_ptr<CEntity> line = Make(emDcsWbLine);
    line->SetParams(Args(5000, 5000, 0, 0));
    line->UpdateParams(Args(5100, 5000, 0, 0));
    HDC hdc = CreateCompatibleDC(nullptr);
    TWbDrawEnv env;
    env.nCanvasWidth = 640;
    env.nCanvasHeight = 480;
    const CWbMatrix view;
    EXPECT_EQ(0, line->Draw(hdc, &view, env)) << "far outside the canvas";
    // Saving draws everything, whether or not it falls inside the canvas.
    env.bSaving = 1;
    EXPECT_EQ(1, line->Draw(hdc, &view, env));
    // The shift brings the line to x 200 to 300 at y = 200, inside the canvas of 640 by 480. The
    // test is therefore made after the view is applied, not in page coordinates.
    const CWbMatrix away(1, 0, 0, 1, -4800, -4800);
    env.bSaving = 0;
    EXPECT_EQ(1, line->Draw(hdc, &away, env)) << "visible through a view that pans to it";
    DeleteDC(hdc);

    Gdiplus::RectF rc(1, 2, 3, 4);
    std::vector<std::wstring> traces;
    static std::vector<std::wstring>* s_pTraces;
    s_pTraces = &traces;
    WbSetTraceHook([](const wchar_t* psz) { s_pTraces->push_back(psz); });
    // A missing matrix must leave the caller's rectangle as it was and write exactly one trace;
    // the odd values in rc make any write visible.
    line->GetEntityRect(nullptr, rc);
    WbSetTraceHook(nullptr);
    EXPECT_TRUE(rc.Equals(Gdiplus::RectF(1, 2, 3, 4)));
    ASSERT_EQ(1u, traces.size());
    EXPECT_EQ(std::wstring(L"[CEntity::GetEntityRect]:pMatrix=NULL\n"), traces[0]);
}
