/*
 * Declares one object that is a native window, the host of a paint manager and a source of
 * controls for the layout builder. Window messages come in through HandleMessage, notifications
 * through the message map, and CreateControl answers the builder when it asks for a class. Derived
 * windows adapt it by overriding the protected virtuals. The paint manager and water routine are
 * members by value and share the window object's lifetime, while the shadow and the water buffers
 * are held through pointers.
 */
#pragma once
#include "WindowWnd.h"
#include "IDialogBuilderCallback.h"
#include "PaintManagerUI.h"
#include "STRINGorID.h"
#include "WaterRoutine.h"

namespace LumoraCore {

class CSkinShadow;

// A top-level window whose content is an XML layout painted by its own paint manager.
class LUMORA_API CAppWindow : public CWindowWnd, public IDialogBuilderCallback {
public:
    // By default the window is opaque and the object's owner ends its life. An object built with
    // bDeleteOnFinalMessage true must come from new and must not be deleted by its creator as
    // well.
    CAppWindow(STRINGorID xml, UINT nOpacity = 255, bool bDeleteOnFinalMessage = false);
    virtual ~CAppWindow();

    const MSGMAP* GetMessageMap() const override;
    // One table serves all instances; a derived window supplies its own by overriding
    // GetMessageMap.
    static const MSGMAP messageMap;

    void ShowWindow(int nCmdShow);
    bool AddNotifier(CNotifyUIImpl* pNotifier);
    void RemoveNotifier(CNotifyUIImpl* pNotifier);
    void ShowShadow(bool bShow);
    void SetDisableClipStyle(bool bDisable);
    CPaintManagerUI* GetPaintManagerPtr();
    CSkinShadow* GetSkinShadow() const { return m_pShadow; }
    // Gives the address of a member, so it is not null, must not be deleted and is valid only
    // while this object lives.
    CWaterRoutine* GetWaterRoutine() { return &m_WaterRoutine; }

    CControlUI* CreateControl(LPCWSTR pstrClass) override;

protected:
    LPCWSTR GetWindowClassName() const override;
    LPCWSTR GetSuperClassName() const override;
    UINT GetClassStyle() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

    virtual void Init();
    virtual void Prepare();
    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    // The two OnClose overloads differ in their arguments: this one takes a library notification,
    // the other a window message. Overriding just one in a derived class hides the other from
    // calls made through that class.
    virtual bool OnClose(TNotifyUI& msg);
    virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcCalcSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

    CPaintManagerUI m_PaintManager;
    STRINGorID m_xml;
    UINT m_nOpacity;
    bool m_bDeleteOnFinalMessage;
    bool m_bDisableClipStyle;
    CSkinShadow* m_pShadow;
    CWaterRoutine m_WaterRoutine;
    // No element count is stored beside these two pointers, so code that walks them must take the
    // size from elsewhere and keep both in step.
    DWORD* m_pWaterSrc;
    DWORD* m_pWaterTarget;

private:
    void ResizeWaterBuffers();
    void RenderWaterFrame();
    static const MSGMAP_ENTRY _messageEntries[];
};

}  // namespace LumoraCore
