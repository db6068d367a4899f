// The chat pane's five pop-up menus (display, input, send file, the More
// button and the audio call), built row by row when they open, and the
// dispatch of every menu row the pane receives back.
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatPaneMenus.h"

#include <new>

#include "ContainerUI.h"
#include "IGifAnimator.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "RichEditUI.h"
#include "STRINGorID.h"
#include "VerAde.h"
#include "chat/RichEditUINotify.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroupLogic.h"
#include "conference/ConfModules.h"
#include "mainframe/MtcSeam.h"
#include "popup/LangText.h"
#include "setting/IniSettings.h"

using namespace LumoraCore;

namespace {

// Describes the pane's menus as plain row data, turns the rows into controls when a menu opens,
// and carries out the row that comes back. OpenPaneMenu takes a snapshot from MenuState, lets
// PaneMenuItems choose the rows for it and builds each with NewPaneMenuRow. A chosen row is known
// only by its name, so the names given here and those tested in OnMenuCommand must agree.
// MenuState also stores the path of the current picture in m_strPicPath, which the picture rows
// use after the menu has opened.
const int kPaneMenuRowHeight = 32;
// The built-in faces have the user ids 0 to 57, so 57 is still a face and 58 an ordinary picture.
const int kPaneBuiltInFaces = 58;

TPaneMenuItem PaneRow(const wchar_t* pszName, const wchar_t* pszKey, bool bEnabled = true)
{
    TPaneMenuItem t;
    t.strName = pszName;
    t.strKey = pszKey;
    t.bEnabled = bEnabled;
    return t;
}

TPaneMenuItem PaneSeparator()
{
    TPaneMenuItem t;
    // The name is the marker by which NewPaneMenuRow draws a line instead of a text row, so both
    // places must use the same word.
    t.strName = L"Separator";
    return t;
}

TPaneMenuItem PanePictured(const wchar_t* pszName, const wchar_t* pszKey, const wchar_t* pszImage,
                       const wchar_t* pszCorner = L"40,0,0,0")
{
    TPaneMenuItem t = PaneRow(pszName, pszKey);
    t.strImage = pszImage;
    t.strCorner = pszCorner;
    return t;
}

// The picture shows what a click would do rather than the present state: a shielded group gets the
// unshield picture. Kind 3, the temporary group, has a pair of its own.
const wchar_t* PaneShieldImage(int nKind, bool bShielded)
{
    if (nKind == 3)
        return bShielded ? L"UNSHIELDGROUP_TEMP" : L"SHIELDGROUP_TEMP";
    return bShielded ? L"UNSHIELDGROUP" : L"SHIELDGROUP";
}

}  // namespace

