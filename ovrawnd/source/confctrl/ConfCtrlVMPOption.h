#pragma once
// The composition preview of the screen-layout dialogs: one cell per member position of the chosen layout,
// placed from the layout table.
#include "ContainerUI.h"
#include "INotifyUI.h"

class CConfCtrlVMPSubOption;

// Sent to the layout dialog when a cell's close button emptied it.
enum : unsigned
{
    WM_VMP_CELL_CLEARED = 5242,
};

class CConfCtrlVMPOption : public LumoraCore::CContainerUI
{
public:
    LPCWSTR GetClass() const override { return L"ConfCtrlVMPOption"; }

    // Every cell goes, with its member; the new layout's cells are made and placed.
    void SetLayout(int nLayout);
    int GetLayout() const { return m_nLayout; }
    static int GetCellCount(int nLayout);
    int GetCells() const { return GetCount(); }
    CConfCtrlVMPSubOption* GetCell(int nIndex) const;
    // The cell under a point of the window's client area; later cells lie above earlier ones.
    CConfCtrlVMPSubOption* CellAt(POINT pt) const;
    // A click inside the preview: true when it was handled here (a close button, or the automatic layout).
    bool OnClick(const LumoraCore::TNotifyUI& msg);

private:
    void CreateCells(int nLayout);
    void BuildLayout();

    int m_nLayout = 2;
};
