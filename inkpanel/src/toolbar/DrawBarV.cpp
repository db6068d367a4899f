/*
 * Runs a tool bar window laid over the whiteboard canvas and turns clicks on its buttons into
 * engine calls. The message map routes clicks by control name: pencil and hand set the engine's
 * mode at once, while shape, eraser, line width, colour and zoom open a popup that makes the
 * change itself. m_strCurrentTool remembers the option of the active tool, so it can be marked
 * again after another button was clicked. Layout picks the request, folded or expanded form from
 * the state passed in, so it has to run again when that state changes.
 */
#include "toolbar/DrawBarV.h"

#include "InkCore.h"
#include "OptionUI.h"
#include "WbLibState.h"
#include "canvas/CanvasWnd.h"
#include "toolbar/ToolSelectors.h"

using namespace LumoraCore;

namespace
{
// Order matters: WbFirstInkOn takes the first entry that differs from the background, so White
// comes up on everything but a white board, which gets Red. Red sits in the low byte: Brown is 85
// * 256 + 191 = 21951.
const TWbColour kColours[] = {
    {L"White", 16777215, L"IDB_BTN_WB_TOOL_COLOR_WHITE"},   {L"Red", 255, L"IDB_BTN_WB_TOOL_COLOR_RED"},
    {L"Brown", 21951, L"IDB_BTN_WB_TOOL_COLOR_BROWN"},      {L"Yellow", 61695, L"IDB_BTN_WB_TOOL_COLOR_YELLOW"},
    {L"Green", 304640, L"IDB_BTN_WB_TOOL_COLOR_GREEN"},     {L"Blue", 16756224, L"IDB_BTN_WB_TOOL_COLOR_BLUE"},
    {L"Purple", 16470217, L"IDB_BTN_WB_TOOL_COLOR_PURPLE"},
};
const TWbColour kCustom = {L"Custom", 0, L"IDB_BTN_WB_TOOL_COLOR_CUSTOM"};

const wchar_t* const kToolOptions[] = {L"BtnPencil", L"BtnShape", L"BtnErase", L"BtnHand", L"BtnSelPic"};
}  // namespace

const TWbColour* WbColours(int* pnCount)
{
    if (pnCount)
        *pnCount = static_cast<int>(sizeof(kColours) / sizeof(kColours[0]));
    return kColours;
}

const TWbColour& WbColourOf(unsigned nValue)
{
    for (const TWbColour& c : kColours)
        if (c.nValue == nValue)
            return c;
    return kCustom;
}

const TWbColour& WbFirstInkOn(unsigned nBackground)
{
    for (const TWbColour& c : kColours)
        if (c.nValue != nBackground)
            return c;
    return kColours[0];
}

// One picture holds both states side by side, 41 by 35 pixels each: x from 0 to 41 is normal, from
// 41 to 82 selected.
std::wstring WbToolImage(const std::wstring& strName, bool bSelected)
{
    return L"res='" + strName + L"' restype='png' source='" + (bSelected ? L"41,0,82,35" : L"0,0,41,35") + L"'";
}

// The names must equal those of the controls in the layout. Option and FindControl look controls
// up by the same strings, so a rename has to change them all.
LUMORA_BEGIN_MESSAGE_MAP(CDrawBarV, CAppWindow)
LUMORA_ON_NOTIFY(CDrawBarV, L"click", L"BtnReqOper", OnReqOper)
LUMORA_ON_NOTIFY(CDrawBarV, L"click", L"BtnShowTool", OnShowTool)
LUMORA_ON_NOTIFY(CDrawBarV, L"click", L"BtnHideTool", OnHideTool)
LUMORA_ON_NOTIFY(CDrawBarV, L"click", L"BtnPencil", OnPencil)
LUMORA_ON_NOTIFY(CDrawBarV, L"click", L"BtnShape", OnShape)
LUMORA_ON_NOTIFY(CDrawBarV, L"click", L"BtnErase", OnErase)
LUMORA_ON_NOTIFY(CDrawBarV, L"click", L"BtnLineWidth", OnLineWidth)
LUMORA_ON_NOTIFY(CDrawBarV, L"click", L"BtnColor", OnColor)
LUMORA_ON_NOTIFY(CDrawBarV, L"click", L"BtnHand", OnHand)
LUMORA_ON_NOTIFY(CDrawBarV, L"click", L"BtnUndo", OnUndo)
LUMORA_ON_NOTIFY(CDrawBarV, L"click", L"BtnRedo", OnRedo)
LUMORA_ON_NOTIFY(CDrawBarV, L"click", L"BtnSelPic", OnSelPic)
LUMORA_ON_NOTIFY(CDrawBarV, L"click", L"BtnInsertPic", OnInsertPic)
LUMORA_ON_NOTIFY(CDrawBarV, L"click", L"BtnZoom", OnZoom)
LUMORA_END_MESSAGE_MAP()

