// The container side of a hosted COM control: its site, frame, enumerator and host window.
#pragma once
#include "ActiveXUI.h"
#include "WindowWnd.h"

namespace LumoraCore {

class CActiveXWnd;

// One object answers for every site interface the hosted control may ask for. It is reference
// counted apart from its owner: CActiveXUI creates it, sets m_pOwner, and later nulls that pointer
// before giving up its own reference. A control that still holds the site can therefore call in
// after the owner has gone, so the methods must be ready for a null m_pOwner.
class CActiveXCtrl : public IOleClientSite,
                     public IOleInPlaceSiteWindowless,
                     public IOleControlSite,
                     public IObjectWithSite,
                     public IOleContainer {
    // CActiveXUI works on the protected fields directly: it sets and clears m_pOwner, fills
    // m_pViewObject and reads the state flags when it lays out, paints and forwards messages.
    friend class CActiveXUI;
    friend class CActiveXWnd;

public:
    CActiveXCtrl();
    virtual ~CActiveXCtrl();

    // IUnknown
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    // Each of the five bases brings its own IUnknown, so a plain conversion of this class to
    // IUnknown is ambiguous. Code has to go through one chosen base, as DoCreateControl does with
    // IOleClientSite, and COM identity requires the same IUnknown pointer for every such query.
    STDMETHOD(QueryInterface)(REFIID riid, LPVOID* ppvObject) override;

    // IObjectWithSite
    STDMETHOD(SetSite)(IUnknown* pUnkSite) override;
    STDMETHOD(GetSite)(REFIID riid, LPVOID* ppvSite) override;

    // IOleClientSite
    STDMETHOD(SaveObject)() override;
    STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) override;
    STDMETHOD(GetContainer)(IOleContainer** ppContainer) override;
    STDMETHOD(ShowObject)() override;
    STDMETHOD(OnShowWindow)(BOOL fShow) override;
    STDMETHOD(RequestNewObjectLayout)() override;

    // IOleInPlaceSiteWindowless
    STDMETHOD(CanWindowlessActivate)() override;
    STDMETHOD(GetCapture)() override;
    STDMETHOD(SetCapture)(BOOL fCapture) override;
    STDMETHOD(GetFocus)() override;
    STDMETHOD(SetFocus)(BOOL fFocus) override;
    STDMETHOD(GetDC)(LPCRECT pRect, DWORD grfFlags, HDC* phDC) override;
    STDMETHOD(ReleaseDC)(HDC hDC) override;
    STDMETHOD(InvalidateRect)(LPCRECT pRect, BOOL fErase) override;
    STDMETHOD(InvalidateRgn)(HRGN hRGN, BOOL fErase) override;
    STDMETHOD(ScrollRect)(INT dx, INT dy, LPCRECT pRectScroll, LPCRECT pRectClip) override;
    STDMETHOD(AdjustRect)(LPRECT prc) override;
    STDMETHOD(OnDefWindowMessage)(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult) override;

    // IOleInPlaceSiteEx
    STDMETHOD(OnInPlaceActivateEx)(BOOL* pfNoRedraw, DWORD dwFlags) override;
    STDMETHOD(OnInPlaceDeactivateEx)(BOOL fNoRedraw) override;
    STDMETHOD(RequestUIActivate)() override;

    // IOleInPlaceSite
    STDMETHOD(CanInPlaceActivate)() override;
    STDMETHOD(OnInPlaceActivate)() override;
    STDMETHOD(OnUIActivate)() override;
    STDMETHOD(GetWindowContext)(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) override;
    STDMETHOD(Scroll)(SIZE scrollExtant) override;
    STDMETHOD(OnUIDeactivate)(BOOL fUndoable) override;
    STDMETHOD(OnInPlaceDeactivate)() override;
    STDMETHOD(DiscardUndoState)() override;
    STDMETHOD(DeactivateAndUndo)() override;
    STDMETHOD(OnPosRectChange)(LPCRECT lprcPosRect) override;

    // IOleWindow
    STDMETHOD(GetWindow)(HWND* phwnd) override;
    STDMETHOD(ContextSensitiveHelp)(BOOL fEnterMode) override;

    // IOleControlSite
    STDMETHOD(OnControlInfoChanged)() override;
    STDMETHOD(LockInPlaceActive)(BOOL fLock) override;
    STDMETHOD(GetExtendedControl)(IDispatch** ppDisp) override;
    STDMETHOD(TransformCoords)(POINTL* pPtlHimetric, POINTF* pPtfContainer, DWORD dwFlags) override;
    STDMETHOD(TranslateAccelerator)(MSG* pMsg, DWORD grfModifiers) override;
    STDMETHOD(OnFocus)(BOOL fGotFocus) override;
    STDMETHOD(ShowPropertyFrame)() override;

    // IOleContainer
    STDMETHOD(EnumObjects)(DWORD grfFlags, IEnumUnknown** ppenum) override;
    STDMETHOD(LockContainer)(BOOL fLock) override;

