// The composition preview in a window of its own: the layout table as the preview places it, the cells'
// look by their size, the point lookup, and the clicks the layout dialog hands it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "INotifyUI.h"
#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "app/OvrawndApp.h"
#include "conference/ConfCtrlLogic.h"
#include "confctrl/ConfCtrlVMPOption.h"
#include "confctrl/ConfCtrlVMPSubOption.h"
#include "confctrl/MouseButtonUI.h"
#include "confctrl/MouseLabelUI.h"
#include "confctrl/MousePictureUI.h"
#include "confctrl/VmpLayouts.h"
#include "controls/PictureUI.h"
#include "confctrl/tests/PaintKit.h"

using namespace LumoraCore;

namespace {

const RECT kPreview = {10, 20, 413, 255};

class NotifyLog : public INotifyUI
{
public:
    bool Notify(TNotifyUI& msg) override
    {
        types.push_back(msg.sType.GetData());
        return false;
    }
    std::vector<std::wstring> types;
};

// A window whose paint manager hosts one preview, placed where the layout puts it.
class VmpPreview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourceDll(GetResourceModule());
        CPaintManagerUI::SetResourceIndexFileName(VELMORA_BIN_DIR L"\\res\\resource.ini");
        GetLanPtr()->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
        m_hWnd = CreateWindowExW(0, L"STATIC", L"preview", WS_POPUP, 0, 0, 430, 270, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_NE(nullptr, m_hWnd);
        m_pm.Init(m_hWnd);
        m_pm.AddNotifier(&m_log);
        m_pPreview = new CConfCtrlVMPOption();
        m_pPreview->SetManager(&m_pm, nullptr, false);
    }
    void TearDown() override
    {
        delete m_pPreview;
        m_pm.RemoveNotifier(&m_log);
        DestroyWindow(m_hWnd);
    }
    void Show(int nLayout)
    {
        m_pPreview->SetLayout(nLayout);
        m_pPreview->SetPos(kPreview);
    }
    void Send(CControlUI* pControl, int nType, POINT pt = {0, 0})
    {
        TEventUI event = {};
        event.Type = nType;
        event.pSender = pControl;
        event.ptMouse = pt;
        event.dwTimestamp = GetTickCount();
        pControl->DoEvent(event);
    }
    static TNotifyUI Click(CControlUI* pSender)
    {
        TNotifyUI msg = {};
        msg.sType = L"click";
        msg.pSender = pSender;
        msg.pOrigSender = pSender;
        return msg;
    }

    HWND m_hWnd = nullptr;
    CPaintManagerUI m_pm;
    NotifyLog m_log;
    CConfCtrlVMPOption* m_pPreview = nullptr;
};

bool Overlap(const TVmpCellRect& a, const TVmpCellRect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A hidden window that counts the cleared-cell messages the preview sends to the layout dialog.
LRESULT CALLBACK CountCleared(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_VMP_CELL_CLEARED)
        SetWindowLongPtrW(h, GWLP_USERDATA, GetWindowLongPtrW(h, GWLP_USERDATA) + 1);
    return DefWindowProcW(h, m, w, l);
}

}  // namespace

using LayoutTable = VmpPreview;

