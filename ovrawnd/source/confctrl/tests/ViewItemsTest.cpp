// The member tiles of the view, polling and multi-audio windows: the avatar's choosing clicks, its overlays,
// the tile's build, and the local pictures with their defaults.
#include <gtest/gtest.h>

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <string>
#include <vector>

#include "INotifyUI.h"
#include "ITranslator.h"
#include "LabelUI.h"
#include "LumoraImage.h"
#include "PaintManagerUI.h"
#include "app/ImageCache.h"
#include "app/OvrawndApp.h"
#include "confctrl/AudioMemberItem.h"
#include "confctrl/ConfViewItem.h"
#include "confctrl/ViewAvatarUI.h"
#include "confctrl/tests/PaintKit.h"
#include "system/AppPaths.h"

using namespace LumoraCore;

namespace {

// Keeps the type and the original sender of each notice in two lists that grow together, so one
// index names one notice in both. Tests count with From and compare totals, as the lists are not
// emptied between steps.
class TileNotices : public INotifyUI
{
public:
    bool Notify(TNotifyUI& msg) override
    {
        types.push_back(msg.sType.GetData());
        senders.push_back(msg.pOrigSender);
        return false;
    }
    // The notices of that type from that control.
    int From(const wchar_t* pszType, CControlUI* pSender) const
    {
        int n = 0;
        for (size_t i = 0; i < types.size(); ++i)
            n += types[i] == pszType && senders[i] == pSender;
        return n;
    }
    std::vector<std::wstring> types;
    std::vector<CControlUI*> senders;
};

// The refresh hook is a plain function without a context argument, so its record has to be global;
// SetUp empties it for each test.
std::vector<CUIString> g_refreshed;
void CountRefresh(const CUIString& strId) { g_refreshed.push_back(strId); }

// With these as picture sources an avatar gets nothing from the application's own pictures, and
// what a test sees painted comes from its files, its overlays or the white canvas.
CPicture* NoPicture() { return nullptr; }
CPicture* NoPortrait(const CUIString&) { return nullptr; }

// A solid 8 x 8 picture of one colour (0xRRGGBB), opaque.
CLumoraImage* Solid(DWORD rgb)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = 8;
    // A negative height makes the rows run from the top down, as in PaintOf.
    bi.bmiHeader.biHeight = -8;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP h = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // 8 x 8 makes 64 pixels, and 32-bit rows need no padding. The top byte is the alpha, set to
    // 0xFF so that the picture covers what lies under it.
    for (int i = 0; i < 64; ++i)
        static_cast<DWORD*>(bits)[i] = 0xFF000000 | rgb;
    CLumoraImage* p = new CLumoraImage();
    p->Attach(h);
    // The caller owns the image and has to delete it.
    return p;
}

