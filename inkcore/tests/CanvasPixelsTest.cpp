// The canvas as the window shows it: pixels read back from the canvas window.
#include "WbEngineTestSupport.h"

#include <functional>
#include "TestFolder.h"

namespace
{
// Pixel colours in this file are written 0xRRGGBB, unlike the strokes sent in, which carry an
// alpha byte on top (0xFFFF0000).
const uint32_t kRed = 0xFF0000;
// Compared with raw values from Read() further down, so the top byte of a window pixel has to be
// zero for a match.
const uint32_t kEmpty = 0x282828;

bool IsRed(uint32_t px)
{
    // A tolerance instead of an exact match, since the edge of a smoothed stroke blends with the
    // paper. The dark grey 0x282828 fails on its red part of 40, and a white paper would fail on
    // its green and blue.
    return ((px >> 16) & 0xFF) > 200 && ((px >> 8) & 0xFF) < 60 && (px & 0xFF) < 60;
}
}  // namespace

class CanvasPixels : public WbEngineTest
{
protected:
    std::vector<uint32_t> Read() { return WbTest::ReadWindow(hCanvas, kWidth, kHeight); }
    // Reads the whole window again on each call, so it sees the latest paint. Tests that check
    // several pixels of one paint keep the result of Read() instead.
    uint32_t At(int x, int y) { return WbTest::Rgb(Read(), kWidth, x, y); }
    void ArriveRedStroke()
    {
        // Runs from x 100 to 300 at y 100. Six wide, it covers about y 97 to 103, which the tests'
        // sample points rely on. A failed assertion in here leaves this helper but not the test
        // that called it.
        const std::vector<uint8_t> body = PenBody(strTab, 0, "red", {{100, 100}, {300, 100}}, 6, 0xFFFF0000);
        ASSERT_EQ(1, engine->ApplyRemoteEntity(12438, body.data()));
    }
};

TEST_F(CanvasPixels, WithoutATabTheCanvasIsDarkGrey)
{
    engine->OnDraw(nullptr, emDrawAll);
    const std::vector<uint32_t> px = Read();
    size_t nOther = 0;
    for (uint32_t v : px)
        nOther += v != kEmpty;
    EXPECT_EQ(0u, nOther);
    WbTest::SaveBmp(px, kWidth, kHeight, L"empty.bmp");
}

TEST_F(CanvasPixels, AnArrivingStrokeIsErasedAndComesBackWithItsUndo)
{
    MakeCurrentTab();
    // Taken before the stroke arrives, so that the erase can later be checked against the real
    // paper colour at the same point.
    const uint32_t background = At(200, 100);
    EXPECT_NE(kEmpty, background) << "a board shows its paper";
    EXPECT_FALSE(IsRed(background));
    ArriveRedStroke();
    // The state change is posted, not sent, so it is counted only after the queue has been pumped.
    WbTest::PumpMessages();
    EXPECT_GE(WbTest::CountBoard(WM_WB_STATE_CHANGED), 1) << "every repaint posts the state change";
    std::vector<uint32_t> px = Read();
    // 200 lies in the middle of the later erase, while 130 and 270 lie outside it and must stay
    // red.
    for (int x : {130, 200, 270})
        EXPECT_TRUE(IsRed(WbTest::Rgb(px, kWidth, x, 100))) << x << ": " << std::hex << WbTest::Rgb(px, kWidth, x, 100);
    // Half of the width is 3, so y 102 is still inside the stroke and y 106 is clear of it.
    EXPECT_TRUE(IsRed(WbTest::Rgb(px, kWidth, 200, 102))) << "six wide";
    EXPECT_FALSE(IsRed(WbTest::Rgb(px, kWidth, 200, 106)));

    // The conference's echo of a rectangle erase over x 180-220.
    EXPECT_EQ(1, engine->EraseRect(0, strTab, 0, Gdiplus::RectF(180, 80, 40, 40)));
    // The shapes are painted explicitly here before the pixels are read.
    engine->OnDraw(nullptr, emDrawShapes);
    px = Read();
    EXPECT_FALSE(IsRed(WbTest::Rgb(px, kWidth, 200, 100)));
    EXPECT_EQ(background, WbTest::Rgb(px, kWidth, 200, 100)) << "the paper shows through";
    EXPECT_TRUE(IsRed(WbTest::Rgb(px, kWidth, 130, 100)));
    EXPECT_TRUE(IsRed(WbTest::Rgb(px, kWidth, 270, 100)));
    WbTest::SaveBmp(px, kWidth, kHeight, L"erased.bmp");

    // No paint is asked for before the next read, so this also checks that Undo repaints by
    // itself.
    EXPECT_EQ(1, engine->Undo(strTab, 0, 0));
    px = Read();
    EXPECT_TRUE(IsRed(WbTest::Rgb(px, kWidth, 200, 100)));
    WbTest::SaveBmp(px, kWidth, kHeight, L"undone.bmp");

    // Until the synchronisation has finished only the background shows.
    engine->SetSynFinished(0);
    engine->OnDraw(nullptr, emDrawAll);
    EXPECT_EQ(background, At(200, 100));
    engine->SetSynFinished(1);
    // Composing is enough to bring the stroke back once synchronisation is done; the shapes need
    // no redraw of their own.
    engine->OnDraw(nullptr, emDrawCompose);
    EXPECT_TRUE(IsRed(At(200, 100)));
}

