/*
 * Ties one window to one tree of controls and holds what they share: drawing surfaces, fonts,
 * images, timers, focus and mouse targets, and lists of listeners. Window messages come in through
 * PreMessageHandler and MessageHandler, and news from controls goes out through SendNotify to the
 * registered notifiers. State in ordinary members belongs to one window, while the static members,
 * such as resource locations, colour shift, plugins and the notification trace, are shared by
 * every manager in the process. The object refers to controls and listeners through plain
 * pointers, so those have to be taken out of it before they are destroyed.
 */
#pragma once
#include "LumoraDefs.h"
#include "StdPtrArray.h"
#include "StdString.h"
#include "StdStringPtrMap.h"
#include "INotifyUI.h"
#include "IMessageFilterUI.h"
#include "ITranslateAccelerator.h"
#include <deque>
#include <vector>

namespace LumoraCore {

class CControlUI;

typedef struct tagTFontInfo {
    HFONT hFont;
    CStdString sFontName;
    int iSize;
    bool bBold;
    bool bUnderline;
    bool bItalic;
    TEXTMETRICW tm;
} TFontInfo;

// A loaded picture: a top-down premultiplied 32-bit DIB section.
typedef struct tagTImageInfo {
    // Premultiplied means that each colour channel is already scaled by alpha: a channel of 200 at
    // alpha 128 is stored as 200 * 128 / 255, about 100. Code that writes pixels must keep every
    // channel at or below its alpha, or blending overflows.
    HBITMAP hBitmap;
    int nX;
    int nY;
    bool alphaChannel;
    CStdString sResType;
    DWORD dwMask;
    bool bGrey;
} TImageInfo;

// A notification as kept by the process-wide trace.
typedef struct tagNotifyUITracer {
    __int64 tmSend;
    CStdString sType;
    CStdString sSenderClass;
    // A trace record does not keep its controls alive. Use these two pointers only to tell senders
    // apart; the class and name strings beside them are there to be read.
    CControlUI* pSender;
    CControlUI* pOrigSender;
    DWORD dwTimestamp;
    POINT ptMouse;
    WPARAM wParam;
    LPARAM lParam;
    CStdString sSenderName;
    bool bAsync;
    HWND hWndPaint;
    CStdString sWndClass;
    CStdString sWndText;
} TNotifyUITracer;

typedef struct tagTTimerInfo {
    CControlUI* pSender;
    UINT nLocalID;
    HWND hWnd;
    // Windows replaces a running timer when SetTimer gets the same id for the same window, so this
    // id must be unique per window. nLocalID need only be unique within its control: two controls
    // can both use 1 and still get separate records.
    UINT uWinTimer;
    bool bKilled;
} TIMERINFO;

class LUMORA_API CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();