// Every layout's cells sit where the table puts them once the preview is laid out, inside the preview,
// each in member order with its layout id; only layout 4 lays one cell over another.
TEST_F(LayoutTable, EveryLayoutPlacesItsCellsInTheirOrder)
{
    std::string strOut;
    int nKnown = 0;
    for (int nId = 0; nId <= 63; ++nId)
    {
        Show(nId);
        const TVmpLayout* pLayout = FindVmpLayout(nId);
        strOut += std::to_string(nId);
        ASSERT_EQ(pLayout ? pLayout->nCells : 0, m_pPreview->GetCells()) << "layout " << nId;
        EXPECT_EQ(m_pPreview->GetCells(), CConfCtrlVMPOption::GetCellCount(nId));
        EXPECT_EQ(nId, m_pPreview->GetLayout());
        if (!pLayout)
        {
            strOut += "\n";
            continue;
        }
        ++nKnown;
        for (int i = 0; i < pLayout->nCells; ++i)
        {
            const TVmpCellRect& c = pLayout->aCells[i];
            CConfCtrlVMPSubOption* pCell = m_pPreview->GetCell(i);
            const RECT rc = pCell->GetPos();
            EXPECT_EQ(kPreview.left + c.x, rc.left) << "layout " << nId << " cell " << i;
            EXPECT_EQ(kPreview.top + c.y, rc.top) << "layout " << nId << " cell " << i;
            EXPECT_EQ(c.w, rc.right - rc.left) << "layout " << nId << " cell " << i;
            EXPECT_EQ(c.h, rc.bottom - rc.top) << "layout " << nId << " cell " << i;
            EXPECT_LE(c.x + c.w, 403) << "layout " << nId << " cell " << i;
            EXPECT_LE(c.y + c.h, 235) << "layout " << nId << " cell " << i;
            EXPECT_EQ(static_cast<UINT_PTR>(nId), pCell->GetTag());
            EXPECT_TRUE(pCell->IsVisible());
            for (int j = 0; j < i; ++j)
                EXPECT_TRUE(nId == 4 || !Overlap(pLayout->aCells[j], c)) << "layout " << nId << ": cells " << j
                                                                          << " and " << i << " overlap";
            char sz[48];
            snprintf(sz, sizeof(sz), " %d,%d,%d,%d", c.x, c.y, c.w, c.h);
            strOut += sz;
        }
        strOut += "\n";
    }
    EXPECT_EQ(31, nKnown);
    wchar_t szOut[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"VELMORA_TEST_OUT", szOut, MAX_PATH) && szOut[0])
    {
        FILE* f = _wfopen((std::wstring(szOut) + L"\\layouts.txt").c_str(), L"wb");
        ASSERT_NE(nullptr, f);
        fwrite(strOut.data(), 1, strOut.size(), f);
        fclose(f);
    }
}

// The preview draws its background, each cell's frame of its size, and the chosen cell in its own colours.
TEST_F(LayoutTable, ThePreviewPaintsItsCellsAndTheChosenOne)
{
    m_pPreview->SetBkImage(L"res='IDB_VMP_STYLE_OPTION_BK' restype='png'");
    Show(3);
    m_pPreview->SetPos({0, 0, 403, 235});
    TNotifyUI msg = Click(m_pPreview->GetCell(1));
    m_pPreview->OnClick(msg);
    CConfCtrlVMPSubOption* pNamed = m_pPreview->GetCell(0);
    pNamed->SetMember(1, 3);
    pNamed->SetMemberName(L"演示一 demo1");
    pNamed->ShowCloseButton(true);
    m_pPreview->SetPos({0, 0, 403, 235});
    const std::vector<DWORD> px = confctrltest::PaintOf(m_pPreview, 403, 235, L"vmp_preview_3.bmp");
    auto at = [&](int x, int y) { return px[y * 403 + x]; };
    EXPECT_EQ(0xE2E6ECu, at(100, 30)) << "the preview's background above the cells";
    EXPECT_EQ(0x262A32u, at(100, 120)) << "inside cell 0";
    EXPECT_EQ(0x5C626Eu, at(7, 120)) << "cell 0's edge";
    EXPECT_EQ(0x3A424Eu, at(300, 120)) << "inside the chosen cell 1";
    EXPECT_EQ(0x09A706u, at(206, 120)) << "the chosen cell's edge";
    // The name is written light on its strip along the cell's foot, 18 pixels high.
    int nLight = 0;
    for (int y = 64 + 109 - 19; y < 64 + 109 - 1; ++y)
        for (int x = 8; x < 199; ++x)
            nLight += (at(x, y) & 0xC0C0C0) == 0xC0C0C0;
    EXPECT_GT(nLight, 20) << "no name on the cell";
    EXPECT_EQ(0x262A32u, at(100, 64 + 109 - 21)) << "the strip stays at the foot";
    // The close button's first frame, red, at the cell's top right.
    const DWORD dwClose = at(7 + 193 - 17 + 3, 64 + 1 + 8);
    EXPECT_TRUE((dwClose >> 16) > 0xB0 && ((dwClose >> 8) & 0xFF) < 0x70) << std::hex << dwClose;
}