// The rows depend on the two arguments alone and no window or module is touched, so everything
// that decides a row has to be put into the state first.
std::vector<TPaneMenuItem> PaneMenuItems(EPaneMenu eMenu, const TPaneMenuState& st)
{
    // A built-in face can be copied and saved, but the rows for adding it to the faces and for
    // viewing it are disabled.
    const bool bPicTools = st.bPicture && !st.bBuiltInFace;
    std::vector<TPaneMenuItem> v;
    switch (eMenu)
    {
    case PANE_MENU_DISPLAY:
        v.push_back(PaneRow(L"MenuCopy", L"STRING_COPY_CTRL_C", st.bSelection || st.bPicture));
        v.push_back(PaneSeparator());
        v.push_back(PaneRow(L"MenuAddPicToFace", L"STRING_ADD_PIC_TO_FACE", bPicTools));
        v.push_back(PaneRow(L"MenuSavePicAs", L"STRING_SAVE_PIC_AS", st.bPicture));
        v.push_back(PaneRow(L"MenuViewPic", L"STRING_VIEW_PIC", bPicTools));
        v.push_back(PaneSeparator());
        v.push_back(PaneRow(L"MenuClear", L"STRING_CLEAR_SCREEN", st.nTextLength > 0));
        v.push_back(PaneRow(L"MenuSelAll", L"STRING_SEL_ALL", st.nTextLength > 0));
        break;
    case PANE_MENU_INPUT:
    {
        v.push_back(PaneRow(L"MenuCut", L"STRING_CUT_CTRL_X", st.bSelection || st.bPicture));
        v.push_back(PaneRow(L"MenuCopy", L"STRING_COPY_CTRL_C", st.bSelection || st.bPicture));
        v.push_back(PaneRow(L"MenuPaste", L"STRING_PASTE_CTRL_V", st.bClipboardData));
        v.push_back(PaneSeparator());
        v.push_back(PaneRow(L"MenuAddPicToFace", L"STRING_ADD_PIC_TO_FACE", bPicTools));
        v.push_back(PaneRow(L"MenuSavePicAs", L"STRING_SAVE_PIC_AS", st.bPicture));
        v.push_back(PaneSeparator());
        v.push_back(PaneRow(L"MenuSelAll", L"STRING_SEL_ALL", st.nTextLength > 0));
        v.push_back(PaneSeparator());
        // This is the one row with a check mark; it shows whether the font bar is open at the
        // moment the menu is built.
        TPaneMenuItem tFont = PaneRow(L"MenuFont", L"STRING_FONT");
        tFont.bCheckable = true;
        tFont.bChecked = st.bFontBarShown;
        v.push_back(tFont);
        break;
    }
    case PANE_MENU_SEND_FILE:
        v.push_back(PaneRow(L"MenuSendFile", L"STRING_SEND_FILE"));
        v.push_back(PaneRow(L"MenuSendFolder", L"STRING_SEND_FOLDER"));
        v.push_back(PaneRow(L"MenuOpenRecvFolder", L"STRING_OPEN_RECV_PATH"));
        v.push_back(PaneRow(L"MenuFileTransferCfg", L"STRING_FILE_TRANSFER_CFG"));
        break;
    case PANE_MENU_MORE:
        v.push_back(PanePictured(L"FontSetMenu", L"STRING_FONT_SET", L"FONTSET"));
        v.push_back(PanePictured(L"InsertPicMenu", L"STRING_INSERT_PIC", L"SENDPIC"));
        // Kind 1 is the one-to-one chat, 3 and 4 are the groups. A chat of another kind gets only
        // the font and picture rows.
        if (st.nChatKind == 1)
        {
            TPaneMenuItem tCreate =
                PanePictured(L"CreateChatgroupMenu", L"STRING_CREATE_CHATGROUP", L"CREATEGROUP", L"40,0,23,0");
            tCreate.vecChildren.push_back(PaneRow(L"MenuCreatePersistGroup", L"STRING_CREATE_PERSIST_CHAT_GROUP"));
            tCreate.vecChildren.push_back(PaneRow(L"MenuCreateTempGroup", L"STRING_CREATE_TEMP_CHAT_GROUP"));
            v.push_back(tCreate);
            // The row is left out altogether, not just disabled, when the peer is already a
            // contact or the IM link is down.
            if (!st.bPeerIsContact && st.bImConnected)
                v.push_back(PanePictured(L"AddContactMenu", L"STRING_ADD_CONTACT", L"ADDCONTACT"));
        }
        else if (st.nChatKind == 3 || st.nChatKind == 4)
        {
            // Text and name are the same in both states, and only the picture changes, because the
            // command is a toggle.
            v.push_back(PanePictured(L"ShieldGroupMenu", L"STRING_SHIELD_GROUP", PaneShieldImage(st.nChatKind, st.bShielded)));
            // The owner may invite and dissolve but gets no quit row, while other members get only
            // the quit row.
            if (st.bOwner)
            {
                v.push_back(PanePictured(L"Invite2GroupMenu", L"STRING_INVITE_TO_GROUP", L"INVITE"));
                v.push_back(PanePictured(L"DestroyGroupMenu", L"STRING_DESTROY_GROUP", L"DESTROYGROUP"));
            }
            else
                v.push_back(PanePictured(L"QuitGroupMenu", L"STRING_QUIT_GROUP", L"QUITGROUP"));
        }
        break;
    case PANE_MENU_AUDIO:
        v.push_back(PanePictured(L"AudioMenu", L"STRING_AUDIO_CALL", L"AUDIOCALL"));
        break;
    }
    return v;
}

RECT PaneMenuTextPadding(EPaneMenu eMenu)
{
    return eMenu == PANE_MENU_MORE ? RECT{45, 0, 25, 0} : RECT{38, 0, 14, 0};
}

