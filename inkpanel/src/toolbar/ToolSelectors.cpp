/*
 * Shows small popups beside a tool bar button, each applying one kind of choice to the board.
 * CDrawBarV creates the popup and calls Open, which makes, measures and places the window; Init
 * marks the present value. A click applies the chosen value and calls Finish. Losing activation
 * instead applies the present value before finishing, unless the popup asks to stay open.
 * m_bFinished, shared by the base and the popups, makes the end happen once.
 */
#include "toolbar/ToolSelectors.h"

#include <string>
#include "InkCore.h"
#include "OptionUI.h"
#include "WbLibState.h"
#include "WbShell.h"
#include "canvas/CanvasWnd.h"
#include "toolbar/DrawBarV.h"

using namespace LumoraCore;

namespace
{
CDrawBarV* BarOf(CCanvasWnd* pCanvas) { return pCanvas ? pCanvas->GetDrawBar() : nullptr; }

std::wstring SenderName(const TNotifyUI& msg)
{
    return msg.pSender ? std::wstring(static_cast<LPCWSTR>(msg.pSender->GetName())) : std::wstring();
}

// Places the colour dialog beside its selector when it opens.
UINT_PTR CALLBACK ColourDialogHook(HWND hDlg, UINT uMsg, WPARAM, LPARAM lParam)
{
    // Returning 0 leaves a message to the dialog itself. At WM_INITDIALOG lParam points to the
    // CHOOSECOLORW, whose lCustData carries the selector's window.
    if (uMsg != WM_INITDIALOG)
        return 0;
    const CHOOSECOLORW* pcc = reinterpret_cast<const CHOOSECOLORW*>(lParam);
    HWND hSelector = reinterpret_cast<HWND>(pcc->lCustData);
    RECT rcSel = {}, rcDlg = {}, rcParent = {};
    GetWindowRect(hSelector, &rcSel);
    GetWindowRect(hDlg, &rcDlg);
    GetWindowRect(GetParent(hSelector) ? GetParent(hSelector) : pcc->hwndOwner, &rcParent);
    const int cx = rcDlg.right - rcDlg.left, cy = rcDlg.bottom - rcDlg.top;
    // Sits 10 pixels right of the selector if it fits, else left. A selector from 600 to 700 and a
    // dialog 450 wide reach 1160; with the parent ending at 1000, x becomes 600 - 10 - 450 = 140.
    int x = rcSel.right + 10;
    if (x + cx > rcParent.right)
        x = rcSel.left - 10 - cx;
    const int y = (rcSel.top + rcSel.bottom - cy) / 2;
    SetWindowPos(hDlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}
}  // namespace

// ---- the common part --------------------------------------------------------------

CToolSelectorWnd::CToolSelectorWnd(CCanvasWnd* pCanvas, UINT nLayout)
    : CAppWindow(nLayout, 255, true), m_pCanvas(pCanvas)
{
}

// On false the caller still owns the object and has to delete it. nSpaceWidth only decides the
// side of the bar; the window's size comes from the layout.
bool CToolSelectorWnd::Open(const wchar_t* pszButton, int nSpaceWidth)
{
    CDrawBarV* pBar = BarOf(m_pCanvas);
    if (!pBar || !m_pCanvas->GetHWND())
        return false;
    // The layout's size is known once the window is made; it is placed after.
    if (!Create(m_pCanvas->GetHWND(), L"", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 0, 0))
        return false;
    const SIZE sz = m_PaintManager.GetInitSize();
    const POINT pt = pBar->SelectorPlace(pszButton, nSpaceWidth, sz.cy);
    // The popup has to become active now, since it relies on WM_ACTIVATE to close when the user
    // turns elsewhere.
    SetWindowPos(m_hWnd, HWND_TOP, pt.x, pt.y, sz.cx, sz.cy, SWP_SHOWWINDOW);
    ::SetForegroundWindow(m_hWnd);
    ::SetActiveWindow(m_hWnd);
    return true;
}

void CToolSelectorWnd::SelectOption(const wchar_t* pszName)
{
    if (COptionUI* p = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(pszName)))
        p->Selected(true);
}

