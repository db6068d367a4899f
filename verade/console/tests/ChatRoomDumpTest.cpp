// The chat-room dumps' lines: rooms counted and listed, each member list under
// its room's name, members with their state texts, and the error line when
// there is no chat module.
#include <gtest/gtest.h>

#include <windows.h>
#include <cstring>
#include <string>
#include <vector>

#include "console/OutDebug.h"

namespace
{
// Clears the whole record first, so a copy of at most size minus one bytes leaves the last byte
// zero and a name too long for its field is cut but still terminated.
TChatGroupInfo MakeDumpRoom(const char* pszName, const char* pszRoomId)
{
    TChatGroupInfo r;
    memset(&r, 0, sizeof(r));
    strncpy(r.achName, pszName, sizeof(r.achName) - 1);
    strncpy(r.achRoomId, pszRoomId, sizeof(r.achRoomId) - 1);
    return r;
}

// The state goes in unchecked, which lets a test pass values that have no text, such as 9 and -1.
TChatRoomMember MakeDumpMember(const char* pszJid, int32_t nState)
{
    TChatRoomMember m;
    memset(&m, 0, sizeof(m));
    strncpy(m.achJid, pszJid, sizeof(m.achJid) - 1);
    m.nMaxState = nState;
    return m;
}

// UTF-8 text as the console shows it: in this machine's code page.
std::string DumpLocal(const wchar_t* psz)
{
    // The expected text is converted at run time because its bytes depend on the machine's ANSI
    // code page. The zeroed buffer, offered one byte short, stays terminated.
    char sz[256] = {0};
    WideCharToMultiByte(CP_ACP, 0, psz, -1, sz, sizeof(sz) - 1, nullptr, nullptr);
    return sz;
}
}

TEST(ChatRoomDump, RoomsAreCountedAndListedWithTheirNames)
{
    std::vector<TChatGroupInfo> rooms = {MakeDumpRoom("\xE9\xA1\xB9\xE7\x9B\xAE", "r1@conf.test"),  // UTF-8 of 项目
                                         MakeDumpRoom("weekly", "r2@conf.test")};
    std::vector<std::string> lines = ChatRoomLines(&rooms);
    // Heading, count line and one entry for each of the two rooms.
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("\n\n----------------------讨论组信息--------------------\n", lines[0]);
    EXPECT_EQ("chat room total member: 2\r\n", lines[1]);
    // The name went in as UTF-8 and must come out in the local code page, so a dump that passed
    // the bytes through fails wherever the two differ.
    EXPECT_EQ("==1th chat room:\r\n      name: " + DumpLocal(L"\x9879\x76EE") + "\r\n      roomid: r1@conf.test\r\n\r\n",
              lines[2]);
    EXPECT_EQ("==2th chat room:\r\n      name: weekly\r\n      roomid: r2@conf.test\r\n\r\n", lines[3]);

    std::vector<TChatGroupInfo> none;
    EXPECT_EQ(2u, ChatRoomLines(&none).size()) << "an empty list prints its count line only";
    EXPECT_EQ("chat room total member: 0\r\n", ChatRoomLines(&none).back());
}

TEST(ChatRoomDump, MemberListsNameTheirRoomAndEachMembersState)
{
    std::vector<TChatGroupInfo> rooms = {MakeDumpRoom("weekly", "r2@conf.test")};
    std::vector<TChatRoomMemberList> lists(2);
    strcpy(lists[0].achRoomId, "r2@conf.test");
    // States 0 to 5 have a text; 9 and -1 stand for values above and below that range and must
    // give an empty text while the member is still listed.
    const struct
    {
        int32_t nState;
        const char* pszText;
    } states[] = {{0, "invalid"}, {1, "offline"}, {2, "leave"}, {3, "online"},
                  {4, "nodisturb"}, {5, "conferrnce"}, {9, ""}, {-1, ""}};
    for (const auto& st : states)
        lists[0].vctMember.push_back(MakeDumpMember(("m" + std::to_string(st.nState) + "@im.test").c_str(), st.nState));
    // A list whose room the room list does not hold.
    strcpy(lists[1].achRoomId, "gone@conf.test");
    lists[1].vctMember.push_back(MakeDumpMember("solo@im.test", 3));

    std::vector<std::string> lines = ChatRoomMemberLines(&rooms, &lists);
    // One heading, then for each list a room entry, its members and a blank line: 1 + 10 + 3 = 14
    // lines, with indexes 0 to 13.
    ASSERT_EQ(1u + (1 + 8 + 1) + (1 + 1 + 1), lines.size());
    EXPECT_EQ("\n\n----------------------讨论组成员列表信息--------------------\n", lines[0]);
    EXPECT_EQ("==1th chat room:\r\n      name: weekly\r\n      roomid: r2@conf.test\r\n      membernum: 8\r\n", lines[1]);
    // Members follow the heading and the room entry, so member i is at index 2 + i; the eighth is
    // at 9 and the blank line at 10.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(FormatLine("        %dth member: m%d@im.test, state: %s\r\n", static_cast<int>(i + 1),
                             static_cast<int>(states[i].nState), states[i].pszText),
                  lines[2 + i]);
    EXPECT_EQ("\r\n", lines[10]);
    // Entries are numbered by member list, not by room: this is number 2 although only one room is
    // known. The id comes from the list itself, and the name stays empty.
    EXPECT_EQ("==2th chat room:\r\n      name: \r\n      roomid: gone@conf.test\r\n      membernum: 1\r\n", lines[11]);
    EXPECT_EQ("        1th member: solo@im.test, state: online\r\n", lines[12]);
}

TEST(ChatRoomDump, WithoutAChatModuleEachDumpSaysSo)
{
    // Null is told apart from an empty list: the error line takes the place of the count line.
    EXPECT_EQ("[Verade]GetChatRoomInfo: 系统内部发生错误", ChatRoomLines(nullptr).back());
    EXPECT_EQ(2u, ChatRoomLines(nullptr).size());
    EXPECT_EQ("[Verade]GetChatRoomMemberInfo: 系统内部发生错误", ChatRoomMemberLines(nullptr, nullptr).back());
    EXPECT_EQ(2u, ChatRoomMemberLines(nullptr, nullptr).size());
}
