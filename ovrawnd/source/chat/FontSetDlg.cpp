/*
 * Fills a chat font bar, turns the user's clicks and selections into calls on one IFontSetEvent
 * receiver, and shows a font handed in from outside. Init has to come first: it finds the controls
 * by name and fills both combos, and until then Notify turns messages away. Notify narrows
 * messages to this bar's controls and hands them to the message map, whose handlers read the
 * control and call the receiver if one is set. SetFont works the other way and raises m_bShowing
 * meanwhile. The colour chooser, its custom colours and the language source are shared by all
 * bars.
 */
#include "chat/FontSetDlg.h"

#include <commdlg.h>

#include <string>

#include "ComboUI.h"
#include "ContainerUI.h"
#include "ListLabelElementUI.h"
#include "OptionUI.h"
#include "PaintManagerUI.h"
#include "chat/FontNames.h"
#include "popup/LangText.h"

using LumoraCore::CControlUI;
using LumoraCore::TNotifyUI;

namespace {
// These values index kStyleTips and the button arrays in ShowStyle and OnStyleClicked, so the
// order has to agree in all of them.
enum
{
    kStyleBold,
    kStyleItalic,
    kStyleUnderline,
};
// The second index is 0 for the tip while the style is off and 1 while it is on, when a click
// would cancel it.
const wchar_t* const kStyleTips[][2] = {
    {L"STRING_BOLD", L"STRING_CANCEL_BOLD"},
    {L"STRING_ITALIC", L"STRING_CANCEL_ITALIC"},
    {L"STRING_UNDERLINE", L"STRING_CANCEL_UNDERLINE"},
};
const int kFirstSize = 9;
const int kLastSize = 22;

// Offered again in every colour dialog while the program runs.
COLORREF g_acrCustom[16] = {};

// Returns false and leaves crChosen untouched when the dialog yields no colour. The dialog reads
// the 16 entries of pCustom and writes the user's changes back, so the array has to stay alive
// during the call.
bool ChooseColourByDialog(HWND hOwner, COLORREF crInitial, COLORREF* pCustom, COLORREF& crChosen)
{
    CHOOSECOLORW cc = {};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = hOwner;
    cc.rgbResult = crInitial;
    cc.lpCustColors = pCustom;
    // CC_RGBINIT makes the dialog start from rgbResult; without it crInitial would be ignored.
    cc.Flags = CC_RGBINIT | CC_ANYCOLOR;
    if (!::ChooseColorW(&cc))
        return false;
    crChosen = cc.rgbResult;
    return true;
}

CFontSetDlg::ChooseColourFn g_pfnChooseColour = ChooseColourByDialog;
// A plain function: the system's own is __stdcall on the 32-bit product.
LANGID SystemUiLanguage() { return ::GetUserDefaultUILanguage(); }
LANGID (*g_pfnUiLanguage)() = SystemUiLanguage;

// Searches below the bar, not the whole window, as other panes under the same paint manager could
// hold controls of the same names. Null when there is no bar or it has no manager.
CControlUI* FindIn(CControlUI* pBar, const wchar_t* pszName)
{
    return pBar && pBar->GetManager() ? pBar->GetManager()->FindSubControlByName(pBar, pszName) : nullptr;
}
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CFontSetDlg, LumoraCore::CNotifyUIImpl)
LUMORA_ON_NOTIFY(CFontSetDlg, L"click", L"BtnBold", OnBtnBold)
LUMORA_ON_NOTIFY(CFontSetDlg, L"click", L"BtnItalic", OnBtnItalic)
LUMORA_ON_NOTIFY(CFontSetDlg, L"click", L"BtnUnderLine", OnBtnUnderLine)
LUMORA_ON_NOTIFY(CFontSetDlg, L"click", L"BtnColor", OnBtnColor)
LUMORA_ON_NOTIFY(CFontSetDlg, L"itemselect", L"ComboFont", OnComboFontSelect)
LUMORA_ON_NOTIFY(CFontSetDlg, L"itemselect", L"ComboFontSize", OnComboFontSizeSelect)
LUMORA_END_MESSAGE_MAP()

void CFontSetDlg::SetColourChooser(ChooseColourFn pfn) { g_pfnChooseColour = pfn ? pfn : ChooseColourByDialog; }
// Null brings back the system's language. The source is asked only while the face list is filled,
// so a replacement has to be set before Init.
void CFontSetDlg::SetUiLanguageSource(LANGID (*pfn)()) { g_pfnUiLanguage = pfn ? pfn : SystemUiLanguage; }