// Ids the preview does not know leave it empty; a known one after them fills it again.
TEST_F(LayoutTable, IdsOutsideTheTableLeaveNoCells)
{
    for (int nId : {0, 6, 61, 63, -1, 1000})
    {
        Show(10);
        ASSERT_EQ(4, m_pPreview->GetCells());
        Show(nId);
        EXPECT_EQ(0, m_pPreview->GetCells()) << nId;
        EXPECT_EQ(0, CConfCtrlVMPOption::GetCellCount(nId)) << nId;
        EXPECT_EQ(nullptr, m_pPreview->CellAt({kPreview.left + 100, kPreview.top + 100})) << nId;
    }
}

// The style buttons name one layout each, and every layout has one.
TEST_F(LayoutTable, StyleButtonsNameOneLayoutEach)
{
    std::vector<std::wstring> names;
    std::vector<int> unnamed;
    for (const TVmpLayout* p = VmpLayoutsBegin(); p != VmpLayoutsEnd(); ++p)
    {
        if (!p->pszButton)
        {
            unnamed.push_back(p->nId);
            continue;
        }
        for (const std::wstring& n : names)
            EXPECT_NE(n, p->pszButton) << "layout " << p->nId;
        names.push_back(p->pszButton);
    }
    EXPECT_TRUE(unnamed.empty());
    EXPECT_EQ(31u, names.size());
}

// In layout 4 the small cell lies on the large one: a point in both is the small cell's.
TEST_F(LayoutTable, CellAtGivesTheLaterCellWhereCellsOverlap)
{
    Show(4);
    ASSERT_EQ(2, m_pPreview->GetCells());
    EXPECT_EQ(m_pPreview->GetCell(1), m_pPreview->CellAt({kPreview.left + 300, kPreview.top + 200}));
    EXPECT_EQ(m_pPreview->GetCell(0), m_pPreview->CellAt({kPreview.left + 100, kPreview.top + 100}));
    EXPECT_EQ(nullptr, m_pPreview->CellAt({kPreview.left + 2, kPreview.top + 2}));
    EXPECT_EQ(nullptr, m_pPreview->CellAt({kPreview.right + 5, kPreview.top + 100}));
}