// A window whose paint manager the tiles use, with a data folder of the test's own.
class ViewItems : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GDI+ has to run before the first bitmap is made, so it starts first here and is shut
        // down last in TearDown.
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&m_gdiplus, &input, nullptr));
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourceDll(GetResourceModule());
        // The window is never shown: it only gives the paint manager a handle, and the painting
        // goes into a memory bitmap.
        m_hWnd = CreateWindowExW(0, L"STATIC", L"tiles", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_hWnd);
        m_pm.Init(m_hWnd);
        m_pm.AddNotifier(&m_log);
        wchar_t szTemp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, szTemp);
        // The process id keeps two runs at the same time out of each other's folder.
        m_strData = std::wstring(szTemp) + L"velmora-view-items-" + std::to_wstring(GetCurrentProcessId());
        // CreateDirectory makes one level at a time, so the outer folder comes first.
        CreateDirectoryW(m_strData.c_str(), nullptr);
        CreateDirectoryW((m_strData + L"\\pic").c_str(), nullptr);
        RedirectAppDataDir((m_strData + L"\\").c_str());
        CPictureUI::SetPictureSource({NoPicture, NoPortrait, NoPicture, NoPicture});
        CViewAvatarUI::SetPortraitRefresh(CountRefresh);
        g_refreshed.clear();
    }
    void TearDown() override
    {
        // The hooks and the data folder are settings of the whole process, so they are put back
        // before the next test.
        CViewAvatarUI::SetPortraitRefresh(nullptr);
        CPictureUI::ResetPictureSource();
        RedirectAppDataDir(L"");
        // RemoveDirectory takes only an empty folder, so a test that writes another file has to
        // add it to this list. Deleting one that was never written merely fails.
        for (const wchar_t* f : {L"\\pic\\audio_default.png", L"\\pic\\audio_phonedefault.png", L"\\pic\\demo2.jpg",
                                 L"\\pic\\broken.jpg", L"\\demo3.jpg"})
            DeleteFileW((m_strData + f).c_str());
        RemoveDirectoryW((m_strData + L"\\pic").c_str());
        RemoveDirectoryW(m_strData.c_str());
        m_pm.RemoveNotifier(&m_log);
        DestroyWindow(m_hWnd);
        Gdiplus::GdiplusShutdown(m_gdiplus);
    }
    void Send(CControlUI* p, int nType)
    {
        // The event goes straight to the control, past the window's hit testing, so the control
        // needs no real position under the mouse.
        TEventUI event = {};
        event.Type = nType;
        event.pSender = p;
        event.dwTimestamp = GetTickCount();
        p->DoEvent(event);
    }
    // The pixel at the centre of the control once painted over white, 0xRRGGBB.
    DWORD CentreAfterPaint(CControlUI* p)
    {
        // The canvas is 100 x 100, so the control has to lie within it. For the position {10, 10,
        // 74, 74} the centre is (42, 42), which is element 42 * 100 + 42 = 4242.
        const std::vector<DWORD> px = confctrltest::PaintOf(p, 100, 100, nullptr);
        const RECT rc = p->GetPos();
        return px[((rc.top + rc.bottom) / 2) * 100 + (rc.left + rc.right) / 2];
    }
    // A PNG of one colour written by GDI+.
    bool WritePng(const std::wstring& path, BYTE r, BYTE g, BYTE b)
    {
        Gdiplus::Bitmap bitmap(4, 4, PixelFormat32bppARGB);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                bitmap.SetPixel(x, y, Gdiplus::Color(255, r, g, b));
        CLSID png = {};
        UINT n = 0, cb = 0;
        // The encoders are asked for twice, first for the size. The buffer has to be cb bytes,
        // more than n records, because the strings the records point to lie behind them.
        Gdiplus::GetImageEncodersSize(&n, &cb);
        std::vector<BYTE> buf(cb);
        auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buf.data());
        Gdiplus::GetImageEncoders(n, cb, codecs);
        for (UINT i = 0; i < n; ++i)
            if (wcscmp(codecs[i].MimeType, L"image/png") == 0)
                png = codecs[i].Clsid;
        // The encoder decides the format, not the extension: a path ending in .jpg still gets PNG
        // data, and GDI+ goes by the content when it reads a picture.
        return bitmap.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
    }

    ULONG_PTR m_gdiplus = 0;
    HWND m_hWnd = nullptr;
    CPaintManagerUI m_pm;
    TileNotices m_log;
    std::wstring m_strData;
};

}  // namespace

// Each click on an enabled avatar toggles its choice and tells the window once; a disabled tile takes
// neither clicks nor hovering.
TEST_F(ViewItems, AvatarClicksToggleTheChoiceAndADisabledTileIgnoresThem)
{
    CConfViewItem item;
    item.SetManager(&m_pm, nullptr, false);
    item.SetXmppId(L"demo2@im.demo.velmora.com");
    item.SetName(L"演示二");
    item.InitItem(true);
    CViewAvatarUI* pAvatar = item.GetAvatar();
    ASSERT_NE(nullptr, pAvatar);
    Send(pAvatar, EVT_BUTTONUP);
    EXPECT_TRUE(item.IsChecked());
    Send(pAvatar, EVT_BUTTONUP);
    EXPECT_FALSE(item.IsChecked());
    // The choice is announced as buttonup; an owner that listened for click would hear nothing
    // from an avatar.
    EXPECT_EQ(2, m_log.From(L"buttonup", pAvatar));
    EXPECT_EQ(0, m_log.From(L"click", pAvatar));

    // Disabling the tile has to reach the avatar inside it, since that is the control that takes
    // the mouse.
    item.SetEnabled(false);
    EXPECT_FALSE(pAvatar->IsEnabled());
    Send(pAvatar, EVT_MOUSEENTER);
    Send(pAvatar, EVT_BUTTONUP);
    EXPECT_FALSE(pAvatar->IsHover());
    EXPECT_FALSE(item.IsChecked());
    // Still the two from before: the ignored click sent no notice either.
    EXPECT_EQ(2, m_log.From(L"buttonup", pAvatar));
    item.SetChecked(true);
    EXPECT_TRUE(item.IsChecked()) << "the owner still chooses";
}

