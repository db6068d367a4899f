// The chat interface as the main program uses it: every operation reached by
// its slot number through GetChatPtr, and every chat notification delivered
// to the chat receiver under its own number.
#include "ChatTestSupport.h"

#include <functional>

#include "VerAdeChatMsg.h"
#include "ZqvMtChat.h"
#include "chat/Chat.h"
#include "core/MainManager.h"

namespace
{
// The documented slots count the destructor once; this compiler's ABI gives
// it two entries, so a slot sits one entry further on.
template <class PMF>
PMF AtSlot(int nSlot)
{
    // Builds a pointer to a virtual member function from its bits. In this ABI such a pointer is
    // two words: the byte offset of the entry in the virtual table plus 1, where the odd value
    // marks it as virtual, and an adjustment of this, which is 0 here. With 8-byte pointers slot 3
    // gives (3 + 1) * 8 + 1 = 33. A platform that keeps the virtual mark in the second word would
    // need another encoding.
    struct
    {
        uintptr_t uPtr;
        ptrdiff_t nAdj;
    } raw = {static_cast<uintptr_t>(nSlot + 1) * sizeof(void*) + 1, 0};
    PMF pmf;
    // The memcpy below needs equal sizes, so a compiler with another member pointer size stops
    // here instead of producing a broken pointer.
    static_assert(sizeof(raw) == sizeof(pmf), "member pointer layout");
    memcpy(&pmf, &raw, sizeof(pmf));
    return pmf;
}

template <class R, class... A>
R CallSlot(IMtcChat* p, int nSlot, A... args)
{
    // The signature is put together from R and the argument types, and nothing compares it with
    // the interface. Callers must therefore match the real parameters exactly: 2520 is cast to
    // uint16_t, and pointers are cast to their declared type. A reference has to be named in A,
    // since deduction would pass the object by value.
    return (p->*AtSlot<R (IMtcChat::*)(A...)>(nSlot))(args...);
}

// The order is of no importance, because each id is sent on its own. The numbers run from 12201 to
// 12259 with gaps at 12209, 12246, 12247 and 12254 to 12257. Keep the size in step with the list:
// with fewer values the rest of the array would be zero and the test would send id 0.
const unsigned short kChatIds[52] = {
    12201, 12202, 12203, 12204, 12206, 12205, 12207, 12208, 12210, 12211, 12231, 12216, 12212,
    12213, 12214, 12215, 12217, 12218, 12219, 12220, 12222, 12223, 12224, 12225, 12226, 12221,
    12227, 12228, 12229, 12230, 12232, 12233, 12234, 12235, 12236, 12237, 12238, 12239, 12240,
    12241, 12242, 12243, 12244, 12245, 12248, 12253, 12249, 12250, 12251, 12252, 12258, 12259};
}

class ChatInterfaceTest : public ChatWorld
{
};