// The flag is set before Close because closing can deactivate the window, and HandleMessage would
// then apply the present value and finish a second time.
void CToolSelectorWnd::Finish()
{
    if (m_bFinished)
        return;
    m_bFinished = true;
    Close();
}

LRESULT CToolSelectorWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The visibility test keeps activation changes before the window is shown from ending it.
    if (uMsg == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE && ::IsWindowVisible(m_hWnd) && !m_bFinished &&
        !KeepOpenOnDeactivate())
    {
        ApplyCurrent();
        Finish();
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

// ---- shapes -----------------------------------------------------------------------

LUMORA_BEGIN_MESSAGE_MAP(CShapeSelWnd, CAppWindow)
LUMORA_ON_NOTIFY(CShapeSelWnd, L"click", L"Line", OnShape)
LUMORA_ON_NOTIFY(CShapeSelWnd, L"click", L"Ellipse", OnShape)
LUMORA_ON_NOTIFY(CShapeSelWnd, L"click", L"Rectangle", OnShape)
LUMORA_END_MESSAGE_MAP()

CShapeSelWnd::CShapeSelWnd(CCanvasWnd* pCanvas) : CToolSelectorWnd(pCanvas, LAYOUT) {}
CShapeSelWnd::~CShapeSelWnd() = default;
LPCWSTR CShapeSelWnd::GetWindowClassName() const { return L"CShapeSelWnd"; }

void CShapeSelWnd::Init()
{
    const int nShape = m_pCanvas ? m_pCanvas->GetShape() : emDcsWbLine;
    SelectOption(nShape == emDcsWbCircle ? L"Ellipse" : nShape == emDcsWbRectangle ? L"Rectangle" : L"Line");
}

// The canvas remembers the shape for the next opening, the engine is put in draw mode in case it
// was panning or erasing, and the bar shows the shape's picture.
void CShapeSelWnd::Choose(int nEntityType)
{
    if (m_pCanvas)
        m_pCanvas->SetShape(nEntityType);
    SetFunctionMode(emFuncDraw);
    SetEntityType(static_cast<EmDcsWbEntityType_Api>(nEntityType));
    if (CDrawBarV* pBar = BarOf(m_pCanvas))
        pBar->SetShapeImage(nEntityType);
}

void CShapeSelWnd::ApplyCurrent() { Choose(m_pCanvas ? m_pCanvas->GetShape() : emDcsWbLine); }

bool CShapeSelWnd::OnShape(TNotifyUI& msg)
{
    const std::wstring strName = SenderName(msg);
    Choose(strName == L"Ellipse" ? emDcsWbCircle : strName == L"Rectangle" ? emDcsWbRectangle : emDcsWbLine);
    Finish();
    return true;
}

// ---- eraser -----------------------------------------------------------------------

LUMORA_BEGIN_MESSAGE_MAP(CEraseModeSelWnd, CAppWindow)
LUMORA_ON_NOTIFY(CEraseModeSelWnd, L"click", L"BtnRectErase", OnRectErase)
LUMORA_ON_NOTIFY(CEraseModeSelWnd, L"click", L"BtnClearScreen", OnClearScreen)
LUMORA_END_MESSAGE_MAP()

CEraseModeSelWnd::CEraseModeSelWnd(CCanvasWnd* pCanvas) : CToolSelectorWnd(pCanvas, LAYOUT) {}
CEraseModeSelWnd::~CEraseModeSelWnd() = default;
LPCWSTR CEraseModeSelWnd::GetWindowClassName() const { return L"CEraseModeSelWnd"; }

void CEraseModeSelWnd::Init() { SelectOption(L"BtnRectErase"); }

// Also run when the popup is dismissed, so opening it is enough to switch to the rectangle eraser.
void CEraseModeSelWnd::ApplyCurrent()
{
    SetFunctionMode(emFuncErase);
    SetEarseMode(emEarseRect);
    if (CDrawBarV* pBar = BarOf(m_pCanvas))
        pBar->SetEraseImage();
}

bool CEraseModeSelWnd::OnRectErase(TNotifyUI&)
{
    ApplyCurrent();
    Finish();
    return true;
}

// After clearing, the pencil replaces the eraser that the bar named on opening. Finish then sets
// m_bFinished, so that closing does not switch erasing on again. While the engine is locked the
// page and the tool stay as they are.
bool CEraseModeSelWnd::OnClearScreen(TNotifyUI&)
{
    if (!IsLock())
    {
        const CUIString strTab = GetCurTabId();
        ClearPage(strTab, GetCurSubPageId(strTab), IsInDcsConf());
        if (CDrawBarV* pBar = BarOf(m_pCanvas))
            pBar->PencilTool();
    }
    Finish();
    return true;
}

// ---- line widths ------------------------------------------------------------------

LUMORA_BEGIN_MESSAGE_MAP(CLineWidthSelWnd, CAppWindow)
LUMORA_ON_NOTIFY(CLineWidthSelWnd, L"click", L"BtnLineWidth_2", OnWidth)
LUMORA_ON_NOTIFY(CLineWidthSelWnd, L"click", L"BtnLineWidth_6", OnWidth)
LUMORA_ON_NOTIFY(CLineWidthSelWnd, L"click", L"BtnLineWidth_9", OnWidth)
LUMORA_END_MESSAGE_MAP()

CLineWidthSelWnd::CLineWidthSelWnd(CCanvasWnd* pCanvas) : CToolSelectorWnd(pCanvas, LAYOUT) {}
CLineWidthSelWnd::~CLineWidthSelWnd() = default;
LPCWSTR CLineWidthSelWnd::GetWindowClassName() const { return L"CLineWidthSelWnd"; }

// A width of 0 counts as not set and is taken as 2, the smallest on offer.
unsigned CLineWidthSelWnd::CurrentWidth()
{
    unsigned n = 0;
    GetIntParam(emArgWidth, n);
    return n ? n : 2;
}

void CLineWidthSelWnd::Init() { SelectOption((L"BtnLineWidth_" + std::to_wstring(CurrentWidth())).c_str()); }

void CLineWidthSelWnd::Choose(unsigned nWidth)
{
    SetIntParam(emArgWidth, nWidth);
    if (CDrawBarV* pBar = BarOf(m_pCanvas))
    {
        pBar->SetLineWidthImage(nWidth);
        // Width is a setting and not a tool, so the active tool is marked again after the click on
        // the width button.
        pBar->ShowCurrentToolSelected();
    }
}

void CLineWidthSelWnd::ApplyCurrent() { Choose(CurrentWidth()); }

bool CLineWidthSelWnd::OnWidth(TNotifyUI& msg)
{
    const std::wstring strName = SenderName(msg);
    // Skips the 13 characters of the prefix: BtnLineWidth_9 leaves 9. The message map lets only
    // names with that prefix through, so the offset stays inside the string.
    Choose(static_cast<unsigned>(_wtoi(strName.c_str() + wcslen(L"BtnLineWidth_"))));
    Finish();
    return true;
}

// ---- colours ----------------------------------------------------------------------

CColorSelWnd::CColorSelWnd(CCanvasWnd* pCanvas) : CToolSelectorWnd(pCanvas, LAYOUT) {}
CColorSelWnd::~CColorSelWnd() = default;
LPCWSTR CColorSelWnd::GetWindowClassName() const { return L"CColorSelWnd"; }

unsigned CColorSelWnd::CurrentColour()
{
    unsigned n = 0;
    GetClrParam(emArgColor, n);
    return n;
}

void CColorSelWnd::Init() { SelectOption(WbColourOf(CurrentColour()).pszOption); }

// Clicks are matched against the colour table here instead of in a message map, so the option
// names must equal the table's. Custom is not in the table WbColours returns and is therefore
// handled before the search.
bool CColorSelWnd::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"click" && !m_bFinished)
    {
        const std::wstring strName = SenderName(msg);
        if (strName == L"Custom")
        {
            ChooseCustom();
            return true;
        }
        int nCount = 0;
        const TWbColour* p = WbColours(&nCount);
        for (int i = 0; i < nCount; ++i)
            if (strName == p[i].pszOption)
            {
                Choose(p[i].nValue);
                Finish();
                return true;
            }
    }
    return CToolSelectorWnd::Notify(msg);
}