TEST_F(CanvasPixels, AStrokeAcrossAPictureIsDrawnOverIt)
{
    MakeCurrentTab();
    const std::wstring dir = VelmoraTest::MakeScratchFolder(L"inkcore_canvas");
    const std::wstring path = dir + L"green.png";
    {
        // The inner block ends the lives of the GDI+ objects before the engine is asked to load
        // the file.
        Gdiplus::Bitmap bmp(100, 100, PixelFormat32bppARGB);
        Gdiplus::Graphics g(&bmp);
        Gdiplus::SolidBrush brush(Gdiplus::Color(255, 0, 200, 0));
        g.FillRectangle(&brush, 0, 0, 100, 100);
        // Bitmap::Save picks the format by the encoder's class id and not by the extension of the
        // path.
        CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
        ASSERT_EQ(Gdiplus::Ok, bmp.Save(path.c_str(), &png, nullptr));
    }
    // Handed to the document by InsertEntity and not deleted here; the pointer is used again below
    // while the document holds the picture.
    CEntityImage* pic = new CEntityImage;
    pic->SetId(L"pic");
    pic->m_strLocalPath = path.c_str();
    pic->m_rc = Gdiplus::RectF(150, 50, 100, 100);
    // With state 3 the picture is painted from its local path; state 0, set further down, stands
    // for one whose file has not come yet.
    pic->SetState(3);
    // The stroke goes in before the picture, so its place on top cannot come from having been
    // inserted last.
    ArriveRedStroke();
    ASSERT_EQ(1, engine->Document().InsertEntity(strTab, 0, pic, 1));
    engine->OnDraw(nullptr, emDrawAll);
    const std::vector<uint32_t> px = Read();
    EXPECT_TRUE(IsRed(WbTest::Rgb(px, kWidth, 200, 100))) << "over the picture";
    // The picture covers x 150 to 250 and y 50 to 150, so y 70 is inside it and well above the
    // stroke. The fill (0, 200, 0) reads back as 0x00C800.
    EXPECT_EQ(0x00C800u, WbTest::Rgb(px, kWidth, 200, 70)) << "the picture";
    EXPECT_TRUE(IsRed(WbTest::Rgb(px, kWidth, 120, 100)));

    // A picture still on its way shows its outline only.
    pic->m_nState = 0;
    engine->OnDraw(nullptr, emDrawPictures);
    // x 150 is the picture's left edge. Its green part would be 200 if the picture itself were
    // painted, so a value below 160 tells the outline from the fill.
    EXPECT_LT((At(150, 120) >> 8) & 0xFF, 160u) << "a dark outline";
    EXPECT_NE(0x00C800u, At(200, 70));
    // The engine goes before the folder does, because Windows does not delete a file that is still
    // held open by an image.
    engine.reset();
    VelmoraTest::RemoveFolderTree(dir);
}