// The tile is 148 x 138 with its 64-pixel avatar centred 20 pixels down and the name below; each style
// takes its own pair of overlays from the image cache.
TEST_F(ViewItems, TilesAreBuiltWithTheirStylesOverlays)
{
    for (bool bPolling : {false, true})
    {
        CConfViewItem item;
        item.SetManager(&m_pm, nullptr, false);
        item.SetXmppId(L"demo3@im.demo.velmora.com");
        item.SetName(L"demo3");
        // 70000 does not fit in 16 bits; a tile that cut the id would give back 4464.
        item.SetMt(1, 70000);
        item.InitItem(bPolling);
        EXPECT_EQ(148, item.GetMinWidth());
        EXPECT_EQ(148, item.GetMaxWidth());
        EXPECT_EQ(138, item.GetMinHeight());
        EXPECT_EQ(138, item.GetMaxHeight());
        CViewAvatarUI* pAvatar = item.GetAvatar();
        // The avatar is centred by (148 - 64) / 2 = 42, and the name starts at 94, ten pixels
        // below the avatar's lower edge at 20 + 64.
        EXPECT_EQ(42, pAvatar->GetFixedXY().cx);
        EXPECT_EQ(20, pAvatar->GetFixedXY().cy);
        EXPECT_EQ(64, pAvatar->GetFixedWidth());
        EXPECT_EQ(64, pAvatar->GetFixedHeight());
        EXPECT_STREQ(L"demo3@im.demo.velmora.com", pAvatar->GetPicName());
        EXPECT_EQ(pAvatar, pAvatar->GetInterface(L"ViewAvatar"));
        EXPECT_STREQ(L"CViewAvatarUI", pAvatar->GetClass());
        EXPECT_EQ(0, item.GetNameLabel()->GetFixedXY().cx);
        EXPECT_EQ(94, item.GetNameLabel()->GetFixedXY().cy);
        EXPECT_EQ(148, item.GetNameLabel()->GetFixedWidth());
        EXPECT_EQ(L"demo3", std::wstring(item.GetNameLabel()->GetText()));
        uint32_t dwMcu = 0, dwTer = 0;
        item.GetMt(dwMcu, dwTer);
        EXPECT_EQ(70000u, dwTer);
        EXPECT_NE(nullptr, CImageCache::Instance()->GetPicture(bPolling ? CImageCache::POLL_SELECT_MASK
                                                                         : CImageCache::VIEW_SELECT_MASK));
    }
}

// Hovering shows the hover overlay; a chosen avatar shows the chosen one, also while hovered.
TEST_F(ViewItems, TheChosenOverlayWinsOverTheHoverOne)
{
    CViewAvatarUI avatar;
    avatar.SetManager(&m_pm, nullptr, false);
    avatar.SetPos({10, 10, 74, 74});
    CLumoraImage* pHover = Solid(0xFF0000);
    CLumoraImage* pChosen = Solid(0x0000FF);
    avatar.SetHoverImage(pHover);
    avatar.SetSelectedImage(pChosen);
    // Setting no image must leave the one already there: the hover paint below still comes out
    // red.
    avatar.SetHoverImage(nullptr);
    EXPECT_EQ(0xFFFFFFu, CentreAfterPaint(&avatar)) << "nothing over a plain avatar";
    Send(&avatar, EVT_MOUSEENTER);
    EXPECT_EQ(0xFF0000u, CentreAfterPaint(&avatar));
    avatar.SetSelected(true);
    EXPECT_EQ(0x0000FFu, CentreAfterPaint(&avatar));
    Send(&avatar, EVT_MOUSELEAVE);
    EXPECT_EQ(0x0000FFu, CentreAfterPaint(&avatar));
    avatar.SetSelected(false);
    EXPECT_EQ(0xFFFFFFu, CentreAfterPaint(&avatar));
    // The test made both images and deletes them while the avatar still holds their pointers, so
    // an avatar must not free its overlays itself.
    delete pHover;
    delete pChosen;
}

