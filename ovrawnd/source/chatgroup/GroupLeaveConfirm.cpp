/*
 * Runs the question asked before a group is quit or dissolved, and holds two helpers for group
 * dialogs. ConfirmGroupLeave keeps the room id and window handle of the open box in
 * CChatGroupLogic while it blocks in ShowModal, with separate slots for quitting and dissolving,
 * and clears them afterwards. The helpers keep no state.
 */
#include "chatgroup/GroupLeaveConfirm.h"

#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroupLogic.h"
#include "popup/LangText.h"
#include "popup/MessageBoxDlg.h"

namespace {
const DWORD kLeaveBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
}

int ConfirmGroupLeave(HWND hOwner, const CUIString& strRoomId, bool bDestroy)
{
    CChatGroupLogic& groups = CChatGroupLogic::Instance();
    const CUIString& strOpen = bDestroy ? groups.GetDestroyRoomId() : groups.GetQuitRoomId();
    HWND hOpen = bDestroy ? groups.GetDestroyConfirmDlg() : groups.GetQuitConfirmDlg();
    // The close is posted, not sent, so this call does not wait for the older box to go.
    if (hOpen && strOpen == strRoomId && IsWindow(hOpen))
        ::PostMessageW(hOpen, WM_CLOSE, 2, 0);
    CUIString strName;
    groups.GetChatGroupName(strRoomId, strName);
    CUIString strText;
    // Format takes variable arguments, so the name is passed as a plain wide pointer and not as a
    // string object.
    strText.Format(LangText(bDestroy ? L"STRING_CONFIRM_DESTROY_GROUP" : L"STRING_CONFIRM_QUIT_GROUP"),
                   static_cast<const wchar_t*>(strName));
    const CUIString strTitle = LangText(bDestroy ? L"STRING_DESTROY_GROUP" : L"STRING_QUIT_GROUP");
    CMessageBoxDlg box;
    box.SetAutoClose(false);
    box.SetMessage(strText, strTitle, hOwner, 1);
    // A box that cannot be created returns 0, which callers must not take for OK (1).
    if (!box.Create(hOwner, strTitle, kLeaveBoxStyle, WS_EX_WINDOWEDGE))
        return 0;
    box.CenterWindow();
    // Registered after Create, which supplies the handle, and before ShowModal, which returns only
    // when the question is over.
    if (bDestroy)
    {
        groups.SetDestroyRoomId(strRoomId);
        groups.SetDestroyConfirmDlg(box.GetHWND());
    }
    else
    {
        groups.SetQuitRoomId(strRoomId);
        groups.SetQuitConfirmDlg(box.GetHWND());
    }
    const UINT nResult = box.ShowModal();
    if (bDestroy)
    {
        groups.SetDestroyRoomId(CUIString());
        groups.SetDestroyConfirmDlg(nullptr);
    }
    else
    {
        groups.SetQuitRoomId(CUIString());
        groups.SetQuitConfirmDlg(nullptr);
    }
    return static_cast<int>(nResult);
}

bool IsVisibleGroupDialog(HWND h, const wchar_t* pszClass)
{
    wchar_t szClass[64] = {};
    // The class is compared because Windows can reuse the handle of a destroyed window. The null
    // test comes first, and a failed GetClassNameW counts as no match.
    return h && IsWindow(h) && IsWindowVisible(h) && GetClassNameW(h, szClass, 64) && wcscmp(szClass, pszClass) == 0;
}

std::vector<std::string> OwnJidFirst(const std::vector<TChatRoomMember>& vecMembers, const std::string& strSelf)
{
    std::vector<std::string> vec;
    bool bSelf = false;
    for (const TChatRoomMember& m : vecMembers)
    {
        const std::string strJid = FieldUtf8(m.achJid, sizeof(m.achJid));
        // Members b, a, c with c as self give c, b, a. An empty strSelf, or one that is no member,
        // leaves the record order as it is.
        if (!strSelf.empty() && strJid == strSelf)
            bSelf = true;
        else
            vec.push_back(strJid);
    }
    if (bSelf)
        vec.insert(vec.begin(), strSelf);
    return vec;
}
