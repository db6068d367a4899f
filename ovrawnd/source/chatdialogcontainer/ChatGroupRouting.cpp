// Room-member notifications: each reaches the pane of its room, which keeps
// the member list its member panel is built from.
#include "chatdialogcontainer/ChatDialogContainer.h"

#include <string.h>

#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "log/StandInLog.h"

namespace {

CUIString RoomOf(const char* pszRoom, size_t nWidth) { return FieldText(pszRoom, nWidth).c_str(); }

bool SameJid(const TChatRoomMember& m, const char* pszJid, size_t nWidth)
{
    return FieldUtf8(m.achJid, sizeof(m.achJid)) == FieldUtf8(pszJid, nWidth);
}

}  // namespace

void CChatDialogContainer::AddMultiChatMember(const TChatRoomMember& tMember)
{
    CChatDlg* pDlg = FindChatDlg(RoomOf(tMember.achRoomId, sizeof(tMember.achRoomId)));
    if (!pDlg)
        return;
    std::vector<TChatRoomMember> vec = pDlg->GetMembers();
    for (const TChatRoomMember& m : vec)
        if (SameJid(m, tMember.achJid, sizeof(tMember.achJid)))
            return;
    vec.push_back(tMember);
    pDlg->SetMultiChatMembers(vec);
}

void CChatDialogContainer::DelMultiChatMember(const TMultiChatMemberEvent& tEvent)
{
    CChatDlg* pDlg = FindChatDlg(RoomOf(tEvent.achRoomId, sizeof(tEvent.achRoomId)));
    if (!pDlg)
        return;
    std::vector<TChatRoomMember> vec = pDlg->GetMembers();
    for (size_t i = 0; i < vec.size(); ++i)
        if (SameJid(vec[i], tEvent.achJid, sizeof(tEvent.achJid)))
        {
            vec.erase(vec.begin() + static_cast<std::ptrdiff_t>(i));
            pDlg->SetMultiChatMembers(vec);
            return;
        }
}

void CChatDialogContainer::MultiChatMemberStateNtf(const TChatRoomMember& tMember)
{
    CChatDlg* pDlg = FindChatDlg(RoomOf(tMember.achRoomId, sizeof(tMember.achRoomId)));
    if (!pDlg)
        return;
    std::vector<TChatRoomMember> vec = pDlg->GetMembers();
    for (TChatRoomMember& m : vec)
        if (SameJid(m, tMember.achJid, sizeof(tMember.achJid)))
        {
            m = tMember;
            pDlg->SetMultiChatMembers(vec);
            return;
        }
}

void CChatDialogContainer::AddMemberTipNtf(const TMultiChatMemberEvent&)
{
    NoteStandInCall("CChatDialogContainer::AddMemberTipNtf");
}

void CChatDialogContainer::DeclineNtf(const void*)
{
    NoteStandInCall("CChatDialogContainer::DeclineNtf");
}