CDrawBarV::CDrawBarV(CCanvasWnd* pCanvas) : CAppWindow(2402, 255, false), m_pCanvas(pCanvas) {}

// The selector goes first because it works on the same canvas. It may have closed itself since it
// was opened, hence the IsWindow test.
CDrawBarV::~CDrawBarV()
{
    if (IsWindow(m_hSelector))
        ::DestroyWindow(m_hSelector);
    if (IsWindow(m_hWnd))
        DestroyWindow();
}

LPCWSTR CDrawBarV::GetWindowClassName() const { return L"CDrawBarV"; }

// The height comes from m_nHeight, which ApplyHeight stores even while there is no window, so a
// Layout run beforehand decides the starting size. The place 10, 29 is in the canvas's client
// coordinates.
HWND CDrawBarV::CreateOn(HWND hCanvas)
{
    m_hCanvas = hCanvas;
    return Create(hCanvas, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, 10, 29, WIDTH,
                  m_nHeight);
}

COptionUI* CDrawBarV::Option(const wchar_t* pszName) const
{
    return dynamic_cast<COptionUI*>(const_cast<CPaintManagerUI&>(m_PaintManager).FindControl(pszName));
}

void CDrawBarV::Init()
{
    unsigned nColour = 0;
    GetClrParam(emArgColor, nColour);
    SetColourImage(nColour);
    SetLineWidthImage(CLineWidthSelWnd::CurrentWidth());
    SetZoomText(100);
    PencilTool();
}

std::wstring CDrawBarV::GetCurrentTool() const { return m_strCurrentTool; }

void CDrawBarV::SetCurrentTool(const wchar_t* pszOption) { m_strCurrentTool = pszOption ? pszOption : L""; }

// With a tool set, this only marks its option and clears no other mark itself.
void CDrawBarV::ShowCurrentToolSelected()
{
    if (m_strCurrentTool.empty())
    {
        // No tool: the option clicked last must not look like one.
        for (const wchar_t* psz : {L"BtnPencil", L"BtnShape", L"BtnErase", L"BtnLineWidth", L"BtnColor", L"BtnHand",
                                   L"BtnUndo", L"BtnRedo", L"BtnSelPic", L"BtnInsertPic", L"BtnZoom"})
            if (COptionUI* p = Option(psz))
                p->Selected(false);
        return;
    }
    if (COptionUI* p = Option(m_strCurrentTool.c_str()))
        p->Selected(true);
}

// Mode and entity type are set together: after the hand or the eraser, the type alone would not
// bring back draw mode.
void CDrawBarV::PencilTool()
{
    m_strCurrentTool = L"BtnPencil";
    SetFunctionMode(emFuncDraw);
    SetEntityType(emDcsWbPencil);
    ShowCurrentToolSelected();
}

// Only an operator starts with the pencil. Anyone else gets draw mode with no entity type and an
// empty name, which ShowCurrentToolSelected takes as no tool.
void CDrawBarV::InitialTool()
{
    if (IsDcsConfOperator())
    {
        PencilTool();
        return;
    }
    m_strCurrentTool.clear();
    SetFunctionMode(emFuncDraw);
    SetEntityType(emDcsWbEntityNone);
}