// A cell's size gives its background pictures, the head picture's side and where the picture, name and
// close button float.
TEST_F(LayoutTable, CellSizesGiveTheirPicturesAndAvatars)
{
    const struct
    {
        int nLayout, nCell, w, h, nAvatar;
    } kSizes[] = {
        {2, 0, 391, 223, 128}, {14, 0, 292, 166, 120}, {16, 0, 259, 147, 120}, {11, 0, 257, 147, 120},
        {32, 0, 232, 136, 120}, {3, 0, 193, 109, 80}, {38, 0, 153, 109, 80},  {40, 0, 127, 109, 80},
        {50, 0, 153, 89, 80},  {27, 0, 192, 108, 80}, {25, 0, 127, 71, 48},   {11, 1, 127, 70, 48},
        {14, 1, 94, 52, 42},   {38, 2, 74, 52, 42},   {40, 3, 61, 52, 42},    {32, 1, 74, 42, 42},
        {62, 0, 73, 51, 42},   {27, 1, 93, 51, 42},   {33, 3, 61, 34, 32},
    };
    for (const auto& s : kSizes)
    {
        Show(s.nLayout);
        CConfCtrlVMPSubOption* pCell = m_pPreview->GetCell(s.nCell);
        ASSERT_NE(nullptr, pCell);
        const std::string where = "layout " + std::to_string(s.nLayout) + " cell " + std::to_string(s.nCell);
        ASSERT_EQ(s.w, pCell->GetFixedWidth()) << where;
        ASSERT_EQ(s.h, pCell->GetFixedHeight()) << where;
        const std::wstring size = std::to_wstring(s.w) + L"_" + std::to_wstring(s.h);
        EXPECT_EQ(L"res='IDB_VMP_STYLE_OPT_BK_NOR_" + size + L"' restype='png'",
                  std::wstring(pCell->GetNormalImage())) << where;
        EXPECT_EQ(L"res='IDB_VMP_STYLE_OPT_BK_SEL_" + size + L"' restype='png'",
                  std::wstring(pCell->GetSelectedImage())) << where;
        EXPECT_EQ(s.nAvatar, VmpAvatarSize(s.w, s.h)) << where;
        CPictureUI* pPic = pCell->GetPicture();
        EXPECT_EQ(s.nAvatar, pPic->GetFixedWidth()) << where;
        EXPECT_EQ(s.nAvatar, pPic->GetFixedHeight()) << where;
        EXPECT_EQ((s.w - s.nAvatar) / 2, pPic->GetFixedXY().cx) << where;
        EXPECT_EQ((s.h - s.nAvatar) / 2, pPic->GetFixedXY().cy) << where;
        CMouseLabelUI* pName = pCell->GetNameLabel();
        EXPECT_EQ(1, pName->GetFixedXY().cx) << where;
        EXPECT_EQ(s.h - 19, pName->GetFixedXY().cy) << where;
        EXPECT_EQ(s.w - 2, pName->GetFixedWidth()) << where;
        EXPECT_EQ(18, pName->GetFixedHeight()) << where;
        CMouseButtonUI* pClose = pCell->GetCloseButton();
        EXPECT_EQ(s.w - 17, pClose->GetFixedXY().cx) << where;
        EXPECT_EQ(1, pClose->GetFixedXY().cy) << where;
        EXPECT_EQ(16, pClose->GetFixedWidth()) << where;
        // The picture of the size is drawn: the resource index names both.
        EXPECT_NE(nullptr, m_pm.GetImageEx((L"IDB_VMP_STYLE_OPT_BK_NOR_" + size).c_str(), L"png")) << where;
        EXPECT_NE(nullptr, m_pm.GetImageEx((L"IDB_VMP_STYLE_OPT_BK_SEL_" + size).c_str(), L"png")) << where;
    }
    EXPECT_EQ(0, VmpAvatarSize(100, 100));
    EXPECT_EQ(0, VmpAvatarSize(223, 391));
}

// The automatic layout's one cell holds its label and takes no member, name or mouse event.
TEST_F(LayoutTable, TheAutomaticLayoutShowsItsLabelAndTakesNoMember)
{
    Show(VMP_LAYOUT_AUTO);
    ASSERT_EQ(1, m_pPreview->GetCells());
    CConfCtrlVMPSubOption* pCell = m_pPreview->GetCell(0);
    CControlUI* pTip = nullptr;
    for (int i = 0; i < pCell->GetCount(); ++i)
        if (pCell->GetItemAt(i)->GetName() == L"LabAutoVMPTip")
            pTip = pCell->GetItemAt(i);
    ASSERT_NE(nullptr, pTip);
    EXPECT_EQ(L"Auto merge picture", std::wstring(pTip->GetText()));
    EXPECT_EQ(391, pTip->GetFixedWidth());
    EXPECT_EQ(223, pTip->GetFixedHeight());
    pCell->SetMember(1, 2);
    pCell->SetMemberName(L"demo2");
    EXPECT_EQ(L"", std::wstring(pCell->GetMemberName()));
    EXPECT_FALSE(pCell->GetNameLabel()->IsVisible());
    Send(pCell, EVT_MOUSEENTER);
    EXPECT_FALSE(pCell->GetCloseButton()->IsVisible());
    // A click anywhere in it is the preview's and does nothing.
    TNotifyUI msg = Click(pCell);
    EXPECT_TRUE(m_pPreview->OnClick(msg));
    EXPECT_FALSE(pCell->IsSelected());
}

