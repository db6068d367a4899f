// The console's dumps of the chat rooms and of the conference discussion group.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mainframe/MainFrameDumps.h"

namespace {

// Clears the whole record first, so that fields a test does not name, such as the E164 number and
// the room type, read as empty or 0. The texts must fit their fields together with the ending
// zero.
TChatGroupInfo Room(const char* pszId, const char* pszName, int nSession)
{
    TChatGroupInfo t;
    memset(&t, 0, sizeof t);
    strcpy(t.achRoomId, pszId);
    strcpy(t.achName, pszName);
    t.nSessionId = nSession;
    return t;
}

}  // namespace

// The second room has no open pane, so its block ends after the name line, without a total or
// members. State 6 has no text and leaves Bob's state empty. Only the last member of a listed room
// ends in a line break.
TEST(MainFrameDumps, ChatRoomsListEachRoomAndTheMembersOfOpenPanes)
{
    std::vector<TDumpRoom> rooms = {
        {Room("r1@conf.im", "\xE9\xA1\xB9\xE7\x9B\xAE", 7), true,
         {{"Ann", "ann@im", 3, "ann@mail", "1001", true}, {"Bob", "bob@im", 6, "", "1002", false}}},
        {Room("r2@conf.im", "Closed", 8), false, {}},
    };
    // The conference room is passed apart from the list and is not part of the total. Its block
    // has the session and the member count on one line, and its members have no IsManager line.
    TDumpRoom conf = {Room("c1@conf.im", "Weekly", 9), true, {{"Cy", "cy@im", 5, "cy@mail", "1003", true}}};
    const std::string strPad(14, ' ');
    const std::vector<std::string> want = {
        "--------------------------------------",
        " chat room total num: 2",
        "--------------------------------------",
        "-----1th chat room------",
        "      Room ID: r1@conf.im",
        "      Room Name: \xE9\xA1\xB9\xE7\x9B\xAE  Session ID: 7",
        "      Total Number: 2",
        "      1th member:\n" + strPad + "Name: Ann\n" + strPad + "Jid: ann@im\n" + strPad + "State: ONLINE\n" + strPad +
            "EMail: ann@mail\n" + strPad + "E164: 1001\n" + strPad + "IsManager: 1",
        "      2th member:\n" + strPad + "Name: Bob\n" + strPad + "Jid: bob@im\n" + strPad + "State: \n" + strPad +
            "EMail: \n" + strPad + "E164: 1002\n" + strPad + "IsManager: 0\n",
        "-----2th chat room------",
        "      Room ID: r2@conf.im",
        "      Room Name: Closed  Session ID: 8",
        "-----conf chat room------",
        "      Room ID: c1@conf.im",
        "      Room Name: Weekly  Session ID: 9      Total Number: 1",
        "      1th member:\n" + strPad + "Name: Cy\n" + strPad + "Jid: cy@im\n" + strPad + "State: CONFERENCE\n" + strPad +
            "EMail: cy@mail\n" + strPad + "E164: 1003\n",
    };
    EXPECT_EQ(want, ChatRoomsDump(rooms, &conf));

    // No conference room block without a room id or without its open pane.
    struct
    {
        const char* pszName;
        TDumpRoom room;
    } const cases[] = {
        {"no room id", {Room("", "Weekly", 9), true, {}}},
        {"no open pane", {Room("c1@conf.im", "Weekly", 9), false, {}}},
    };
    // Both cases pass a room and not null, so it is the room's content that keeps the block out.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        const std::vector<std::string> got = ChatRoomsDump({}, &c.room);
        EXPECT_EQ((std::vector<std::string>{"--------------------------------------", " chat room total num: 0",
                                            "--------------------------------------"}),
                  got);
    }
}

TEST(MainFrameDumps, StateTextsAndTheConferenceGroupRecord)
{
    // Numbers without a text, here 6, 8 and -1, must give an empty string and not null, since
    // EXPECT_STREQ tells the two apart.
    const struct
    {
        int nState;
        const char* pszText;
    } states[] = {{0, "INVALID"}, {1, "OFFLINE"}, {2, "LEAVE"},      {3, "ONLINE"}, {4, "NO_DISTURB"},
                  {5, "CONFERENCE"}, {6, ""},    {7, "LOGINING"}, {8, ""},       {-1, ""}};
    for (const auto& s : states)
        EXPECT_STREQ(s.pszText, MemberStateText(s.nState)) << s.nState;

    // The number and the type are set by hand because Room leaves them empty.
    TChatGroupInfo t = Room("c1@conf.im", "Weekly", 9);
    strcpy(t.achConfE164, "0512345");
    t.nRoomType = 2;
    EXPECT_EQ("-----Conf MultiChat Info------\n          RoomID: c1@conf.im\n          Name: Weekly\n"
              "          E164: 0512345\n          Type: 2\n",
              ConfMultiChatDump(t));
    // A name that fills its field without an end stops at the field.
    memset(t.achName, 'n', sizeof t.achName);
    // The line break right after the last n shows that the dump read exactly the field's size and
    // nothing of the fields behind it.
    const std::string strDump = ConfMultiChatDump(t);
    EXPECT_NE(std::string::npos, strDump.find("Name: " + std::string(sizeof t.achName, 'n') + "\n")) << strDump;
}
