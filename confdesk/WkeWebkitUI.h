/*
 * Puts a browser engine into the layout by pairing a control with a native child window. The
 * control takes part in layout, visibility and notifications and passes each on to the window,
 * which holds the engine's view. The calls into the engine go through one table shared by the
 * process. The control has no window before DoInit, and its calls that need one do nothing until
 * then.
 */
#pragma once
// The web view control: the engine's window at the control's place, the
// engine bound by name from this program's folder's WebKit.dll.
#include <string>

#include <winsock2.h>

#include "ControlUI.h"
#include "WindowWnd.h"
#include "wke.h"

// The engine's calls, each bound by name; a missing one stays null.
struct TWkeApi
{
    // Stays null when the DLL could not be loaded, and then so do all the calls below.
    HMODULE hModule = nullptr;
    // decltype takes each signature from wke.h without using the function itself, so no import
    // library is needed.
    decltype(&wkeInitializeEx) InitializeEx = nullptr;
    decltype(&wkeFinalize) Finalize = nullptr;
    decltype(&wkeCreateWebView) CreateWebView = nullptr;
    decltype(&wkeDestroyWebView) DestroyWebView = nullptr;
    decltype(&wkeSetHandle) SetHandle = nullptr;
    decltype(&wkeSetUserAgent) SetUserAgent = nullptr;
    decltype(&wkeOnPaintUpdated) OnPaintUpdated = nullptr;
    decltype(&wkeOnNavigation) OnNavigation = nullptr;
    decltype(&wkeOnLoadingFinish) OnLoadingFinish = nullptr;
    decltype(&wkeLoadURLW) LoadURLW = nullptr;
    decltype(&wkeResize) Resize = nullptr;
    decltype(&wkeGetViewDC) GetViewDC = nullptr;
    decltype(&wkeFocus) Focus = nullptr;
    decltype(&wkeUnfocus) Unfocus = nullptr;
    decltype(&wkeFireMouseEvent) FireMouseEvent = nullptr;
    decltype(&wkeFireMouseWheelEvent) FireMouseWheelEvent = nullptr;
    decltype(&wkeFireContextMenuEvent) FireContextMenuEvent = nullptr;
    decltype(&wkeFireKeyDownEvent) FireKeyDownEvent = nullptr;
    decltype(&wkeFireKeyUpEvent) FireKeyUpEvent = nullptr;
    decltype(&wkeFireKeyPressEvent) FireKeyPressEvent = nullptr;
    decltype(&wkeGetCursorInfoType) GetCursorInfoType = nullptr;
    decltype(&wkeGetCaret) GetCaret = nullptr;
    decltype(&wkeGetStringW) GetStringW = nullptr;
};

// Loads WebKit.dll from the folder (with its closing backslash) and starts
// the engine once per process; each missing call is reported by a box.
const TWkeApi& WkeApi(const std::wstring& strFolder);

class CWkeWebkitUI;

// Must be made with new: OnFinalMessage deletes it when the window is destroyed, so after a
// successful Create nobody else may delete it.
class CWkeWebkitWnd final : public LumoraCore::CWindowWnd
{
public:
    explicit CWkeWebkitWnd(CWkeWebkitUI* pOwner) : m_pOwner(pOwner) {}
    // Null before WM_CREATE has run and after the view is destroyed.
    wkeWebView View() const { return m_view; }
    void Load(const wchar_t* pszUrl);

protected:
    LPCWSTR GetWindowClassName() const override { return L"WkeWebkit"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    static void WKE_CALL OnPaint(wkeWebView, void* param, const HDC, int x, int y, int cx, int cy);
    // Lets every navigation go on, redirects included.
    static bool WKE_CALL OnNavigate(wkeWebView, void*, int, wkeString) { return true; }
    static void WKE_CALL OnFinish(wkeWebView, void* param, const wkeString url, int result, const wkeString);
    bool Fire(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // Not owned. The control's destructor destroys this window first, so the pointer does not
    // outlive the control.
    CWkeWebkitUI* m_pOwner;
    wkeWebView m_view = nullptr;
};

// Owns the engine window through the window's own life: it destroys the window, and the window
// frees its object.
class CWkeWebkitUI : public LumoraCore::CControlUI
{
public:
    CWkeWebkitUI() = default;
    ~CWkeWebkitUI() override;

    LPCWSTR GetClass() const override { return L"WbkWebkitUI"; }
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void DoInit() override;
    void SetPos(RECT rc) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void DoEvent(LumoraCore::TEventUI& event) override;

    void LoadUrl(const wchar_t* pszUrl);
    // Null before DoInit and after the window has gone, for instance together with its parent.
    HWND EngineWindow() const { return m_pWnd ? m_pWnd->GetHWND() : nullptr; }
    void OnLoadingFinish(const wchar_t* pszUrl, int nResult);
    // Called by the window just before it deletes itself; without it the control would keep a
    // dangling pointer.
    void OnEngineGone() { m_pWnd = nullptr; }

private:
    void PlaceWindow();

    CWkeWebkitWnd* m_pWnd = nullptr;
};