// A close button empties its cell and tells the layout dialog with 5242; a click on a cell, its picture or
// its name selects it alone.
TEST_F(LayoutTable, CloseButtonsEmptyTheirCellAndClicksSelectOne)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = CountCleared;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VmpPreviewDialogStandIn";
    RegisterClassW(&wc);
    HWND hDlg = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hDlg);
    CConfCtrlLogic::Instance()->SetVmpDlgWnd(hDlg);

    Show(10);
    CConfCtrlVMPSubOption* pCell = m_pPreview->GetCell(2);
    pCell->SetMember(1, 70000);
    pCell->SetMemberName(L"演示 demo3");
    pCell->SetMemberTip(L"demo3@im.demo.velmora.com");
    EXPECT_TRUE(pCell->GetNameLabel()->IsVisible());
    EXPECT_TRUE(pCell->GetPicture()->IsVisible());
    EXPECT_EQ(L"demo3@im.demo.velmora.com", std::wstring(pCell->GetPicture()->GetPicName()));

    TNotifyUI msg = Click(pCell->GetPicture());
    EXPECT_FALSE(m_pPreview->OnClick(msg));
    EXPECT_TRUE(pCell->IsSelected());
    EXPECT_EQ(std::wstring(pCell->GetSelectedImage()), std::wstring(pCell->GetBkImage()));
    msg = Click(m_pPreview->GetCell(0)->GetNameLabel());
    EXPECT_FALSE(m_pPreview->OnClick(msg));
    EXPECT_TRUE(m_pPreview->GetCell(0)->IsSelected());
    EXPECT_FALSE(pCell->IsSelected());
    EXPECT_EQ(std::wstring(pCell->GetNormalImage()), std::wstring(pCell->GetBkImage()));

    msg = Click(pCell->GetCloseButton());
    EXPECT_TRUE(m_pPreview->OnClick(msg));
    EXPECT_EQ(1, GetWindowLongPtrW(hDlg, GWLP_USERDATA));
    uint32_t dwMcu = 9, dwMt = 9;
    pCell->GetMember(dwMcu, dwMt);
    EXPECT_EQ(0u, dwMcu);
    EXPECT_EQ(0u, dwMt);
    EXPECT_EQ(L"", std::wstring(pCell->GetMemberName()));
    EXPECT_EQ(L"", std::wstring(pCell->GetMemberTip()));
    EXPECT_FALSE(pCell->GetNameLabel()->IsVisible());
    EXPECT_FALSE(pCell->GetPicture()->IsVisible());

    // A control that is not the preview's is not handled.
    CButtonUI other;
    msg = Click(&other);
    EXPECT_FALSE(m_pPreview->OnClick(msg));
    EXPECT_EQ(1, GetWindowLongPtrW(hDlg, GWLP_USERDATA));

    CConfCtrlLogic::Instance()->SetVmpDlgWnd(nullptr);
    CConfCtrlLogic::DestroyInstance();
    DestroyWindow(hDlg);
}

// An empty cell takes no picture name, and an empty name changes nothing.
TEST_F(LayoutTable, AnEmptyCellTakesNoTipAndAnEmptyNameChangesNothing)
{
    Show(3);
    CConfCtrlVMPSubOption* pCell = m_pPreview->GetCell(0);
    pCell->SetMemberTip(L"demo2@im.demo.velmora.com");
    EXPECT_EQ(L"", std::wstring(pCell->GetMemberTip()));
    EXPECT_FALSE(pCell->GetPicture()->IsVisible());
    pCell->SetMember(0, 5);
    pCell->SetMemberName(L"demo2");
    pCell->SetMemberName(L"");
    EXPECT_EQ(L"demo2", std::wstring(pCell->GetMemberName()));
    EXPECT_EQ(L"demo2", std::wstring(pCell->GetNameLabel()->GetText()));
}

