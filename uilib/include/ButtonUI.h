/*
 * Extends the label with a state word, text colours and fonts per state, and an optional inner
 * area that reacts on its own. Input arrives in DoEvent and is reflected in m_uButtonState;
 * StateFrame turns that state into a frame number for the picture, and the text is drawn with a
 * colour and font to match. The inner area is configured as numbers and kept ready as m_rcChild,
 * which depends on the button's position and so must be renewed when that changes.
 */
#pragma once
#include "LabelUI.h"

namespace LumoraCore {

// A clickable label drawn from one strip picture of equal-width state
// frames; optionally with a child button area of its own.
class LUMORA_API CButtonUI : public CLabelUI {
public:
    CButtonUI();
    ~CButtonUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    UINT GetControlFlags() const override;
    bool Activate() override;
    void SetPos(RECT rc) override;
    void SetToolTip(LPCWSTR pstrText) override;
    void SetEnabled(bool bEnable = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    void SetNormalImage(LPCWSTR pStrImage);
    LPCWSTR GetNormalImage() const;
    // A picture drawn whole over the state frame, in every state.
    void SetForeImage(LPCWSTR pStrImage);
    LPCWSTR GetForeImage() const;
    void SetHotTextColor(DWORD dwColor);
    DWORD GetHotTextColor() const;
    void SetPushedTextColor(DWORD dwColor);
    DWORD GetPushedTextColor() const;
    void SetFocusedTextColor(DWORD dwColor);
    DWORD GetFocusedTextColor() const;
    void SetHotTextFont(int index);
    void SetPushedTextFont(int index);
    void SetFocusedTextFont(int index);
    void SetDisabledTextFont(int index);
    void SetChildBtn(bool bChild);
    // The number of arguments picks the form: one value is stored as an offset, four as a position
    // and a size. They have separate fields, so both settings can be present at once.
    void SetChildBtnArea(int nOffset);
    void SetChildBtnArea(int x, int y, int cx, int cy);
    void SetChildBtnToolTip(LPCWSTR pstrText);
    void EnableChildClick(bool bEnable);
    void SetAsync(bool bAsync);
    void SetNeedMoveMsg(bool bNeed);
    void SetMultiCenter(bool bMulti);
    bool IsMultiCenter() const;
    UINT GetButtonState() const { return m_uButtonState; }
    // Returns a copy, which goes stale at the next move or change of the child area.
    RECT GetChildRect() const { return m_rcChild; }

protected:
    void UpdateChildRect();
    // Tests against m_rcChild, so UpdateChildRect must have run for the current position first.
    bool InChild(POINT pt) const;
    void DrawDotFrame(HDC hDC, const RECT& rc);
    // Colour and font come from the caller, which keeps the choice by state apart from the
    // drawing.
    void DrawStateText(HDC hDC, DWORD color, int iFont);
    // The frame of a state strip that the button's state shows.
    int StateFrame() const;
    // Deferral has two switches: m_bAsync for the whole button and bAsyncAllowed for the single
    // notification.
    void Notify(LPCWSTR pstrType, bool bAsyncAllowed);

    UINT m_uButtonState;
    bool m_bChildPushed;
    bool m_bChildHot;
    bool m_bDrawDot;
    bool m_bChildBtn;
    bool m_bChildClick;
    bool m_bMoveMsg;
    bool m_bAsync;
    RECT m_rcChild;
    int m_nFrames;
    int m_nChildOffset;
    int m_nChildX, m_nChildY, m_nChildWidth, m_nChildHeight;
    // These are font indexes, not handles, so the button has no font object to free.
    int m_iHotFont, m_iPushedFont, m_iFocusedFont, m_iDisabledFont;
    DWORD m_dwHotTextColor;
    DWORD m_dwPushedTextColor;
    DWORD m_dwFocusedTextColor;
    void PaintForeImage(HDC hDC);
    CStdString m_sNormalImage;
    CStdString m_sForeImage;
    // The base control has room for one tool tip. The button's own text is kept here so that it
    // can be brought back after the child area's text has been shown.
    CStdString m_sNormalToolTip;
    CStdString m_sChildToolTip;
    bool m_bMultiCenter;
};

}  // namespace LumoraCore