TEST_F(ChatInterfaceTest, EverySlotReachesItsOperation)
{
    uint32_t h = StartLoggedIn();
    IMtcChat* p = Chat();
    ASSERT_NE(nullptr, p);
    std::vector<unsigned char> msg = ChatSession::ChatMessage("slot");
    TImCharState state = {};
    strcpy(state.achPeerJid, "bob@im.test");
    TChatGroupInfo room = RoomInfo("", "R");
    TChatGroupMemberReq members = {};
    strcpy(members.achRoomId, "r@conference.im.test");
    TRoomConfigNtf rename = {};
    strcpy(rename.achRoomId, "r@conference.im.test");
    TScreenChatroomReq screen = {};
    TFileTransInfo file = {};
    strcpy(file.achPeerJid, "bob@im.test");
    file.nKind = 1;
    TImFileSavePathReq save = {};
    TImGroupFileReq groupFile = {};
    strcpy(groupFile.achRoomId, "r@conference.im.test");
    // Shared by three rows through the reference captures: slot 34 stores the id of its offer
    // here, slot 39 looks it up and slot 40 removes it.
    int32_t nFileId = -1;

    struct TCase
    {
        int nSlot;
        std::function<bool()> fnCallAndCheck;
    };
    // The rows run from top to bottom and their order matters. Slot 3 ends by putting the handle h
    // back, which the events injected for slots 25 and 48 carry. Slot 29 asks for the room that
    // slot 25 has dropped, 39 and 40 need the id from 34, and slot 2 comes last because it sets
    // the handle to 0. Slots 15, 16 and 17 have no row of their own: they read back what 5, 13 and
    // 14 did.
    const TCase cases[] = {
        {3, [&] { return CallSlot<int>(p, 3, 0u) == 0 && Module()->GetXmppHandle() == 0 &&
                         CallSlot<int>(p, 3, h) == 0 && Module()->GetXmppHandle() == h; }},
        {4, [&] { return CallSlot<int>(p, 4, "alice@im.test") == 0 &&
                         std::string(Module()->GetSelfJid()) == "alice@im.test"; }},
        {7, [&] { return CallSlot<int>(p, 7, "bob@im.test", static_cast<const void*>(msg.data()),
                                       static_cast<uint16_t>(2520)) == 0 &&
                         CountCalls("ZqvMt_IMSendP2PMessageReq bob@im.test 2520") == 1; }},
        {8, [&] { CallSlot<int>(p, 8, static_cast<const void*>(&state));
                  // Slots 8 and 9 take the same record, so only the name of the recorded call
                  // tells the two neighbours apart.
                  return CountCalls("ZqvMt_IMSendCharStateReq bob@im.test") == 1; }},
        {9, [&] { CallSlot<int>(p, 9, static_cast<const void*>(&state));
                  return CountCalls("ZqvMt_IMSendSplashReq bob@im.test") == 1; }},
        {10, [&] { CallSlot<int>(p, 10, static_cast<const TChatGroupInfo*>(&room));
                   return CountCalls("ZqvMt_IMMulitChatCreateReq R") == 1; }},
        {11, [&] { CallSlot<int>(p, 11); return CountSeen(MTC_UI_ENTER_PERSIST_CHAT_ROOM_FIN) == 1; }},
        {12, [&] { CallSlot<void>(p, 12); return CountCalls("ZqvMt_ImGetHoldPersistentRoomReq") == 1; }},
        {5, [&] { CallSlot<void>(p, 5, 0); return CallSlot<int>(p, 15) == 1; }},
        {13, [&] { CallSlot<void>(p, 13); return CallSlot<int>(p, 16) == 1; }},
        {14, [&] { CallSlot<int>(p, 14); return CallSlot<int>(p, 17) == 1; }},
        {6, [&] { std::vector<TUnreadP2PMsg> v(3);
                  // The reference type is spelled out so that the callee works on v itself. The
                  // three blank entries make the check meaningful: an untouched vector would not
                  // be empty.
                  CallSlot<void, std::vector<TUnreadP2PMsg>&>(p, 6, v);
                  return v.empty(); }},
        {18, [&] { std::vector<TUnreadMultiMsg> v(2);
                   CallSlot<void, std::vector<TUnreadMultiMsg>&>(p, 18, v);
                   return v.empty(); }},
        {19, [&] { CallSlot<int>(p, 19, "r@conference.im.test", "alice@im.test", static_cast<const void*>(msg.data()),
                                 static_cast<uint16_t>(2520));
                   return CountCalls("ZqvMt_IMSendMulitSMSReq r@conference.im.test 2520") == 1; }},
        {20, [&] { CallSlot<int>(p, 20, static_cast<const TChatGroupMemberReq*>(&members));
                   // The text ends after r@, so the rest of the room id is not compared. Spellings
                   // such as Mulit and Chatrom belong to the recorded call names and must stay as
                   // they are.
                   return CountCalls("ZqvMt_IMMulitChatAddMemberReq r@") == 1; }},
        {21, [&] { CallSlot<int>(p, 21, static_cast<const TChatGroupMemberReq*>(&members));
                   return CountCalls("ZqvMt_IMMulitChatDelMemberReq r@") == 1; }},
        {22, [&] { CallSlot<int>(p, 22, static_cast<const TRoomConfigNtf*>(&rename));
                   return CountCalls("ZqvMt_IMSetChatroomReq r@") == 1; }},
        {23, [&] { CallSlot<int>(p, 23, 0, "r@conference.im.test");
                   return CountCalls("ZqvMt_IMMulitChatQuitReq 0 r@") == 1; }},
        {24, [&] { CallSlot<int>(p, 24, 0, "r@conference.im.test");
                   return CountCalls("ZqvMt_IMMulitChatDestroyReq 0 r@") == 1; }},
        {25, [&] { Inject(EV_ZQVMT_IM_ROOM_CREATE_NTF, Words({h}), Bytes(RoomInfo("k@conference.im.test", "K")));
                   Settle();
                   // The room has to be known before it can be dropped, hence the injected
                   // creation and the Settle in front of this call.
                   CallSlot<void>(p, 25, "k@conference.im.test");
                   return Chat()->GetChatRoomInfoById("k@conference.im.test", nullptr) == 0; }},
        {26, [&] { return CallSlot<std::vector<TSavedChatRoom>*>(p, 26) == p->GetSavedPersistRoomList(); }},
        {27, [&] { return CallSlot<std::vector<TChatGroupInfo>*>(p, 27) == p->GetChatRoomInfo(); }},
        {28, [&] { return CallSlot<std::vector<TChatRoomMemberList>*>(p, 28) == p->GetRoomMemberLists(); }},
        {29, [&] { return CallSlot<std::vector<TChatRoomMember>>(p, 29, "k@conference.im.test").empty(); }},
        {30, [&] { CallSlot<int>(p, 30, static_cast<const TScreenChatroomReq*>(&screen));
                   return CountCalls("ZqvMt_IMScreenChatromReq") == 1; }},
        {31, [&] { CallSlot<int>(p, 31); return CountCalls("ZqvMt_IMGetScreenedChatromsReq") == 1; }},
        {32, [&] { return CallSlot<int>(p, 32) == p->IsConfigDataReady(); }},
        {33, [&] { return CallSlot<TScreenedChatrooms*>(p, 33) == p->GetScreenedChatrooms(); }},
        {34, [&] { CallSlot<int>(p, 34, static_cast<const TFileTransInfo*>(&file));
                   // The ACK is there only after Settle. Without one nFileId stays -1 and the row
                   // fails on its last condition.
                   Settle();
                   std::vector<TChatSeen> acks = SeenOf(MTC_UI_SEND_FILE_ACK_IND);
                   nFileId = acks.empty() ? -1 : static_cast<int32_t>(acks[0].wParam);
                   return CountCalls("ZqvMt_IMSendFileReq bob@im.test") == 1 && nFileId > 0; }},
        {35, [&] { CallSlot<int>(p, 35, 4, 1, 1, "C:\\in\\x");
                   return CountCalls("ZqvMt_IMAcceptFileReq 4 1 1") == 1; }},
        {36, [&] { CallSlot<int>(p, 36, 4); return CountCalls("ZqvMt_IMCancelFileReq 4") == 1; }},
        {37, [&] { CallSlot<int>(p, 37, static_cast<const TImFileSavePathReq*>(&save));
                   return CountCalls("ZqvMt_IMSetFileSavePathReq") == 1; }},
        {38, [&] { CallSlot<int>(p, 38, static_cast<const TImGroupFileReq*>(&groupFile));
                   return CountCalls("ZqvMt_IMSendGroupChatFileCmd r@") == 1; }},
        {39, [&] { TFileTransInfo out = {};
                   return CallSlot<int>(p, 39, nFileId, &out) == 1 && std::string(out.achPeerJid) == "bob@im.test"; }},
        {40, [&] { CallSlot<void>(p, 40, nFileId);
                   return p->GetFileTransInfo(nFileId, nullptr) == 0; }},
        {41, [&] { CallSlot<int>(p, 41); return CountCalls("ZqvMt_IMGetServerTimeReq") == 1; }},
        {42, [&] { CallSlot<int>(p, 42); return CountCalls("ZqvMt_IMModifyTimeZoneCmd") == 1; }},
        {43, [&] { CallSlot<void, CUIString, const TImChatMsg*>(p, 43, CUIString(L"bob@im.test"),
                                                                  reinterpret_cast<const TImChatMsg*>(msg.data()));
                   // Rows 43 to 47 return true without looking at a result: they show that the
                   // slot takes these arguments and comes back.
                   return true; }},
        {44, [&] { TImMultiChatMessage m = RoomMessage("r@conference.im.test", "bob@im.test", "x");
                   CallSlot<void>(p, 44, static_cast<const TImMultiChatMessage*>(&m));
                   return true; }},
        {45, [&] { CallSlot<void, CUIString, int>(p, 45, CUIString(L"bob@im.test"), 0); return true; }},
        {46, [&] { CallSlot<void>(p, 46); return true; }},
        {47, [&] { CallSlot<void>(p, 47, 1); return true; }},
        {48, [&] { Inject(EV_ZQVMT_IM_ROOM_CREATE_NTF, Words({h}), Bytes(RoomInfo("m@conference.im.test", "M")));
                   Settle();
                   TChatGroupInfo out = {};
                   return CallSlot<int>(p, 48, "m@conference.im.test", &out) == 1 && std::string(out.achName) == "M"; }},
        {2, [&] { return CallSlot<int>(p, 2) == 0 && Module()->GetXmppHandle() == 0 && p->IsContactLoadFin() == 0; }},
    };
    for (const TCase& c : cases)
    {
        // Calls and notifications are forgotten before each row, which lets the rows compare with
        // a count of exactly 1. The Settle after the check drains what a call has left queued, so
        // that it does not land in the next row.
        ForgetCalls();
        ClearSeen();
        // An EXPECT and not an ASSERT: a failing slot is reported by its number and the remaining
        // slots still run.
        EXPECT_TRUE(c.fnCallAndCheck()) << "slot " << c.nSlot;
        Settle();
    }
    // Slot 1 is the event entry: an id of the table is handled, another is not.
    EXPECT_EQ(1, CallSlot<int>(p, 1, static_cast<uint32_t>(CHAT_TIMER_ENTER_ROOM), static_cast<void*>(nullptr),
                               static_cast<void*>(nullptr)));
    EXPECT_EQ(0, CallSlot<int>(p, 1, 4999u, static_cast<void*>(nullptr), static_cast<void*>(nullptr)));
}

TEST_F(ChatInterfaceTest, EveryChatIdReachesTheChatReceiverUnderItsNumber)
{
    StartLoggedIn();
    CMainManager* pManager = CMainManager::Existing();
    ASSERT_NE(nullptr, pManager);
    for (unsigned short wId : kChatIds)
    {
        ClearSeen();
        // There is no Settle in this loop, so SendMsg must have delivered the notification by the
        // time it returns 1.
        EXPECT_EQ(1, pManager->SendMsg(wId, 0, 0)) << wId;
        std::vector<TChatSeen> got = SeenOf(wId);
        ASSERT_EQ(1u, got.size()) << wId;
        // The recorded kind must be 2 for every id, so a delivery recorded under another kind
        // fails even when the number is right.
        EXPECT_EQ(2, got[0].nKind) << wId;
    }
    // 12209 belongs to no manager.
    ClearSeen();
    EXPECT_EQ(0, pManager->SendMsg(12209, 0, 0));
    // Looks at the whole record and not at one id, so 12209 must not turn up under another number
    // either.
    EXPECT_TRUE(ChatSession::Seen().empty());
}
