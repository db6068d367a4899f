/*
 * Declares the common base of the control tree: identity, geometry, look, state flags and the
 * virtual steps that layout, input and painting pass through. The manager ties a control to its
 * window and the parent ties it to the tree; both are set together by SetManager. Setters change
 * the stored state, after which Invalidate asks for a repaint or NeedUpdate for a new layout.
 * Painting is split into layers, so a derived class can replace one of them and keep the others.
 * The event sources let outside code listen without deriving a class.
 */
#pragma once
#include "LumoraDefs.h"
#include "StdString.h"
#include "EventSource.h"
#include <deque>

namespace LumoraCore {

class CPaintManagerUI;

// szParent is the parent size the move and zoom percentages refer to. It has its own setter,
// SetRelativeParentSize, because the parent can change size while the percentages stay as they
// are.
typedef struct tagTRelativePosUI {
    bool bRelative;
    SIZE szParent;
    int nMoveXPercent;
    int nMoveYPercent;
    int nZoomXPercent;
    int nZoomYPercent;
} TRelativePosUI;

// One record of the control journal: which control died last, and in which window.
typedef struct tagCtrlCrashTracer {
    __int64 tmDestroy;
    // Serves to identify the control. The object is gone once the record is of use, so this must
    // not be dereferenced; the name and window texts are kept as copies for the same reason.
    void* pControl;
    CStdString sName;
    // Windows may reuse a handle after its window is destroyed, so compare it together with the
    // class and text below.
    HWND hWndOwner;
    CStdString sWndClass;
    CStdString sWndText;
} TCtrlCrashTracer;

// Base of every element of a window built by the library.
class LUMORA_API CControlUI {
public:
    CControlUI();
    // Virtual because containers hold children as CControlUI pointers and delete them through this
    // type.
    virtual ~CControlUI();

    virtual CStdString GetName() const;
    virtual void SetName(LPCWSTR pstrName);
    virtual LPCWSTR GetClass() const;
    // The result is untyped, so cast it to exactly the interface that was asked for. In a class
    // with several bases, such as CContainerUI, the IContainerUI part has another address than the
    // control itself.
    virtual LPVOID GetInterface(LPCWSTR pstrName);
    virtual UINT GetControlFlags() const;
    virtual bool Activate();
    virtual CPaintManagerUI* GetManager() const;
    virtual void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true);
    virtual CControlUI* GetParent() const;

    virtual CStdString GetText() const;
    virtual void SetText(LPCWSTR pstrText);

    // Returns a reference to the live rectangle; copy it if the old position is needed after a
    // SetPos.
    virtual const RECT& GetPos() const;
    virtual void SetPos(RECT rc);
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual int GetX() const;
    virtual int GetY() const;
    virtual RECT GetPadding() const;
    virtual void SetPadding(RECT rcPadding);
    virtual SIZE GetFixedXY() const;
    virtual void SetFixedXY(SIZE szXY);
    virtual int GetFixedWidth() const;
    virtual void SetFixedWidth(int cx);
    virtual int GetFixedHeight() const;
    virtual void SetFixedHeight(int cy);
    virtual void SetBkImageWidth(int cx);
    virtual int GetBkImageWidth() const;
    virtual void SetBkImageHeight(int cy);
    virtual int GetBkImageHeight() const;
    virtual int GetMinWidth() const;
    virtual void SetMinWidth(int cx);
    virtual int GetMaxWidth() const;
    virtual void SetMaxWidth(int cx);
    virtual int GetMinHeight() const;
    virtual void SetMinHeight(int cy);
    virtual int GetMaxHeight() const;
    virtual void SetMaxHeight(int cy);
    virtual void SetRelativePos(SIZE szMove, SIZE szZoom);
    virtual void SetRelativeParentSize(SIZE sz);
    virtual TRelativePosUI GetRelativePos() const;
    virtual bool IsRelativePos() const;