CFontSetDlg::CFontSetDlg()
    : m_hOwner(nullptr), m_pBar(nullptr), m_pComboFont(nullptr), m_pComboFontSize(nullptr), m_pBtnBold(nullptr),
      m_pBtnItalic(nullptr), m_pBtnUnderLine(nullptr), m_pFontSetEvent(nullptr), m_crText(RGB(0, 0, 0))
{
}

// A control that is missing or of another class leaves its pointer null, and later code skips it.
// Neither fill empties its combo first, so a second Init with the same bar would list the faces
// and sizes twice.
void CFontSetDlg::Init(LumoraCore::CContainerUI* pBar, HWND hOwner)
{
    m_pBar = pBar;
    m_hOwner = hOwner;
    m_pBtnBold = dynamic_cast<LumoraCore::COptionUI*>(FindIn(pBar, L"BtnBold"));
    m_pBtnItalic = dynamic_cast<LumoraCore::COptionUI*>(FindIn(pBar, L"BtnItalic"));
    m_pBtnUnderLine = dynamic_cast<LumoraCore::COptionUI*>(FindIn(pBar, L"BtnUnderLine"));
    m_pComboFont = dynamic_cast<LumoraCore::CComboUI*>(FindIn(pBar, L"ComboFont"));
    m_pComboFontSize = dynamic_cast<LumoraCore::CComboUI*>(FindIn(pBar, L"ComboFontSize"));
    FillFontList();
    FillSizeList();
}

void CFontSetDlg::SetVisible(bool bVisible)
{
    if (m_pBar)
        m_pBar->SetVisible(bVisible);
}

bool CFontSetDlg::IsVisible() const { return m_pBar && m_pBar->IsVisible(); }

void CFontSetDlg::FillFontList()
{
    if (!m_pComboFont)
        return;
    const std::vector<CUIString>& vecFaces = CombinedFontList(g_pfnUiLanguage());
    // Vertical faces ("@") after all the others.
    for (int nPass = 0; nPass < 2; ++nPass)
        for (const CUIString& strFace : vecFaces)
        {
            // An "@" anywhere in the name counts as vertical. Each pass keeps the order of the
            // source: "@A", "B", "C" are added as "B", "C", "@A".
            const bool bVertical = strFace.Find(L'@') >= 0;
            if (bVertical != (nPass == 1))
                continue;
            LumoraCore::CListLabelElementUI* pItem = new LumoraCore::CListLabelElementUI();
            pItem->SetText(strFace);
            pItem->SetToolTip(strFace);
            m_pComboFont->Add(pItem);
        }
}

void CFontSetDlg::FillSizeList()
{
    if (!m_pComboFontSize)
        return;
    for (int n = kFirstSize; n <= kLastSize; ++n)
    {
        LumoraCore::CListLabelElementUI* pItem = new LumoraCore::CListLabelElementUI();
        pItem->SetText(std::to_wstring(n).c_str());
        m_pComboFontSize->Add(pItem);
    }
    // The list starts at 9, so index 2 preselects size 11.
    m_pComboFontSize->SelectItem(2, false);
}

// False means the message was not taken here. Without the font combo the bar takes no messages,
// not even from its other buttons.
bool CFontSetDlg::Notify(TNotifyUI& msg)
{
    // Panes of one window share a paint manager: only this bar's own controls count, and only while it shows.
    if (!m_pComboFont || !m_pComboFont->IsVisible() || m_bShowing)
        return false;
    CControlUI* pSender = msg.pOrigSender ? msg.pOrigSender : msg.pSender;
    // The colour button has no member of its own, so it is looked up for each message.
    CControlUI* pBtnColor = FindIn(m_pBar, L"BtnColor");
    if (!pSender || (pSender != m_pBtnBold && pSender != m_pBtnItalic && pSender != m_pBtnUnderLine &&
                     pSender != pBtnColor && pSender != m_pComboFont && pSender != m_pComboFontSize))
        return false;
    return CNotifyUIImpl::Notify(msg);
}

// Keeps button state and tip in step, for a click and for SetFont alike. nStyle indexes the arrays
// unchecked and has to be one of the kStyle values.
void CFontSetDlg::ShowStyle(int nStyle, bool bOn)
{
    LumoraCore::COptionUI* const apBtn[] = {m_pBtnBold, m_pBtnItalic, m_pBtnUnderLine};
    if (LumoraCore::COptionUI* pBtn = apBtn[nStyle])
    {
        pBtn->Selected(bOn);
        pBtn->SetToolTip(LangText(kStyleTips[nStyle][bOn ? 1 : 0]));
    }
}

