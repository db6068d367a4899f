/*
 * Tests two small windows that belong to an owner: a toolbar that passes button codes to a sink,
 * and a dialog that shares a picture with a short comment. Both fixtures start the chat UI and
 * create a plain owner window, since ownership and the owner's enabled state are part of what is
 * checked. Clicks are notifications built by hand and given to the window or its paint manager,
 * with controls looked up by name. Tips from the dialog are caught in a global list. Windows are
 * destroyed before GDI+ is shut down.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>

#include <string>
#include <vector>

#include "ControlUI.h"
#include "PaintManagerUI.h"
#include "RichEditUI.h"
#include "chat/FaceToolbarDlg.h"
#include "chat/SendPic2BlogDlg.h"
#include "chat/tests/ChatUiKit.h"
#include "confdlg/tests/WindowShot.h"
#include "popup/LangText.h"

namespace {

// Keeps the codes in order of arrival, so a test can compare the whole sequence and would notice a
// code sent twice.
class CRecordingSink : public IFaceToolBarEvent
{
public:
    void OnFaceToolBarEvent(int nCommand) override { m_codes.push_back(nCommand); }
    std::vector<int> m_codes;
};

HWND MakeOwner()
{
    // Only a top-level window can own another, hence WS_POPUP. The system's STATIC class saves
    // registering one for the tests.
    return CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Builds the click a button would send. If FindControl found nothing, pSender is null, and a test
// can check that on the message itself.
LumoraCore::TNotifyUI ClickOn(LumoraCore::CControlUI* pControl)
{
    LumoraCore::TNotifyUI msg;
    msg.sType = L"click";
    msg.pSender = pControl;
    msg.pOrigSender = pControl;
    msg.dwTimestamp = 0;
    msg.ptMouse = POINT{};
    msg.wParam = 0;
    msg.lParam = 0;
    return msg;
}

class FaceToolbar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartChatUi(m_gdiplus);
        m_hOwner = MakeOwner();
        ASSERT_NE(nullptr, m_hOwner);
    }
    void TearDown() override
    {
        // The toolbar is owned by this window, so Windows destroys it along with it. A test that
        // has already done so leaves a null handle, on which the call merely fails.
        DestroyWindow(m_hOwner);
        PumpChatUi(30);
        Gdiplus::GdiplusShutdown(m_gdiplus);
    }
    ULONG_PTR m_gdiplus = 0;
    HWND m_hOwner = nullptr;
};

}  // namespace

TEST_F(FaceToolbar, MadeHiddenOverItsOwnerWithTwoButtonsAndNeverActivated)
{
    CFaceToolbarDlg* pBar = CFaceToolbarDlg::CreateFor(m_hOwner);
    ASSERT_NE(nullptr, pBar);
    const HWND hBar = pBar->GetHWND();
    EXPECT_FALSE(IsWindowVisible(hBar));
    EXPECT_EQ(m_hOwner, GetWindow(hBar, GW_OWNER));
    const LONG_PTR exStyle = GetWindowLongPtrW(hBar, GWL_EXSTYLE);
    // Masking first means both bits must be set while other extended styles are ignored.
    EXPECT_EQ(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW));
    LumoraCore::CPaintManagerUI* pm = pBar->GetPaintManagerPtr();
    ASSERT_NE(nullptr, pm->FindControl(L"ViewPic"));
    EXPECT_FALSE(pm->FindControl(L"ViewPic")->IsVisible());
    EXPECT_TRUE(pm->FindControl(L"SaveAs")->IsVisible());
    EXPECT_TRUE(pm->FindControl(L"AddFace")->IsVisible());
    EXPECT_EQ(nullptr, pBar->GetEventSink());
    // As a pane shows it over a picture: two buttons in 64 pixels.
    SetWindowPos(hBar, HWND_TOP, 100, 100, 64, 32, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    PumpChatUi(100);
    EXPECT_NE(hBar, GetForegroundWindow());
    KeepWindowShot(hBar, L"face-toolbar");
    // It goes with its owner.
    DestroyWindow(m_hOwner);
    // Cleared because Windows may reuse a handle value, and TearDown would otherwise destroy
    // whatever window had it by then.
    m_hOwner = nullptr;
    EXPECT_FALSE(IsWindow(hBar));
}

TEST_F(FaceToolbar, EachButtonHandsItsCodeToTheSinkOfTheMomentAndNothingWithoutOne)
{
    CFaceToolbarDlg* pBar = CFaceToolbarDlg::CreateFor(m_hOwner);
    ASSERT_NE(nullptr, pBar);
    LumoraCore::CPaintManagerUI* pm = pBar->GetPaintManagerPtr();
    const struct
    {
        const wchar_t* pszButton;
        // The codes are not consecutive: no button here sends 2.
        int nCode;
    } cases[] = {{L"AddFace", 0}, {L"SaveAs", 1}, {L"ViewPic", 3}};

    for (const auto& c : cases)
    {
        LumoraCore::TNotifyUI msg = ClickOn(pm->FindControl(c.pszButton));
        ASSERT_NE(nullptr, msg.pSender) << c.pszButton;
        // Without a sink the click still counts as handled, so Notify answers true and the code
        // goes nowhere.
        EXPECT_TRUE(pBar->Notify(msg)) << "handled without a sink too: " << c.pszButton;
    }

    CRecordingSink first, second;
    pBar->SetEventSink(&first);
    for (const auto& c : cases)
    {
        LumoraCore::TNotifyUI msg = ClickOn(pm->FindControl(c.pszButton));
        pBar->Notify(msg);
    }
    EXPECT_EQ((std::vector<int>{0, 1, 3}), first.m_codes);

    // The owner that shows it next takes the clicks from then on.
    pBar->SetEventSink(&second);
    LumoraCore::TNotifyUI msg = ClickOn(pm->FindControl(L"SaveAs"));
    pBar->Notify(msg);
    // The first sink stays at its three codes, so setting a new sink replaces the old one and does
    // not add to it.
    EXPECT_EQ(3u, first.m_codes.size());
    EXPECT_EQ(std::vector<int>{1}, second.m_codes);
}

namespace {

// RecordTip is a plain function with no object to write to, so its texts go to a global that SetUp
// empties. A null text is recorded as an empty one.
std::vector<std::wstring> g_tips;
void RecordTip(const wchar_t* pszText, HWND) { g_tips.push_back(pszText ? pszText : L""); }

// RGB puts red in the lowest byte, so this value is 0x00919EA6, the order GetTextColor is compared
// in.
const DWORD kPlaceholderRef = RGB(0xA6, 0x9E, 0x91);
const DWORD kBlackRef = RGB(0, 0, 0);

// A picture of one colour, saved as PNG or, with bPng false, as BMP.
bool WriteSolidPicture(const std::wstring& strPath, int w, int h, Gdiplus::Color c, const wchar_t* pszMime)
{
    // GDI+ finds encoders only through its table: first the size in bytes, then the data. The
    // buffer is sized in bytes, not entries, because the strings the entries point to lie in it
    // too, so it must live until the search is over. The MIME type chooses the format; one without
    // an encoder gives false.
    UINT nEncoders = 0, cbEncoders = 0;
    Gdiplus::GetImageEncodersSize(&nEncoders, &cbEncoders);
    std::vector<BYTE> buf(cbEncoders);
    auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buf.data());
    Gdiplus::GetImageEncoders(nEncoders, cbEncoders, pCodecs);
    for (UINT i = 0; i < nEncoders; ++i)
        if (wcscmp(pCodecs[i].MimeType, pszMime) == 0)
        {
            // The inner block ends the Graphics before Save, so drawing is finished when the
            // bitmap is written.
            Gdiplus::Bitmap bmp(w, h, PixelFormat24bppRGB);
            {
                Gdiplus::Graphics g(&bmp);
                Gdiplus::SolidBrush brush(c);
                g.FillRectangle(&brush, 0, 0, w, h);
            }
            return bmp.Save(strPath.c_str(), &pCodecs[i].Clsid, nullptr) == Gdiplus::Ok;
        }
    return false;
}

// The same name gives the same path on every call, so a test can find its file again to delete it.
// GetTempPathW already ends the folder with a backslash.
std::wstring TempFile(const wchar_t* pszName)
{
    wchar_t sz[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, sz);
    return std::wstring(sz) + L"vlsmallpic_" + pszName;
}

class SharePictureDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartChatUi(m_gdiplus);
        // Texts of an earlier test are dropped and the tip box is replaced before any dialog
        // opens, so tips are recorded from the start.
        g_tips.clear();
        CSendPic2BlogDlg::SetTipBox(RecordTip);
        m_hOwner = MakeOwner();
        ASSERT_NE(nullptr, m_hOwner);
        m_strRed = TempFile(L"red400x200.png");
        ASSERT_TRUE(WriteSolidPicture(m_strRed, 400, 200, Gdiplus::Color(255, 255, 0, 0), L"image/png"));
    }
    void TearDown() override
    {
        // A test may have closed the dialog itself, so the handle is checked. The dialog goes
        // before its owner, which would otherwise take it along.
        if (m_hDlg && IsWindow(m_hDlg))
            DestroyWindow(m_hDlg);
        DestroyWindow(m_hOwner);
        PumpChatUi(30);
        CSendPic2BlogDlg::SetTipBox(nullptr);
        DeleteFileW(m_strRed.c_str());
        Gdiplus::GdiplusShutdown(m_gdiplus);
    }
    // As the main window opens it after a capture.
    CSendPic2BlogDlg* Open(const std::wstring& strPicture)
    {
        // Until Create succeeds the object belongs to this function and is deleted on failure.
        // Afterwards no test deletes it; they close the window instead.
        auto* p = new CSendPic2BlogDlg();
        if (!p->Create(m_hOwner, L"SendPic2BlogDlg", 0x80CC0000, WS_EX_WINDOWEDGE))
        {
            delete p;
            return nullptr;
        }
        m_hDlg = p->GetHWND();
        // Set before the window is shown, so the first paint already has the preview.
        p->SetPicture(strPicture.c_str());
        p->CenterWindow();
        p->ShowWindow(SW_SHOW);
        PumpChatUi(50);
        return p;
    }
    LumoraCore::CRichEditUI* Brief(CSendPic2BlogDlg* p)
    {
        return dynamic_cast<LumoraCore::CRichEditUI*>(p->GetPaintManagerPtr()->FindControl(L"EditBrief"));
    }
    std::wstring Remain(CSendPic2BlogDlg* p)
    {
        return static_cast<const wchar_t*>(p->GetPaintManagerPtr()->FindControl(L"TxRemainWord")->GetText());
    }
    bool ShareEnabled(CSendPic2BlogDlg* p)
    {
        return p->GetPaintManagerPtr()->FindControl(L"BtnShare")->IsEnabled();
    }
    // What typing into the box does: the text replaced, then its change told.
    void Type(CSendPic2BlogDlg* p, const std::wstring& s)
    {
        LumoraCore::CRichEditUI* pEdit = Brief(p);
        // 0 to -1 selects everything, so the new text replaces what was there, placeholder
        // included, and does not join it.
        pEdit->SetSel(0, -1);
        pEdit->ReplaceSel(s.c_str(), false);
        p->GetPaintManagerPtr()->SendNotify(pEdit, L"textchanged");
    }
    static std::wstring WordsLeft(int n)
    {
        wchar_t sz[128] = {};
        // At most 127 characters go into a zeroed buffer of 128, so the text stays terminated even
        // when it is cut.
        _snwprintf(sz, 127, LangText(L"STRING_REMAIN_WORDS_NUM"), static_cast<unsigned>(n));
        return sz;
    }

    ULONG_PTR m_gdiplus = 0;
    HWND m_hOwner = nullptr;
    HWND m_hDlg = nullptr;
    std::wstring m_strRed;
};

}  // namespace

TEST(SharePicturePreview, ALargePictureShrinksUntilItsLargerSideFits)
{
    // The limit is 116 on the larger side and fractions are cut off. For 400 x 200 the factor is
    // 116 / 400 = 0.29, which gives 116 x 58. For 100 x 300 it is about 0.387, so 38.67 becomes
    // 38. A picture of 116 or less keeps its size and is not enlarged.
    const struct
    {
        int w, h, pw, ph;
    } cases[] = {
        {400, 200, 116, 58},
        {100, 300, 38, 116},
        {117, 117, 115, 115},   // the factor's float rounding falls just short
        {80, 60, 80, 60},
        {116, 116, 116, 116},
    };
    for (const auto& c : cases)
    {
        const SIZE s = CSendPic2BlogDlg::CalcPreviewSize(c.w, c.h);
        EXPECT_EQ(c.pw, s.cx) << c.w << "x" << c.h;
        EXPECT_EQ(c.ph, s.cy) << c.w << "x" << c.h;
    }
}

TEST_F(SharePictureDialog, TheOwnerWaitsWhileItIsOpenAndThePreviewIsDrawnOnTheLeft)
{
    CSendPic2BlogDlg* p = Open(m_strRed);
    ASSERT_NE(nullptr, p);
    EXPECT_FALSE(IsWindowEnabled(m_hOwner)) << "the owner is disabled while the dialog is open";
    EXPECT_EQ(m_strRed, std::wstring(p->GetPicture()));
    EXPECT_EQ(116, p->GetPreviewSize().cx);
    EXPECT_EQ(58, p->GetPreviewSize().cy);

    // Drawn into a white client-sized bitmap: the red 116 x 58 at (30, (250 - 58) / 2 - 5).
    RECT rc = {};
    GetClientRect(m_hDlg, &rc);
    // The expected position below is worked out from this height, so another one has to stop the
    // test here.
    ASSERT_EQ(250, rc.bottom);
    HDC hScreen = GetDC(nullptr);
    HDC hdc = CreateCompatibleDC(hScreen);
    // Made to match the screen, not the new memory DC: that one starts with a monochrome bitmap,
    // and a bitmap matching it would hold no red.
    HBITMAP hbm = CreateCompatibleBitmap(hScreen, rc.right, rc.bottom);
    ReleaseDC(nullptr, hScreen);
    HGDIOBJ old = SelectObject(hdc, hbm);
    FillRect(hdc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The preview would cover x 30 to 145 and y 91 to 148. The point (60, 110) lies inside, so it
    // would turn red if the wrong name drew it.
    p->DoDrawEvent(L"other", hdc);
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(hdc, 60, 110)) << "only the dialog's own container draws it";
    p->DoDrawEvent(L"sendpic2blog", hdc);
    // 96 - 5 = 91. The four pixels below are the first and last inside, (30, 91) and (145, 148),
    // and their neighbours just outside, (29, 91) and (146, 149), so a shift or size error of one
    // pixel shows.
    const int top = (250 - 58) / 2 - 5;
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(hdc, 30, top));
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(hdc, 30 + 115, top + 57));
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(hdc, 29, top));
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(hdc, 30 + 116, top + 58));
    // A bitmap must not be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(hdc, old);
    DeleteObject(hbm);
    DeleteDC(hdc);
    KeepWindowShot(m_hDlg, L"share-picture-dialog");

    // The close button brings the owner back before the dialog goes.
    LumoraCore::TNotifyUI msg = ClickOn(p->GetPaintManagerPtr()->FindControl(L"BtnClose"));
    p->GetPaintManagerPtr()->SendNotify(msg);
    // The window need not be gone when the click returns, so the test waits for it before it looks
    // at the owner.
    EXPECT_TRUE(WaitForChatUi([&] { return !IsWindow(m_hDlg); }, 3000));
    EXPECT_TRUE(IsWindowEnabled(m_hOwner));
}

TEST_F(SharePictureDialog, APictureThatIsMissingOrDoesNotLoadShowsNoPreview)
{
    // The name ends in .png but the 13 bytes are plain text, so the file exists and only decoding
    // can fail.
    const std::wstring strJunk = TempFile(L"junk.png");
    HANDLE h = CreateFileW(strJunk.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD dw = 0;
    WriteFile(h, "not a picture", 13, &dw, nullptr);
    CloseHandle(h);

    CSendPic2BlogDlg* p = Open(strJunk);
    ASSERT_NE(nullptr, p);
    // A file that exists but does not decode still becomes the picture; it just has a preview of 0
    // x 0. A missing file, by contrast, leaves the former path in place.
    EXPECT_EQ(strJunk, std::wstring(p->GetPicture()));
    EXPECT_EQ(0, p->GetPreviewSize().cx);
    EXPECT_EQ(0, p->GetPreviewSize().cy);
    // A missing file changes nothing.
    p->SetPicture(TempFile(L"missing.png").c_str());
    EXPECT_EQ(strJunk, std::wstring(p->GetPicture()));
    p->SetPicture(m_strRed.c_str());
    EXPECT_EQ(116, p->GetPreviewSize().cx);
    DeleteFileW(strJunk.c_str());
    // The window's own close message also gives the owner back.
    SendMessageW(m_hDlg, WM_CLOSE, 0, 0);
    // SendMessageW returns only after the message is handled, so no wait is needed here.
    EXPECT_FALSE(IsWindow(m_hDlg));
    EXPECT_TRUE(IsWindowEnabled(m_hOwner));
}

TEST_F(SharePictureDialog, TheCounterFollowsTheCommentUpTo140Characters)
{
    CSendPic2BlogDlg* p = Open(m_strRed);
    ASSERT_NE(nullptr, p);
    LumoraCore::CRichEditUI* pEdit = Brief(p);
    ASSERT_NE(nullptr, pEdit);
    // At first: the placeholder in its colour, the full count, Send focused.
    EXPECT_EQ(std::wstring(LangText(L"STRING_SAY_SOMETHING")), std::wstring(pEdit->GetText()));
    EXPECT_EQ(kPlaceholderRef, pEdit->GetTextColor());
    EXPECT_EQ(std::wstring(LangText(L"STRING_REMAIN_140_WORDS")), Remain(p));
    // The focus has to start outside the edit box, since entering the box would clear the
    // placeholder at once.
    EXPECT_EQ(p->GetPaintManagerPtr()->FindControl(L"BtnShare"), p->GetPaintManagerPtr()->GetFocus());

    // Focus in clears the placeholder; out of an empty box brings it back.
    pEdit->SetFocus();
    EXPECT_EQ(L"", std::wstring(pEdit->GetText()));
    EXPECT_EQ(kBlackRef, pEdit->GetTextColor());
    p->GetPaintManagerPtr()->FindControl(L"BtnShare")->SetFocus();
    EXPECT_EQ(std::wstring(LangText(L"STRING_SAY_SOMETHING")), std::wstring(pEdit->GetText()));
    EXPECT_EQ(kPlaceholderRef, pEdit->GetTextColor());
    // Back into the box, so the typing below starts from an empty text and not from the
    // placeholder.
    pEdit->SetFocus();

    // The order matters: the empty case comes last, so it checks that removing text brings the
    // full-count label back. With 141 typed the box keeps 140 and the label shows 0 left.
    const struct
    {
        int nTyped;        // characters typed
        int nKept;         // characters the box holds
        bool bFullCount;   // the label shows the 140-words text
    } cases[] = {{1, 1, false}, {139, 139, false}, {140, 140, false}, {141, 140, false}, {0, 0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nTyped);
        Type(p, std::wstring(static_cast<size_t>(c.nTyped), L'w'));
        EXPECT_EQ(c.nKept, static_cast<int>(pEdit->GetText().GetLength()));
        EXPECT_EQ(c.bFullCount ? std::wstring(LangText(L"STRING_REMAIN_140_WORDS")) : WordsLeft(140 - c.nKept),
                  Remain(p));
        // Sending stays possible in every case, even without a comment.
        EXPECT_TRUE(ShareEnabled(p));
        // An emptied box that still has the focus takes a third colour, neither the placeholder's
        // nor black.
        EXPECT_EQ(c.nKept == 0 ? RGB(0xF5, 0xF5, 0xF5) : kBlackRef, pEdit->GetTextColor());
    }
}

TEST_F(SharePictureDialog, SendSaysNoServiceTakesThePictureAndTheDialogStays)
{
    CSendPic2BlogDlg* p = Open(m_strRed);
    ASSERT_NE(nullptr, p);
    Brief(p)->SetFocus();
    Type(p, L"look at this");
    LumoraCore::TNotifyUI msg = ClickOn(p->GetPaintManagerPtr()->FindControl(L"BtnShare"));
    p->GetPaintManagerPtr()->SendNotify(msg);
    PumpChatUi(100);
    // Exactly one tip, so a single click does not report twice.
    ASSERT_EQ(1u, g_tips.size());
    EXPECT_EQ(std::wstring(LangText(L"STRING_SHARE_PIC_UNAVAILABLE")), g_tips[0]);
    // The check above compares two results of the same lookup and would also pass if both were the
    // bare key, so the key itself is ruled out here.
    EXPECT_NE(L"STRING_SHARE_PIC_UNAVAILABLE", g_tips[0]) << "the text is in the language file";
    EXPECT_TRUE(IsWindow(m_hDlg)) << "nothing was shared, so the dialog stays";
    EXPECT_EQ(L"look at this", std::wstring(Brief(p)->GetText()));
    // The owner stays disabled because the dialog is still open over it.
    EXPECT_FALSE(IsWindowEnabled(m_hOwner));
}
