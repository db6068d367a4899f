#pragma once
// The screen layouts the composition preview knows: for each layout id (the SDK's composition style), its
// cells in member order with their place inside the 403 x 235 preview and their fixed size, and the style
// button that chooses it. One table serves the preview, the editor and the tests.
#include <cstddef>

struct TVmpCellRect
{
    short x, y, w, h;
};

enum
{
    VMP_LAYOUT_AUTO = 1,
    VMP_MAX_CELLS = 25,
};

struct TVmpLayout
{
    int nId;
    const wchar_t* pszButton;  // null: built, but no dialog offers a button for it
    int nCells;
    TVmpCellRect aCells[VMP_MAX_CELLS];
};

// The layout of that id, or null for an id the preview does not know.
const TVmpLayout* FindVmpLayout(int nId);
// Every known layout, in rising id order.
const TVmpLayout* VmpLayoutsBegin();
const TVmpLayout* VmpLayoutsEnd();

// The head picture's side in a cell of that size; 0 for a size no layout has.
int VmpAvatarSize(int w, int h);
// The layout a style button chooses, by the button's name; 0 for a name no layout has.
int VmpLayoutOfButton(const wchar_t* pszButton);