namespace {

// Builds the control for one row and calls itself for the children, so a sub-menu row gets the
// same treatment as a top-level one.
CControlUI* NewPaneMenuRow(const TPaneMenuItem& t)
{
    if (t.strName == L"Separator")
    {
        CControlUI* p = new CControlUI();
        p->SetName(L"Separator");
        p->SetFixedHeight(1);
        p->SetBkImage(L"res='IDB_MENU_SEPERATOR_LINE' restype='png'");
        return p;
    }
    CMenuElementUI* p = new CMenuElementUI();
    p->SetName(t.strName.c_str());
    // The text is looked up each time a menu is built, so the row data holds only language keys.
    p->SetText(LangText(t.strKey.c_str()));
    p->SetFixedHeight(kPaneMenuRowHeight);
    p->SetEnabled(t.bEnabled);
    if (!t.strImage.empty())
    {
        // For the image INVITE and the corner 40,0,0,0 the normal picture becomes
        // res='IDB_MENU_INVITE_NORMAL' restype='png' corner='40,0,0,0'. A new image name therefore
        // needs both a _NORMAL and a _SELECTED resource.
        const std::wstring strTail = L"' restype='png' corner='" + t.strCorner + L"'";
        p->SetBkImage((L"res='IDB_MENU_" + t.strImage + L"_NORMAL" + strTail).c_str());
        p->SetSelectedBkImage((L"res='IDB_MENU_" + t.strImage + L"_SELECTED" + strTail).c_str());
    }
    if (t.bCheckable)
    {
        p->SetDefaultCheckImage(L"res='IDB_MENU_CHECK' restype='png'");
        p->SetDefaultSelCheckImage(L"res='IDB_MENU_HOVER_CHECK' restype='png'");
        p->CheckMenu(t.bChecked);
    }
    for (const TPaneMenuItem& tChild : t.vecChildren)
    {
        CControlUI* pChild = NewPaneMenuRow(tChild);
        // A child shows only in its parent's sub-menu.
        pChild->SetInternVisible(false);
        p->Add(pChild);
    }
    return p;
}

}  // namespace

// Collects what the rows of one menu depend on. It is not a pure query: it also updates
// m_strPicPath and, for a group's More menu, m_bGroupShielded.
TPaneMenuState CChatDlg::MenuState(EPaneMenu eMenu)
{
    TPaneMenuState st;
    // Only the display and input menus belong to a rich edit; for the others the selection and the
    // text length keep their defaults.
    CRichEditUI* pEdit = eMenu == PANE_MENU_DISPLAY ? m_pDisplay : eMenu == PANE_MENU_INPUT ? m_pInput : nullptr;
    if (pEdit)
    {
        long nStart = 0, nEnd = 0;
        pEdit->GetSel(nStart, nEnd);
        st.bSelection = nEnd > nStart;
        st.nTextLength = pEdit->GetTextLength();
    }
    // The picture under the pointer that the current rich edit last reported; its file is what the
    // picture rows act on.
    if (Picembed::IGifAnimator* pPic = m_pCurEdit ? m_pCurEdit->GetLastImageOle() : nullptr)
    {
        st.bPicture = true;
        long lUser = 0;
        pPic->GetUserId(&lUser);
        st.bBuiltInFace = lUser >= 0 && lUser < kPaneBuiltInFaces;
        BSTR b = nullptr;
        pPic->GetFilePath(&b);
        // The path is kept because the picture rows act only after the user has chosen, when this
        // picture is no longer asked for. Without a picture the earlier path stays, but the
        // picture rows are then disabled.
        m_strPicPath = b ? b : L"";
        ::SysFreeString(b);
    }
    // EnumClipboardFormats returns 0 when the clipboard is empty. If another program holds it
    // open, OpenClipboard fails, the flag is not set here and the clipboard is not closed either.
    if (eMenu == PANE_MENU_INPUT && ::OpenClipboard(nullptr))
    {
        st.bClipboardData = ::EnumClipboardFormats(0) != 0;
        ::CloseClipboard();
    }
    st.bFontBarShown = m_fontSet.IsVisible();
    st.nChatKind = m_nChatType;
    // The contact and group modules are asked only for the More menu, as no other menu has rows
    // that depend on them.
    if (eMenu == PANE_MENU_MORE)
    {
        st.bImConnected = GetMtcSeam().IsImConnected();
        if (m_nChatType == CHAT_KIND_P2P)
        {
            IMtcContact* pContact = GetContactPtr();
            const std::string strJid = FieldUtf8(m_tContact.achJid, sizeof(m_tContact.achJid));
            // Without a contact module the peer counts as not being a contact.
            st.bPeerIsContact = pContact && pContact->IsMyContact(strJid.c_str()) != 0;
        }
        else if (m_nChatType == CHAT_KIND_TEMP_GROUP || m_nChatType == CHAT_KIND_PERSIST_GROUP)
        {
            // The member is refreshed from the group logic, not just the snapshot, because
            // ToggleShieldGroup flips the member and has to start from the current value.
            m_bGroupShielded = CChatGroupLogic::Instance().IsChatGroupShielded(GetRoomId());
            st.bShielded = m_bGroupShielded;
            st.bOwner = m_bGroupOwner;
        }
    }
    return st;
}