    // Lifecycle and window.
    void Init(HWND hWnd);
    void NeedUpdate();
    // Takes a non-const reference, so a temporary rectangle cannot be passed, and a caller that
    // still needs its values should pass a copy.
    void Invalidate(RECT& rcItem);
    HDC GetPaintDC() const;
    HWND GetPaintWindow() const;
    HWND GetTooltipWindow() const;
    POINT GetMousePos() const;
    SIZE GetClientSize() const;
    SIZE GetInitSize();
    void SetInitSize(int cx, int cy);
    void SetSize(int cx, int cy);
    // Hands out a reference that can be written through, so the box can change without a call to
    // SetSizeBox. Copy it when a fixed value is needed. GetCaptionRect works the same way.
    RECT& GetSizeBox();
    void SetSizeBox(RECT& rcSizeBox);
    RECT& GetCaptionRect();
    void SetCaptionRect(RECT& rcCaption);
    SIZE GetRoundCorner() const;
    void SetRoundCorner(int cx, int cy);
    SIZE GetMinInfo() const;
    void SetMinInfo(int cx, int cy);
    SIZE GetMaxInfo() const;
    void SetMaxInfo(int cx, int cy);
    void SetTransparent(int nOpacity);
    void SetBackgroundTransparent(bool bTrans);
    bool IsBackgroundTransparent() const { return m_bAlphaBackground; }
    bool IsShowUpdateRect() const;
    void SetShowUpdateRect(bool show);
    bool IsShadow() const;
    void SetShadow(bool bShadow);
    void UsedWaterRoutine(bool bUsed);
    bool IsUsedWaterRoutine() const;
    void UsedVirtualWnd(bool bUsed);
    // These four getters return the manager's own handles, not duplicates. A caller must not
    // delete them, or the manager is left holding a dead handle, and should fetch them again
    // instead of storing them.
    HDC GetSourceDC() const { return m_hDcOffscreen; }
    HBITMAP GetSourceBitmap() const { return m_hbmpOffscreen; }
    HDC GetTargetDC() const { return m_hDcBackCopy; }
    HBITMAP GetTargetBitmap() const { return m_hbmpBackCopy; }
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }

    // Process-wide resource locations.
    static HINSTANCE GetInstance();
    static CStdString GetInstancePath();
    static CStdString GetCurrentPath();
    static HINSTANCE GetResourceDll();
    // Returned by reference to shared state, so code that switches the path for a while must copy
    // the old value first in order to put it back.
    static const CStdString& GetResourcePath();
    static const CStdString& GetResourceZip();
    static bool IsCachedResourceZip();
    static HANDLE GetResourceZipHandle();
    static void SetInstance(HINSTANCE hInst);
    static void SetCurrentPath(LPCWSTR pStrPath);
    static void SetResourceDll(HINSTANCE hInst);
    static void SetResourcePath(LPCWSTR pStrPath);
    static void SetResourceZip(LPVOID pVoid, unsigned int len);
    static void SetResourceZip(LPCWSTR pstrZip, bool bCachedResourceZip = false);
    static void SetResourceIndexFileName(LPCWSTR pstrName);
    static const CStdString& GetResourceIndexFileName();
    static void SetYaHei(bool bYaHei);
    static bool IsYaHei();
    static void GetHSL(short* H, short* S, short* L);
    // The shift is kept once for the process in m_H, m_S and m_L, not per manager, so a change
    // made for one window concerns the others too.
    static void SetHSL(bool bUseHSL, short H, short S, short L);
    static void ReloadSkin();
    static bool LoadPlugin(LPCWSTR pstrModuleName);
    static CStdPtrArray* GetPlugins();
    static void Term();

    // Resources of this manager (borrowed from the parent chain where noted).
    bool UseParentResource(CPaintManagerUI* pm);
    CPaintManagerUI* GetParentResource() const;

    DWORD GetDefaultDisabledColor() const;
    void SetDefaultDisabledColor(DWORD dwColor);
    DWORD GetDefaultFontColor() const;
    void SetDefaultFontColor(DWORD dwColor);
    DWORD GetDefaultLinkFontColor() const;
    void SetDefaultLinkFontColor(DWORD dwColor);
    DWORD GetDefaultLinkHoverFontColor() const;
    void SetDefaultLinkHoverFontColor(DWORD dwColor);
    DWORD GetDefaultSelectedBkColor() const;
    void SetDefaultSelectedBkColor(DWORD dwColor);

    TFontInfo* GetDefaultFontInfo();
    void SetDefaultFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
    DWORD GetCustomFontCount() const;
    // Give the font back through RemoveFont and not with DeleteObject, which would leave a dead
    // handle in the font list.
    HFONT AddFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
    HFONT AddFontAt(int index, LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
    // Controls such as CRichEditUI remember a font by its number and not by its handle, so
    // anything that reorders the list changes which font those numbers mean.
    HFONT GetFont(int index);
    HFONT GetFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
    int GetFontIndex(HFONT hFont);
    int GetFontIndex(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
    bool FindFont(HFONT hFont);
    bool FindFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
    bool RemoveFont(HFONT hFont);
    bool RemoveFontAt(int index);
    void RemoveAllFonts();
    TFontInfo* GetFontInfo(int index);
    TFontInfo* GetFontInfo(HFONT hFont);

    // Image cache. A picture is cached per name, type, mask and grey form.
    const TImageInfo* GetImage(LPCWSTR bitmap);
    const TImageInfo* GetImage(LPCWSTR bitmap, LPCWSTR type, DWORD mask, bool bGrey);
    // The defaults match those of AddImage, so calls that pass only a name mean the same cached
    // variant.
    const TImageInfo* GetImageEx(LPCWSTR bitmap, LPCWSTR type = NULL, DWORD mask = 0, bool bGrey = false);
    const TImageInfo* AddImage(LPCWSTR bitmap, LPCWSTR type = NULL, DWORD mask = 0, bool bGrey = false);
    const TImageInfo* AddImage(LPCWSTR bitmap, HBITMAP hBitmap, int iWidth, int iHeight, bool bAlpha);
    bool RemoveImage(LPCWSTR bitmap);
    void RemoveAllImages();
    void ReloadAllImages();
    // Counts cached variants, not files: one picture held in both normal and grey form counts as
    // 2.
    int GetImageCount() const { return m_mImageHash.GetSize(); }

    void AddDefaultAttributeList(LPCWSTR pStrControlName, LPCWSTR pStrControlAttrList);
    LPCWSTR GetDefaultAttributeList(LPCWSTR pStrControlName) const;
    bool RemoveDefaultAttributeList(LPCWSTR pStrControlName);
    const CStdStringPtrMap& GetDefaultAttribultes() const;
    void RemoveAllDefaultAttributeList();

    // Control tree.
    bool AttachDialog(CControlUI* pControl);
    bool InitControls(CControlUI* pControl, CControlUI* pParent = NULL);
    void ReapObjects(CControlUI* pControl);
    void AddDelayedCleanup(CControlUI* pControl);

    // Groups are kept per manager, so the same group name in two windows makes two independent
    // groups. A control must leave its group before it is destroyed, since the group keeps only
    // its pointer.
    bool AddOptionGroup(LPCWSTR pStrGroupName, CControlUI* pControl);
    CStdPtrArray* GetOptionGroup(LPCWSTR pStrGroupName);
    void RemoveOptionGroup(LPCWSTR pStrGroupName, CControlUI* pControl);
    void RemoveAllOptionGroups();

    CControlUI* GetFocus() const;
    void SetFocus(CControlUI* pControl);
    void SetFocusNeeded(CControlUI* pControl);
    // A pointer to a class that is only forward declared, or that does not derive from CControlUI,
    // converts to bool and silently picks this overload. Include the control's header before
    // passing a control.
    void SetFocusNeeded(bool bNeeded);
    bool SetNextTabControl(bool bForward = true);
    void TabChange(const std::vector<CControlUI*>& vecControls);
    void SetCapture();
    void ReleaseCapture();
    bool IsCaptured();

    bool SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse);
    bool KillTimer(CControlUI* pControl, UINT nTimerID);
    void KillTimer(CControlUI* pControl);
    void RemoveAllTimers();
    // Counts the records in the array, so one already marked bKilled still counts for as long as
    // it stays there.
    int GetTimerCount() const { return m_aTimers.GetSize(); }

    bool AddNotifier(INotifyUI* pControl);
    bool RemoveNotifier(INotifyUI* pControl);
    void SendNotify(TNotifyUI& Msg, bool bAsync = false);
    void SendNotify(CControlUI* pControl, LPCWSTR pstrMessage, WPARAM wParam = 0, LPARAM lParam = 0,
                    bool bAsync = false);

    // The two filter lists are separate although they share an interface. A filter put in both
    // must be removed from both before it dies.
    bool AddPreMessageFilter(IMessageFilterUI* pFilter);
    bool RemovePreMessageFilter(IMessageFilterUI* pFilter);
    bool AddMessageFilter(IMessageFilterUI* pFilter);
    bool RemoveMessageFilter(IMessageFilterUI* pFilter);

    int GetPostPaintCount() const;
    bool AddPostPaint(CControlUI* pControl);
    bool RemovePostPaint(CControlUI* pControl);
    // What is painted later covers what was painted before, so a control's place in this list
    // matters where such controls overlap.
    bool SetPostPaintIndex(CControlUI* pControl, int iIndex);

    // Takes a single control in spite of its name and has the same effect as AddDelayedCleanup.
    void AddDelayedCleanupList(CControlUI* pControl) { AddDelayedCleanup(pControl); }

    CControlUI* GetRoot() const;
    CControlUI* FindControl(POINT pt) const;
    CControlUI* FindControl(LPCWSTR pstrName) const;
    CControlUI* FindSubControlByPoint(CControlUI* pParent, POINT pt) const;
    CControlUI* FindSubControlByName(CControlUI* pParent, LPCWSTR pstrName) const;
    // iIndex counts the matches from 0, so the default asks for the first control of that class
    // and 2 asks for the third.
    CControlUI* FindSubControlByClass(CControlUI* pParent, LPCWSTR pstrClass, int iIndex = 0);
    CStdPtrArray* FindSubControlsByClass(CControlUI* pParent, LPCWSTR pstrClass);
    CStdPtrArray* GetSubControlsByClass();
    bool IsDropAvailable(POINT pt, CControlUI* pParent = NULL);

    bool AddTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator);
    bool RemoveTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator);
    bool TranslateAccelerator(LPMSG pMsg);

    // The return value is taken by the bool, so the result meant for the window procedure travels
    // through lRes.
    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

    static void MessageLoop();
    // Here const binds to the pointer and not to the MSG, because LPMSG is a typedef, so the
    // message itself can still be changed.
    static bool TranslateMessage(const LPMSG pMsg);
    static int GetManagerCount() { return m_aPreMessages.GetSize(); }

    // The last notifications sent in this process, newest at the back.
    static std::deque<TNotifyUITracer*> m_deqNotify;