void CColorSelWnd::Choose(unsigned nColour)
{
    SetClrParam(emArgColor, nColour);
    if (CDrawBarV* pBar = BarOf(m_pCanvas))
    {
        pBar->SetColourImage(nColour);
        pBar->ShowCurrentToolSelected();
    }
}

void CColorSelWnd::ChooseCustom()
{
    const unsigned nCurrent = CurrentColour();
    EnableWindow(m_hWnd, FALSE);
    m_bInCustomDialog = 1;
    COLORREF custom[16];
    int nCount = 0;
    const TWbColour* pColours = WbColours(&nCount);
    // Slots 0 to 5 get Red to Purple, the table's entries 1 to 6; the remaining ten get White from
    // entry 0. The array is local, so custom colours edited in the dialog are lost when it ends.
    for (int i = 0; i < 16; ++i)
        custom[i] = i + 1 < nCount ? pColours[i + 1].nValue : pColours[0].nValue;
    CHOOSECOLORW cc = {};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = m_pCanvas ? m_pCanvas->GetHWND() : nullptr;
    cc.rgbResult = nCurrent;
    cc.lpCustColors = custom;
    // CC_RGBINIT starts the dialog at rgbResult, and without CC_ENABLEHOOK the hook that places it
    // would not run.
    cc.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT | CC_ENABLEHOOK;
    cc.lpfnHook = ColourDialogHook;
    cc.lCustData = reinterpret_cast<LPARAM>(m_hWnd);
    const bool bChosen = WbShell().pfnChooseColor(&cc);
    // The whiteboard may have closed meanwhile: nothing of it is touched then.
    if (WbIsClosing())
        return;
    // Cancelling applies the present colour again, so the popup ends the same way in both cases.
    const unsigned nColour = bChosen ? static_cast<unsigned>(cc.rgbResult) : nCurrent;
    EnableWindow(m_hWnd, TRUE);
    m_bInCustomDialog = 0;
    Choose(nColour);
    Finish();
}