CMenuWnd* CChatDlg::OpenPaneMenu(EPaneMenu eMenu, POINT pt)
{
    if (!m_pManager)
        return nullptr;
    // The state is read and the rows are chosen before the menu window exists, so opening the menu
    // cannot influence them.
    const std::vector<TPaneMenuItem> vecRows = PaneMenuItems(eMenu, MenuState(eMenu));
    CMenuWnd* pMenu = new (std::nothrow) CMenuWnd(STRINGorID(1465), L"xml", m_pManager);
    if (!pMenu)
        return nullptr;
    // Unlike the Win32 function of the same name, this call cannot wait for a choice, since the
    // rows are added only after it. The choice arrives later through OnMenuCommand.
    pMenu->TrackPopupMenu(MENU_ALIGN_LEFT | MENU_ALIGN_TOP, pt, m_hHost);
    pMenu->SetItemTextPadding(PaneMenuTextPadding(eMenu));
    for (const TPaneMenuItem& t : vecRows)
        pMenu->AddMenuItem(NewPaneMenuRow(t));
    // Kept as a handle and not as a pointer, so holding it does not depend on how long the menu
    // object lives.
    m_hLastMenu = pMenu->GetHWND();
    return pMenu;
}

// Gives the screen point one pixel under the button's lower left corner: a bottom edge at 40 gives
// 41 before the conversion from client to screen coordinates. Without a button the result is the
// point 0,0.
POINT CChatDlg::BelowButton(CControlUI* pButton) const
{
    POINT pt = {};
    if (pButton)
    {
        const RECT rc = pButton->GetPos();
        pt = {rc.left, rc.bottom + 1};
        ::ClientToScreen(m_hHost, &pt);
    }
    return pt;
}

void CChatDlg::ShowDisplayMenu()
{
    POINT pt = {};
    ::GetCursorPos(&pt);
    OpenPaneMenu(PANE_MENU_DISPLAY, pt);
}

void CChatDlg::ShowInputMenu()
{
    POINT pt = {};
    ::GetCursorPos(&pt);
    OpenPaneMenu(PANE_MENU_INPUT, pt);
}

void CChatDlg::ShowSendFileMenu() { OpenPaneMenu(PANE_MENU_SEND_FILE, BelowButton(m_pBtnSendFile)); }

void CChatDlg::OnBtnMenu() { OpenPaneMenu(PANE_MENU_MORE, BelowButton(m_pBtnMenu)); }

void CChatDlg::ShowAudioMenu() { OpenPaneMenu(PANE_MENU_AUDIO, BelowButton(m_pBtnVideoCall)); }

void CChatDlg::ClearScreen()
{
    if (!m_pCurEdit)
        return;
    // The header flag, the ranges and the message count are reset together with the text, so that
    // nothing kept by the pane still refers to messages that were removed.
    m_bNewHeader = true;
    m_pCurEdit->SetText(L"");
    m_vecRanges.clear();
    m_nMessageCount = 0;
}

void CChatDlg::ToggleFontBar()
{
    m_fontSet.SetVisible(!m_fontSet.IsVisible());
    ::InvalidateRect(m_hHost, nullptr, TRUE);
}