// A type other than line, circle or rectangle keeps the old pictures, yet the button is still
// marked.
void CDrawBarV::SetShapeImage(int nEntityType)
{
    const wchar_t* pszImage = nEntityType == emDcsWbLine        ? L"IDB_BTN_WB_TOOL_LINE"
                              : nEntityType == emDcsWbCircle    ? L"IDB_BTN_WB_TOOL_ELLIPSE"
                              : nEntityType == emDcsWbRectangle ? L"IDB_BTN_WB_TOOL_RECT"
                                                                : nullptr;
    COptionUI* p = Option(L"BtnShape");
    if (p && pszImage)
    {
        p->SetBkImage(WbToolImage(pszImage, false).c_str());
        p->SetSelectedImage(WbToolImage(pszImage, true).c_str());
    }
    if (p)
        p->Selected(true);
}

void CDrawBarV::SetColourImage(unsigned nColour)
{
    if (COptionUI* p = Option(L"BtnColor"))
    {
        const wchar_t* pszImage = WbColourOf(nColour).pszImage;
        p->SetBkImage(WbToolImage(pszImage, false).c_str());
        p->SetSelectedImage(WbToolImage(pszImage, true).c_str());
    }
}

void CDrawBarV::SetLineWidthImage(unsigned nWidth)
{
    if (COptionUI* p = Option(L"BtnLineWidth"))
    {
        const std::wstring strImage = L"IDB_BTN_WB_TOOL_LINE_WIDTH_" + std::to_wstring(nWidth);
        p->SetBkImage(WbToolImage(strImage, false).c_str());
        p->SetSelectedImage(WbToolImage(strImage, true).c_str());
    }
}

void CDrawBarV::SetEraseImage()
{
    if (COptionUI* p = Option(L"BtnErase"))
    {
        p->SetBkImage(WbToolImage(L"IDB_BTN_WB_TOOL_RECT_ERASE", false).c_str());
        p->SetSelectedImage(WbToolImage(L"IDB_BTN_WB_TOOL_RECT_ERASE", true).c_str());
        p->Selected(true);
    }
}

void CDrawBarV::SetZoomText(unsigned nPercent)
{
    if (CControlUI* p = m_PaintManager.FindControl(L"BtnZoom"))
        p->SetText((std::to_wstring(nPercent) + L"%").c_str());
}