// In local-file mode a member without a picture file draws the default of its kind; a name that is not
// one plain file name never reaches outside the picture folder; an unreadable file draws the default and
// asks for the portrait again at every paint.
TEST_F(ViewItems, LocalPicturesFallBackToTheDefaultOfTheirKind)
{
    const CUIString strData = (m_strData + L"\\").c_str();
    // Each file has a colour of its own, so one pixel tells which was drawn; 200 reads back as
    // 0xC8.
    ASSERT_TRUE(WritePng(m_strData + L"\\pic\\audio_default.png", 0, 200, 0));
    ASSERT_TRUE(WritePng(m_strData + L"\\pic\\audio_phonedefault.png", 200, 0, 200));
    ASSERT_TRUE(WritePng(m_strData + L"\\pic\\demo2.jpg", 0, 0, 200));
    // This file lies one level above the picture folder, where a name such as ..\demo3 would lead
    // if it were followed.
    ASSERT_TRUE(WritePng(m_strData + L"\\demo3.jpg", 200, 0, 0));
    const struct
    {
        const wchar_t* pszName;
        int nType;
        const wchar_t* pszFile;
    } kRows[] = {
        {L"demo2", 1, L"\\pic\\demo2.jpg"},
        {L"nobody", 1, L"\\pic\\audio_default.png"},
        {L"nobody", 2, L"\\pic\\audio_phonedefault.png"},
        {L"", 0, L"\\pic\\audio_default.png"},
        {L"..\\demo3", 1, L"\\pic\\audio_default.png"},
        {L"C:\\demo3", 2, L"\\pic\\audio_phonedefault.png"},
    };
    for (const auto& r : kRows)
        EXPECT_EQ(m_strData + r.pszFile, std::wstring(CViewAvatarUI::LocalFileFor(strData, r.pszName, r.nType)))
            << std::wstring(r.pszName) << " " << r.nType;

    CAudioMemberItem item;
    item.SetManager(&m_pm, nullptr, false);
    CViewAvatarUI* pAvatar = item.GetAvatar();
    EXPECT_TRUE(pAvatar->IsLocalFileMode());
    EXPECT_EQ(0xFFFFFFu, item.GetNameLabel()->GetTextColor() & 0xFFFFFF);
    pAvatar->SetPos({10, 10, 74, 74});
    EXPECT_EQ(0x00C800u, CentreAfterPaint(pAvatar)) << "the default of an account member";
    item.SetAvatarType(2);
    EXPECT_EQ(0xC800C8u, CentreAfterPaint(pAvatar)) << "the default of a telephone member";
    // The member's own file wins over the default of its kind. The type stays 2, so the broken
    // picture further down falls back to the telephone default.
    pAvatar->SetPicName(L"demo2");
    EXPECT_EQ(0x0000C8u, CentreAfterPaint(pAvatar));
    EXPECT_TRUE(g_refreshed.empty());

    // The file exists, so choosing by name succeeds and only reading it fails, which is a
    // different path from a missing file.
    HANDLE h = CreateFileW((m_strData + L"\\pic\\broken.jpg").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                           nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD dw = 0;
    WriteFile(h, "not a picture", 13, &dw, nullptr);
    CloseHandle(h);
    pAvatar->SetPicName(L"broken");
    EXPECT_EQ(0xC800C8u, CentreAfterPaint(pAvatar));
    // Painted a second time on purpose: the failure must not be remembered, so each paint makes
    // its own request.
    EXPECT_EQ(0xC800C8u, CentreAfterPaint(pAvatar));
    ASSERT_EQ(2u, g_refreshed.size()) << "one portrait request a paint";
    EXPECT_EQ(L"broken", std::wstring(g_refreshed[0]));
}