void CChatDlg::OnMenuCancelMsgCombine()
{
    IMtcConfig* pConfig = ConfLogicConfig();
    if (!pConfig)
        return;
    // The old value is read once and decides both steps: any value other than 0 stops the merge
    // timer and is stored as 0, and 0 is stored as 1.
    const int nMerge = pConfig->GetMessageMerge();
    if (nMerge)
        KillPaneTimer(CHAT_TIMER_MERGE);
    m_bNewHeader = true;
    pConfig->SetMessageMerge(nMerge ? 0 : 1);
    ForgetMessageMerge();
}

// Carries out a row by its name, ignoring case. True means that the name was recognised, not that
// the action succeeded, as many handlers can refuse by themselves; false tells the caller that the
// row is not one of these.
bool CChatDlg::OnMenuCommand(const CUIString& strItem)
{
    const auto is = [&](const wchar_t* psz) { return strItem.CompareNoCase(psz) == 0; };
    CRichEditUINotify* pNotify = m_pInputNotify;
    if (is(L"MenuPaste"))
        PasteToInput();
    else if (is(L"MenuCopy"))
        Copy();
    else if (is(L"MenuCut"))
        Cut();
    else if (is(L"MenuClear"))
        ClearScreen();
    else if (is(L"MenuSelAll"))
    {
        // In a rich edit the range from 0 to -1 selects the whole text.
        if (m_pCurEdit)
            m_pCurEdit->SetSel(0, -1);
    }
    else if (is(L"MenuSavePicAs"))
    {
        // The picture rows use the path stored when the menu opened, not the picture under the
        // pointer at the time of the click.
        if (pNotify)
            pNotify->SavePicAs(m_strPicPath.c_str());
    }
    else if (is(L"MenuAddPicToFace"))
    {
        if (pNotify)
            pNotify->AddPicToFace(m_strPicPath.c_str());
    }
    else if (is(L"MenuViewPic"))
    {
        if (pNotify)
            pNotify->ViewPic(m_strPicPath.c_str());
    }
    else if (is(L"MenuFont") || is(L"FontSetMenu"))
        ToggleFontBar();
    else if (is(L"MenuSendByEnter") || is(L"MenuSendByCtrlEnter"))
        OnMenuSendMode(is(L"MenuSendByEnter"));
    else if (is(L"MenuCancelMsgCombine"))
        OnMenuCancelMsgCombine();
    else if (is(L"SendPicByInsert"))
        InsertDroppedPics();
    else if (is(L"SendPicByFile"))
    {
        // SendDropFiles reads the dropped paths and does not clear them, so the list is emptied
        // only after it returns.
        SendDropFiles();
        m_vecDroppedPaths.clear();
    }
    else if (is(L"CutScreenHide"))
        CIniSettings::Instance().SetCutScreenHideChatDlg(!CIniSettings::Instance().GetCutScreenHideChatDlg());
    else if (is(L"CutScreenSet"))
        ::PostMessageW(m_hHost, WM_CHAT_SNAPGRAB_SETTINGS, 0, 0);
    else if (is(L"MenuSendFile"))
        SendFiles();
    else if (is(L"MenuSendFolder"))
        SendFolder();
    else if (is(L"MenuOpenRecvFolder"))
        OpenRecvFolder();
    else if (is(L"MenuFileTransferCfg"))
        ::PostMessageW(m_hHost, WM_CHAT_TRANSFER_SETTINGS, 0, 0);
    // The rows that stand for a button run its click handler.
    else if (is(L"InsertPicMenu"))
        OnBtnSendPic();
    else if (is(L"AddContactMenu"))
        OnBtnAddContact();
    else if (is(L"Invite2GroupMenu"))
        OnBtnInviteContactIntoGroup();
    else if (is(L"DestroyGroupMenu"))
        OnBtnDestroyGroup();
    else if (is(L"QuitGroupMenu"))
        OnBtnQuitGroup();
    else if (is(L"ShieldGroupMenu"))
        ToggleShieldGroup();
    else if (is(L"MenuCreatePersistGroup") || is(L"MenuCreateTempGroup"))
        CreateGroupFromChat(is(L"MenuCreatePersistGroup") ? 1 : 0);
    else if (is(L"AudioMenu"))
        StartCall(1);
    else
        return false;
    return true;
}

bool CChatDlg::OnClickMenu(TNotifyUI&)
{
    OnBtnMenu();
    return true;
}
