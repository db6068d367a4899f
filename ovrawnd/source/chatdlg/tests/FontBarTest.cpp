/*
 * Drives the font bar of a chat window in both directions: what its controls report to a receiver,
 * and how a font applied to the window shows in them. The fixture installs a fixed language
 * source, colour chooser and face lists before a window opens, so the results do not hang on the
 * machine's fonts. Reports land in m_recorder as strings, which a test takes and compares in
 * order. The language and the chooser's answer are globals, so a changed value carries over into
 * the next test.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ComboUI.h"
#include "OptionUI.h"
#include "chat/FontNames.h"
#include "chat/FontSetDlg.h"
#include "chatdlg/tests/ChatWindowKit.h"
#include "confdlg/tests/WindowShot.h"

namespace {

// Turns each callback into one line of text, so a single vector comparison checks kind, value,
// order and number of reports; a size of 14 becomes "size 14".
class CFontRecorder : public IFontSetEvent
{
public:
    void OnBoldChanged(bool b) override { events.push_back(std::wstring(L"bold ") + (b ? L"1" : L"0")); }
    void OnItalicChanged(bool b) override { events.push_back(std::wstring(L"italic ") + (b ? L"1" : L"0")); }
    void OnUnderlineChanged(bool b) override { events.push_back(std::wstring(L"underline ") + (b ? L"1" : L"0")); }
    void OnTextColorChanged(COLORREF cr) override { events.push_back(L"colour " + std::to_wstring(cr)); }
    void OnFontSizeChanged(int n) override { events.push_back(L"size " + std::to_wstring(n)); }
    void OnFaceNameChanged(const CUIString& s) override { events.push_back(L"face " + std::wstring(s)); }
    std::vector<std::wstring> Take()
    {
        std::vector<std::wstring> v;
        // The swap empties the recorder, so the next Take holds just what came after this one.
        v.swap(events);
        return v;
    }
    std::vector<std::wstring> events;
};

LANGID g_wLanguage = 1033;
LANGID TestLanguage() { return g_wLanguage; }

COLORREF g_crOffered = 0;
bool g_bChoose = true;
// Answers at once and keeps the colour it was opened with. crChosen is filled even when g_bChoose
// makes it return false, so the cancel case shows that the bar goes by the result and not by the
// colour.
bool FakeColourDialog(HWND, COLORREF crInitial, COLORREF* pCustom, COLORREF& crChosen)
{
    g_crOffered = crInitial;
    EXPECT_NE(nullptr, pCustom);
    crChosen = RGB(12, 34, 56);
    return g_bChoose;
}

// 黑体 stands in two lists and must be listed once; names with a leading @ are the vertical faces,
// which must sink to the end.
TChatFontNames TestFaces()
{
    TChatFontNames names;
    names.vecChinese = {L"宋体", L"@宋体", L"黑体"};
    names.vecJapanese = {L"MS Gothic", L"黑体"};
    names.vecGeneral = {L"Tahoma", L"@Tahoma", L"Arial"};
    return names;
}

class FontBar : public CChatWindowFixture
{
protected:
    void SetUp() override
    {
        CChatWindowFixture::SetUp();
        CFontSetDlg::SetUiLanguageSource(TestLanguage);
        CFontSetDlg::SetColourChooser(FakeColourDialog);
        SetChatFontNames(TestFaces());
    }
    void TearDown() override
    {
        CChatWindowFixture::TearDown();
        CFontSetDlg::SetUiLanguageSource(nullptr);
        CFontSetDlg::SetColourChooser(nullptr);
        EnumInstalledFonts();
    }
    template <class T>
    T* Bar(CChatDlg* pDlg, const wchar_t* pszName)
    {
        // Null when no control has that name or when it is of another type than T.
        return dynamic_cast<T*>(
            pDlg->GetPaintManager()->FindSubControlByName(pDlg->GetRootContainer(), pszName));
    }
    std::vector<std::wstring> Items(LumoraCore::CComboUI* pCombo)
    {
        std::vector<std::wstring> v;
        for (int i = 0; i < pCombo->GetCount(); ++i)
            v.push_back(pCombo->GetItemAt(i)->GetText().GetData());
        return v;
    }
    CChatDlg* OpenWithBar(const wchar_t* pszJid)
    {
        CChatDlg* pDlg = Open(pszJid);
        if (!pDlg)
            return nullptr;
        // The window is given a pointer to a member of the fixture, so the tests that open through
        // here set it back to null at their end.
        pDlg->SetFontSetEvent(&m_recorder);
        pDlg->FontBar().SetVisible(true);
        PumpWindows(50);
        return pDlg;
    }
    CFontRecorder m_recorder;
};

TEST_F(FontBar, TheFaceBoxListsTheUserInterfacesScriptFirstAndVerticalFacesLast)
{
    struct TLanguageCase
    {
        LANGID wLanguage;
        std::vector<std::wstring> faces;
    };
    // 2052 is Simplified Chinese, 1041 Japanese, 1033 US English. For 1041 the Japanese list comes
    // first, the Chinese one then adds only 宋体 because 黑体 is already there, the general faces
    // follow, and the @ names close the list. 1033 leaves out both Asian lists. It must stay the
    // last case: the next test expects Arial at index 1.
    const TLanguageCase cases[] = {
        {2052, {L"宋体", L"黑体", L"MS Gothic", L"Tahoma", L"Arial", L"@宋体", L"@Tahoma"}},
        {1041, {L"MS Gothic", L"黑体", L"宋体", L"Tahoma", L"Arial", L"@宋体", L"@Tahoma"}},
        {1033, {L"Tahoma", L"Arial", L"@Tahoma"}},
    };
    int n = 0;
    for (const TLanguageCase& c : cases)
    {
        g_wLanguage = c.wLanguage;
        // Setting the names again makes the bar's knowledge start afresh; without it the check
        // below would still find Tahoma from the round before.
        SetChatFontNames(TestFaces());
        EXPECT_FALSE(IsFontInstalled(L"Tahoma")) << "nothing is known before a face box was filled";
        CChatDlg* pDlg = Open((L"fonts" + std::to_wstring(n++) + L"@demo.velmora").c_str());
        ASSERT_NE(nullptr, pDlg);
        EXPECT_EQ(c.faces, Items(Bar<LumoraCore::CComboUI>(pDlg, L"ComboFont"))) << c.wLanguage;
        EXPECT_TRUE(IsFontInstalled(L"Tahoma"));
        EXPECT_FALSE(IsFontInstalled(L"tahoma")) << "letter case counts";
        EXPECT_EQ(c.wLanguage != 1033, IsFontInstalled(L"宋体")) << c.wLanguage;
        auto* pSize = Bar<LumoraCore::CComboUI>(pDlg, L"ComboFontSize");
        ASSERT_NE(nullptr, pSize);
        std::vector<std::wstring> sizes;
        for (int i = 9; i <= 22; ++i)
            sizes.push_back(std::to_wstring(i));
        EXPECT_EQ(sizes, Items(pSize));
        EXPECT_EQ(std::to_wstring(pDlg->GetChatFont().lf.lfHeight), std::wstring(pSize->GetText().GetData()))
            << "the window's font shows in the bar";
        C().CloseAllChat();
        PumpWindows(30);
    }
}

TEST_F(FontBar, ItsButtonsAndBoxesTellTheReceiverOnlyWhileItShows)
{
    CChatDlg* pDlg = OpenWithBar(L"fontbar@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    struct TStyleCase
    {
        const wchar_t* pszButton;
        const wchar_t* pszEvent;
        const wchar_t* pszOnTip;
        const wchar_t* pszOffTip;
    };
    const TStyleCase styles[] = {
        {L"BtnBold", L"bold", L"Cancel bold", L"Bold"},
        {L"BtnItalic", L"italic", L"Cancel italic", L"Italic"},
        {L"BtnUnderLine", L"underline", L"Cancel underlining", L"Add underlining"},
    };
    for (const TStyleCase& c : styles)
    {
        auto* pBtn = Bar<LumoraCore::COptionUI>(pDlg, c.pszButton);
        ASSERT_NE(nullptr, pBtn) << c.pszButton;
        pBtn->Activate();
        EXPECT_EQ(std::wstring(c.pszOnTip), std::wstring(pBtn->GetToolTip().GetData()));
        // The second activation switches the style off again. The tip names what the next click
        // would do, so it reads "Cancel bold" while bold is on.
        pBtn->Activate();
        EXPECT_EQ(std::wstring(c.pszOffTip), std::wstring(pBtn->GetToolTip().GetData()));
        EXPECT_EQ((std::vector<std::wstring>{std::wstring(c.pszEvent) + L" 1", std::wstring(c.pszEvent) + L" 0"}),
                  m_recorder.Take());
    }
    KeepWindowShot(pDlg->GetParentHwnd(), L"chatpane-fontbar");

    auto* pColour = Bar<LumoraCore::CControlUI>(pDlg, L"BtnColor");
    ASSERT_NE(nullptr, pColour);
    g_bChoose = false;
    pColour->Activate();
    EXPECT_TRUE(m_recorder.Take().empty()) << "a cancelled colour dialog sends nothing";
    g_bChoose = true;
    pColour->Activate();
    EXPECT_EQ((std::vector<std::wstring>{L"colour " + std::to_wstring(RGB(12, 34, 56))}), m_recorder.Take());
    pColour->Activate();
    EXPECT_EQ(RGB(12, 34, 56), g_crOffered) << "the dialog starts from the colour last chosen";
    m_recorder.Take();

    auto* pSize = Bar<LumoraCore::CComboUI>(pDlg, L"ComboFontSize");
    // Moves to "9" first, so that 14 is a change whatever size the window opened with; the Take
    // drops the report of this step. The face box below is prepared the same way.
    pSize->SelectItem(0);
    m_recorder.Take();
    pSize->SelectItem(5);   // "14"
    pSize->SelectItem(5);
    EXPECT_EQ((std::vector<std::wstring>{L"size 14"}), m_recorder.Take()) << "the size already chosen sends nothing";
    auto* pFace = Bar<LumoraCore::CComboUI>(pDlg, L"ComboFont");
    pFace->SelectItem(0);
    m_recorder.Take();
    pFace->SelectItem(1);
    EXPECT_EQ((std::vector<std::wstring>{L"face Arial"}), m_recorder.Take());

    pDlg->FontBar().SetVisible(false);
    Bar<LumoraCore::COptionUI>(pDlg, L"BtnBold")->Activate();
    // Index 7 is "16" and the box stands at 14, so the silence comes from the hidden bar and not
    // from an unchanged size.
    pSize->SelectItem(7);
    EXPECT_TRUE(m_recorder.Take().empty()) << "a hidden bar tells nothing";
    pDlg->SetFontSetEvent(nullptr);
}

TEST_F(FontBar, TheAppliedFontShowsInTheBarWithoutBeingSentBack)
{
    CChatDlg* pDlg = OpenWithBar(L"fontshow@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    auto* pSize = Bar<LumoraCore::CComboUI>(pDlg, L"ComboFontSize");
    auto* pFace = Bar<LumoraCore::CComboUI>(pDlg, L"ComboFont");
    TChatFont tFont = {};
    tFont.lf.lfHeight = 14;
    tFont.lf.lfWeight = FW_BOLD;
    tFont.lf.lfUnderline = 1;
    wcscpy_s(tFont.lf.lfFaceName, L"Arial");
    tFont.crText = RGB(200, 0, 0);
    pDlg->ApplyChatFont(tFont);
    EXPECT_TRUE(Bar<LumoraCore::COptionUI>(pDlg, L"BtnBold")->IsSelected());
    EXPECT_FALSE(Bar<LumoraCore::COptionUI>(pDlg, L"BtnItalic")->IsSelected());
    EXPECT_TRUE(Bar<LumoraCore::COptionUI>(pDlg, L"BtnUnderLine")->IsSelected());
    EXPECT_EQ(std::wstring(L"Cancel bold"),
              std::wstring(Bar<LumoraCore::COptionUI>(pDlg, L"BtnBold")->GetToolTip().GetData()));
    EXPECT_EQ(std::wstring(L"14"), std::wstring(pSize->GetText().GetData()));
    EXPECT_EQ(std::wstring(L"Arial"), std::wstring(pFace->GetText().GetData()));
    EXPECT_EQ(RGB(200, 0, 0), pDlg->FontBar().GetTextColor());
    // The bar is visible here, so an empty recorder means that applying a font does not report at
    // all.
    EXPECT_TRUE(m_recorder.Take().empty());

    // A face that is not installed selects the first; a size the box lacks keeps the one shown.
    tFont.lf.lfHeight = 8;
    tFont.lf.lfWeight = FW_NORMAL;
    wcscpy_s(tFont.lf.lfFaceName, L"Not Installed");
    pDlg->ApplyChatFont(tFont);
    EXPECT_EQ(0, pFace->GetCurSel());
    // 8 lies below the box's range of 9 to 22, so the 14 of the first apply stays.
    EXPECT_EQ(std::wstring(L"14"), std::wstring(pSize->GetText().GetData()));
    EXPECT_FALSE(Bar<LumoraCore::COptionUI>(pDlg, L"BtnBold")->IsSelected());
    EXPECT_TRUE(m_recorder.Take().empty());
    pDlg->SetFontSetEvent(nullptr);
}

}  // namespace
