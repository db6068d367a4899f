/*
 * Checks the shadow window that CSkinShadow keeps around an owner window: its size limits, its
 * place and z-order, the region it takes, when it is redrawn and what happens when one of the two
 * windows goes first. The fixture starts GDI+ and makes a hidden owner; a test then picks a
 * picture, creates the shadow, shows the owner and changes it through plain Win32 calls, reading
 * the results from the real windows. The picture is static, shared by every shadow in the process,
 * so the fixture releases it after each test.
 */
#include <gtest/gtest.h>
#include "ControlsTestSupport.h"
#include "LumoraImage.h"
#include "SkinShadow.h"
#include "TestWindow.h"
#include <gdiplus.h>

using namespace LumoraCore;
using namespace LumoraTest;

namespace {

// Screen coordinates, right and bottom exclusive. If the call fails, the caller gets the zeroed
// rectangle.
RECT WindowRect(HWND hWnd) {
    RECT rc = {};
    ::GetWindowRect(hWnd, &rc);
    return rc;
}

// The owner is 400 x 300 at (100, 80), and many expected numbers follow from it: with the default
// size of 8 the shadow starts at (92, 72) and measures 416 x 316. It is created without
// WS_VISIBLE, so a test decides when it first shows.
struct ShadowFixture : public ::testing::Test {
    void SetUp() override {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, NULL), Gdiplus::Ok);
        // Runs before each test here, and the ShadowWindow test calls it as well, so Initialize
        // has to succeed when repeated in one process.
        ASSERT_TRUE(CSkinShadow::Initialize(::GetModuleHandleW(NULL)));
        owner = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 100, 80, 400, 300, NULL, NULL, NULL, NULL);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override {
        // The shadow goes first, while its owner may still exist, and the picture is released
        // before GDI+ shuts down, since GDI+ objects must not outlive it. Deleting null does
        // nothing, which lets a test delete the shadow itself and clear the member.
        delete shadow;
        // A test may have destroyed the owner already.
        if (::IsWindow(owner)) ::DestroyWindow(owner);
        CSkinShadow::ReleaseImage();
        Gdiplus::GdiplusShutdown(token);
    }
    // The ASSERT macros return without a value and so need a void function; that is why the new
    // shadow is left in the member instead of being returned.
    void Make() {
        shadow = new CSkinShadow;
        shadow->Create(owner);
        ASSERT_NE(shadow->GetShadowWindow(), nullptr);
        ASSERT_TRUE(::IsWindow(shadow->GetShadowWindow()));
    }
    // A shadow for the owner, once the owner shows.
    RECT ShownShadowRect() {
        // The shadow is made while the owner is still hidden, so the owner's showing is what has
        // to bring it up. A test that expects a real size must set a picture before calling this.
        Make();
        ::ShowWindow(owner, SW_SHOWNOACTIVATE);
        PumpFor(10);
        return WindowRect(shadow->GetShadowWindow());
    }
    ULONG_PTR token = 0;
    HWND owner = nullptr;
    CSkinShadow* shadow = nullptr;
};

}  // namespace

// The limits are inclusive: 20 and -20 are taken, 21 and -21 refused. A refused value leaves the
// previous size in place, and a negative one is kept with its sign.
TEST_F(ShadowFixture, SizeIsLimitedToTwentyEitherWay) {
    Make();
    EXPECT_EQ(shadow->GetSize(), 8);
    EXPECT_FALSE(shadow->SetSize(21));
    EXPECT_EQ(shadow->GetSize(), 8);
    EXPECT_FALSE(shadow->SetSize(-21));
    EXPECT_TRUE(shadow->SetSize(-20));
    EXPECT_EQ(shadow->GetSize(), -20);
    EXPECT_TRUE(shadow->SetSize(20));
}

