// The whiteboard's vertical tool bar, a child of the canvas: the request
// button for a member without the right, the drawing tools for an operator,
// folding to a show button. Its buttons show the current choices.
#pragma once

#include <string>
#include "AppWindow.h"

class CCanvasWnd;
namespace LumoraCore { class COptionUI; }

struct TWbColour
{
    const wchar_t* pszOption;
    unsigned nValue;            // blue * 65536 + green * 256 + red
    const wchar_t* pszImage;
};

// The colours the selector offers, then Custom (any other value).
const TWbColour* WbColours(int* pnCount);
// The table's entry of a value, else Custom's.
const TWbColour& WbColourOf(unsigned nValue);
// The table's first colour that shows on a board of that background colour.
const TWbColour& WbFirstInkOn(unsigned nBackground);
// "res='NAME' restype='png'", with the selected half when bSelected.
std::wstring WbToolImage(const std::wstring& strName, bool bSelected);

class CDrawBarV : public LumoraCore::CAppWindow
{
public:
    enum { WIDTH = 47, HEIGHT_MEMBER = 64, HEIGHT_EXPANDED = 575, HEIGHT_FOLDED = 31 };
    enum { CURSOR_CAPTION = 116, IDT_REQ_OPER_WAIT = 500, REQ_OPER_WAIT_MS = 30000 };

    explicit CDrawBarV(CCanvasWnd* pCanvas);
    ~CDrawBarV() override;

    HWND CreateOn(HWND hCanvas);
    int GetHeight() const { return m_nHeight; }
    int IsExpanded() const { return m_bExpanded; }
    // Name of the option that stands for the active tool, empty when none.
    std::wstring GetCurrentTool() const;
    void SetCurrentTool(const wchar_t* pszOption);
    void ShowCurrentToolSelected();

    void Layout(int bOperator, int bSynFinished, int bAllTabClosed);
    void ApplyHeight(int nHeight);
    void PencilTool();
    void InitialTool();
    void SetShapeImage(int nEntityType);
    void SetColourImage(unsigned nColour);
    void SetLineWidthImage(unsigned nWidth);
    void SetEraseImage();
    void SetZoomText(unsigned nPercent);
    // The selector's place next to the button, in screen coordinates.
    POINT SelectorPlace(const wchar_t* pszButton, int nSpaceWidth, int nHeight) const;
    LumoraCore::COptionUI* Option(const wchar_t* pszName) const;
    // Keeps a dragged rectangle (canvas client coordinates) inside the canvas's client area.
    static void KeepInside(RECT& rc, const RECT& rcCanvas, int nHeight);

protected:
    LPCWSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Init() override;

private:
    void UndoOrRedo(bool bUndo);
    template <class T>
    void OpenSelector(const wchar_t* pszButton);
    bool OnReqOper(LumoraCore::TNotifyUI& msg);
    bool OnShowTool(LumoraCore::TNotifyUI& msg);
    bool OnHideTool(LumoraCore::TNotifyUI& msg);
    bool OnPencil(LumoraCore::TNotifyUI& msg);
    bool OnShape(LumoraCore::TNotifyUI& msg);
    bool OnErase(LumoraCore::TNotifyUI& msg);
    bool OnLineWidth(LumoraCore::TNotifyUI& msg);
    bool OnColor(LumoraCore::TNotifyUI& msg);
    bool OnHand(LumoraCore::TNotifyUI& msg);
    bool OnUndo(LumoraCore::TNotifyUI& msg);
    bool OnRedo(LumoraCore::TNotifyUI& msg);
    bool OnSelPic(LumoraCore::TNotifyUI& msg);
    bool OnInsertPic(LumoraCore::TNotifyUI& msg);
    bool OnZoom(LumoraCore::TNotifyUI& msg);
    LUMORA_DECLARE_MESSAGE_MAP()

    CCanvasWnd* m_pCanvas;
    HWND m_hCanvas = nullptr;
    // The selector opened last: it must not outlive the canvas it applies to.
    HWND m_hSelector = nullptr;
    std::wstring m_strCurrentTool;
    int m_bExpanded = 1;
    int m_nHeight = HEIGHT_MEMBER;
};