private:
    // Copying is ruled out because a copy would hold the same device contexts and bitmaps, and
    // both objects would then release them.
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    void PaintWindow(WPARAM wParam);
    void HandleMouseHover(LPARAM lParam);
    void HandleMouseLeave();
    void SendEvent(CControlUI* pTarget, int type, WPARAM wParam = 0, LPARAM lParam = 0,
                   WORD keyState = 0, WCHAR chKey = 0);
    void KillFocusControl(CControlUI* pNewFocus);
    // A counter that wraps can come back to an id that is still running, and reusing it would
    // replace the live timer.
    bool IsTimerIdInUse(UINT id) const;
    // nSize is passed by reference, so the size can come back changed; callers should go on with
    // the value after the call.
    HFONT CreateLumoraFont(LPCWSTR pStrFontName, int& nSize, bool bBold, bool bUnderline, bool bItalic);
    void MeasureFont(TFontInfo* pFontInfo);
    CPaintManagerUI* GetTopResource() const;
    void TraceNotify(const TNotifyUI& msg, bool bAsync);

    // The search callbacks are static and so have no manager of their own. What they look for, and
    // any running state of the search, has to travel through pData.
    static CControlUI* CALLBACK __FindControlFromNameHash(CControlUI* pThis, LPVOID pData);
    static CControlUI* CALLBACK __FindControlFromCount(CControlUI* pThis, LPVOID pData);
    static CControlUI* CALLBACK __FindControlFromPoint(CControlUI* pThis, LPVOID pData);
    static CControlUI* CALLBACK __FindControlFromTab(CControlUI* pThis, LPVOID pData);
    static CControlUI* CALLBACK __FindControlFromShortcut(CControlUI* pThis, LPVOID pData);
    static CControlUI* CALLBACK __FindControlFromUpdate(CControlUI* pThis, LPVOID pData);
    static CControlUI* CALLBACK __FindControlFromName(CControlUI* pThis, LPVOID pData);
    static CControlUI* CALLBACK __FindControlFromClass(CControlUI* pThis, LPVOID pData);
    static CControlUI* CALLBACK __FindControlsFromClass(CControlUI* pThis, LPVOID pData);
    static CControlUI* CALLBACK __FindControlFromDrop(CControlUI* pThis, LPVOID pData);

    HWND m_hWndPaint;
    HWND m_hwndTooltip;
    HDC m_hDcPaint;
    HDC m_hDcOffscreen;
    HDC m_hDcBackground;
    // GDI does not delete a bitmap that is still selected into a device context. Select the old
    // one back, or delete the context first, before freeing this one.
    HBITMAP m_hbmpOffscreen;
    HBITMAP m_hbmpBackground;
    // This pointer and the four after it refer to controls without owning a reference. When a
    // control is destroyed, each one that names it must be cleared, or the next mouse or key event
    // reaches freed memory.
    CControlUI* m_pRoot;
    CControlUI* m_pFocus;
    CControlUI* m_pEventHover;
    CControlUI* m_pEventClick;
    CControlUI* m_pEventKey;
    POINT m_ptLastMousePos;
    SIZE m_szMinWindow;
    SIZE m_szMaxWindow;
    SIZE m_szInitWindowSize;
    RECT m_rcSizeBox;
    SIZE m_szRoundCorner;
    RECT m_rcCaption;
    UINT m_uTimerID;
    bool m_bShowUpdateRect;
    bool m_bFirstLayout;
    bool m_bUpdateNeeded;
    bool m_bFocusNeeded;
    bool m_bOffscreenPaint;
    bool m_bAlphaBackground;
    bool m_bMouseTracking;
    bool m_bMouseCapture;
    bool m_bShadow;
    CStdPtrArray m_aNotifiers;
    CStdPtrArray m_aTimers;
    CStdPtrArray m_aPreMessageFilters;
    CStdPtrArray m_aMessageFilters;
    CStdPtrArray m_aPostPaintControls;
    CStdPtrArray m_aDelayedCleanup;
    CStdPtrArray m_aAsyncNotify;
    CStdPtrArray m_aFoundControls;
    CStdStringPtrMap m_mNameHash;
    CStdStringPtrMap m_mOptionGroup;

    // Links managers into a chain for borrowed resources. The parent must outlive this manager,
    // and the chain must not close into a ring, because a walk to its top would then never end.
    CPaintManagerUI* m_pParentResourcePM;
    DWORD m_dwDefaultDisabledColor;
    DWORD m_dwDefaultFontColor;
    DWORD m_dwDefaultLinkFontColor;
    DWORD m_dwDefaultLinkHoverFontColor;
    DWORD m_dwDefaultSelectedBkColor;
    // Held by value, so a default font record exists for as long as the manager does, while custom
    // fonts are reached through pointers in the array below.
    TFontInfo m_DefaultFontInfo;
    CStdPtrArray m_aCustomFonts;
    CStdStringPtrMap m_mImageHash;
    CStdStringPtrMap m_DefaultAttrHash;

    TOOLINFOW m_ToolTip;
    CStdPtrArray m_aTranslateAccelerator;
    bool m_bUsedVirtualWnd;
    bool m_bUsedWaterRoutine;
    HDC m_hDcBackCopy;
    HBITMAP m_hbmpBackCopy;

    static HINSTANCE m_hInstance;
    static HINSTANCE m_hResourceInstance;
    // C++ does not fix the order in which static objects of different source files are
    // constructed, so a global object's constructor elsewhere must not rely on these being ready.
    static CStdString m_pStrResourcePath;
    static CStdString m_pStrResourceZip;
    static bool m_bCachedResourceZip;
    static HANDLE m_hResourceZip;
    static CStdString m_pStrResIndexFileName;
    static bool m_bYaHei;
    static short m_H;
    static short m_S;
    static short m_L;
    // GetManagerCount reports the size of this array as the number of managers, so whatever is
    // added or removed here changes that count.
    static CStdPtrArray m_aPreMessages;
    static CStdPtrArray m_aPlugins;
};

}  // namespace LumoraCore