void CColorSelWnd::ApplyCurrent() { Choose(CurrentColour()); }

// ---- zoom -------------------------------------------------------------------------

CZoomSelWnd::CZoomSelWnd(CCanvasWnd* pCanvas) : CToolSelectorWnd(pCanvas, LAYOUT) {}
CZoomSelWnd::~CZoomSelWnd() = default;
LPCWSTR CZoomSelWnd::GetWindowClassName() const { return L"CZoomSelWnd"; }

void CZoomSelWnd::Init()
{
    // A zoom of 150 looks for the option 150percent; a value without such an option marks nothing.
    SelectOption((std::to_wstring(GetTabPageZoomValue(GetCurTabId())) + L"percent").c_str());
}

bool CZoomSelWnd::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"click" && !m_bFinished)
    {
        const std::wstring strName = SenderName(msg);
        if (strName == L"DisplayAllEntities")
        {
            ShowThumbnail();
            Finish();
            return true;
        }
        // Needs text before the word; _wtoi then reads the leading digits and stops at the letter,
        // so 150percent gives 150.
        const size_t nAt = strName.find(L"percent");
        if (nAt != std::wstring::npos && nAt > 0)
        {
            if (m_pCanvas)
                m_pCanvas->ChangeZoom(static_cast<unsigned>(_wtoi(strName.c_str())));
            Finish();
            return true;
        }
    }
    return CToolSelectorWnd::Notify(msg);
}

void CZoomSelWnd::ApplyCurrent()
{
    if (m_pCanvas)
        m_pCanvas->ChangeZoom(GetTabPageZoomValue(GetCurTabId()));
}
