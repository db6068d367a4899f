#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {

class CLumoraImage;

// A click-through layered window behind and around a borderless owner that
// shows a nine-grid shadow picture and follows the owner through its window
// procedure. Its shape holds only the picture's drawn pixels outside the owner.
class LUMORA_API CSkinShadow {
public:
    CSkinShadow();
    virtual ~CSkinShadow();

    static bool Initialize(HINSTANCE hInstance);
    // Type 2 is a bitmap resource; any other type is a picture file in a resource.
    static bool SetImage(UINT nResId, LPCWSTR pszType, HINSTANCE hModule);
    static bool HasImage();
    static void ReleaseImage();
    // Whether the desktop blends a layered window's pixels with what lies below.
    static bool DesktopBlends();
    // The window shape for a bottom-up W x H shadow picture around an owner at
    // rcOwner (shadow coordinates): the drawn pixels outside the owner, or
    // nothing where the desktop does not blend. The caller owns the region.
    static HRGN DrawnShape(const DWORD* pBits, int W, int H, const RECT& rcOwner, bool bBlends);

    void Create(HWND hParentWnd);
    bool SetSize(int nSize);
    int GetSize() const { return m_nSize; }
    void Show(HWND hParentWnd);
    void ShowShadow(bool bShow, HWND hParentWnd);
    void Update(HWND hParentWnd);
    HWND GetShadowWindow() const { return m_hWnd; }
    BYTE GetStatus() const { return m_Status; }
    bool IsUpdatePending() const { return m_bUpdate; }
    // How many times the shadow's pixels were drawn and handed to the desktop.
    unsigned GetDrawCount() const { return m_uDraws; }

    enum { SS_ENABLED = 1, SS_VISABLE = 2, SS_PARENTVISIBLE = 4 };

private:
    CSkinShadow(const CSkinShadow&) = delete;
    CSkinShadow& operator=(const CSkinShadow&) = delete;
    static LRESULT CALLBACK ParentProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Shows the shadow right behind its owner, in the owner's band.
    static void ShowBehind(HWND hShadow, HWND hOwner);
    void Hide();
    // Whether the pixels on the desktop are the ones a draw now would give.
    bool DrawnAs(int W, int H) const;

    HWND m_hWnd;
    HWND m_hParent;
    WNDPROC m_OriParentProc;
    BYTE m_Status;
    signed char m_nSize;
    WORD m_WndSizeCx;
    WORD m_WndSizeCy;
    bool m_bUpdate;
    // What the shown shadow was last drawn for; a hidden one is drawn again.
    bool m_bDrawnShown;
    int m_nDrawnW;
    int m_nDrawnH;
    signed char m_nDrawnSize;
    unsigned m_uDrawnImage;
    unsigned m_uDraws;
};

}  // namespace LumoraCore