// A member sees only the request panel, an operator either the show button or the body with its
// hide button. The page is asked for its state only when synchronisation has finished and a tab is
// open; otherwise the body is disabled.
void CDrawBarV::Layout(int bOperator, int bSynFinished, int bAllTabClosed)
{
    ApplyHeight(!bOperator ? HEIGHT_MEMBER : m_bExpanded ? HEIGHT_EXPANDED : HEIGHT_FOLDED);
    auto show = [this](const wchar_t* pszName, bool bShow) {
        if (CControlUI* p = m_PaintManager.FindControl(pszName))
            p->SetVisible(bShow);
    };
    show(L"DrawBarVReqOper", !bOperator);
    show(L"DrawBarVShow", bOperator && !m_bExpanded);
    show(L"DrawBarVBody", bOperator && m_bExpanded);
    show(L"DrawBarVHide", bOperator && m_bExpanded);
    if (bOperator && m_bExpanded)
    {
        CControlUI* pBody = m_PaintManager.FindControl(L"DrawBarVBody");
        if (bSynFinished && !bAllTabClosed)
        {
            const CUIString strTab = GetCurTabId();
            const int nPage = GetCurSubPageId(strTab);
            SetZoomText(GetTabPageZoomValue(strTab));
            if (CControlUI* p = m_PaintManager.FindControl(L"BtnUndo"))
                p->SetEnabled(!IsUndoSetEmpty(strTab, nPage));
            if (CControlUI* p = m_PaintManager.FindControl(L"BtnRedo"))
                p->SetEnabled(!IsRedoSetEmpty(strTab, nPage));
            if (CControlUI* p = m_PaintManager.FindControl(L"BtnSelPic"))
                p->SetEnabled(IsTagPageHasImage(strTab, nPage) != 0);
            if (pBody)
                pBody->SetEnabled(true);
            ShowCurrentToolSelected();
        }
        else
        {
            // Without a usable board the choices fall back to 100 percent, a line as shape and the
            // pencil's name, which the next layout of a usable board marks.
            SetZoomText(100);
            if (m_pCanvas)
                m_pCanvas->SetShape(emDcsWbLine);
            if (pBody)
                pBody->SetEnabled(false);
            for (const wchar_t* psz : kToolOptions)
                if (COptionUI* p = Option(psz))
                    p->Selected(false);
            m_strCurrentTool = L"BtnPencil";
        }
    }
    // Reset after the panels are set, so that a member who becomes operator later starts with the
    // bar unfolded.
    if (!bOperator)
        m_bExpanded = 1;
    if (IsWindow(m_hWnd))
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

// The top edge stays where it is unless the new height would pass the canvas's lower edge.
// Unfolding to 575 at top 600 over a canvas ending at 1000 moves the top to 425.
void CDrawBarV::ApplyHeight(int nHeight)
{
    m_nHeight = nHeight;
    if (!IsWindow(m_hWnd))
        return;
    RECT rcCanvas = {}, rcBar = {};
    ::GetWindowRect(m_hCanvas, &rcCanvas);
    ::GetWindowRect(m_hWnd, &rcBar);
    if (rcBar.top + nHeight > rcCanvas.bottom)
        rcBar.top = rcCanvas.bottom - nHeight;
    POINT pt = {rcBar.left, rcBar.top};
    ScreenToClient(m_hCanvas, &pt);
    SetWindowPos(m_hWnd, nullptr, pt.x, pt.y, WIDTH, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Shifts the rectangle and rebuilds the opposite edge from WIDTH and nHeight, so the size is kept.
// A left of -12 on a canvas starting at 0 becomes 0, with right at 47.
void CDrawBarV::KeepInside(RECT& rc, const RECT& rcCanvas, int nHeight)
{
    if (rc.left < rcCanvas.left)
    {
        rc.left = rcCanvas.left;
        rc.right = rc.left + WIDTH;
    }
    else if (rc.right > rcCanvas.right)
    {
        rc.right = rcCanvas.right;
        rc.left = rc.right - WIDTH;
    }
    if (rc.top < rcCanvas.top)
    {
        rc.top = rcCanvas.top;
        rc.bottom = rc.top + nHeight;
    }
    else if (rc.bottom > rcCanvas.bottom)
    {
        rc.bottom = rcCanvas.bottom;
        rc.top = rc.bottom - nHeight;
    }
}

LRESULT CDrawBarV::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_MOVING && lParam)
    {
        // A child's proposed place comes in its parent's client coordinates.
        RECT rcCanvas = {};
        ::GetClientRect(m_hCanvas, &rcCanvas);
        // The system moves the window to the rectangle as this message leaves it, so changing it
        // in place limits the drag.
        KeepInside(*reinterpret_cast<RECT*>(lParam), rcCanvas, m_nHeight);
        return TRUE;
    }
    if (uMsg == WM_SETCURSOR && LOWORD(lParam) == HTCAPTION)
    {
        if (HCURSOR h = WbCursor(CURSOR_CAPTION))
        {
            SetCursor(h);
            return TRUE;
        }
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

POINT CDrawBarV::SelectorPlace(const wchar_t* pszButton, int nSpaceWidth, int nHeight) const
{
    RECT rcButton = {};
    if (CControlUI* p = const_cast<CPaintManagerUI&>(m_PaintManager).FindControl(pszButton))
        rcButton = p->GetPos();
    // Starts one pixel right of the bar, centred on the button: a button from 100 to 135 and a
    // selector 75 high give a top of (235 - 75) / 2 = 80.
    POINT pt = {WIDTH + 1, (rcButton.top + rcButton.bottom - nHeight) / 2};
    ClientToScreen(m_hWnd, &pt);
    RECT rcCanvas = {};
    ::GetWindowRect(m_hCanvas, &rcCanvas);
    // With too little room on the right the selector goes to the left: 48 - (nSpaceWidth + 49)
    // puts it nSpaceWidth + 1 pixels left of the bar, a gap of one pixel if it is that wide.
    if (rcCanvas.right - pt.x < nSpaceWidth)
        pt.x -= nSpaceWidth + WIDTH + 2;
    return pt;
}

// On success the object is left to its window and only the handle is kept; on failure it is
// deleted here.
template <class T>
void CDrawBarV::OpenSelector(const wchar_t* pszButton)
{
    T* p = new T(m_pCanvas);
    if (p->Open(pszButton, T::SPACE_WIDTH))
        m_hSelector = p->GetHWND();
    else
        delete p;
}

// The page is left alone while the engine is locked or the tab has no page information, but the
// active tool is marked again either way, since the click went to another option.
void CDrawBarV::UndoOrRedo(bool bUndo)
{
    const CUIString strTab = GetCurTabId();
    if (!IsLock() && !IsTabPageInfoEmpty(strTab))
    {
        const int nPage = GetCurSubPageId(strTab);
        if (bUndo)
            Undo(strTab, nPage, IsInDcsConf());
        else
            Redo(strTab, nPage, IsInDcsConf());
    }
    ShowCurrentToolSelected();
}

bool CDrawBarV::OnReqOper(TNotifyUI&)
{
    if (!IsEnableReqOper())
        return true;
    ReqDcsOperator();
    if (m_pCanvas && m_pCanvas->GetHost())
        m_pCanvas->GetHost()->ShowReqOperTip();
    EnableReqOper(0);
    // The timer belongs to the host window, so WM_TIMER arrives there after 30 seconds and not at
    // this bar.
    if (m_pCanvas && m_pCanvas->GetHostWnd())
        SetTimer(m_pCanvas->GetHostWnd(), IDT_REQ_OPER_WAIT, REQ_OPER_WAIT_MS, nullptr);
    return true;
}

bool CDrawBarV::OnShowTool(TNotifyUI&)
{
    m_bExpanded = 1;
    // The operator flag can be passed as 1 because Layout shows this button to operators only.
    Layout(1, IsWbSynFinished(), IsWbAllTabClosed());
    return true;
}

bool CDrawBarV::OnHideTool(TNotifyUI&)
{
    m_bExpanded = 0;
    Layout(1, IsWbSynFinished(), IsWbAllTabClosed());
    return true;
}

bool CDrawBarV::OnPencil(TNotifyUI&)
{
    PencilTool();
    return true;
}

bool CDrawBarV::OnShape(TNotifyUI&)
{
    // Only the name changes now; the engine gets the shape when the popup applies it, by a click
    // or on losing activation.
    m_strCurrentTool = L"BtnShape";
    OpenSelector<CShapeSelWnd>(L"BtnShape");
    return true;
}

bool CDrawBarV::OnErase(TNotifyUI&)
{
    m_strCurrentTool = L"BtnErase";
    OpenSelector<CEraseModeSelWnd>(L"BtnErase");
    return true;
}

bool CDrawBarV::OnLineWidth(TNotifyUI&)
{
    OpenSelector<CLineWidthSelWnd>(L"BtnLineWidth");
    return true;
}

bool CDrawBarV::OnColor(TNotifyUI&)
{
    OpenSelector<CColorSelWnd>(L"BtnColor");
    return true;
}

bool CDrawBarV::OnHand(TNotifyUI&)
{
    m_strCurrentTool = L"BtnHand";
    SetFunctionMode(emFuncPan);
    return true;
}

bool CDrawBarV::OnUndo(TNotifyUI&)
{
    UndoOrRedo(true);
    return true;
}

bool CDrawBarV::OnRedo(TNotifyUI&)
{
    UndoOrRedo(false);
    return true;
}

bool CDrawBarV::OnSelPic(TNotifyUI&)
{
    m_strCurrentTool = L"BtnSelPic";
    SetFunctionMode(emFuncImageSelect);
    return true;
}

bool CDrawBarV::OnInsertPic(TNotifyUI&)
{
    if (m_pCanvas)
        m_pCanvas->InsertPicture();
    return true;
}

bool CDrawBarV::OnZoom(TNotifyUI&)
{
    OpenSelector<CZoomSelWnd>(L"BtnZoom");
    return true;
}
