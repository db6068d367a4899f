#pragma once
// The chat pane's own pop-up menus as lists of rows, decided from a snapshot
// of the pane's state, so that what is offered, greyed and checked is one
// rule per row.
#include <windows.h>

#include <string>
#include <vector>

enum EPaneMenu
{
    PANE_MENU_DISPLAY,
    PANE_MENU_INPUT,
    PANE_MENU_SEND_FILE,
    PANE_MENU_MORE,
    PANE_MENU_AUDIO,
};

// What the rows depend on, read when the menu opens.
struct TPaneMenuState
{
    bool bSelection = false;      // the rich edit the menu is for has selected text
    bool bPicture = false;        // the current rich edit reports a picture under the pointer
    bool bBuiltInFace = false;    // ... and it is a built-in face
    long nTextLength = 0;         // of the rich edit the menu is for
    bool bClipboardData = false;  // the clipboard holds any format
    bool bFontBarShown = false;
    int nChatKind = 1;
    bool bPeerIsContact = true;
    bool bImConnected = false;
    bool bShielded = false;
    bool bOwner = false;
};

struct TPaneMenuItem
{
    std::wstring strName;         // the command; "Separator" for a line
    std::wstring strKey;          // the text's language key
    bool bEnabled = true;
    bool bCheckable = false;
    bool bChecked = false;
    std::wstring strImage;        // X of IDB_MENU_X_NORMAL and IDB_MENU_X_SELECTED; empty for none
    std::wstring strCorner;       // the images' corner value
    std::vector<TPaneMenuItem> vecChildren;
};

std::vector<TPaneMenuItem> PaneMenuItems(EPaneMenu eMenu, const TPaneMenuState& st);
// The left, top, right and bottom padding of the rows' text.
RECT PaneMenuTextPadding(EPaneMenu eMenu);
