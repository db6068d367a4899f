/*
 * Declares the abstract base for native windows: a derived class supplies the window class name,
 * and messages reach it through the virtual HandleMessage. Windows can only call plain functions,
 * hence the two static procedures beside the virtual one. An object holds one handle, obtained by
 * creating a window or by subclassing an existing one.
 */
#pragma once
#include "NotifyUIImpl.h"

namespace LumoraCore {

// A native window driven through a virtual HandleMessage.
class LUMORA_API CWindowWnd : public CNotifyUIImpl {
public:
    CWindowWnd();

    HWND GetHWND() const;
    // Lets the object stand wherever a Win32 function expects a window handle.
    operator HWND() const;

    bool RegisterWindowClass();
    bool RegisterSuperclass();

    HWND Create(HWND hwndParent, LPCWSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT rc,
                HMENU hMenu = NULL);
    // CW_USEDEFAULT leaves placement to Windows for overlapped windows only; child windows should
    // be given explicit values, as CActiveXWnd::Init does with zeros.
    HWND Create(HWND hwndParent, LPCWSTR pstrName, DWORD dwStyle, DWORD dwExStyle,
                int x = CW_USEDEFAULT, int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT,
                int cy = CW_USEDEFAULT, HMENU hMenu = NULL);
    HWND Subclass(HWND hWnd);
    void Unsubclass();
    void ShowWindow(bool bShow = true, bool bTakeFocus = true);
    UINT ShowModal();
    void Close(UINT nRet = IDOK);
    void CenterWindow();
    void SetIcon(UINT nRes);

    // Hides the Win32 function of the same name inside this class and its descendants, where the
    // global one needs a leading "::".
    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0L);
    LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0L);
    void ResizeClient(int cx = -1, int cy = -1);

    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL GetWindowRect(RECT* prc) const;
    BOOL GetClientRect(RECT* prc) const;
    HWND SetActiveWindow();
    BOOL SetForegroundWindow();
    BOOL FlashWindow(BOOL bInvert);
    BOOL UpdateWindow();
    BOOL Invalidate(BOOL bErase);
    BOOL MoveWindow(const RECT* prc, BOOL bRepaint);
    bool IsMaxShow() const;

    const MSGMAP* GetMessageMap() const override;
    static const MSGMAP messageMap;

protected:
    virtual LPCWSTR GetWindowClassName() const = 0;
    virtual LPCWSTR GetSuperClassName() const;
    virtual UINT GetClassStyle() const;
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // An override may delete the object here, as CActiveXWnd does, provided it was allocated with
    // new.
    virtual void OnFinalMessage(HWND hWnd);
    BOOL DestroyWindow();

    static LRESULT CALLBACK __WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK __ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd;
    WNDPROC m_OldWndProc;
    HWND m_hWndParent;
    bool m_bSubclassed;
    bool m_bMaxShow;

private:
    static const MSGMAP_ENTRY _messageEntries[];
};

}  // namespace LumoraCore
