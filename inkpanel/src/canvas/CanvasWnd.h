// The whiteboard's drawing surface: a child window of the whiteboard dialog
// that hands painting, sizing and pointer input to the engine, picks the
// cursor of the current tool, and carries the vertical tool bar and the small
// bar under a selected picture.
#pragma once

#include <memory>
#include "AppWindow.h"

class CDrawBarV;
class CImageToolbarWnd;

// What the canvas needs of the window that holds it.
class IWbCanvasHost
{
public:
    virtual ~IWbCanvasHost() = default;
    virtual HWND GetHostWnd() const = 0;
    // The tip that an operator request is on its way.
    virtual void ShowReqOperTip() = 0;
};

enum { WB_TRACKER_HIDE_MS = 5000, WB_MAX_PAGE_IMAGES = 5 };

class CCanvasWnd : public LumoraCore::CAppWindow
{
public:
    explicit CCanvasWnd(IWbCanvasHost* pHost);
    ~CCanvasWnd() override;

    IWbCanvasHost* GetHost() const { return m_pHost; }
    HWND GetHostWnd() const;
    CDrawBarV* GetDrawBar() const { return m_pDrawBar.get(); }
    CImageToolbarWnd* GetImageToolbar() const { return m_pImageToolbar; }
    int GetShape() const { return m_nShape; }
    void SetShape(int nShape) { m_nShape = nShape; }

    // The tool bar's picture button: the page's limit, then the open dialog.
    void InsertPicture();
    // The open dialog and the checks of the chosen file before the engine opens it.
    void ChoosePictureFile();
    void ChangeZoom(unsigned nPercent);
    // The cursor of the current tool; false when none was set.
    bool ChooseCursor(UINT nHitTest);
    void PlaceImageToolbar();
    void OnImageAdded();
    static bool IsDrawingAllowed();

protected:
    LPCWSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    void OnCreated();
    void OnSized(int cx, int cy);
    void OnPointer(UINT uMsg, LPARAM lParam);
    void ShowTip(const wchar_t* pszKey);
    void ShowBox(const std::wstring& strText);
    void OpenChosenFile(const wchar_t* pszPath);
    LUMORA_DECLARE_MESSAGE_MAP()

    IWbCanvasHost* m_pHost;
    std::unique_ptr<CDrawBarV> m_pDrawBar;
    CImageToolbarWnd* m_pImageToolbar = nullptr;
    int m_nShape = 1;
};

class CImageToolbarWnd : public LumoraCore::CAppWindow
{
public:
    CImageToolbarWnd();
    ~CImageToolbarWnd() override;

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;

private:
    bool OnBtnDelete(LumoraCore::TNotifyUI& msg);
    bool OnBtnRotate(LumoraCore::TNotifyUI& msg);
    LUMORA_DECLARE_MESSAGE_MAP()
};

// The cursor of a tool (110 to 115), 0 when the tool sets none; image selection
// is left to the selection first.
UINT WbToolCursor(int nFunctionMode, int nEntityType, int nEraseMode);
// True for the picture types the canvas opens, by extension, without case.
bool WbIsPictureFile(const wchar_t* pszPath);
