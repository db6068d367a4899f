#pragma once
// The translucent picture of a member row that follows the pointer while the row is dragged onto the
// layout preview. It shows what the row looked like on screen when the drag began.
#include "AppWindow.h"

class CMaskOptionUI;

class CDragPreviewDlg : public LumoraCore::CAppWindow
{
public:
    enum
    {
        SKIN = 1546,
        OPACITY = 152,
    };
    CDragPreviewDlg();
    ~CDragPreviewDlg() override;

    void SetSize(int cx, int cy);
    void SetOffset(int dx, int dy);
    // Copies the control's area of the screen as it stands now.
    void SetSnapshot(LumoraCore::CControlUI* pControl, HWND hOwner);
    void FollowMouse(int x, int y);

    SIZE GetSize() const { return m_szWnd; }
    POINT GetOffset() const { return m_ptOffset; }
    HBITMAP GetSnapshot() const { return m_hSnapshot; }
    CMaskOptionUI* GetPicture() const { return m_pPicture; }

protected:
    LPCWSTR GetWindowClassName() const override { return L"CDragPreviewDlg"; }
    void Init() override;

private:
    LumoraCore::CContainerUI* m_pContainer;
    CMaskOptionUI* m_pPicture;
    HBITMAP m_hSnapshot;
    HDC m_hMemDC;
    POINT m_ptOffset;
    SIZE m_szWnd;
};