TEST_F(CanvasPixels, TheTrackerFrameIsDashedFourPixelsOut)
{
    MakeCurrentTab();
    engine->InitEntityTracker(nullptr, nullptr, nullptr, nullptr, nullptr);
    CEntityImage* pic = new CEntityImage;
    pic->SetId(L"pic");
    pic->m_rc = Gdiplus::RectF(100, 200, 200, 100);
    ASSERT_EQ(1, engine->Document().InsertEntity(strTab, 0, pic, 1));
    engine->SetFunctionMode(emFuncImageSelect);
    // The drag from (50, 150) to (400, 350) encloses the whole picture, which spans x 100 to 300
    // and y 200 to 300. The select mode has to be set before the drag starts.
    engine->ReadyDraw(Gdiplus::PointF(50, 150));
    engine->MouseMoveDrawing(Gdiplus::PointF(400, 350));
    engine->FinishDraw(Gdiplus::PointF(400, 350));
    ASSERT_EQ(1, engine->IsTrackerShown());
    const std::vector<uint32_t> px = Read();
    const uint32_t kFrame = 0x00AFF2;
    int nOnLine = 0, nOff = 0;
    // The picture's top is 200, so the frame lies at 196; row 195 counts too, as a thin line may
    // land on either side. From 96 to 304 there are 209 columns, the count a solid line would
    // reach.
    for (int x = 96; x <= 304; ++x)
        nOnLine += WbTest::Rgb(px, kWidth, x, 196) == kFrame || WbTest::Rgb(px, kWidth, x, 195) == kFrame;
    // Starts at 100 and ends before 300 so that the frame's own left and right sides, which cross
    // row 200, are not counted.
    for (int x = 100; x < 300; ++x)
        nOff += WbTest::Rgb(px, kWidth, x, 190) == kFrame || WbTest::Rgb(px, kWidth, x, 200) == kFrame;
    EXPECT_GT(nOnLine, 60) << "the top line, four pixels above the picture";
    EXPECT_LT(nOnLine, 209) << "dashed, not solid";
    EXPECT_EQ(0, nOff);
    int nLeft = 0;
    for (int y = 200; y < 300; ++y)
        nLeft += WbTest::Rgb(px, kWidth, 96, y) == kFrame || WbTest::Rgb(px, kWidth, 95, y) == kFrame;
    EXPECT_GT(nLeft, 30);
    engine->ResetEntityTracker();
    engine->OnDraw(nullptr, emDrawCompose);
    EXPECT_NE(kFrame, At(150, 196));
}

