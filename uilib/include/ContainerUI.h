/*
 * Declares the parent side of the control tree: an ordered array of children that take their
 * window, visibility, enabled state and place from the container. A layout pass enters at SetPos,
 * takes the inset and visible bars off the item rectangle, places the children and settles the
 * scroll bars by the size the content needs. Painting, events and searches go down the same array,
 * so its order matters to all of them. Derived containers change the layout by overriding SetPos
 * and reuse the rest.
 */
#pragma once
#include "ControlUI.h"
#include "IContainerUI.h"
#include "IDrawEvent.h"
#include "StdPtrArray.h"

namespace LumoraCore {

// The forward declaration is enough for the pointers held here; code that calls a bar needs its
// full header.
class CScrollBarUI;

// A control that owns, clips, paints and scrolls its children.
class LUMORA_API CContainerUI : public CControlUI, public IContainerUI {
public:
    CContainerUI();
    virtual ~CContainerUI();

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;

    CControlUI* GetItemAt(int iIndex) const override;
    int GetItemIndex(CControlUI* pControl) const override;
    bool SetItemIndex(CControlUI* pControl, int iIndex) override;
    int GetCount() const override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl) override;
    bool RemoveAt(int iIndex) override;
    void RemoveAll() override;

    // Children must get the same manager as the container, including those added before it was
    // attached to a window; otherwise they could not reach the window they are drawn in.
    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    void SetPos(RECT rc) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnabled = true) override;
    void SetInternEnable(bool bEnable = true) override;
    void SetMouseEnabled(bool bEnable = true) override;
    CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

    virtual RECT GetInset() const;
    virtual void SetInset(RECT rcInset);
    virtual int GetChildPadding() const;
    virtual void SetChildPadding(int iPadding);
    // Two flags steer the end of a removed child: this one says whether the container destroys it
    // at all, the delayed one whether that waits. Delay matters when a child is removed from
    // inside its own event handler, whose code still runs on the object.
    virtual bool IsAutoDestroy() const;
    virtual void SetAutoDestroy(bool bAuto);
    virtual bool IsDelayedDestroy() const;
    virtual void SetDelayedDestroy(bool bDelayed);
    virtual bool IsMouseChildEnabled() const;
    virtual void SetMouseChildEnabled(bool bEnable = true);
    virtual int FindSelectable(int iIndex, bool bForward = true) const;
    virtual SIZE GetScrollPos() const;
    virtual SIZE GetScrollRange() const;
    virtual void SetScrollPos(SIZE szPos);
    virtual void LineUp();
    virtual void LineDown();
    virtual void PageUp();
    virtual void PageDown();
    virtual void HomeUp();
    virtual void EndDown();
    virtual void LineLeft();
    virtual void LineRight();
    virtual void PageLeft();
    virtual void PageRight();
    virtual void HomeLeft();
    virtual void EndRight();
    // A call without arguments asks for a vertical bar and no horizontal one. Defaults on a
    // virtual method come from the static type, so an override should repeat the same values.
    virtual void EnableScrollBar(bool bEnableVertical = true, bool bEnableHorizontal = false);
    virtual CScrollBarUI* GetVerticalScrollBar() const;
    virtual CScrollBarUI* GetHorizontalScrollBar() const;
    virtual void SetFloatPos(int iIndex);
    // cxRequired and cyRequired are the size of the content, rc the room for it. Content 500 high
    // in a rectangle 300 high leaves 200 to scroll.
    virtual void ProcessScrollBar(RECT rc, int cxRequired, int cyRequired);

    // This overload hides the inherited Activate() without arguments when called through a
    // CContainerUI, though a call through CControlUI still finds it.
    bool Activate(TEventUI& event);
    // There is a single slot, so a second call replaces the earlier receiver.
    void SetDrawEvent(IDrawEvent* pDrawEvent);
    // Gives the live array, not a copy. Changing it directly bypasses Add and Remove, along with
    // the upkeep derived classes such as CComboUI do there.
    CStdPtrArray& GetItemList();
    CControlUI* FindSubControl(LPCWSTR pstrSubControlName);
    CControlUI* FindControl_SetPos(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags);
    int GetItemIndexByName(LPCWSTR pstrName) const;
    bool SetItemIndexByName(LPCWSTR pstrName, int iIndex);
    CStdString GetSubControlText(LPCWSTR pstrSubControlName);
    bool SetSubControlText(LPCWSTR pstrSubControlName, LPCWSTR pstrText);
    CStdString GetSubControlUserData(LPCWSTR pstrSubControlName);
    bool SetSubControlUserData(LPCWSTR pstrSubControlName, LPCWSTR pstrText);
    int GetSubControlFixedWdith(LPCWSTR pstrSubControlName);
    bool SetSubControlFixedWdith(LPCWSTR pstrSubControlName, int cx);
    int GetSubControlFixedHeight(LPCWSTR pstrSubControlName);
    bool SetSubControlFixedHeight(LPCWSTR pstrSubControlName, int cy);

protected:
    // NeedUpdate, unless one is pending since the last layout.
    void NeedUpdateOnce();
    // The item rectangle less the inset and the visible bars.
    RECT ClientRect() const;
    void ScrollLineStep(int dy);
    // The items follow the container's own visibility.
    void PassVisibleToItems();

    // The array holds untyped pointers, so nothing but CControlUI pointers may go in; a pointer to
    // another base of the same object would be read back wrongly.
    CStdPtrArray m_items;
    RECT m_rcInset;
    int m_iChildPadding;
    bool m_bAutoDestroy;
    bool m_bDelayedDestroy;
    bool m_bMouseChildEnabled;
    bool m_bScrollProcess;
    IDrawEvent* m_pDrawEvent;
    CScrollBarUI* m_pVerticalScrollBar;
    CScrollBarUI* m_pHorizontalScrollBar;
};

}  // namespace LumoraCore
