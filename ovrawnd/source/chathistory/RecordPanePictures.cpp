/*
 * Finds the picture under the mouse in a pane of records, places and keeps alive the small toolbar
 * beside it, and runs the picture commands. ReadPictureUnderMouse supplies the path, id and screen
 * rectangle that the other functions take, and the geometry is all in screen coordinates. Menu
 * items and toolbar buttons end in the same place: RunRecordMenuCommand translates an item's name
 * into a toolbar command, and RunPictureToolbarCommand calls the notify object.
 */
#include "chathistory/RecordPanePictures.h"

#include "IGifAnimator.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "RichEditUI.h"
#include "chat/FaceToolbarDlg.h"
#include "chat/RichEditUINotify.h"
#include "chathistory/ChatRecordRenderer.h"
#include "popup/LangText.h"

using namespace LumoraCore;

// The three outputs are written together on success and left untouched on failure, so a caller
// must check the result before using them.
bool ReadPictureUnderMouse(CRichEditUI* pPane, HWND hWnd, CUIString* pPath, long* pnId, RECT* prcScreen)
{
    Picembed::IGifAnimator* pPic = pPane ? pPane->GetLastImageOle() : nullptr;
    if (!pPic)
        return false;
    // Starts as null because the failure path frees it whichever call failed; SysFreeString
    // accepts null.
    BSTR bstr = nullptr;
    long nId = -1;
    // Without both its file and its id the picture is not acted on.
    if (FAILED(pPic->GetFilePath(&bstr)) || FAILED(pPic->GetUserId(&nId)))
    {
        ::SysFreeString(bstr);
        return false;
    }
    *pPath = bstr ? bstr : L"";
    ::SysFreeString(bstr);
    *pnId = nId;
    // The rectangle is relative to hWnd's client area, so hWnd must be the window that holds the
    // pane. Mapping it as two points turns both corners into screen coordinates.
    RECT rc = pPane->GetLastImageOleRect();
    ::MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    *prcScreen = rc;
    return true;
}

