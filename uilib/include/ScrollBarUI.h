/*
 * Models a scroll bar as five image-skinned parts: background, rail, two buttons and a thumb.
 * Layout, input and painting enter through the overrides of the base control, while range,
 * position and line size are kept here as plain integers. The two buttons and the thumb each keep
 * a rectangle and a state word; the rail and the background keep images only, so their area and
 * state have to be derived from other members.
 */
#pragma once
#include "ControlUI.h"

namespace LumoraCore {

// Only pointers to the container appear below, so this declaration is enough; code that calls
// through one needs the full class.
class CContainerUI;

// The painted scroll bar: two arrow buttons, a track and a thumb with a grip.
class LUMORA_API CScrollBarUI : public CControlUI {
public:
    CScrollBarUI();

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void SetVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;
    void SetFocus() override;
    void SetPos(RECT rc) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

    CContainerUI* GetOwner() const;
    void SetOwner(CContainerUI* pOwner);
    bool IsHorizontal();
    void SetHorizontal(bool bHorizontal = true);
    int GetScrollRange() const;
    void SetScrollRange(int nRange);
    int GetScrollPos() const;
    void SetScrollPos(int nPos);
    int GetLineSize() const;
    void SetLineSize(int nSize);
    bool GetShowButton1();
    void SetShowButton1(bool bShow);
    bool GetShowButton2();
    void SetShowButton2(bool bShow);

    // The five parts each have four pairs, in the order of the IMG_ indexes. A fifth state would
    // need a pair per part, a new index and longer arrays.
    LPCWSTR GetButton1NormalImage();
    void SetButton1NormalImage(LPCWSTR pStrImage);
    LPCWSTR GetButton1HotImage();
    void SetButton1HotImage(LPCWSTR pStrImage);
    LPCWSTR GetButton1PushedImage();
    void SetButton1PushedImage(LPCWSTR pStrImage);
    LPCWSTR GetButton1DisabledImage();
    void SetButton1DisabledImage(LPCWSTR pStrImage);
    LPCWSTR GetButton2NormalImage();
    void SetButton2NormalImage(LPCWSTR pStrImage);
    LPCWSTR GetButton2HotImage();
    void SetButton2HotImage(LPCWSTR pStrImage);
    LPCWSTR GetButton2PushedImage();
    void SetButton2PushedImage(LPCWSTR pStrImage);
    LPCWSTR GetButton2DisabledImage();
    void SetButton2DisabledImage(LPCWSTR pStrImage);
    LPCWSTR GetThumbNormalImage();
    void SetThumbNormalImage(LPCWSTR pStrImage);
    LPCWSTR GetThumbHotImage();
    void SetThumbHotImage(LPCWSTR pStrImage);
    LPCWSTR GetThumbPushedImage();
    void SetThumbPushedImage(LPCWSTR pStrImage);
    LPCWSTR GetThumbDisabledImage();
    void SetThumbDisabledImage(LPCWSTR pStrImage);
    LPCWSTR GetRailNormalImage();
    void SetRailNormalImage(LPCWSTR pStrImage);
    LPCWSTR GetRailHotImage();
    void SetRailHotImage(LPCWSTR pStrImage);
    LPCWSTR GetRailPushedImage();
    void SetRailPushedImage(LPCWSTR pStrImage);
    LPCWSTR GetRailDisabledImage();
    void SetRailDisabledImage(LPCWSTR pStrImage);
    LPCWSTR GetBkNormalImage();
    void SetBkNormalImage(LPCWSTR pStrImage);
    LPCWSTR GetBkHotImage();
    void SetBkHotImage(LPCWSTR pStrImage);
    LPCWSTR GetBkPushedImage();
    void SetBkPushedImage(LPCWSTR pStrImage);
    LPCWSTR GetBkDisabledImage();
    void SetBkDisabledImage(LPCWSTR pStrImage);

    // These return references to the live members, so a kept reference follows later changes and
    // ends with the control; copy the RECT for a snapshot.
    const RECT& GetButton1Rect() const { return m_rcButton1; }
    const RECT& GetButton2Rect() const { return m_rcButton2; }
    const RECT& GetThumbRect() const { return m_rcThumb; }

    void PaintBk(HDC hDC);
    void PaintButton1(HDC hDC);
    void PaintButton2(HDC hDC);
    void PaintThumb(HDC hDC);
    void PaintRail(HDC hDC);

    // CUIListDefineBase::SCROLL_TIMERID is also 10, so the number alone does not tell the two
    // timers apart.
    enum { REPEAT_TIMERID = 10 };

protected:
    // These values fit the four-entry image arrays: IMG_DISABLED = 3 is the last valid slot, so
    // the enum and the array sizes must change together.
    enum { IMG_NORMAL = 0, IMG_HOT = 1, IMG_PUSHED = 2, IMG_DISABLED = 3 };
    // Draws the state image (or the normal one) over part; false when none was drawn.
    bool PaintPart(HDC hDC, CStdString* images, UINT& uState, const RECT& rcPart, bool bWholeItem);
    void StepBack(bool bPage);
    void StepForward(bool bPage);
    void StopRepeat(bool bInvalidate);
    int Length() const;

    bool m_bHorizontal;
    int m_nRange;
    int m_nScrollPos;
    int m_nLineSize;
    // A raw pointer; this class declares no destructor, so destroying the bar does not delete the
    // container.
    CContainerUI* m_pOwner;
    POINT ptLastMouse;
    int m_nLastScrollPos;
    int m_nLastScrollOffset;
    int m_nScrollRepeatDelay;
    bool m_bTrackPressed;
    CStdString m_sBkImages[4];
    bool m_bShowButton1;
    RECT m_rcButton1;
    // PaintPart takes its state by non-const reference, so it needs a variable such as this one
    // and may change it.
    UINT m_uButton1State;
    CStdString m_sButton1Images[4];
    bool m_bShowButton2;
    RECT m_rcButton2;
    UINT m_uButton2State;
    CStdString m_sButton2Images[4];
    RECT m_rcThumb;
    UINT m_uThumbState;
    CStdString m_sThumbImages[4];
    CStdString m_sRailImages[4];
    CStdString m_sImageModify;
};

}  // namespace LumoraCore
