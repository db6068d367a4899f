#pragma once
// The font bar above a pane's input: bold, italic, underline, colour, face and size. The user's choices go to
// the font receiver (the pane's chat window); the chat window's font comes back through SetFont.
#include <windows.h>

#include "NotifyUIImpl.h"
#include "UIString.h"
#include "chat/FontSetEvent.h"

namespace LumoraCore {
class CComboUI;
class CContainerUI;
class CControlUI;
class COptionUI;
}

class CFontSetDlg : public LumoraCore::CNotifyUIImpl
{
public:
    CFontSetDlg();

    void Init(LumoraCore::CContainerUI* pBar, HWND hOwner);
    void SetOwnerWnd(HWND hOwner) { m_hOwner = hOwner; }
    void SetFontSetEvent(IFontSetEvent* pEvent) { m_pFontSetEvent = pEvent; }
    void SetVisible(bool bVisible);
    bool IsVisible() const;
    void SetFont(const LOGFONTW& lf, COLORREF crText);
    COLORREF GetTextColor() const { return m_crText; }

    // Tests replace the colour dialog (true and the colour when one was chosen) and the UI language.
    typedef bool (*ChooseColourFn)(HWND hOwner, COLORREF crInitial, COLORREF* pCustom, COLORREF& crChosen);
    static void SetColourChooser(ChooseColourFn pfn);
    static void SetUiLanguageSource(LANGID (*pfn)());

    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LUMORA_DECLARE_MESSAGE_MAP()

private:
    void FillFontList();
    void FillSizeList();
    bool OnBtnBold(LumoraCore::TNotifyUI& msg);
    bool OnBtnItalic(LumoraCore::TNotifyUI& msg);
    bool OnBtnUnderLine(LumoraCore::TNotifyUI& msg);
    bool OnBtnColor(LumoraCore::TNotifyUI& msg);
    bool OnComboFontSelect(LumoraCore::TNotifyUI& msg);
    bool OnComboFontSizeSelect(LumoraCore::TNotifyUI& msg);
    void ShowStyle(int nStyle, bool bOn);
    void OnStyleClicked(int nStyle);

    HWND m_hOwner;
    LumoraCore::CContainerUI* m_pBar;
    LumoraCore::CComboUI* m_pComboFont;
    LumoraCore::CComboUI* m_pComboFontSize;
    LumoraCore::COptionUI* m_pBtnBold;
    LumoraCore::COptionUI* m_pBtnItalic;
    LumoraCore::COptionUI* m_pBtnUnderLine;
    IFontSetEvent* m_pFontSetEvent;
    COLORREF m_crText;
    bool m_bShowing = false;
};