RECT RecordPaneScreenRect(CRichEditUI* pPane, HWND hWnd)
{
    // Without a pane this is an empty rectangle, which no point lies in.
    RECT rc = pPane ? pPane->GetPos() : RECT{};
    ::MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

RECT PictureToolbarRect(const RECT& rcPic, const RECT& rcPane)
{
    RECT rc = {};
    // The bar sits on the picture's bottom edge, or the pane's if the picture runs below it: with
    // bottoms at 300 and 250 it spans 220 to 250.
    rc.bottom = rcPic.bottom < rcPane.bottom ? rcPic.bottom : rcPane.bottom;
    rc.top = rc.bottom - 30;
    // Tries the right side, then the left, then lies over the picture from its left edge. A
    // picture from 100 to 200 in a pane from 0 to 400 puts the bar at 200 to 264; if the pane ends
    // at 250, it goes to 36 to 100.
    if (rcPic.right + 64 < rcPane.right)
        rc.left = rcPic.right;
    else if (rcPic.left - 64 > rcPane.left)
        rc.left = rcPic.left - 64;
    else
        rc.left = rcPic.left;
    rc.right = rc.left + 64;
    return rc;
}

bool PictureToolbarHovered(const POINT& pt, bool bPicture, RECT rcPic, const RECT& rcPane, HWND hToolbar)
{
    if (bPicture)
    {
        // Parts scrolled out of the pane must not count as hovered. The rectangle is a copy, so
        // the caller's stays whole.
        if (rcPic.top < rcPane.top)
            rcPic.top = rcPane.top;
        if (rcPic.bottom > rcPane.bottom)
            rcPic.bottom = rcPane.bottom;
        if (rcPic.right > rcPane.right)
            rcPic.right = rcPane.right;
        if (::PtInRect(&rcPic, pt))
            return true;
    }
    // Stays empty when there is no toolbar window, and PtInRect is then false.
    RECT rcBar = {};
    if (hToolbar)
        ::GetWindowRect(hToolbar, &rcBar);
    return ::PtInRect(&rcBar, pt) != FALSE;
}

bool PictureToolbarLeft(CRichEditUI* pPane, HWND hWnd, HWND hToolbar, bool bPicture, const RECT& rcPicture)
{
    POINT pt = {};
    ::GetCursorPos(&pt);
    return !PictureToolbarHovered(pt, bPicture, rcPicture, RecordPaneScreenRect(pPane, hWnd), hToolbar);
}

// The name is what RunRecordMenuCommand compares against, so the two must stay in step; the key
// only selects the translated label.
void AddRecordMenuItem(CMenuWnd* pMenu, const wchar_t* pszName, const wchar_t* pszKey)
{
    CMenuElementUI* pItem = new CMenuElementUI();
    pItem->SetName(pszName);
    pItem->SetText(LangText(pszKey));
    pItem->SetFixedHeight(32);
    pMenu->AddMenuItem(pItem);
}

void AddRecordMenuSeparator(CMenuWnd* pMenu)
{
    CControlUI* pLine = new CControlUI();
    pLine->SetName(L"Separator");
    pLine->SetFixedHeight(1);
    pLine->SetBkImage(L"res='IDB_MENU_SEPERATOR_LINE' restype='png'");
    pMenu->AddMenuItem(pLine);
}

void AddRecordPictureMenu(CMenuWnd* pMenu, CRichEditUI* pPane, bool bPicture, long nPicId, const CUIString& strPath,
                          CUIString* pPicPath)
{
    AddRecordMenuItem(pMenu, L"MenuAddPicToFace", L"STRING_ADD_PIC_TO_FACE");
    AddRecordMenuItem(pMenu, L"MenuSavePicAs", L"STRING_SAVE_PIC_AS");
    AddRecordMenuItem(pMenu, L"MenuViewPic", L"STRING_VIEW_PIC");
    AddRecordMenuSeparator(pMenu);
    AddRecordMenuItem(pMenu, L"MenuCopy", L"STRING_COPY");
    // Copy stays enabled if either some text is selected or the mouse is on a picture.
    const bool bSelection = pPane && !pPane->GetSelText().IsEmpty();
    if (!bSelection && !bPicture)
        pMenu->EnableMenuItem(L"MenuCopy", false);
    if (bPicture)
    {
        *pPicPath = strPath;
        // Ids 0 to 57 are built-in faces, which the renderer inserts under their own number. They
        // can still be saved, but not added to the faces or viewed.
        if (nPicId < CHAT_BUILTIN_FACE_COUNT)
        {
            pMenu->EnableMenuItem(L"MenuAddPicToFace", false);
            pMenu->EnableMenuItem(L"MenuViewPic", false);
        }
    }
    else
    {
        pMenu->EnableMenuItem(L"MenuAddPicToFace", false);
        pMenu->EnableMenuItem(L"MenuSavePicAs", false);
        pMenu->EnableMenuItem(L"MenuViewPic", false);
    }
}

// True means the name was recognised, even if pClipboard is null and nothing was run.
bool RunRecordMenuCommand(CRichEditUINotify* pClipboard, const CUIString& strItem, const CUIString& strPicPath)
{
    if (strItem == L"MenuCopy")
    {
        if (pClipboard)
            pClipboard->Copy();
    }
    else if (strItem == L"MenuAddPicToFace")
        RunPictureToolbarCommand(pClipboard, IFaceToolBarEvent::FACE_TOOLBAR_ADD_FACE, strPicPath);
    else if (strItem == L"MenuSavePicAs")
        RunPictureToolbarCommand(pClipboard, IFaceToolBarEvent::FACE_TOOLBAR_SAVE_AS, strPicPath);
    else if (strItem == L"MenuViewPic")
        RunPictureToolbarCommand(pClipboard, IFaceToolBarEvent::FACE_TOOLBAR_VIEW, strPicPath);
    else
        return false;
    return true;
}

void RunPictureToolbarCommand(CRichEditUINotify* pClipboard, int nCommand, const CUIString& strPicPath)
{
    if (!pClipboard)
        return;
    switch (nCommand)
    {
    case IFaceToolBarEvent::FACE_TOOLBAR_ADD_FACE:
        pClipboard->AddPicToFace(strPicPath);
        break;
    case IFaceToolBarEvent::FACE_TOOLBAR_SAVE_AS:
        pClipboard->SavePicAs(strPicPath);
        break;
    case IFaceToolBarEvent::FACE_TOOLBAR_VIEW:
        pClipboard->ViewPic(strPicPath);
        break;
    default:
        break;
    }
}