TEST_F(CanvasPixels, ZoomKeepsTheCentreAndTheViewTravels)
{
    MakeCurrentTab();
    // The stroke is centred on (320, 240). At zoom 200 a point x moves to 2x - 320, so the ends
    // 310 and 330 go to 300 and 340, and x 336 turns red.
    const std::vector<uint8_t> body = PenBody(strTab, 0, "c", {{310, 240}, {330, 240}}, 4, 0xFFFF0000);
    ASSERT_EQ(1, engine->ApplyRemoteEntity(12438, body.data()));
    EXPECT_TRUE(IsRed(At(320, 240)));
    EXPECT_FALSE(IsRed(At(336, 240)));
    EXPECT_EQ(1, engine->DoZoomChange(200));
    EXPECT_EQ(200u, engine->GetTabPageZoomValue(strTab));
    std::vector<uint32_t> px = Read();
    EXPECT_TRUE(IsRed(WbTest::Rgb(px, kWidth, 320, 240))) << "the centre stays";
    EXPECT_TRUE(IsRed(WbTest::Rgb(px, kWidth, 336, 240))) << "the stroke doubled about it";
    const TWbViewBody& v = module.Last("OperFullScreenCmd")->Record<TWbViewBody>();
    EXPECT_STREQ("2.000000", v.aachMatrix[0]);
    // The centre stays where it is when dx = 320 - 2 * 320 = -320; dy follows in the same way from
    // 240.
    EXPECT_STREQ("-320.000000", v.aachMatrix[2]);
    EXPECT_STREQ("2.000000", v.aachMatrix[4]);
    EXPECT_STREQ("-240.000000", v.aachMatrix[5]);

    // Zoom is held between 50 and 300, so 30 becomes 50 and 500 becomes 300. The last row returns
    // to 100 for the scale check after the loop.
    const struct
    {
        unsigned nAsked, nZoom;
    } kZooms[] = {{30, 50}, {500, 300}, {100, 100}};
    for (const auto& z : kZooms)
    {
        engine->DoZoomChange(z.nAsked);
        EXPECT_EQ(z.nZoom, engine->GetTabPageZoomValue(strTab)) << z.nAsked;
    }
    EXPECT_FLOAT_EQ(1.0f, engine->GetTransformMatrix(strTab).m11);

    // A peer's view: m11 1.5 is zoom 150; a matrix that is no number is refused.
    TWbViewBody rec = {};
    WbPutText(rec.tPage.achTabId, 65, strTab);
    // Built so that the centre keeps its place: 320 * 1.5 - 160 = 320 and 240 * 1.5 - 120 = 240.
    WbPutMatrix(rec.aachMatrix, CWbMatrix(1.5f, 0, 0, 1.5f, -160, -120));
    engine->ApplyViewRecord(&rec);
    EXPECT_EQ(150u, engine->GetTabPageZoomValue(strTab));
    EXPECT_TRUE(IsRed(At(320, 240)));
    // The other eight fields still hold the valid matrix, so one bad field is enough to refuse the
    // record and keep the view as it was.
    WbPutTextA(rec.aachMatrix[4], 33, "nan");
    engine->ApplyViewRecord(&rec);
    EXPECT_EQ(150u, engine->GetTabPageZoomValue(strTab));
    EXPECT_TRUE(WbTest::HasTrace(L"refused"));
    // The determinant is 2 * 2 - 4 * 1 = 0. All nine texts are proper numbers, so this reaches the
    // check for invertibility.
    WbPutMatrix(rec.aachMatrix, CWbMatrix(2, 4, 1, 2, 0, 0));   // singular
    engine->ApplyViewRecord(&rec);
    EXPECT_EQ(150u, engine->GetTabPageZoomValue(strTab));
    EXPECT_FLOAT_EQ(1.5f, engine->GetTransformMatrix(strTab).m11);
    // A finite, invertible matrix is accepted, but 0.001 * 100 would round to a zoom of 0, so the
    // lower bound of 50 applies.
    WbPutMatrix(rec.aachMatrix, CWbMatrix(0.001f, 0, 0, 0.001f, 0, 0));
    engine->ApplyViewRecord(&rec);
    EXPECT_EQ(50u, engine->GetTabPageZoomValue(strTab)) << "the zoom derived from m11 stays in range";
}

TEST_F(CanvasPixels, TheFitCentresContentAndNeverZoomsTo0)
{
    MakeCurrentTab();
    // Both points are the same, so the content has neither width nor height, and the fit must not
    // depend on dividing by them.
    ASSERT_EQ(1, ArriveStroke("dot", {{320, 240}, {320, 240}}) != nullptr);
    engine->ShowThumbnail();
    CWbMatrix m = engine->GetTransformMatrix(strTab);
    EXPECT_NEAR(0.0f, m.dx, 0.6f) << "content at the centre stays in place";
    EXPECT_EQ(100u, engine->GetTabPageZoomValue(strTab));

    // 1280 wide from -320 to 960, with its middle at x 320.
    ArriveStroke("wide", {{-320, 100}, {960, 100}});
    engine->ShowThumbnail();
    EXPECT_EQ(50u, engine->GetTabPageZoomValue(strTab)) << "twice the canvas width: half the zoom";
    // Two million wide: 640 / 2000000 would be a zoom of about 0.03 percent, far below the lower
    // bound.
    ArriveStroke("huge", {{-1000000, 100}, {1000000, 100}});
    engine->ShowThumbnail();
    EXPECT_EQ(50u, engine->GetTabPageZoomValue(strTab));
    EXPECT_EQ(1, engine->DoZoomChange(100));
    m = engine->GetTransformMatrix(strTab);
    EXPECT_TRUE(m.IsFinite() && m.IsInvertible());
}