TEST_F(ShadowFixture, SurroundsItsOwnerAndFollowsItsStates) {
    // Without a picture the shadow window keeps an empty rectangle, and the sizes below could not
    // hold.
    ASSERT_TRUE(CSkinShadow::SetImage(114, L"PNG", ::GetModuleHandleW(NULL)));
    Make();
    HWND hShadow = shadow->GetShadowWindow();
    // Creating the shadow does not show it while the owner is hidden.
    EXPECT_FALSE(::IsWindowVisible(hShadow));
    ::ShowWindow(owner, SW_SHOWNOACTIVATE);
    PumpFor(10);
    EXPECT_TRUE(::IsWindowVisible(hShadow));
    RECT rc = WindowRect(hShadow);
    // The owner's rectangle grown by 8 on each side: 100 - 8 = 92, 80 - 8 = 72, 400 + 16 = 416 and
    // 300 + 16 = 316.
    EXPECT_EQ(rc.left, 92);
    EXPECT_EQ(rc.top, 72);
    EXPECT_EQ(rc.right - rc.left, 416);
    EXPECT_EQ(rc.bottom - rc.top, 316);
    // Layered lets the window be drawn with alpha for each pixel; transparent lets mouse input
    // through to the windows below.
    EXPECT_NE(::GetWindowLongW(hShadow, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    EXPECT_NE(::GetWindowLongW(hShadow, GWL_EXSTYLE) & WS_EX_TRANSPARENT, 0);

    // The owner moves: the shadow follows.
    ::SetWindowPos(owner, NULL, 150, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpFor(20);
    rc = WindowRect(hShadow);
    EXPECT_EQ(rc.left, 142);
    EXPECT_EQ(rc.top, 112);

    // Growing waits for the owner's paint; shrinking redraws at once.
    ::SetWindowPos(owner, NULL, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Read straight after the resize, before messages are pumped, so the owner has not painted
    // yet. UpdateWindow sends WM_PAINT only when there is something to paint, which is why the
    // owner is invalidated first.
    EXPECT_TRUE(shadow->IsUpdatePending());
    ::InvalidateRect(owner, NULL, FALSE);
    ::UpdateWindow(owner);
    EXPECT_FALSE(shadow->IsUpdatePending());
    rc = WindowRect(hShadow);
    EXPECT_EQ(rc.right - rc.left, 516);
    EXPECT_EQ(rc.bottom - rc.top, 416);
    ::SetWindowPos(owner, NULL, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // No paint and no pumping come before this read: shrinking must have taken effect inside
    // SetWindowPos itself.
    rc = WindowRect(hShadow);
    EXPECT_EQ(rc.right - rc.left, 316);
    EXPECT_EQ(rc.bottom - rc.top, 216);

    // Maximised: hidden; restored: shown again at the new size.
    ::SendMessageW(owner, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(800, 600));
    // The owner is not really maximised; it just receives the message. The resize that follows has
    // to differ from the current 300 x 200, as an unchanged size would bring no further WM_SIZE to
    // end the maximised state.
    EXPECT_FALSE(::IsWindowVisible(hShadow));
    ::SetWindowPos(owner, NULL, 0, 0, 420, 310, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(::IsWindowVisible(hShadow));
    rc = WindowRect(hShadow);
    EXPECT_EQ(rc.right - rc.left, 436);
    EXPECT_EQ(rc.bottom - rc.top, 326);

    ::ShowWindow(owner, SW_HIDE);
    EXPECT_FALSE(::IsWindowVisible(hShadow));
    // Hiding the owner hides the shadow window but does not turn the shadow off, so it can come
    // back with the owner.
    EXPECT_EQ(shadow->GetStatus(), CSkinShadow::SS_ENABLED);

    ::DestroyWindow(owner);
    // The shadow has no owner in the Win32 sense, so the system would not destroy it along with
    // this window; CSkinShadow has to do it.
    EXPECT_FALSE(::IsWindow(hShadow));
}

// Relies on TearDown having released the picture of any test run before this one in the same
// process. The owner is shown, yet the shadow stays 0 x 0.
TEST_F(ShadowFixture, WithoutAPictureTheWindowIsNeverDrawn) {
    RECT rc = ShownShadowRect();
    EXPECT_EQ(rc.right - rc.left, 0);
    EXPECT_EQ(rc.bottom - rc.top, 0);
    EXPECT_FALSE(CSkinShadow::SetImage(9999, L"PNG", ::GetModuleHandleW(NULL)));
    EXPECT_FALSE(CSkinShadow::HasImage());
}

TEST_F(ShadowFixture, PictureComesFromABitmapOrAPictureFileAndAMissingOneKeepsThePrevious) {
    // MAKEINTRESOURCEW(2) is RT_BITMAP, so this loads a bitmap resource, while the type "PNG"
    // names a custom one.
    ASSERT_TRUE(CSkinShadow::SetImage(3001, MAKEINTRESOURCEW(2), ::GetModuleHandleW(NULL)));
    EXPECT_TRUE(CSkinShadow::HasImage());
    // A missing resource is tried through both types, and neither failure may drop the bitmap
    // already loaded.
    EXPECT_FALSE(CSkinShadow::SetImage(9999, MAKEINTRESOURCEW(2), ::GetModuleHandleW(NULL)));
    EXPECT_FALSE(CSkinShadow::SetImage(9999, L"PNG", ::GetModuleHandleW(NULL)));
    EXPECT_TRUE(CSkinShadow::HasImage());
    // Drawn with the bitmap: the shadow takes its place around the owner.
    RECT rc = ShownShadowRect();
    EXPECT_EQ(rc.right - rc.left, 416);
    EXPECT_EQ(rc.bottom - rc.top, 316);
    ASSERT_TRUE(CSkinShadow::SetImage(114, L"PNG", ::GetModuleHandleW(NULL)));
    EXPECT_TRUE(CSkinShadow::HasImage());
}

// The shadow's picture is read without GDI+; it must come out as GDI+ gives it.
TEST_F(ShadowFixture, PictureReadWithoutGdiplusHasTheSamePixels) {
    // Loads the same resource twice, once through a stream and once directly from memory, and
    // compares the results pixel by pixel.
    HMODULE hSelf = ::GetModuleHandleW(NULL);
    for (UINT nRes : {1541u, 114u, 115u}) {
        SCOPED_TRACE(nRes);
        HRSRC hRes = ::FindResourceW(hSelf, MAKEINTRESOURCEW(nRes), L"PNG");
        ASSERT_NE(hRes, nullptr);
        const DWORD dwSize = ::SizeofResource(hSelf, hRes);
        const void* pData = ::LockResource(::LoadResource(hSelf, hRes));
        ASSERT_NE(pData, nullptr);

        // The stream needs a global memory handle, which locked resource data is not, hence the
        // copy. With GMEM_FIXED the handle is itself the pointer, so it can be written without
        // GlobalLock.
        HGLOBAL hCopy = ::GlobalAlloc(GMEM_FIXED, dwSize);
        memcpy(reinterpret_cast<void*>(hCopy), pData, dwSize);
        IStream* pStream = NULL;
        // TRUE hands the memory to the stream, which frees it on its last Release; it must not be
        // freed here as well.
        ASSERT_TRUE(SUCCEEDED(::CreateStreamOnHGlobal(hCopy, TRUE, &pStream)));
        CLumoraImage viaGdiplus, direct;
        ASSERT_TRUE(SUCCEEDED(viaGdiplus.Load(pStream)));
        pStream->Release();
        ASSERT_TRUE(SUCCEEDED(direct.LoadFromMemory(pData, dwSize)));

        // Sizes have to match before the loop below, which reads both images at the same
        // coordinates.
        ASSERT_EQ(direct.GetWidth(), viaGdiplus.GetWidth());
        ASSERT_EQ(direct.GetHeight(), viaGdiplus.GetHeight());
        EXPECT_EQ(direct.GetBPP(), viaGdiplus.GetBPP());
        // Differing pixels are counted and checked once, so a wrong picture gives one failure and
        // not thousands. The compare takes four bytes for each pixel, which suits 32-bit images.
        int nDiffer = 0;
        for (int y = 0; y < direct.GetHeight(); ++y)
            for (int x = 0; x < direct.GetWidth(); ++x)
                nDiffer += memcmp(direct.GetPixelAddress(x, y), viaGdiplus.GetPixelAddress(x, y), 4) != 0;
        EXPECT_EQ(nDiffer, 0);
    }
    CLumoraImage broken;
    // Starts like a PNG signature but has zeros where the rest should be, so checking the first
    // four bytes alone would not reject it.
    const BYTE abNotAPicture[] = {0x89, 'P', 'N', 'G', 0, 0, 0, 0};
    EXPECT_FALSE(SUCCEEDED(broken.LoadFromMemory(abNotAPicture, sizeof abNotAPicture)));
    // A failed load must leave the image empty, not half built.
    EXPECT_TRUE(broken.IsNull());
    EXPECT_FALSE(SUCCEEDED(broken.LoadFromMemory(NULL, 0)));
}

TEST_F(ShadowFixture, OwnerOutlivingItsShadowKeepsWorking) {
    Make();
    delete shadow;
    // Cleared so that TearDown does not delete it a second time.
    shadow = nullptr;
    // The owner's own procedure is back: it still answers its messages.
    ::SetWindowTextW(owner, L"still here");
    wchar_t buf[32] = {};
    ::GetWindowTextW(owner, buf, 32);
    // Setting and reading the text both send messages through the owner's window procedure. Had
    // that still led into the deleted shadow, they would not come back with the right text.
    EXPECT_STREQ(buf, L"still here");
}

TEST(ShadowWindow, LayoutWithShadowGetsOneOnCreation) {
    // This test does not use the fixture, so it has to initialise the shadow class itself.
    ASSERT_TRUE(CSkinShadow::Initialize(::GetModuleHandleW(NULL)));
    CTestWindow wnd(L"<Window size=\"200,100\" shadow=\"true\"><VerticalLayout/></Window>");
    HWND h = wnd.CreateShown(200, 100);
    ASSERT_NE(h, nullptr);
    ASSERT_NE(wnd.GetSkinShadow(), nullptr);
    // The shadow window exists even though this test sets no picture; whether it is drawn is a
    // separate matter.
    EXPECT_TRUE(::IsWindow(wnd.GetSkinShadow()->GetShadowWindow()));
    CTestWindow plain(L"<Window size=\"200,100\" shadow=\"false\"><VerticalLayout/></Window>");
    HWND h2 = plain.CreateShown(200, 100);
    EXPECT_EQ(plain.GetSkinShadow(), nullptr);
    ::DestroyWindow(h);
    ::DestroyWindow(h2);
}

// A shadow must not take its owner's place in the z-order: a top-most owner
// (a message box) stays top-most once shown, and its shadow stands with it.
TEST_F(ShadowFixture, TopmostOwnerKeepsItsPlaceOnceShown) {
    ASSERT_TRUE(CSkinShadow::SetImage(114, L"PNG", ::GetModuleHandleW(NULL)));
    Make();
    HWND hShadow = shadow->GetShadowWindow();
    ::SetWindowPos(owner, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    ::ShowWindow(owner, SW_SHOW);
    PumpFor(20);
    // The owner became top-most while hidden, so this is the first time the shadow has to join it
    // in that band.
    ASSERT_TRUE(::IsWindowVisible(hShadow));
    EXPECT_TRUE(::GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(::GetWindowLongW(hShadow, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(::GetWindow(owner, GW_HWNDNEXT), hShadow) << "the shadow still goes with its owner, right behind it";
    // Resized and moved, it keeps it.
    ::SetWindowPos(owner, NULL, 120, 90, 420, 320, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageW(owner, WM_EXITSIZEMOVE, 0, 0);
    // SetWindowPos does not send WM_EXITSIZEMOVE, as a user's drag does at its end, so the test
    // sends it by hand.
    PumpFor(20);
    EXPECT_TRUE(::GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Down and up again while shown.
    ::SetWindowPos(owner, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    EXPECT_FALSE(::GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_TOPMOST);
    ::SetWindowPos(owner, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    PumpFor(20);
    EXPECT_TRUE(::GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(::IsWindowVisible(hShadow));
}

namespace {

// Where a top-level window stands in the z-order, 0 on top.
int ZIndex(HWND hWnd) {
    // A larger index lies further back, so "behind" reads as "greater than". A window that is not
    // top-level, or no longer exists, gives -1.
    int i = 0;
    for (HWND h = ::GetTopWindow(NULL); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT), ++i)
        if (h == hWnd) return i;
    return -1;
}

}  // namespace

// The shadow stands behind its owner whatever moves the owner in the z-order;
// above it, its clear centre would cover the owner (a black box on a desktop
// that does not blend). Right behind it, where nothing else moves meanwhile.
TEST_F(ShadowFixture, StandsBehindItsOwnerThroughShowActivateMoveAndTopmost) {
    ASSERT_TRUE(CSkinShadow::SetImage(115, L"PNG", ::GetModuleHandleW(NULL)));
    // Overlaps the owner's lower right part and competes with it for places in the z-order during
    // the steps below.
    HWND other = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 300, 200, 200, 150, NULL, NULL, NULL, NULL);
    ASSERT_NE(other, nullptr);
    Make();
    HWND hShadow = shadow->GetShadowWindow();
    // Windows keeps an owned window above its owner, which is the opposite of what a shadow needs.
    EXPECT_EQ(::GetWindow(hShadow, GW_OWNER), nullptr) << "an owned shadow cannot stand behind its owner";
    // Without an owner, a visible window would normally get a task bar button; the tool window
    // style prevents it.
    EXPECT_NE(::GetWindowLongW(hShadow, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0) << "kept off the task bar";

    // The steps run in order on the same windows, each starting from the state the last one left.
    // A lambda without captures converts to the plain function pointer. The flag right_behind is
    // set where no other window should come in between; elsewhere being somewhere behind is
    // enough.
    struct Step {
        const char* name;
        void (*act)(HWND owner, HWND other);
        bool right_behind;
    } steps[] = {
        {"shown", [](HWND o, HWND) { ::ShowWindow(o, SW_SHOW); }, true},
        {"another window activated", [](HWND, HWND w) { ::ShowWindow(w, SW_SHOW); ::SetActiveWindow(w); }, false},
        {"activated again", [](HWND o, HWND) { ::SetActiveWindow(o); ::SetForegroundWindow(o); }, false},
        {"moved", [](HWND o, HWND) { ::SetWindowPos(o, NULL, 140, 110, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }, false},
        {"raised without activation",
         [](HWND o, HWND w) {
             ::SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
             ::SetWindowPos(o, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
         },
         false},
        {"put after another",
         [](HWND o, HWND w) { ::SetWindowPos(o, w, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }, false},
        {"sent to the bottom",
         [](HWND o, HWND) { ::SetWindowPos(o, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); },
         true},
        {"made top-most",
         [](HWND o, HWND) { ::SetWindowPos(o, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); },
         true},
        {"top-most no more",
         [](HWND o, HWND) { ::SetWindowPos(o, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); },
         false},
        {"hidden and shown again", [](HWND o, HWND) { ::ShowWindow(o, SW_HIDE); ::ShowWindow(o, SW_SHOW); }, false},
    };
    for (const Step& step : steps) {
        step.act(owner, other);
        PumpFor(20);
        ASSERT_TRUE(::IsWindowVisible(hShadow)) << step.name;
        EXPECT_GT(ZIndex(hShadow), ZIndex(owner)) << step.name;
        if (step.right_behind) EXPECT_EQ(::GetWindow(owner, GW_HWNDNEXT), hShadow) << step.name;
        // Masking both styles compares just the top-most bit, so the check holds in both
        // directions: set on both windows or on neither.
        EXPECT_EQ(::GetWindowLongW(hShadow, GWL_EXSTYLE) & WS_EX_TOPMOST,
                  ::GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_TOPMOST)
            << step.name << ": the shadow keeps to its owner's band";
    }
    ::DestroyWindow(other);
}
// The shape holds the drawn ring only: neither the owner's area nor the
// picture's clear pixels, which a desktop that cannot blend shows black; and
// on such a desktop nothing, as every soft pixel would show as a dark frame.
TEST(ShadowShape, HoldsTheDrawnPixelsOutsideTheOwnerAndNothingWhereTheDesktopCannotBlend) {
    // A bottom-up 6 x 4 picture: alpha 0 in the left column, drawn elsewhere;
    // the owner covers columns 2..3 of rows 1..2 (top-down).
    const int W = 6, H = 4;
    // Rows are stored bottom-up: row 0 seen from the top starts at index (4 - 1 - 0) * 6 = 18, and
    // row 3 at index 0. The value 0x40000000 is black with an alpha of 0x40, so partly see-through
    // but not clear.
    DWORD bits[W * H];
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) bits[(H - 1 - y) * W + x] = x == 0 ? 0x00000000 : 0x40000000;
    // Right and bottom are exclusive, so the pixel (4, 2) lies just beside the owner and (3, 3)
    // just below it; both belong to the ring.
    const RECT rcOwner = {2, 1, 4, 3};
    struct Case {
        int x, y;
        bool blends_inside;
    } cases[] = {
        {0, 0, false}, {0, 2, false},  // clear
        {1, 0, true},  {5, 3, true},  {1, 1, true}, {4, 2, true},  // drawn ring
        {2, 1, false}, {3, 2, false},  // under the owner
        {2, 0, true},  {3, 3, true},   // above and below the owner
    };
    // The same pixels are checked both ways; where the desktop cannot blend, even the ring has to
    // be left out.
    for (bool bBlends : {true, false}) {
        HRGN hRgn = CSkinShadow::DrawnShape(bits, W, H, rcOwner, bBlends);
        // A shape with nothing in it is still a valid region handle, not null, and the caller has
        // to delete it.
        ASSERT_NE(hRgn, nullptr);
        for (const Case& c : cases)
            EXPECT_EQ(::PtInRegion(hRgn, c.x, c.y) != FALSE, bBlends && c.blends_inside)
                << "(" << c.x << "," << c.y << ") blends=" << bBlends;
        ::DeleteObject(hRgn);
    }
}

// The shown shadow takes that shape, for this desktop, and keeps it as the
// owner changes size.
TEST_F(ShadowFixture, ShapeLeavesOutTheOwnerAndTheClearPixels) {
    ASSERT_TRUE(CSkinShadow::SetImage(115, L"PNG", ::GetModuleHandleW(NULL)));
    Make();
    ::ShowWindow(owner, SW_SHOWNOACTIVATE);
    PumpFor(10);
    HWND hShadow = shadow->GetShadowWindow();
    // Asked at run time so that the test holds on either kind of desktop; where it is false, every
    // point must lie outside the shape.
    const bool bBlends = CSkinShadow::DesktopBlends();
    // GetWindowRgn copies into a region that already exists, so an empty one is made first. It
    // returns ERROR when the window has no region at all; an empty region gives another value and
    // passes.
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(hShadow, hRgn), ERROR) << "the shadow has a shape of its own";
    // Window coordinates: the owner spans 8 .. 408 x 8 .. 308 of the 416 x 316 shadow.
    struct Point {
        // The points sit on both sides of the owner's edge: 7 is the last column of the left
        // margin and 8 the owner's first, while 407 is its last, as 8 + 400 = 408 is exclusive.
        int x, y;
        bool drawn;
        const char* what;
    } points[] = {
        {3, 150, true, "left edge"},          {412, 150, true, "right edge"},
        {200, 4, true, "top edge"},           {200, 312, true, "bottom edge"},
        {7, 150, true, "next to the owner"},  {8, 150, false, "the owner's first column"},
        {200, 150, false, "the owner's centre"}, {407, 307, false, "the owner's last pixel"},
        {0, 0, false, "clear outer corner"},  {415, 315, false, "clear outer corner"},
    };
    for (const Point& p : points) EXPECT_EQ(::PtInRegion(hRgn, p.x, p.y) != FALSE, bBlends && p.drawn) << p.what;
    ::DeleteObject(hRgn);

    // Resized, the shape follows.
    ::SetWindowPos(owner, NULL, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(owner, NULL, FALSE);
    ::UpdateWindow(owner);
    hRgn = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(hShadow, hRgn), ERROR);
    // The owner now spans 8 to 308 across. Column 312 falls in the right margin, though it lay
    // under the owner in the old shape, so a stale region would fail here on a desktop that
    // blends.
    EXPECT_EQ(::PtInRegion(hRgn, 312, 100) != FALSE, bBlends);
    EXPECT_FALSE(::PtInRegion(hRgn, 300, 100));
    EXPECT_FALSE(::PtInRegion(hRgn, 150, 100));
    ::DeleteObject(hRgn);
}

// A shown shadow is drawn again only when its size, picture or showing
// changed: every owner's paint after a z-order change, a move or an
// activation would otherwise hand the desktop the whole window once more.
TEST_F(ShadowFixture, IsDrawnAgainOnlyWhenItsPixelsChange) {
    ASSERT_TRUE(CSkinShadow::SetImage(115, L"PNG", ::GetModuleHandleW(NULL)));
    Make();
    HWND hShadow = shadow->GetShadowWindow();
    ::ShowWindow(owner, SW_SHOWNOACTIVATE);
    ::UpdateWindow(owner);
    PumpFor(10);
    ASSERT_TRUE(::IsWindowVisible(hShadow));
    // The starting point for the steps; at least one draw must have happened, or the comparisons
    // below would prove nothing.
    unsigned n = shadow->GetDrawCount();
    ASSERT_GT(n, 0u);

    // The rectangles follow from the owner's place and the shadow size. Moved to (140, 110) with
    // size 8, the shadow runs from 132 to 140 + 400 + 8 = 548 across. With size 12 and the owner
    // at (150, 120) it runs from 138 to 562.
    struct Step {
        const char* name;
        void (*act)(HWND owner, CSkinShadow* shadow);
        bool drawn;
        RECT rc;  // where the shadow stands after it
    } steps[] = {
        {"raised", [](HWND o, CSkinShadow*) {
             ::SetWindowPos(o, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }, false,
         {92, 72, 508, 388}},
        {"moved", [](HWND o, CSkinShadow*) {
             ::SetWindowPos(o, NULL, 140, 110, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); }, false,
         {132, 102, 548, 418}},
        {"moved and resized to the same size", [](HWND o, CSkinShadow*) {
             ::SetWindowPos(o, NULL, 150, 120, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE); }, false,
         {142, 112, 558, 428}},
        {"shrunk", [](HWND o, CSkinShadow*) {
             ::SetWindowPos(o, NULL, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); }, true,
         {142, 112, 458, 328}},
        {"grown back", [](HWND o, CSkinShadow*) {
             ::SetWindowPos(o, NULL, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); }, true,
         {142, 112, 558, 428}},
        {"hidden and shown", [](HWND o, CSkinShadow*) {
             ::ShowWindow(o, SW_HIDE); ::ShowWindow(o, SW_SHOWNOACTIVATE); }, true, {142, 112, 558, 428}},
        {"a new picture", [](HWND o, CSkinShadow* sh) {
             // SetImage is static and is told of no shadow, so Update is called on this one to
             // bring in the new picture.
             ASSERT_TRUE(CSkinShadow::SetImage(114, L"PNG", ::GetModuleHandleW(NULL))); sh->Update(o); }, true,
         {142, 112, 558, 428}},
        {"a new size", [](HWND, CSkinShadow* sh) { ASSERT_TRUE(sh->SetSize(12)); }, true, {138, 108, 562, 432}},
        {"the same size again", [](HWND, CSkinShadow* sh) { ASSERT_TRUE(sh->SetSize(12)); }, false,
         {138, 108, 562, 432}},
    };
    // Each step ends with a forced paint of the owner. That lets a waiting growth be drawn, and it
    // would expose a shadow that redraws on every owner paint.
    for (const Step& step : steps) {
        step.act(owner, shadow);
        ::InvalidateRect(owner, NULL, FALSE);
        ::UpdateWindow(owner);
        PumpFor(20);
        // Checks whether the step drew at all, not how often. The count is then read again so the
        // next step is judged on its own.
        EXPECT_EQ(shadow->GetDrawCount() > n, step.drawn) << step.name;
        n = shadow->GetDrawCount();
        ASSERT_TRUE(::IsWindowVisible(hShadow)) << step.name;
        const RECT rc = WindowRect(hShadow);
        EXPECT_TRUE(::EqualRect(&rc, &step.rc))
            << step.name << ": at " << rc.left << "," << rc.top << " " << rc.right << "," << rc.bottom;
        EXPECT_GT(ZIndex(hShadow), ZIndex(owner)) << step.name;
    }
}