void CFontSetDlg::OnStyleClicked(int nStyle)
{
    LumoraCore::COptionUI* const apBtn[] = {m_pBtnBold, m_pBtnItalic, m_pBtnUnderLine};
    // The option's own state is taken as the new value; a missing button counts as off.
    const bool bOn = apBtn[nStyle] && apBtn[nStyle]->IsSelected();
    ShowStyle(nStyle, bOn);
    if (!m_pFontSetEvent)
        return;
    if (nStyle == kStyleBold)
        m_pFontSetEvent->OnBoldChanged(bOn);
    else if (nStyle == kStyleItalic)
        m_pFontSetEvent->OnItalicChanged(bOn);
    else
        m_pFontSetEvent->OnUnderlineChanged(bOn);
}

bool CFontSetDlg::OnBtnBold(TNotifyUI&)
{
    OnStyleClicked(kStyleBold);
    return true;
}

bool CFontSetDlg::OnBtnItalic(TNotifyUI&)
{
    OnStyleClicked(kStyleItalic);
    return true;
}

bool CFontSetDlg::OnBtnUnderLine(TNotifyUI&)
{
    OnStyleClicked(kStyleUnderline);
    return true;
}

bool CFontSetDlg::OnBtnColor(TNotifyUI&)
{
    // The stored colour changes only when the chooser returns true, so a cancelled dialog changes
    // nothing and sends nothing.
    COLORREF cr = m_crText;
    if (!g_pfnChooseColour(m_hOwner, m_crText, g_acrCustom, cr))
        return true;
    m_crText = cr;
    if (m_pFontSetEvent)
        m_pFontSetEvent->OnTextColorChanged(cr);
    return true;
}

bool CFontSetDlg::OnComboFontSelect(TNotifyUI& msg)
{
    // Equal wParam and lParam end the handling here: the message counts as handled, but the
    // receiver hears nothing.
    if (static_cast<LPARAM>(msg.wParam) == msg.lParam || !m_pComboFont)
        return true;
    const CUIString strFace = m_pComboFont->GetText().GetData();
    if (!strFace.IsEmpty() && m_pFontSetEvent)
        m_pFontSetEvent->OnFaceNameChanged(strFace);
    return true;
}

bool CFontSetDlg::OnComboFontSizeSelect(TNotifyUI& msg)
{
    if (static_cast<LPARAM>(msg.wParam) == msg.lParam || !m_pComboFontSize)
        return true;
    const CUIString strSize = m_pComboFontSize->GetText().GetData();
    // The item text is sent as a number, "12" as 12, the same figure SetFont looks up from
    // lfHeight.
    if (!strSize.IsEmpty() && m_pFontSetEvent)
        m_pFontSetEvent->OnFontSizeChanged(_wtoi(strSize));
    return true;
}

namespace {
// Exact comparison, first match wins; -1 when no item matches or the combo is null.
int FindComboText(LumoraCore::CComboUI* pCombo, const wchar_t* pszText)
{
    for (int i = 0; pCombo && i < pCombo->GetCount(); ++i)
        if (CControlUI* p = pCombo->GetItemAt(i))
            if (p->GetText() == pszText)
                return i;
    return -1;
}
}  // namespace

void CFontSetDlg::SetFont(const LOGFONTW& lf, COLORREF crText)
{
    // Showing the chat window's font is no choice of the user's: the selections it makes send nothing.
    m_bShowing = true;
    m_crText = crText;
    // Only a weight of exactly FW_BOLD (700) lights the button; 600 or 800 shows as not bold.
    ShowStyle(kStyleBold, lf.lfWeight == FW_BOLD);
    ShowStyle(kStyleItalic, lf.lfItalic != 0);
    ShowStyle(kStyleUnderline, lf.lfUnderline != 0);
    if (m_pComboFontSize)
    {
        // A height of 12 finds the item "12". One outside 9 to 22, or a negative one such as -12,
        // finds nothing and the combo keeps its selection.
        const int i = FindComboText(m_pComboFontSize, std::to_wstring(lf.lfHeight).c_str());
        if (i >= 0 && i != m_pComboFontSize->GetCurSel())
            m_pComboFontSize->SelectItem(i, false);
    }
    if (m_pComboFont)
    {
        const int i = FindComboText(m_pComboFont, lf.lfFaceName);
        // A face that is not listed falls back to the first item, whereas an unknown size changes
        // nothing.
        const int nWant = i < 0 ? 0 : i;
        if (nWant != m_pComboFont->GetCurSel())
            m_pComboFont->SelectItem(nWant, false);
    }
    m_bShowing = false;
}