    virtual CStdString GetToolTip() const;
    virtual void SetToolTip(LPCWSTR pstrText);
    virtual int GetMaxTipWidth() const;
    virtual void SetMaxTipWidth(int nWidth);
    virtual bool IsToolTipTop() const;
    virtual void SetToolTipTop(bool bTop);
    virtual WCHAR GetShortcut() const;
    virtual void SetShortcut(WCHAR ch);
    virtual bool IsContextMenuUsed() const;
    virtual void SetContextMenuUsed(bool bMenuUsed);
    virtual const CStdString& GetUserData();
    virtual void SetUserData(LPCWSTR pstrText);
    // Pointer-sized, so it can carry an object's address; the control does not own what it points
    // to.
    virtual UINT_PTR GetTag() const;
    virtual void SetTag(UINT_PTR pTag);

    virtual bool IsVisible() const;
    virtual void SetVisible(bool bVisible = true);
    virtual void SetInternVisible(bool bVisible = true);
    virtual bool IsEnabled() const;
    virtual void SetEnabled(bool bEnable = true);
    virtual void SetInternEnable(bool bEnable = true);
    virtual bool IsMouseEnabled() const;
    virtual void SetMouseEnabled(bool bEnable = true);
    virtual bool IsKeyboardEnabled() const;
    virtual void SetKeyboardEnabled(bool bEnable = true);
    virtual bool IsFocused() const;
    virtual void SetFocus();
    virtual bool IsFloat() const;
    virtual void SetFloat(bool bFloat = true);
    virtual bool IsFloatScroll() const;
    virtual void SetFloatScroll(bool bFloatScroll = true);

    // Proc decides what matches and pData is passed through to it. CContainerUI overrides this to
    // take its children into the search.
    virtual CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags);
    virtual void Invalidate();
    virtual void Init();
    virtual void DoInit();
    virtual void Event(TEventUI& event);
    // The controls declared here override this step and leave Event, the entry point, alone. An
    // override should pass on to its base class what it does not handle, or the base behaviour for
    // that event is lost.
    virtual void DoEvent(TEventUI& event);
    virtual void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue);
    virtual SIZE EstimateSize(SIZE szAvailable);
    // Button and combo replace single layers such as PaintStatusImage and PaintText. A class that
    // overrides DoPaint itself, as the container does, takes over the order of the layers too.
    virtual void DoPaint(HDC hDC, const RECT& rcPaint);
    virtual void PaintBkColor(HDC hDC);
    virtual void PaintBkImage(HDC hDC);
    virtual void PaintStatusImage(HDC hDC);
    virtual void PaintText(HDC hDC);
    virtual void PaintBorder(HDC hDC);
    virtual void DoPostPaint(HDC hDC, const RECT& rcPaint);
    virtual bool IsDropAvailable();
    virtual void SetDropAvailable(bool bDrop);
    virtual void SetCenterImage(bool bCenter);
    // rc is a non-const reference, so pass a copy where the original must stay unchanged.
    virtual RECT CalcCenterImageRect(RECT& rc);

    // Copies the state a notification handler reads (used for the sender snapshot).
    CControlUI& operator=(const CControlUI& src);

    CControlUI* ApplyAttributeList(LPCWSTR pstrList);
    // Marks the layout as stale; the new positions come with a later layout pass, so GetPos can
    // still give the old rectangle right after this call.
    void NeedUpdate(bool bNeed = true);
    void NeedParentUpdate();
    bool IsUpdateNeeded() const;
    DWORD GetAdjustColor(DWORD dwColor);

    // Program code sets texts that may be language keys through these; SetText
    // and SetToolTip keep outside texts as they are.
    void SetTextKey(LPCWSTR pstrText);
    void SetToolTipKey(LPCWSTR pstrText);

    DWORD GetBkColor() const;
    void SetBkColor(DWORD dwBackColor);
    DWORD GetBkColor2() const;
    void SetBkColor2(DWORD dwBackColor);
    DWORD GetBkColor3() const;
    void SetBkColor3(DWORD dwBackColor);
    LPCWSTR GetBkImage();
    void SetBkImage(LPCWSTR pStrImage);
    DWORD GetBorderColor() const;
    void SetBorderColor(DWORD dwBorderColor);
    DWORD GetFocusBorderColor() const;
    void SetFocusBorderColor(DWORD dwBorderColor);
    bool IsColorHSL() const;
    void SetColorHSL(bool bColorHSL);
    int GetBorderSize() const;
    void SetBorderSize(int nSize);
    SIZE GetBorderRound() const;
    void SetBorderRound(SIZE cxyRound);
    // pStrModify adds to or overrides parts of the picture description for this one call and
    // leaves the stored string as it is.
    bool DrawImage(HDC hDC, LPCWSTR pStrImage, LPCWSTR pStrModify = NULL);
    bool DrawRectImage(HDC hDC, LPCWSTR pStrImage, const RECT& rcDest, LPCWSTR pStrModify = NULL);
    bool DrawButtonImage(HDC hDC, LPCWSTR pStrImage, int nIndex, int nCount, int nKeepSize);

    // One journal is shared by the controls of all windows. It holds pointers, so taking an entry
    // out does not free its record.
    static std::deque<TCtrlCrashTracer*> m_deqTracer;

    CEventSource OnInit;
    CEventSource OnDestroy;
    CEventSource OnSize;
    CEventSource OnEvent;
    CEventSource OnNotify;

