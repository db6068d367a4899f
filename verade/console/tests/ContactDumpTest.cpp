// The contact dumps' lines: the own account record field by field, groups
// and members counted, presence without the unknown and offline contacts,
// and the error line when there is no contact module.
#include <gtest/gtest.h>

#include <windows.h>
#include <cstring>
#include <string>
#include <vector>

#include "console/OutDebug.h"

namespace
{
// Takes the array by reference so that N is the field's real size; a plain pointer would not
// compile. At most N - 1 bytes are copied over zeros, so a text that is too long is cut and still
// ends in a zero.
template <size_t N>
void Put(char (&field)[N], const char* psz)
{
    memset(field, 0, N);
    strncpy(field, psz, N - 1);
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& s : lines)
        if (s == line)
            return true;
    return false;
}

// UTF-8 text as the console shows it: in this machine's code page.
std::string Local(const wchar_t* psz)
{
    // The buffer starts as zeros and its last byte is kept out of the call, so the text stays
    // terminated.
    char sz[256] = {0};
    WideCharToMultiByte(CP_ACP, 0, psz, -1, sz, sizeof(sz) - 1, nullptr, nullptr);
    return sz;
}
}

TEST(ContactDump, SelfInfoPrintsEveryFieldInTheRecordsOrder)
{
    TAccountInfo a;
    memset(&a, 0, sizeof(a));
    Put(a.achJid, "alice@im.test");
    // The record holds UTF-8 but the line is expected in the code page, so this field also checks
    // the conversion.
    Put(a.achName, "\xE5\xBC\xA0\xE4\xB8\x89");   // UTF-8 of 张三
    Put(a.achExtNum, "8001");
    Put(a.achOfficeAddr, "Room 5");
    a.bMale = 1;
    a.bEnableHD = 1;
    a.bEnableNM = 1;
    std::vector<std::string> lines = SelfInfoLines(a);
    // 34 lines: the heading at 0, fourteen lines at 1 to 14, bMale at 15, three lines at 16 to 18
    // and fifteen at 19 to 33. A field added to the dump shifts the fixed indexes below.
    ASSERT_EQ(1u + 14 + 1 + 3 + 15, lines.size());
    EXPECT_EQ("\n----------------------当前登录用户信息--------------------\n", lines[0]);
    EXPECT_EQ("\n\t xmpp账号(achJid): alice@im.test", lines[2]);
    EXPECT_EQ("\n\t 姓名(achDeviceType): " + Local(L"\x5F20\x4E09"), lines[12]);
    EXPECT_EQ("\n\t 性别(1/0,男/女)(bMale): 1", lines[15]);
    EXPECT_EQ("\n\t 分机(achDeviceType): 8001", lines[16]);
    EXPECT_EQ("\n\t 办公地址(achDeviceType): Room 5", lines[18]);
    // Looked up by text because the place of these two among the last fifteen lines is not under
    // test. The call right was left at 0 by the memset.
    EXPECT_TRUE(Has(lines, "\n\t 高清权限(0/1,没有/有)(bEnableHD): 1"));
    EXPECT_TRUE(Has(lines, "\n\t 电话呼叫权限(0/1,没有/有)(bEnableCall): 0"));
    EXPECT_EQ("\n\t NM权限(0/1,没有/有)(bEnableNM): 1", lines.back());
}

TEST(ContactDump, GroupsAndMembersAreCountedAndListed)
{
    TContactGroupList groups(2);
    memset(groups.data(), 0, groups.size() * sizeof(groups[0]));
    Put(groups[0].achGroupSn, "g1");
    Put(groups[0].achGroupName, "Friends");
    Put(groups[0].achParentSn, "0");
    Put(groups[1].achGroupSn, "g2");
    Put(groups[1].achGroupName, "Team");
    Put(groups[1].achParentSn, "g1");
    std::vector<std::string> g = ContactGroupLines(&groups);
    // Two leading lines and one line for each of the two groups, so g[3] is the second group.
    // Numbers start at 1.
    ASSERT_EQ(4u, g.size());
    EXPECT_EQ("contact group total number: 2\n", g[1]);
    EXPECT_EQ("2th group sn: g2, group name: Team, parent sn: g1 \n", g[3]);

    TContactMemberList members(1);
    memset(members.data(), 0, sizeof(members[0]));
    Put(members[0].achMemberSn, "m7");
    Put(members[0].achGroupSn, "g2");
    Put(members[0].achJid, "bob@im.test");
    Put(members[0].achRemarkName, "Bobby");
    members[0].dwContactType = 1;
    std::vector<std::string> m = ContactMemberLines(&members);
    ASSERT_EQ(3u, m.size());
    EXPECT_EQ("contact total number: 1\n", m[1]);
    EXPECT_EQ("1th contact sn: m7, jid: bob@im.test, group sn：g2, markname: Bobby, type：1\n", m[2]);

    // An empty list is not an error: the heading and a count of 0 come out, unlike the null list
    // in the last test.
    TContactGroupList none;
    EXPECT_EQ((std::vector<std::string>{"\n\n----------------------联系人组信息--------------------\n",
                                        "contact group total number: 0\n"}),
              ContactGroupLines(&none));
}

TEST(ContactDump, PresenceLeavesOutUnknownAndOfflineContacts)
{
    // States 0 and 1 print nothing, 2 to 5 print a word, and 9 shows the fallback for a value
    // without a word.
    struct TCase
    {
        const wchar_t* key;
        uint32_t dwState;
        const char* text;   // null: not printed
    } cases[] = {
        {L"a@im.test", 0, nullptr}, {L"b@im.test", 1, nullptr},      {L"c@im.test", 2, "leave"},
        {L"d@im.test", 3, "online"}, {L"e@im.test", 4, "nodisturb"}, {L"f@im.test", 5, "conf"},
        {L"g@im.test", 9, "enum value: 9"},
    };
    TContactStateMap map;
    for (const TCase& c : cases)
    {
        TContactState st;
        memset(&st, 0, sizeof(st));
        WideCharToMultiByte(CP_UTF8, 0, c.key, -1, st.achJid, sizeof(st.achJid) - 1, nullptr, nullptr);
        st.dwState = c.dwState;
        map[CUIString(c.key)] = st;
    }
    std::vector<std::string> lines = ContactStateLines(&map);
    // Heading, the five cases with a text, and the totals.
    ASSERT_EQ(1u + 5 + 1, lines.size());
    int n = 0;
    for (const TCase& c : cases)
    {
        if (!c.text)
            continue;
        std::string jid = Local(c.key);
        ++n;
        EXPECT_EQ(FormatLine("%dth  jid-key：%s, jid: %s, state: %s\n", n, jid.c_str(), jid.c_str(), c.text),
                  lines[static_cast<size_t>(n)]);
    }
    // The total of 7 includes the two contacts left out above; the online count of 5 does not.
    EXPECT_EQ("\n状态总数：7, 在线总人数：5\n", lines.back());
}

TEST(ContactDump, WithoutAContactModuleEachDumpSaysSo)
{
    EXPECT_EQ("[Verade]GetContactGroup:系统内部发生错误", ContactGroupLines(nullptr).back());
    EXPECT_EQ("[Verade]GetContactMemberInfo:系统内部发生错误", ContactMemberLines(nullptr).back());
    EXPECT_EQ("[Verade]GetContactStateInfo:系统内部发生错误", ContactStateLines(nullptr).back());
    // One line, then the error: no totals line follows when there is no list.
    EXPECT_EQ(2u, ContactStateLines(nullptr).size());
}
