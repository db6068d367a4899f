/*
 * Checks how chat faces are fitted, read from ini files, decoded and painted, and then drives the
 * real picker window. The first tests need no window: they compare helper results with fixed
 * rectangles, with single ini reads, and with what GDI+ draws from the same file. The window tests
 * share a fixture that starts the chat UI, creates the one picker instance and asks it to load its
 * faces. Those faces arrive later from a timer, so a test that needs cells first waits for them,
 * then shows the window, sends events or notifications, and looks at the grid, the receiver or the
 * preview.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "PaintManagerUI.h"
#include "chat/AnimatedImage.h"
#include "chat/Face.h"
#include "chat/FaceContainerDlg.h"
#include "chat/tests/ChatUiKit.h"
#include "chat/tests/FaceTestKit.h"
#include "confdlg/tests/WindowShot.h"
#include "system/AppPaths.h"
#include "system/ImageHelpers.h"

namespace {

// One picture size and the rectangle it should get, in the coordinates of the area's parent. As
// usual for a RECT, right and bottom lie just outside, so 10 to 47 is 37 pixels wide.
struct TFitCase
{
    int w, h;
    RECT expected;   // in a 37 by 37 area at (10, 20)
};

TEST(FaceCell, PictureIsCentredWhenItFitsAndShrunkKeepingItsAspectWhenNot)
{
    const RECT rcArea = {10, 20, 47, 57};
    // For 100 by 50 the width is cut to 37 and the height to 18 (18.5 rounded down). The 19 rows
    // left over put 9 above the picture, so top is 20 + 9 = 29 and bottom is 47. A picture smaller
    // than the area is not enlarged: 20 by 20 leaves 17 pixels, 8 of them before it.
    const TFitCase cases[] = {
        {20, 20, {18, 28, 38, 48}},    // its own size, centred
        {37, 37, {10, 20, 47, 57}},    // exactly the cell
        {100, 50, {10, 29, 47, 47}},   // 37 by 18, vertically centred
        {50, 100, {19, 20, 37, 57}},   // 18 by 37, horizontally centred
        {80, 80, {10, 20, 47, 57}},    // square: the whole cell
    };
    for (const TFitCase& c : cases)
    {
        const RECT rc = FitFaceRect(rcArea, c.w, c.h);
        EXPECT_EQ(c.expected.left, rc.left) << c.w << "x" << c.h;
        EXPECT_EQ(c.expected.top, rc.top) << c.w << "x" << c.h;
        EXPECT_EQ(c.expected.right, rc.right) << c.w << "x" << c.h;
        EXPECT_EQ(c.expected.bottom, rc.bottom) << c.w << "x" << c.h;
    }
}

// A face list's ini file as a user's editor may leave it; every key is read as a single read of it reads it.
TEST(FaceIni, ASectionReadGivesEachKeyTheValueItsOwnReadGives)
{
    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    // The process id in the name keeps test processes running side by side from sharing a file.
    const std::wstring strIni = std::wstring(szTemp) + L"faceini_" + std::to_wstring(GetCurrentProcessId()) + L".ini";
    // Face0 also stands in an earlier section and Face9 in a later one, so a section read that
    // runs over its borders would show. The rest covers spaces, letter case, paired and half
    // quotes, an overlong value, an empty one, a repeated key and a commented line.
    const char kText[] = "[Other]\r\nFace0=not this one\r\n"
                         "[FaceMd5]\r\n"
                         "Face0=0123456789abcdef0123456789abcdef\r\n"
                         "face1 = spaced out \r\n"
                         "FACE2=\"quoted value\"\r\n"
                         "Face3='single'\r\n"
                         "Face4=0123456789abcdef0123456789abcdef0123456789\r\n"
                         "Face5=\r\n"
                         "Face6=first\r\n"
                         "Face6=second\r\n"
                         "Face7=\"half\r\n"
                         "; Face8=a comment\r\n"
                         "[Later]\r\nFace9=elsewhere\r\n";
    HANDLE h = CreateFileW(strIni.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD dw = 0;
    // The array's closing zero is not part of the file, hence one byte less.
    WriteFile(h, kText, sizeof(kText) - 1, &dw, nullptr);
    // The file was opened without sharing, so it has to be closed before the ini functions can
    // open it.
    CloseHandle(h);
    // 33 holds 32 characters and the terminator, 8 cuts the long values after 7 characters, and
    // MAX_PATH holds each value whole. Both ways of reading must cut at the same place.
    for (DWORD nChars : {DWORD(33), DWORD(8), DWORD(MAX_PATH)})
    {
        const std::map<std::wstring, std::wstring> section = ReadFaceIniSection(strIni.c_str(), L"FaceMd5", nChars);
        // Goes past the keys that exist: Face8 is commented out, Face9 belongs to another section
        // and Face10 is nowhere, so absent keys are compared too.
        for (int i = 0; i <= 10; ++i)
        {
            const std::wstring key = L"Face" + std::to_wstring(i);
            // The read of a single key is the yardstick here. No expected text is written down, so
            // its handling of quotes, spaces and repeated keys is what the section read has to
            // match.
            EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(ReadFaceIniText(strIni.c_str(), L"FaceMd5", key, nChars))),
                      std::wstring(static_cast<const wchar_t*>(FaceIniValue(section, key))))
                << key << " in a buffer of " << nChars;
        }
    }
    // A fixed value as well, since two reads could agree and both be wrong: Face4 has 42
    // characters in the file and 33 with the terminator leave the first 32.
    EXPECT_EQ(std::wstring(L"0123456789abcdef0123456789abcdef"),
              std::wstring(static_cast<const wchar_t*>(
                  FaceIniValue(ReadFaceIniSection(strIni.c_str(), L"FaceMd5", 33), L"Face4"))))
        << "a digest's 32 characters fit";
    // A missing section and a missing file both give an empty map.
    EXPECT_TRUE(ReadFaceIniSection(strIni.c_str(), L"Missing", 33).empty());
    EXPECT_TRUE(ReadFaceIniSection((strIni + L".none").c_str(), L"FaceMd5", 33).empty());
    DeleteFileW(strIni.c_str());
}

// Paints into a white 41 by 41 bitmap what draw() draws, and gives its pixels.
template <typename TDraw>
std::vector<DWORD> PaintCell(TDraw draw)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = 41;
    // A negative height makes the bitmap top-down, so the first pixel in memory is the top left
    // one.
    bmi.bmiHeader.biHeight = -41;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hBmp = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HDC hDC = CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = SelectObject(hDC, hBmp);
    // At 32 bits a pixel the rows need no padding, so 41 * 41 * 4 bytes are the whole bitmap.
    memset(pBits, 0xFF, 41 * 41 * 4);
    draw(hDC);
    // GDI may hold back drawing calls in a batch; they must be carried out before the pixels are
    // read straight from memory.
    GdiFlush();
    // Copied now because the pixel memory goes away with the bitmap below.
    std::vector<DWORD> px(static_cast<const DWORD*>(pBits), static_cast<const DWORD*>(pBits) + 41 * 41);
    // A bitmap cannot be deleted properly while it is selected into a DC, so the old one goes back
    // first.
    SelectObject(hDC, hOld);
    DeleteDC(hDC);
    DeleteObject(hBmp);
    return px;
}

// Gives the largest gap in blue, green or red at one pixel; 0x102030 against 0x102530 gives 5. The
// top byte is left out, as GDI drawing does not keep a meaningful alpha there. If the lengths
// differ, only the common part is compared.
int LargestChannelDifference(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    int nMax = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int shift : {0, 8, 16})
            nMax = std::max(nMax, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)));
    return nMax;
}

// Whatever decoder reads a face's file, its cell shows what GDI+ shows of it: transparent and half-transparent
// pixels over the cell's background, and a picture larger than the cell shrunk to it.
TEST(FaceCell, ACellShowsThePictureAsGdiplusDrawsItWhicheverDecoderReadIt)
{
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr));
    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    const std::wstring strBase = std::wstring(szTemp) + L"facecell_" + std::to_wstring(GetCurrentProcessId());
    // A null MIME type means the picture is copied from the program's Face folder instead of being
    // drawn and encoded; its size is then unknown here and stands as 0.
    struct TCase
    {
        const wchar_t* pszMime;
        const wchar_t* pszExt;
        int w, h;
        int nTolerance;   // per colour channel
    } cases[] = {
        {L"image/png", L".png", 30, 24, 3},   // alpha: clear, half and opaque
        {L"image/png", L".png", 80, 50, 3},   // shrunk into the cell
        {nullptr, L".gif", 0, 0, 3},          // a built-in face: GDI+ here writes no GIF of its own
        {L"image/bmp", L".bmp", 20, 36, 3},
        {L"image/jpeg", L".jpg", 36, 36, 8},  // decoders of a lossy format differ a little
        {L"image/tiff", L".tif", 28, 28, 3},  // a format only GDI+ reads
    };
    int n = 0;
    for (const TCase& c : cases)
    {
        // A running number keeps the files of two cases with the same extension apart.
        std::wstring strPath = strBase + L"_" + std::to_wstring(n++) + c.pszExt;
        if (!c.pszMime)
            ASSERT_TRUE(CopyFileW((std::wstring(static_cast<const wchar_t*>(GetProgramDir())) + L"Face\\3.gif").c_str(),
                                  strPath.c_str(), FALSE));
        else
        {
            Gdiplus::Bitmap bmp(c.w, c.h, PixelFormat32bppARGB);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                {
                    // Three vertical bands: in a picture 30 wide, columns 0 to 9 are clear, 10 to
                    // 19 half transparent and 20 to 29 opaque.
                    const BYTE a = x < c.w / 3 ? 0 : (x < 2 * c.w / 3 ? 128 : 255);
                    // Red wraps around in the wide picture: column 79 gives 435, stored as 179.
                    // That does no harm, as both drawings start from the saved file.
                    bmp.SetPixel(x, y, Gdiplus::Color(a, static_cast<BYTE>(40 + x * 5), static_cast<BYTE>(200 - y * 3), 90));
                }
            CLSID clsid = {};
            ASSERT_TRUE(GetEncoderClsid(c.pszMime, &clsid)) << c.pszMime;
            ASSERT_EQ(Gdiplus::Ok, bmp.Save(strPath.c_str(), &clsid, nullptr)) << c.pszMime;
        }
        bool bGif = false;
        Face* pFace = NewFaceFromFile(strPath.c_str(), &bGif);
        ASSERT_NE(nullptr, pFace) << c.pszExt;
        // GDI+ loads the same saved file, so whatever the encoder did to alpha or colours is in
        // both pictures and does not count as a difference.
        Gdiplus::Image reference(strPath.c_str());
        // A width of 0 means that GDI+ could not load the file, and there would be nothing to
        // compare with.
        ASSERT_NE(0u, reference.GetWidth()) << c.pszExt;
        EXPECT_EQ(static_cast<LONG>(reference.GetWidth()), pFace->GetImageSize().cx) << c.pszExt;
        EXPECT_EQ(static_cast<LONG>(reference.GetHeight()), pFace->GetImageSize().cy) << c.pszExt;
        // The copied GIF has no width in the table and is checked against the reference alone.
        if (c.pszMime)
            EXPECT_EQ(c.w, pFace->GetImageSize().cx) << c.pszExt;
        EXPECT_EQ(std::wstring(c.pszExt) == L".gif", bGif) << c.pszExt;
        // The cell covers the whole bitmap that PaintCell makes, so the two coordinate systems are
        // the same.
        pFace->SetPos(RECT{0, 0, 41, 41});
        const std::vector<DWORD> shown = PaintCell([&](HDC hDC) { pFace->DoPaint(hDC, RECT{0, 0, 41, 41}); });
        delete pFace;
        // A margin of 2 on each side of the 41 pixel cell leaves 37 by 37. The 80 by 50 picture
        // becomes 37 by 23 in it, from (2, 9) to (39, 32).
        const RECT rcDraw = FitFaceRect(RECT{2, 2, 39, 39}, static_cast<int>(reference.GetWidth()),
                                        static_cast<int>(reference.GetHeight()));
        const std::vector<DWORD> expected = PaintCell([&](HDC hDC) {
            // The Graphics object ends with the lambda, so its drawing is finished before
            // PaintCell reads the pixels.
            Gdiplus::Graphics g(hDC);
            g.DrawImage(&reference, static_cast<INT>(rcDraw.left), static_cast<INT>(rcDraw.top),
                        static_cast<INT>(rcDraw.right - rcDraw.left), static_cast<INT>(rcDraw.bottom - rcDraw.top));
        });
        EXPECT_LE(LargestChannelDifference(shown, expected), c.nTolerance) << c.pszExt << " " << c.w << "x" << c.h;
        // Compared with an untouched white cell; without this, two empty drawings would pass as
        // equal.
        EXPECT_NE(shown, PaintCell([](HDC) {})) << c.pszExt << ": something is drawn";
        DeleteFileW(strPath.c_str());
    }
    // A file that is not there gives null, and the GIF flag may be left out of the call.
    EXPECT_EQ(nullptr, NewFaceFromFile((strBase + L"_none.png").c_str()));
    // Runs after the loop, when the GDI+ objects of each case have been destroyed; they must not
    // outlive the shutdown.
    Gdiplus::GdiplusShutdown(gdiplus);
}


// Gives each test a fresh picker with its load requested but not yet done. The picker is a
// singleton, so it is destroyed after each test to keep tab, preview and loaded faces from
// reaching the next one.
class FacePicker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartChatUi(m_gdiplus);
        // A fatal assertion inside a helper returns from that helper alone, so the set-up has to
        // stop itself here.
        if (HasFatalFailure())
            return;
        m_pPicker = CFaceContainerDlg::Instance();
        ASSERT_NE(nullptr, m_pPicker);
        // As after login: no owner, a topmost tool window.
        ASSERT_NE(nullptr, m_pPicker->Create(nullptr, L"CFaceContainerDlg", 0x80CC0000, 0x88, CW_USEDEFAULT,
                                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT));
        // This just asks for the load; the cells are filled later, from the message loop.
        m_pPicker->LoadFaces();
    }
    void TearDown() override
    {
        // The order matters: the picker goes first, messages still waiting are then handled, and
        // GDI+ is shut down last because the picker's images depend on it.
        CFaceContainerDlg::DestroyInstance();
        PumpChatUi(30);
        Gdiplus::GdiplusShutdown(m_gdiplus);
    }
    LumoraCore::CContainerUI* Tab(const wchar_t* pszName)
    {
        // Null when no control has the name or when it is not a container.
        return dynamic_cast<LumoraCore::CContainerUI*>(m_pPicker->GetPaintManagerPtr()->FindControl(pszName));
    }
    // Keeps the message loop running while it waits, since the timer could not fire otherwise.
    // False means the faces did not come within the limit, which is far above the timer's delay.
    bool WaitBuiltinLoaded()
    {
        // The built-in faces come from a 4-second timer.
        return WaitForChatUi([this] { return m_pPicker->BuiltinPage().IsLoaded(); }, 30000);
    }
    // The index is the position in the grid, which for the built-in faces equals the face id. The
    // cast is unchecked and relies on the grid holding nothing but Face items.
    Face* FaceAt(int i)
    {
        LumoraCore::CContainerUI* pTab = Tab(L"NomalFace");
        return pTab ? static_cast<Face*>(pTab->GetItemAt(i)) : nullptr;
    }
    void Show()
    {
        // The pointer rests where the last program left it: away from the cells, no face is hovered.
        ::SetCursorPos(800, 600);
        ::SetWindowPos(m_pPicker->GetHWND(), nullptr, 40, 40, 574, 248, SWP_NOZORDER | SWP_SHOWWINDOW);
        // Lets the window handle its size and paint messages before a test looks at it.
        PumpChatUi(100);
    }

    // Filled by StartChatUi and needed again for the shutdown.
    ULONG_PTR m_gdiplus = 0;
    // Borrowed from the singleton; DestroyInstance ends it, so the fixture does not delete it.
    CFaceContainerDlg* m_pPicker = nullptr;
};

TEST_F(FacePicker, BuiltinFacesArriveFromTheTimerWithTheirIdsTipsAndFiles)
{
    // Holds because no messages have been pumped for the timer since the load was requested.
    EXPECT_EQ(0, Tab(L"NomalFace")->GetCount()) << "nothing is loaded before the timer";
    EXPECT_TRUE(m_pPicker->BuiltinPage().IsLoadPending());
    ASSERT_TRUE(WaitBuiltinLoaded());
    ASSERT_EQ(58, Tab(L"NomalFace")->GetCount());
    const std::wstring strFolder = std::wstring(static_cast<const wchar_t*>(GetProgramDir())) + L"Face\\";
    // The first face, one in between and the last of the 58.
    for (int i : {0, 7, 57})
    {
        Face* pFace = FaceAt(i);
        ASSERT_NE(nullptr, pFace);
        EXPECT_STREQ(L"FaceUI", pFace->GetClass());
        EXPECT_EQ(i, pFace->GetFaceId());
        EXPECT_EQ(strFolder + std::to_wstring(i) + L".gif", std::wstring(pFace->GetName().GetData()));
        EXPECT_TRUE(pFace->IsAnimated()) << "a GIF file plays in the preview";
        EXPECT_EQ(41, pFace->GetFixedHeight());
    }
    EXPECT_EQ(std::wstring(L"Smile <\\0>"), std::wstring(FaceAt(0)->GetToolTip().GetData()));
    EXPECT_EQ(std::wstring(L"OK <\\57>"), std::wstring(FaceAt(57)->GetToolTip().GetData()));

    EXPECT_EQ(strFolder + L"3.gif", std::wstring(m_pPicker->GetFacePath(3)));
    // 58 is the first number after the built-in ids 0 to 57. A number without a face gives an
    // empty path rather than a made-up file name.
    for (unsigned int nNoFace : {58u, 150u, 199u, 200u, 500u})
        EXPECT_TRUE(m_pPicker->GetFacePath(nNoFace).IsEmpty()) << nNoFace << ": no face (this user has none)";

    EXPECT_FALSE(m_pPicker->BuiltinPage().IsLoadPending());
    // With the faces already there, a new request must not start another load, or cells could be
    // added twice.
    m_pPicker->LoadFaces();
    EXPECT_FALSE(m_pPicker->BuiltinPage().IsLoadPending()) << "a second login keeps the built-in faces";
    PumpChatUi(50);
    EXPECT_EQ(58, Tab(L"NomalFace")->GetCount()) << "a second login keeps the built-in faces";
}

TEST_F(FacePicker, ClickingAFaceHandsItToTheReceiverOnceAndHidesThePicker)
{
    ASSERT_TRUE(WaitBuiltinLoaded());
    CRecordingFaceReceiver receiver;
    // Set before the press, because the picker passes the chosen face to the receiver it has at
    // that moment.
    m_pPicker->SetFaceEvent(&receiver);
    Show();
    ASSERT_TRUE(IsWindowVisible(m_pPicker->GetHWND()));
    Face* pFace = FaceAt(7);
    ASSERT_NE(nullptr, pFace);
    LumoraCore::TEventUI event = {};
    // The press alone chooses the face; no button-up event is sent.
    event.Type = LumoraCore::EVT_BUTTONDOWN;
    event.pSender = pFace;
    pFace->Event(event);
    // The picker is given time to hide through the message loop, so visibility is polled instead
    // of read at once.
    ASSERT_TRUE(WaitForChatUi([this] { return !IsWindowVisible(m_pPicker->GetHWND()); }, 5000));
    EXPECT_TRUE(IsWindow(m_pPicker->GetHWND())) << "closing only hides the picker";
    // Comparing the whole list also catches a face delivered twice. It is an ASSERT because the
    // first path is read next.
    ASSERT_EQ((std::vector<int>{7}), receiver.ids);
    EXPECT_EQ(std::wstring(pFace->GetName().GetData()), receiver.paths[0]);
    // The receiver is a local object, so the picker must let go of it before the test ends.
    m_pPicker->SetFaceEvent(nullptr);
}

TEST_F(FacePicker, AFaceUnderThePointerPlaysOverItsCellUntilThePointerLeaves)
{
    ASSERT_TRUE(WaitBuiltinLoaded());
    Show();
    LumoraCore::CPaintManagerUI* pm = m_pPicker->GetPaintManagerPtr();
    const CAnimatedImage* pPreview = m_pPicker->Preview();
    ASSERT_NE(nullptr, pPreview);
    EXPECT_FALSE(pPreview->IsLoaded());
    Face* pMoving = FaceAt(0);   // two frames
    ASSERT_NE(nullptr, pMoving);
    // The notification is sent by hand, so the result does not hang on where the real pointer is.
    pm->SendNotify(pMoving, L"mouseenter");
    EXPECT_TRUE(pPreview->IsAnimated());
    // Frame 0 is on show and frame 1 comes next. With two frames each timer message moves the next
    // frame on and wraps: 1, 0, 1.
    EXPECT_EQ(1u, pPreview->GetNextFrame());
    // The picker hands its frame timer to the preview.
    ::SendMessageW(m_pPicker->GetHWND(), WM_TIMER, CAnimatedImage::kTimerId, 0);
    EXPECT_EQ(0u, pPreview->GetNextFrame());
    ::SendMessageW(m_pPicker->GetHWND(), WM_TIMER, CAnimatedImage::kTimerId, 0);
    EXPECT_EQ(1u, pPreview->GetNextFrame());
    KeepWindowShot(m_pPicker->GetHWND(), L"facepicker-preview");
    pm->SendNotify(pMoving, L"mouseleave");
    EXPECT_FALSE(pPreview->IsLoaded()) << "leaving the face stops and empties the preview";

    Face* pStill = FaceAt(1);   // one frame
    ASSERT_NE(nullptr, pStill);
    // A face with one frame loads into the same preview but starts no timer.
    pm->SendNotify(pStill, L"mouseenter");
    EXPECT_TRUE(pPreview->IsLoaded());
    EXPECT_FALSE(pPreview->IsAnimated());
    EXPECT_EQ(0u, pPreview->GetTimerPeriod()) << "a still face is drawn once, without a timer";
    pm->SendNotify(pStill, L"mouseleave");

    // Starts playing once more and then closes without a mouseleave, so that hiding alone has to
    // empty the preview.
    pm->SendNotify(pMoving, L"mouseenter");
    ASSERT_TRUE(pPreview->IsPlaying());
    ::SendMessageW(m_pPicker->GetHWND(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(m_pPicker->GetHWND()));
    EXPECT_FALSE(pPreview->IsLoaded()) << "hiding the picker stops the preview";
}

TEST_F(FacePicker, TabsSwapTheGridsAndMarkTheSelectedOneDisabled)
{
    ASSERT_TRUE(WaitBuiltinLoaded());
    Show();
    LumoraCore::CPaintManagerUI* pm = m_pPicker->GetPaintManagerPtr();
    auto* pBuiltin = dynamic_cast<LumoraCore::CButtonUI*>(pm->FindControl(L"btnNomalFace"));
    auto* pCustom = dynamic_cast<LumoraCore::CButtonUI*>(pm->FindControl(L"btnDefineFace"));
    ASSERT_NE(nullptr, pBuiltin);
    ASSERT_NE(nullptr, pCustom);
    // The disabled button is the one whose tab is open, so the built-in tab is selected at first.
    EXPECT_FALSE(pBuiltin->IsEnabled());
    EXPECT_TRUE(Tab(L"NomalFace")->IsVisible());
    EXPECT_FALSE(Tab(L"DefineFace")->IsVisible());
    KeepWindowShot(m_pPicker->GetHWND(), L"facepicker-builtin");

    // The grids and the buttons must change together: one grid visible, and its own button
    // disabled.
    pm->SendNotify(pCustom, L"click");
    EXPECT_TRUE(pBuiltin->IsEnabled());
    EXPECT_FALSE(pCustom->IsEnabled());
    EXPECT_TRUE(Tab(L"DefineFace")->IsVisible());
    EXPECT_FALSE(Tab(L"NomalFace")->IsVisible());
    PumpChatUi(100);
    KeepWindowShot(m_pPicker->GetHWND(), L"facepicker-custom");

    ::PostMessageW(m_pPicker->GetHWND(), WM_CLOSE, 0, 0);
    // The posted close has to be handled before Show; left in the queue, it would hide the window
    // again afterwards.
    PumpChatUi(50);
    Show();
    EXPECT_TRUE(Tab(L"DefineFace")->IsVisible()) << "the selected tab survives hiding and showing";
}

}  // namespace