protected:
    // A copy would carry the same parent and manager without standing in the parent's item list.
    // State is copied only into an existing control, through operator=.
    CControlUI(const CControlUI&) = delete;
    static CStdString TranslateIfKey(LPCWSTR pstrText);
    // The flag alone, without telling or laying out; whether IsVisible changed.
    bool SwitchVisible(bool bVisible);

    // Back pointers, not owned: the manager belongs to the window and the parent holds this
    // control, so neither may be deleted from here.
    CPaintManagerUI* m_pManager;
    CControlUI* m_pParent;
    CStdString m_sName;
    // Set while a layout is pending; CContainerUI::NeedUpdateOnce relies on it to avoid asking
    // twice.
    bool m_bUpdateNeeded;
    bool m_bMenuUsed;
    RECT m_rcItem;
    RECT m_rcPadding;
    SIZE m_cXY;
    SIZE m_cxyFixed;
    SIZE m_cxyMin;
    SIZE m_cxyMax;
    SIZE m_cxyBkImage;
    bool m_bVisible;
    // The parent's side of visibility, kept apart from m_bVisible. Hiding and showing a container
    // can thus leave a child hidden if it was hidden by its own setting. m_bInternEnable does the
    // same for m_bEnabled.
    bool m_bInternVisible;
    bool m_bInternEnable;
    bool m_bEnabled;
    bool m_bMouseEnabled;
    bool m_bKeyboardEnabled;
    bool m_bDropAvailable;
    bool m_bFocused;
    bool m_bFloat;
    bool m_bFloatScroll;
    bool m_bSetPos;
    bool m_bCenterImage;
    TRelativePosUI m_tRelativePos;

    CStdString m_sText;
    CStdString m_sToolTip;
    int m_nTooltipWidth;
    bool m_bToolTipTop;
    WCHAR m_chShortcut;
    CStdString m_sUserData;
    UINT_PTR m_pTag;

    DWORD m_dwBackColor;
    DWORD m_dwBackColor2;
    DWORD m_dwBackColor3;
    CStdString m_sBkImage;
    DWORD m_dwBorderColor;
    DWORD m_dwFocusBorderColor;
    bool m_bColorHSL;
    int m_nBorderSize;
    SIZE m_cxyBorderRound;
    RECT m_rcPaint;
};

}  // namespace LumoraCore
