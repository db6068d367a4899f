// Room-member notifications: each reaches the pane of its room, which keeps
// the member list its member panel is built from.
#include "chatdialogcontainer/ChatDialogContainer.h"

#include <string.h>

#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatMsgFields.h"

namespace {

CUIString RoomOf(const char* pszRoom, size_t nWidth) { return FieldText(pszRoom, nWidth).c_str(); }

// Each side is cut at its own width. That width has to come in as nWidth, because pszJid is a
// plain pointer here and sizeof would give the pointer's size.
bool SameJid(const TChatRoomMember& m, const char* pszJid, size_t nWidth)
{
    return FieldUtf8(m.achJid, sizeof(m.achJid)) == FieldUtf8(pszJid, nWidth);
}

}  // namespace

void CChatDialogContainer::AddMultiChatMember(const TChatRoomMember& tMember)
{
    if (CChatDlg* pDlg = FindChatDlg(RoomOf(tMember.achRoomId, sizeof(tMember.achRoomId))))
        pDlg->AddOrUpdateMember(tMember);
}

void CChatDialogContainer::DelMultiChatMember(const TMultiChatMemberEvent& tEvent)
{
    CChatDlg* pDlg = FindChatDlg(RoomOf(tEvent.achRoomId, sizeof(tEvent.achRoomId)));
    if (!pDlg)
        return;
    // This is a copy, so the erase below changes nothing in the pane until SetMultiChatMembers
    // hands the shortened list back.
    std::vector<TChatRoomMember> vec = pDlg->GetMembers();
    for (size_t i = 0; i < vec.size(); ++i)
        if (SameJid(vec[i], tEvent.achJid, sizeof(tEvent.achJid)))
        {
            vec.erase(vec.begin() + static_cast<std::ptrdiff_t>(i));
            pDlg->SetMultiChatMembers(vec);
            // Only the first match goes, and the list is set again only when one was found.
            break;
        }
    // This runs whether or not the jid was in the list; the tip below depends on the chat type
    // alone.
    pDlg->DeleteReferRecords(tEvent);
    const int nKind = pDlg->GetChatType();
    if (nKind == CHAT_KIND_TEMP_GROUP || nKind == CHAT_KIND_PERSIST_GROUP)
        pDlg->OnDelMemberTip(tEvent);
}

void CChatDialogContainer::MultiChatMemberStateNtf(const TChatRoomMember& tMember)
{
    if (CChatDlg* pDlg = FindChatDlg(RoomOf(tMember.achRoomId, sizeof(tMember.achRoomId))))
        pDlg->UpdateMemberState(tMember);
}

void CChatDialogContainer::AddMemberTipNtf(const TMultiChatMemberEvent& tEvent)
{
    if (CChatDlg* pDlg = FindChatDlg(RoomOf(tEvent.achRoomId, sizeof(tEvent.achRoomId))))
        pDlg->OnAddMemberTip(tEvent);
}

void CChatDialogContainer::DeclineNtf(const void* pBody)
{
    // A body that is not null must hold CHAT_DECLINE_BODY_SIZE bytes, as that length is passed on
    // without a check.
    if (!pBody)
        return;
    // The room id at 65; the pane reads the invitee and the reason.
    const char* p = static_cast<const char*>(pBody);
    if (CChatDlg* pDlg = FindChatDlg(RoomOf(p + 65, ZQVMT_CHAT_ROOMID_LEN)))
        pDlg->OnInviteDeclined(pBody, CHAT_DECLINE_BODY_SIZE);
}