// Entering a named cell shows its close button; leaving onto the button keeps it, leaving the button hides
// it. A drag's no-entry cursor turns busy over a cell, which shows hot, and back when it leaves.
TEST_F(LayoutTable, TheMouseShowsTheCloseButtonAndMarksACellUnderADrag)
{
    Show(3);
    m_pPreview->GetCell(1)->SetVisible(true);
    CConfCtrlVMPSubOption* pCell = m_pPreview->GetCell(1);
    Send(pCell, EVT_MOUSEENTER);
    EXPECT_FALSE(pCell->GetCloseButton()->IsVisible()) << "an empty cell shows no close button";
    pCell->SetMember(1, 3);
    pCell->SetMemberName(L"demo1");
    Send(pCell, EVT_MOUSEENTER);
    ASSERT_TRUE(pCell->GetCloseButton()->IsVisible());
    m_pPreview->SetPos(kPreview);
    const RECT rcClose = pCell->GetCloseButton()->GetPos();
    Send(pCell, EVT_MOUSELEAVE, {rcClose.left + 4, rcClose.top + 4});
    EXPECT_TRUE(pCell->GetCloseButton()->IsVisible());
    Send(pCell->GetCloseButton(), EVT_MOUSELEAVE, {rcClose.right + 10, rcClose.bottom + 10});
    EXPECT_FALSE(pCell->GetCloseButton()->IsVisible());

    HCURSOR hBefore = SetCursor(LoadCursorW(nullptr, IDC_NO));
    Send(pCell, EVT_MOUSEENTER);
    EXPECT_TRUE(pCell->IsHot());
    EXPECT_EQ(LoadCursorW(nullptr, IDC_WAIT), GetCursor());
    EXPECT_EQ(std::wstring(pCell->GetSelectedImage()), std::wstring(pCell->GetBkImage()));
    Send(pCell, EVT_MOUSELEAVE, {0, 0});
    EXPECT_FALSE(pCell->IsHot());
    EXPECT_EQ(LoadCursorW(nullptr, IDC_NO), GetCursor());
    EXPECT_EQ(std::wstring(pCell->GetNormalImage()), std::wstring(pCell->GetBkImage()));
    SetCursor(hBefore);
}

// The row picture tells its window when the mouse comes and goes and raises no click; the label leaves
// the mouse to its parent and keeps only its focus.
TEST_F(VmpPreview, MouseControlsPassTheMouseOn)
{
    CMousePictureUI* pPic = new CMousePictureUI();
    pPic->SetAttribute(L"enablehandcursor", L"true");
    pPic->SetManager(&m_pm, nullptr, false);
    pPic->SetPos({0, 0, 40, 40});
    Send(pPic, EVT_MOUSEENTER);
    Send(pPic, EVT_BUTTONDOWN, {5, 5});
    Send(pPic, EVT_BUTTONUP, {5, 5});
    Send(pPic, EVT_MOUSELEAVE, {50, 50});
    EXPECT_EQ((std::vector<std::wstring>{L"mouseenter", L"mouseleave"}), m_log.types);
    delete pPic;

    CMouseLabelUI label;
    EXPECT_STREQ(L"CMouseLabelUI", label.GetClass());
    Send(&label, EVT_SETFOCUS);
    EXPECT_TRUE(label.IsFocused());
    Send(&label, EVT_KILLFOCUS);
    EXPECT_FALSE(label.IsFocused());
    CMouseButtonUI button;
    EXPECT_STREQ(L"CMouseButtonUI", button.GetClass());
}
