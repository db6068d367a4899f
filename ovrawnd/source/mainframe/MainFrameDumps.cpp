/*
 * Turns the chat rooms and the conference's discussion group into readable text for the "[ui]"
 * log. A message handler first copies the live group and dialog objects into plain TDumpRoom
 * records; ConfMultiChatDump and ChatRoomsDump then work on those records and fixed-size fields,
 * so the formatting never touches a live object. The handlers run as messages of the main window
 * and therefore on its thread. The text is built completely before UiLog sees it, and it goes
 * through a "%s" format, so a percent sign in a room name stays plain text.
 */
#include "mainframe/MainFrameDumps.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "CorvaneString.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatDlg.h"
#include "chatgroup/ChatGroup.h"
#include "chatgroup/ChatGroupLogic.h"
#include "chatgroup/ChatMemberList.h"
#include "conference/ConfLogic.h"
#include "log/AppLog.h"
#include "mainframe/MainFrameWnd.h"
#include "app/ConsoleCommands.h"

namespace {

// A fixed-size text field of a record, up to its terminator or its end.
template <size_t N>
std::string Field(const char (&ach)[N])
{
    // The bound is tested before the byte, so a field without a terminator ends at N. In an 8-byte
    // field "abc" gives 3, and eight filled bytes give 8.
    size_t n = 0;
    while (n < N && ach[n])
        ++n;
    return std::string(ach, n);
}

std::string Utf8(const CUIString& str)
{
    // One UTF-16 unit takes at most three UTF-8 bytes, and a surrogate pair four for its two
    // units. Ten characters therefore get 31 bytes, terminator included.
    std::string s(static_cast<size_t>(str.GetLength()) * 3 + 1, '\0');
    const int n = CopyCStringTToUtf8(str, &s[0], static_cast<int>(s.size()));
    // The buffer has the worst-case size, so it is cut at the terminator. A result of zero or less
    // gives an empty string.
    s.resize(n > 0 ? strnlen(s.c_str(), s.size()) : 0);
    return s;
}

std::string Format(const char* pszFormat, ...)
{
    // Room for 511 characters; longer results are cut. Member names and addresses are appended as
    // strings in MemberEntry, so this limit does not touch them.
    char sz[512];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(sz, sizeof sz, pszFormat, args);
    va_end(args);
    sz[sizeof sz - 1] = 0;
    return sz;
}

// One member's entry; the last one of a room ends with an empty line.
std::string MemberEntry(int nIndex, const TDumpMember& m, bool bManagerLine, bool bLast)
{
    const std::string strPad(14, ' ');
    std::string s = Format("      %dth member:", nIndex);
    s += "\n" + strPad + "Name: " + m.strName;
    s += "\n" + strPad + "Jid: " + m.strJid;
    s += "\n" + strPad + "State: " + MemberStateText(m.nState);
    s += "\n" + strPad + "EMail: " + m.strEmail;
    s += "\n" + strPad + "E164: " + m.strE164;
    if (bManagerLine)
        s += "\n" + strPad + Format("IsManager: %d", m.bManager ? 1 : 0);
    if (bLast)
        s += "\n";
    return s;
}

void AddMembers(std::vector<std::string>& out, const TDumpRoom& room, bool bManagerLine)
{
    for (size_t i = 0; i < room.vecMembers.size(); ++i)
        out.push_back(MemberEntry(static_cast<int>(i + 1), room.vecMembers[i], bManagerLine,
                                  i + 1 == room.vecMembers.size()));
}

// Finds the room's chat dialog by its id. Without a dialog or a member list bPaneOpen stays false,
// and ChatRoomsDump then prints the id and name but no count and no members.
TDumpRoom RoomOf(const TChatGroupInfo& tInfo)
{
    TDumpRoom room = {tInfo, false, {}};
    CChatDlg* pDlg = CChatDialogContainer::Instance().FindChatDlg(CopyUtf8ToCStringT(Field(tInfo.achRoomId).c_str()));
    CChatMemberList* pList = pDlg ? pDlg->GetMemberList() : nullptr;
    if (!pList)
        return room;
    room.bPaneOpen = true;
    for (const CChatMember* p : pList->GetMembers())
        room.vecMembers.push_back({Utf8(p->GetShowName()), Utf8(p->GetJid()), static_cast<int>(p->GetState().dwState),
                                   Utf8(p->GetEmail()), Utf8(p->GetE164()), p->IsCreator()});
    return room;
}

}  // namespace

