// Text in the faces the product's layouts name draws with real glyphs on this
// machine, under every code page: a Chinese, a Japanese and a Latin label and
// an unfocused edit box, painted in a real window and read back from the
// screen, never look like the same count of characters no font has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "EditUI.h"
#include "TestWindow.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {

const wchar_t kGlyphLayout[] =
    L"<Window size=\"360,170\"><Font name=\"\x5FAE\x8F6F\x96C5\x9ED1\" size=\"12\" default=\"true\" />"
    L"<Font name=\"\x5B8B\x4F53\" size=\"12\" />"
    L"<VerticalLayout bkcolor=\"#FFFFFFFF\">"
    L"<Label name=\"text\" height=\"30\" textcolor=\"#FF000000\" />"
    L"<Edit name=\"edit\" height=\"30\" textcolor=\"#FF000000\" />"
    L"<Edit name=\"pwd\" height=\"30\" password=\"true\" textcolor=\"#FF000000\" />"
    L"<Label name=\"simsun\" height=\"30\" font=\"1\" textcolor=\"#FF000000\" />"
    L"</VerticalLayout></Window>";

// U+0378 is unassigned: every font draws it with its missing-glyph picture.
const wchar_t kGlyphMissing = 0x0378;

// The control's area as the screen shows it, one 0xRRGGBB value a pixel.
std::vector<unsigned> GrabArea(HWND hWnd, const RECT& rc)
{
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    Canvas c(cx, cy);
    HDC hdc = ::GetDC(hWnd);
    ::BitBlt(c.DC(), 0, 0, cx, cy, hdc, rc.left, rc.top, SRCCOPY);
    ::ReleaseDC(hWnd, hdc);
    std::vector<unsigned> px;
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            px.push_back(c.Pixel(x, y) & 0xFFFFFF);
    return px;
}

size_t InkOf(const std::vector<unsigned>& px)
{
    size_t n = 0;
    for (unsigned p : px)
        n += p != 0xFFFFFF;
    return n;
}

class GlyphWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(wnd.CreateShown(360, 170), nullptr);
        wnd.Layout();
    }
    void TearDown() override
    {
        if (::IsWindow(wnd.GetHWND())) ::DestroyWindow(wnd.GetHWND());
    }
    // The control painted with the text, then with as many missing characters.
    void Paint(CControlUI* p, const std::wstring& text, std::vector<unsigned>& shown, std::vector<unsigned>& missing)
    {
        p->SetText(text.c_str());
        wnd.Layout();
        shown = GrabArea(wnd.GetHWND(), p->GetPos());
        // A password box's mask is compared with missing characters shown in clear.
        CEditUI* pEdit = static_cast<CEditUI*>(p->GetInterface(L"Edit"));
        const bool bMasked = pEdit && pEdit->IsPasswordMode();
        if (bMasked) pEdit->SetPasswordMode(false);
        p->SetText(std::wstring(text.size(), kGlyphMissing).c_str());
        wnd.Layout();
        missing = GrabArea(wnd.GetHWND(), p->GetPos());
        if (bMasked) pEdit->SetPasswordMode(true);
    }
    void ExpectReadable(const wchar_t* pszName, const std::wstring& text)
    {
        SCOPED_TRACE(testing::Message() << "control " << testing::PrintToString(std::wstring(pszName)) << ", text "
                                        << testing::PrintToString(text));
        CControlUI* p = wnd.Find(pszName);
        ASSERT_NE(nullptr, p);
        std::vector<unsigned> shown, missing;
        Paint(p, text, shown, missing);
        EXPECT_GT(InkOf(shown), 0u) << "nothing drawn";
        EXPECT_GT(InkOf(missing), 0u) << "the missing-glyph picture draws nothing here";
        EXPECT_NE(shown, missing) << "the text draws as missing-glyph boxes";
    }
    CTestWindow wnd{kGlyphLayout};
};

const wchar_t kGlyphChinese[] = L"\x767B\x5F55\x670D\x52A1\x5668\x5931\x8D25\xFF0C\x8BF7\x68C0\x67E5";  // 登录服务器失败，请检查
const wchar_t kGlyphJapanese[] = L"\x30ED\x30B0\x30A4\x30F3\x3057\x307E\x3059";                           // ログインします
const wchar_t kGlyphLatin[] = L"demo1 Velmora";

}  // namespace

TEST_F(GlyphWindow, LabelsInTheProductsFacesDrawRealGlyphs)
{
    for (const wchar_t* pszText : {kGlyphChinese, kGlyphJapanese, kGlyphLatin}) {
        ExpectReadable(L"text", pszText);
        ExpectReadable(L"simsun", pszText);
    }
}

// Unfocused, the edit box draws its text itself, in its own font.
TEST_F(GlyphWindow, UnfocusedEditBoxesDrawTheirTextAndTheMask)
{
    ExpectReadable(L"edit", kGlyphLatin);
    ExpectReadable(L"edit", kGlyphChinese);
    CEditUI* pPwd = static_cast<CEditUI*>(wnd.Find(L"pwd"));
    ASSERT_NE(nullptr, pPwd);
    ASSERT_TRUE(pPwd->IsPasswordMode());
    ExpectReadable(L"pwd", L"Demo-123");
}

// The font a layout's face gives has a glyph for every character of the texts.
TEST_F(GlyphWindow, TheSelectedFontHoldsEveryCharacter)
{
    HDC hdc = ::GetDC(wnd.GetHWND());
    for (int iFont : {0, 1}) {
        HGDIOBJ hOld = ::SelectObject(hdc, wnd.PM().GetFontInfo(iFont)->hFont);
        for (const wchar_t* pszText : {kGlyphChinese, kGlyphJapanese, kGlyphLatin}) {
            const int n = static_cast<int>(wcslen(pszText));
            std::vector<WORD> glyphs(n);
            ASSERT_EQ(static_cast<DWORD>(n), ::GetGlyphIndicesW(hdc, pszText, n, glyphs.data(),
                                                                GGI_MARK_NONEXISTING_GLYPHS));
            for (int i = 0; i < n; ++i)
                EXPECT_NE(0xFFFF, glyphs[i]) << "font " << iFont << " lacks U+" << std::hex
                                             << static_cast<unsigned>(pszText[i]);
        }
        ::SelectObject(hdc, hOld);
    }
    ::ReleaseDC(wnd.GetHWND(), hdc);
}