    // IParseDisplayName
    STDMETHOD(ParseDisplayName)(IBindCtx* pbc, LPOLESTR pszDisplayName, ULONG* pchEaten, IMoniker** ppmkOut) override;

    bool IsWindowless() const { return m_bWindowless; }
    bool IsInPlaceActive() const { return m_bInPlaceActive; }
    bool IsFocused() const { return m_bFocused; }

protected:
    HRESULT CreateActiveXWnd();
    RECT ItemRectForObject() const;

    // CActiveXUI calls no AddRef after new and lets go with a single Release, so the creator's
    // reference has to be counted from construction.
    LONG m_dwRef;
    // A plain back pointer, not a counted reference. ReleaseControl sets it to null before it
    // releases this object.
    CActiveXUI* m_pOwner;
    IOleInPlaceFrame* m_pFrame;  // the last frame handed out
    IUnknown* m_pUnkSite;
    // Holds the richest of IViewObjectEx, IViewObject2 and IViewObject that the control offers,
    // and stays null if it offers none.
    IViewObject* m_pViewObject;
    IOleInPlaceObject* m_pInPlaceObject;  // an IOleInPlaceObjectWindowless when windowless
    CActiveXWnd* m_pWindow;
    // While this is set, mouse messages skip the hit test, so a drag keeps reaching the control
    // outside its area.
    bool m_bCaptured;
    // Keyboard messages are forwarded only while this is set.
    bool m_bFocused;
    bool m_bUIActivated;
    // Until this is set, CActiveXUI::MessageHandler forwards nothing.
    bool m_bInPlaceActive;
    // Decides who draws and who is moved: when true, CActiveXUI paints through m_pViewObject, and
    // when false, it moves, shows and hides the host window.
    bool m_bWindowless;
    bool m_bLocked;
};

// The native window a windowed control lives in.
class CActiveXWnd : public CWindowWnd {
public:
    virtual ~CActiveXWnd() {}
    HWND Init(CActiveXCtrl* pOwner, HWND hWndParent);
    // Cuts the link to the site, so that a message arriving later finds null instead of a stale
    // pointer.
    void Detach() { m_pOwner = NULL; }

protected:
    LPCWSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // Null from construction and again after Detach, so handlers have to test it before use.
    CActiveXCtrl* m_pOwner = NULL;
};

// A minimal in-place frame: the paint manager's window and the active object.
class CActiveXFrameWnd : public IOleInPlaceFrame {
public:
    explicit CActiveXFrameWnd(CActiveXUI* pOwner);
    virtual ~CActiveXFrameWnd();

    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(QueryInterface)(REFIID riid, LPVOID* ppvObject) override;
    STDMETHOD(InsertMenus)(HMENU hmenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths) override;
    STDMETHOD(SetMenu)(HMENU hmenuShared, HOLEMENU holemenu, HWND hwndActiveObject) override;
    STDMETHOD(RemoveMenus)(HMENU hmenuShared) override;
    STDMETHOD(SetStatusText)(LPCOLESTR pszStatusText) override;
    STDMETHOD(EnableModeless)(BOOL fEnable) override;
    STDMETHOD(TranslateAccelerator)(LPMSG lpMsg, WORD wID) override;
    STDMETHOD(GetBorder)(LPRECT lprectBorder) override;
    STDMETHOD(RequestBorderSpace)(LPCBORDERWIDTHS pborderwidths) override;
    STDMETHOD(SetBorderSpace)(LPCBORDERWIDTHS pborderwidths) override;
    STDMETHOD(SetActiveObject)(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR pszObjName) override;
    STDMETHOD(GetWindow)(HWND* phwnd) override;
    STDMETHOD(ContextSensitiveHelp)(BOOL fEnterMode) override;

protected:
    LONG m_dwRef;
    CActiveXUI* m_pOwner;
    // A pointer kept beyond the SetActiveObject call needs its own reference under the COM rules,
    // and a control passes null there to withdraw itself.
    IOleInPlaceActiveObject* m_pActiveObject;
};

// Enumerates the one control of the container.
class CActiveXEnum : public IEnumUnknown {
public:
    explicit CActiveXEnum(IUnknown* pUnk);
    virtual ~CActiveXEnum();

    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(QueryInterface)(REFIID riid, LPVOID* ppvObject) override;
    // The interface contract lets pceltFetched be null only when celt is 1.
    STDMETHOD(Next)(ULONG celt, IUnknown** rgelt, ULONG* pceltFetched) override;
    STDMETHOD(Skip)(ULONG celt) override;
    STDMETHOD(Reset)() override;
    STDMETHOD(Clone)(IEnumUnknown** ppenum) override;

protected:
    LONG m_dwRef;
    // The enumeration position. There is a single object, so only "before it" and "past it"
    // matter, and a clone has to carry the same position.
    LONG m_iPos;
    IUnknown* m_pUnk;
};

}  // namespace LumoraCore