// The shape layer is kept between paints. After every change a paint with the
// kept layer shows exactly what a paint that draws every stroke again shows,
// and the change itself shows.
TEST_F(CanvasPixels, TheKeptStrokeLayerPaintsWhatAFullRedrawPaints)
{
    const CUIString strFirst = MakeCurrentTab();
    for (int i = 0; i < 12; ++i)
    {
        char szId[8];
        sprintf(szId, "s%d", i);
        // Multiplying by the index gives the twelve strokes different colours. The mask binds
        // tighter than the OR, so the alpha byte stays FF.
        const std::vector<uint8_t> body =
            PenBody(strFirst, 0, szId, {{40 + 40 * i, 60}, {60 + 40 * i, 200}, {40 + 40 * i, 340}}, 5,
                    0xFF000000 | (0x1F3D5B * (i + 1) & 0xFFFFFF));
        ASSERT_EQ(1, engine->ApplyRemoteEntity(12438, body.data()));
    }
    CUIString strSecond;
    struct TChange
    {
        const char* pszName;
        std::function<void()> fn;
    };
    // The order matters, since each change starts from what the one before left: the redo needs
    // the undo, and the way back needs the second tab.
    const TChange changes[] = {
        {"a stroke arrives", [&] { ArriveRedStroke(); }},
        {"a line arrives",
         [&] { engine->ApplyRemoteEntity(12441, ShapeBody(strFirst, 0, "line", 20, 400, 600, 420).data()); }},
        {"an erase", [&] { engine->EraseRect(0, strFirst, 0, Gdiplus::RectF(50, 150, 60, 60)); }},
        // Seven more erases bring every stroke's erase ring round to where it was.
        {"seven more erases",
         [&] {
             // Erase i covers x 130 + 40i to 146 + 40i and y 250 to 290, where the lower leg of
             // stroke i + 2 passes. For i = 0 that leg runs from about x 133 to 127.
             for (int i = 0; i < 7; ++i)
                 engine->EraseRect(0, strFirst, 0, Gdiplus::RectF(float(130 + 40 * i), 250, 16, 40));
         }},
        {"an undo", [&] { engine->DoUndo(strFirst, 0); }},
        {"a redo", [&] { engine->DoRedo(strFirst, 0); }},
        {"a zoom", [&] { engine->DoZoomChange(150); }},
        {"a pan", [&] { engine->Pan(35, -20); }},
        {"another tab",
         [&] {
             // NewPage writes the new id into strSecond, which the switch on the next line needs.
             engine->NewPage(L"Second", strSecond, emDcsWbModeNormal, 1, 0, 0, 0, CUIString(), 0, 0, 0);
             engine->GoToPage(strSecond, 0, 0);
         }},
        {"back to the first tab", [&] { engine->GoToPage(strFirst, 0, 0); }},
        {"the page cleared", [&] { engine->ClearPage(strFirst, 0, 0); }},
        {"a stroke on the cleared page", [&] { ArriveRedStroke(); }},
    };
    engine->OnDraw(nullptr, emDrawAll);
    std::vector<uint32_t> before = Read();
    for (const TChange& c : changes)
    {
        c.fn();
        engine->OnDraw(nullptr, emDrawAll);
        const std::vector<uint32_t> kept = Read();
        // Has to come after the kept paint was read; invalidating earlier would compare two full
        // redraws with each other.
        engine->InvalidateShapeLayer();
        engine->OnDraw(nullptr, emDrawAll);
        const std::vector<uint32_t> fresh = Read();
        size_t nDiffer = 0;
        for (size_t i = 0; i < kept.size(); ++i)
            nDiffer += kept[i] != fresh[i];
        EXPECT_EQ(0u, nDiffer) << c.pszName;
        // Guards the check above, which would also pass if the change had done nothing at all.
        EXPECT_NE(before, fresh) << c.pszName << " changed nothing on the canvas";
        before = fresh;
    }
}