const char* MemberStateText(int nState)
{
    switch (nState)
    {
    case 0: return "INVALID";
    case 1: return "OFFLINE";
    case 2: return "LEAVE";
    case 3: return "ONLINE";
    case 4: return "NO_DISTURB";
    case 5: return "CONFERENCE";
    // 6 has no text of its own and ends in the default, like a value outside the table.
    case 7: return "LOGINING";
    default: return "";
    }
}

std::string ConfMultiChatDump(const TChatGroupInfo& tInfo)
{
    return Format("-----Conf MultiChat Info------\n          RoomID: %s\n          Name: %s\n          E164: %s\n"
                  "          Type: %d\n",
                  Field(tInfo.achRoomId).c_str(), Field(tInfo.achName).c_str(), Field(tInfo.achConfE164).c_str(),
                  tInfo.nRoomType);
}

std::vector<std::string> ChatRoomsDump(const std::vector<TDumpRoom>& vecRooms, const TDumpRoom* pConfRoom)
{
    std::vector<std::string> out;
    const char* const kRule = "--------------------------------------";
    out.push_back(kRule);
    out.push_back(Format(" chat room total num: %d", static_cast<int>(vecRooms.size())));
    out.push_back(kRule);
    for (size_t i = 0; i < vecRooms.size(); ++i)
    {
        const TDumpRoom& room = vecRooms[i];
        out.push_back(Format("-----%dth chat room------", static_cast<int>(i + 1)));
        out.push_back("      Room ID: " + Field(room.tInfo.achRoomId));
        out.push_back(Format("      Room Name: %s  Session ID: %d", Field(room.tInfo.achName).c_str(),
                             room.tInfo.nSessionId));
        if (!room.bPaneOpen)
            continue;
        out.push_back(Format("      Total Number: %d", static_cast<int>(room.vecMembers.size())));
        AddMembers(out, room, true);
    }
    // The conference's room is printed only with an id and an open pane; its entries leave out the
    // IsManager line.
    if (pConfRoom && pConfRoom->tInfo.achRoomId[0] && pConfRoom->bPaneOpen)
    {
        out.push_back("-----conf chat room------");
        out.push_back("      Room ID: " + Field(pConfRoom->tInfo.achRoomId));
        out.push_back(Format("      Room Name: %s  Session ID: %d      Total Number: %d",
                             Field(pConfRoom->tInfo.achName).c_str(), pConfRoom->tInfo.nSessionId,
                             static_cast<int>(pConfRoom->vecMembers.size())));
        AddMembers(out, *pConfRoom, false);
    }
    return out;
}

LRESULT CMainFrameWnd::OnDumpConfMultiChat(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (g_pConfLogic)
        UiLog("%s", ConfMultiChatDump(*g_pConfLogic->GetConfMultiChatInfo()).c_str());
    return 0;
}

LRESULT CMainFrameWnd::OnDumpConfMembers(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintConfMemberList();
    return 0;
}

LRESULT CMainFrameWnd::OnDumpChatRooms(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    std::vector<TDumpRoom> vecRooms;
    for (const CChatGroup* pGroup : CChatGroupLogic::Instance().GetChatGroupList())
    {
        TChatGroupInfo tInfo;
        pGroup->GetInfo(tInfo);
        vecRooms.push_back(RoomOf(tInfo));
    }
    TDumpRoom conf = {};
    // Without the conference logic there is no record, and the null passed on below makes
    // ChatRoomsDump skip that section.
    const TChatGroupInfo* pConf = g_pConfLogic ? g_pConfLogic->GetConfMultiChatInfo() : nullptr;
    if (pConf)
        conf = RoomOf(*pConf);
    for (const std::string& s : ChatRoomsDump(vecRooms, pConf ? &conf : nullptr))
        UiLog("%s", s.c_str());
    return 0;
}
