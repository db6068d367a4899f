// The contact and older-platform address book interfaces: every operation in
// its documented position, and each reached through the exported getter.
#include "ContactTestSupport.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "IMDataProc.h"
#include "IMtcV4ContactManager.h"
#include "VerAde.h"
#include "VerAdeContactMsg.h"
#include "ZqvMtOrg.h"

namespace
{
// The virtual-table entry a pointer to a virtual member names (Itanium C++
// ABI: the pointer field holds 1 + the entry's byte offset).
template <class PMF>
int SlotOf(PMF pmf)
{
    // Mirrors how this ABI lays out a member function pointer: the function field first, then the
    // adjustment to the object pointer. Only the first field is read below.
    struct
    {
        uintptr_t uPtr;
        ptrdiff_t nAdj;
    } raw;
    // Stops the build on an ABI whose member pointers have another size, because the decoding
    // below would then read the wrong bytes.
    static_assert(sizeof(raw) == sizeof(pmf), "member pointer layout");
    // The bytes are copied rather than the pointer cast, since C++ has no conversion from a member
    // pointer to an integer or to this struct.
    memcpy(&raw, &pmf, sizeof(raw));
    // An odd field marks a virtual member. With 8-byte pointers, entry 3 lies at byte 24, so the
    // field holds 25 and (25 - 1) / 8 gives 3 back. A member that is not virtual yields -1, which
    // cannot satisfy the distance check in ExpectOrder, so a member that lost its virtual keyword
    // fails there.
    return (raw.uPtr & 1) ? static_cast<int>((raw.uPtr - 1) / sizeof(void*)) : -1;
}

// Ties one documented operation to the place the compiler gave it. The name serves only to label a
// failure, so the two AddContact overloads carry a suffix to tell them apart.
struct TSlotRow
{
    int nEntry;
    const char* pszName;
    int nSlot;
};

// The documented numbers count the destructor once; this ABI gives it two
// entries, so every later operation sits one further on.
void ExpectOrder(const std::vector<TSlotRow>& rows, int nEventSlot)
{
    // The two destructor entries take 0 and 1, so OnEvent, documented as number 1, has to sit at
    // 2. Every row is then measured from it.
    EXPECT_EQ(2, nEventSlot);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // Row 0 must be number 2, because OnEvent is number 1 and is passed separately. A row left
        // out, doubled or swapped in the table shows up here and not as a wrong slot.
        EXPECT_EQ(static_cast<int>(i) + 2, rows[i].nEntry) << "the table lists every entry in order";
        // Distances from OnEvent are compared, not absolute slots. AddGroup is number 16 and
        // should sit in slot 17: 16 - 1 is 15, and so is 17 - 2. An operation inserted ahead of
        // others in the interface shifts those after it and fails each of their rows.
        EXPECT_EQ(rows[i].nEntry - 1, rows[i].nSlot - nEventSlot) << rows[i].pszName;
    }
}

// AddContact is overloaded, so its bare address is ambiguous when handed to the SlotOf template.
// Casting to one of these two types selects the overload. A changed parameter list makes the cast
// fail to compile.
typedef int (IMtcContact::*PFN_AddOne)(const tagTImMemberInfo_Api*);
typedef int (IMtcContact::*PFN_AddBatch)(const std::vector<TBatchAddContactItem>&, const char*);

// Global because the walk over the user hash takes a plain function, which has no other place to
// keep its count. It has to be set to 0 before each walk.
int g_nSlotUsers = 0;
int CountSlotUser(_USER*)
{
    ++g_nSlotUsers;
    return 1;
}
}

TEST(ContactSlotTest, ContactOperationsKeepTheirDocumentedOrder)
{
    typedef IMtcContact C;
    const std::vector<TSlotRow> rows = {
        {2, "Reset", SlotOf(&C::Reset)},
        {3, "SendReadyCmd", SlotOf(&C::SendReadyCmd)},
        {4, "SetDetailInfoList", SlotOf(&C::SetDetailInfoList)},
        {5, "UpdateIm", SlotOf(&C::UpdateIm)},
        {6, "UnRegIm", SlotOf(&C::UnRegIm)},
        {7, "KeepAliveAps", SlotOf(&C::KeepAliveAps)},
        {8, "IsKickedByIm", SlotOf(&C::IsKickedByIm)},
        {9, "IsGuestAccount", SlotOf(&C::IsGuestAccount)},
        {10, "HasConfRight", SlotOf(&C::HasConfRight)},
        {11, "GetContactGroupCount", SlotOf(&C::GetContactGroupCount)},
        {12, "GetGroupList", SlotOf(&C::GetGroupList)},
        {13, "GetContactMemberCount", SlotOf(&C::GetContactMemberCount)},
        {14, "GetMemberList", SlotOf(&C::GetMemberList)},
        {15, "IsPlatformApiLoginSuc", SlotOf(&C::IsPlatformApiLoginSuc)},
        {16, "AddGroup", SlotOf(&C::AddGroup)},
        {17, "ModifyGroup", SlotOf(&C::ModifyGroup)},
        {18, "DelGroup", SlotOf(&C::DelGroup)},
        {19, "AddContact(record)", SlotOf(static_cast<PFN_AddOne>(&C::AddContact))},
        {20, "AddContact(batch)", SlotOf(static_cast<PFN_AddBatch>(&C::AddContact))},
        {21, "MoveBatchContact", SlotOf(&C::MoveBatchContact)},
        {22, "DelBatchContact", SlotOf(&C::DelBatchContact)},
        {23, "CopyContact", SlotOf(&C::CopyContact)},
        {24, "MoveContact", SlotOf(&C::MoveContact)},
        {25, "DelContact", SlotOf(&C::DelContact)},
        {26, "ModifyContact", SlotOf(&C::ModifyContact)},
        {27, "ModifySelfState", SlotOf(&C::ModifySelfState)},
        {28, "ModifyGKState", SlotOf(&C::ModifyGKState)},
        {29, "AddTempSubscribeCmd", SlotOf(&C::AddTempSubscribeCmd)},
        {30, "GetArchState", SlotOf(&C::GetArchState)},
        {31, "GetSelfDetailInfo", SlotOf(&C::GetSelfDetailInfo)},
        {32, "GetSelfShowName", SlotOf(&C::GetSelfShowName)},
        {33, "GetSelfState", SlotOf(&C::GetSelfState)},
        {34, "GetContactGroup", SlotOf(&C::GetContactGroup)},
        {35, "GetContactMemberInfo", SlotOf(&C::GetContactMemberInfo)},
        {36, "GetTempContactList", SlotOf(&C::GetTempContactList)},
        {37, "GetGroupBySn", SlotOf(&C::GetGroupBySn)},
        {38, "GetMembersByGroupSn", SlotOf(&C::GetMembersByGroupSn)},
        {39, "GetContactState", SlotOf(&C::GetContactState)},
        {40, "GetContactInfo", SlotOf(&C::GetContactInfo)},
        {41, "FindContactByNumber", SlotOf(&C::FindContactByNumber)},
        {42, "ClearRecentContact", SlotOf(&C::ClearRecentContact)},
        {43, "AddRecentContact", SlotOf(&C::AddRecentContact)},
        {44, "DelRecentContact", SlotOf(&C::DelRecentContact)},
        {45, "GetAccountFromJid", SlotOf(&C::GetAccountFromJid)},
        {46, "GetUserShowName", SlotOf(&C::GetUserShowName)},
        {47, "GetApiUserShowName", SlotOf(&C::GetApiUserShowName)},
        {48, "GetContactShowName", SlotOf(&C::GetContactShowName)},
        {49, "GetShowNameById", SlotOf(&C::GetShowNameById)},
        {50, "MakeContactFromUser", SlotOf(&C::MakeContactFromUser)},
        {51, "IsMyContact", SlotOf(&C::IsMyContact)},
        {52, "IsContactInGroup", SlotOf(&C::IsContactInGroup)},
        {53, "IsGroupExist", SlotOf(&C::IsGroupExist)},
        {54, "ResetArchLoadState", SlotOf(&C::ResetArchLoadState)},
        {55, "GetAccountInfo", SlotOf(&C::GetAccountInfo)},
        {56, "UpdateAccountInfo", SlotOf(&C::UpdateAccountInfo)},
        {57, "SetDepartmentFileVersion", SlotOf(&C::SetDepartmentFileVersion)},
        {58, "IsDepPrepareFin", SlotOf(&C::IsDepPrepareFin)},
        {59, "GetDepartmentFileVersion", SlotOf(&C::GetDepartmentFileVersion)},
        {60, "GetDepartmentServerVersion", SlotOf(&C::GetDepartmentServerVersion)},
        {61, "RefreshArchitecture", SlotOf(&C::RefreshArchitecture)},
        {62, "GetRootDepartment", SlotOf(&C::GetRootDepartment)},
        {63, "GetDataProc", SlotOf(&C::GetDataProc)},
        {64, "GetDepartmentById", SlotOf(&C::GetDepartmentById)},
        {65, "SendListByStrQueryCmd", SlotOf(&C::SendListByStrQueryCmd)},
        {66, "SendAccountInfoQueryCmd", SlotOf(&C::SendAccountInfoQueryCmd)},
        {67, "GetUserShowId", SlotOf(&C::GetUserShowId)},
        {68, "GetEmployeeShowName", SlotOf(&C::GetEmployeeShowName)},
        {69, "GetEmployeeInfo", SlotOf(&C::GetEmployeeInfo)},
        {70, "GetImLoginTime", SlotOf(&C::GetImLoginTime)},
        {71, "QueryFriendConferenceInfoCmd", SlotOf(&C::QueryFriendConferenceInfoCmd)},
        {72, "GetCompanyEmployeeCount", SlotOf(&C::GetCompanyEmployeeCount)},
        {73, "GetContactStateCount", SlotOf(&C::GetContactStateCount)},
        {74, "GetContactStateInfo", SlotOf(&C::GetContactStateInfo)},
        {75, "GetCachedUserInfo", SlotOf(&C::GetCachedUserInfo)},
        {76, "SetAddContactPending", SlotOf(&C::SetAddContactPending)},
        {77, "GetAddContactPending", SlotOf(&C::GetAddContactPending)},
        {78, "LoadArchFromFileThread", SlotOf(&C::LoadArchFromFileThread)},
        {79, "HaveArchAuthority", SlotOf(&C::HaveArchAuthority)},
        {80, "IsDepartmentLoadFin", SlotOf(&C::IsDepartmentLoadFin)},
        {81, "SetImDisconnected", SlotOf(&C::SetImDisconnected)},
        {82, "GetAccountRightA", SlotOf(&C::GetAccountRightA)},
        {83, "GetAccountRightB", SlotOf(&C::GetAccountRightB)},
        {84, "HasSelfCreateConfRight", SlotOf(&C::HasSelfCreateConfRight)},
        {85, "GetClientAccountState", SlotOf(&C::GetClientAccountState)},
        {86, "AddrInitAddrBookCmd", SlotOf(&C::AddrInitAddrBookCmd)},
        {87, "AddrClearAddrBookCmd", SlotOf(&C::AddrClearAddrBookCmd)},
        {88, "AddrBookAddRosterReq", SlotOf(&C::AddrBookAddRosterReq)},
        {89, "AddrBookLoadLocalRosterInfoReq", SlotOf(&C::AddrBookLoadLocalRosterInfoReq)},
        {90, "AddrBookGetGroupInfoByGroupSnReq", SlotOf(&C::AddrBookGetGroupInfoByGroupSnReq)},
        {91, "AddrBookGetRosterInfoByGroupSnReq", SlotOf(&C::AddrBookGetRosterInfoByGroupSnReq)},
        {92, "GetLoginPassword", SlotOf(&C::GetLoginPassword)},
        {93, "SetLoginPassword", SlotOf(&C::SetLoginPassword)},
    };
    // Numbers 2 to 93 make 92 rows. Rows missing at the end would pass the order check, which
    // looks only at those present, so the total is pinned first.
    ASSERT_EQ(92u, rows.size());
    // OnEvent has no row of its own. Its slot is the origin for all the others.
    ExpectOrder(rows, SlotOf(&C::OnEvent));
}

TEST(ContactSlotTest, AddressBookOperationsKeepTheirDocumentedOrder)
{
    // The same scheme as for the contact interface: number 1 is OnEvent again, and the rows run
    // from 2 to 14.
    typedef IMtcV4ContactManager V;
    const std::vector<TSlotRow> rows = {
        {2, "ClearAllContact", SlotOf(&V::ClearAllContact)},
        {3, "DelContact", SlotOf(&V::DelContact)},
        {4, "ModifyContact", SlotOf(&V::ModifyContact)},
        {5, "AddContact", SlotOf(&V::AddContact)},
        {6, "LoadContact", SlotOf(&V::LoadContact)},
        {7, "IsContactExist", SlotOf(&V::IsContactExist)},
        {8, "FindContact", SlotOf(&V::FindContact)},
        {9, "GetContactList", SlotOf(&V::GetContactList)},
        {10, "GetContactCount", SlotOf(&V::GetContactCount)},
        {11, "AppendContact", SlotOf(&V::AppendContact)},
        {12, "IsContactLoaded", SlotOf(&V::IsContactLoaded)},
        {13, "SaveContact", SlotOf(&V::SaveContact)},
        {14, "IsDirPathExsit", SlotOf(&V::IsDirPathExsit)},
    };
    ExpectOrder(rows, SlotOf(&V::OnEvent));
}

// Adds nothing to ContactWorld; it gives the call tests a suite name of their own, apart from the
// plain table tests above.
class ContactSlotCallTest : public ContactWorld
{
};

// Each operation called through the pointer the export hands out, on a
// logged-in account with a roster, a loaded organisation and the platform API.
TEST_F(ContactSlotCallTest, EveryOperationAnswersThroughTheExportedGetter)
{
    // One long session in which later steps build on earlier ones. The roster edits, the queries
    // and the resets share one client, so moving a step can change the counts and records that
    // follow. The numbers at the line ends are the documented ones from the table above.
    TAccountSpec a;
    a.account = "alice";
    a.password = "Alice-pw1";
    a.e164 = "1001";
    a.email = "alice@mail.test";
    a.groups = {{"1", "Friends"}};
    // Bob has a name, number and mail address and so also gets a user entry in the world. The
    // second contact has none of these and exists only in the roster; its comma and dot matter to
    // the number search further down.
    a.contacts = {{"c1", "1", "bob@im.test", "Bobby", 1, "Bob", "1002", "bob@mail.test"},
                  {"c2", "1", "0571,8888.1", "", 2}};
    // Eve is in the organisation but not in the roster, while Bob is in both, so lookups can be
    // told apart by where they find the person. Version 5 and department 1 are read back below.
    LoadWorld({a}, "{\"bob@im.test\":{\"1\":3}}",
              "{\"version\":5,\"departments\":[{\"id\":1,\"name\":\"Company\",\"parent\":0}],\"people\":["
              "{\"jid\":\"alice@im.test\",\"name\":\"Alice\",\"e164\":\"1001\",\"department\":1,\"domain\":\"d-1\"},"
              "{\"jid\":\"bob@im.test\",\"name\":\"Bob\",\"e164\":\"1002\",\"email\":\"bob@mail.test\",\"department\":1},"
              "{\"jid\":\"eve@im.test\",\"name\":\"Eve\",\"e164\":\"1005\",\"email\":\"eve@mail.test\",\"department\":1}]}");
    // Waits for the roster as well, which the group and member counts below depend on.
    ASSERT_TRUE(LogIn("alice", "Alice-pw1"));
    IMtcContact* c = GetContactPtr();
    // The platform login is waited for separately, as LogIn does not look at it. The department
    // and account queries come after this point.
    ASSERT_TRUE(PumpUntil([&] { return c->IsPlatformApiLoginSuc() != 0; }));     // 15
    EXPECT_EQ(1, c->LoadArchFromFileThread());                                      // 78
    // The call above returns before this state is necessarily reached, so the messages are pumped
    // until the departments are ready.
    ASSERT_TRUE(PumpUntil([&] { return c->IsDepPrepareFin() != 0; }));            // 58
    Settle();
    // Drops the calls made while logging in, so that the exact counts below cover only what the
    // test itself triggers.
    ForgetCalls();

    // One value-initialised record has no jid, number or address to match anybody by. It is still
    // answered with 1.
    EXPECT_EQ(1, c->SetDetailInfoList(std::vector<TAccountInfo>(1)));               // 4: a record without keys
    EXPECT_EQ(0, c->SendReadyCmd()) << "the SDK's success";                        // 3
    EXPECT_EQ(1, CountCalls("ZqvMt_IMSetReadyReq"));
    EXPECT_EQ(0, c->KeepAliveAps());                                                // 7
    EXPECT_EQ(0, c->IsKickedByIm());                                                // 8
    EXPECT_EQ(0, c->IsGuestAccount());                                              // 9
    EXPECT_EQ(0, c->HasConfRight());                                                // 10
    EXPECT_EQ(1, c->GetContactGroupCount());                                        // 11
    // Pointers are compared: both getters have to hand out the same list object, not two equal
    // copies. The member getters are held to the same below.
    EXPECT_EQ(c->GetContactGroup(), c->GetGroupList());                             // 12, 34
    EXPECT_EQ(2, c->GetContactMemberCount());                                       // 13
    EXPECT_EQ(c->GetContactMemberInfo(), c->GetMemberList());                       // 14, 35
    EXPECT_EQ(2u, c->GetMemberList()->size());
    c->AddGroup("Work", "0", 1);                                                    // 16
    c->ModifyGroup("1", "Friends!");                                                // 17
    // The group is unknown to the roster, yet the delete request is expected to reach the SDK, as
    // the loop below checks. Nothing filters it out on the client side.
    c->DelGroup("nosuch", 0);                                                       // 18
    // This record is reused to the end of the test, first as input for the edits and then as the
    // output of lookups. Its contents are therefore those of the last call that filled it.
    std::unique_ptr<tagTImMemberInfo_Api> pRec(new tagTImMemberInfo_Api());
    memset(pRec.get(), 0, sizeof(*pRec));
    strcpy(pRec->achJid, "carl@im.test");
    strcpy(pRec->achGroupSn, "1");
    c->AddContact(pRec.get());                                                      // 19
    c->AddContact(std::vector<TBatchAddContactItem>(), "1");                         // 20
    // Bob's contact is moved to the group it is already in, here and in the single move below. The
    // requests go out, but he stays in group 1, where IsContactInGroup later looks for him.
    c->MoveBatchContact({CUIString(L"c1")}, "1");                                   // 21
    c->DelBatchContact({CUIString(L"nosuch")});                                     // 22
    c->CopyContact(pRec.get());                                                     // 23
    c->MoveContact("c1", "1", "1");                                                 // 24
    c->DelContact("nosuch");                                                        // 25
    c->ModifyContact("c1", "Bob B");                                                // 26
    // The eleven edits above have their return values ignored; what counts is that their requests
    // reached the SDK. Only eight request names cover them, since the single and batch forms of
    // move share one, as do those of delete. Hence at least one call per name is asked for, not an
    // exact number.
    for (const char* call : {"ZqvMt_IMAddGroupInfoReq", "ZqvMt_IMModifyGroupInfoReq", "ZqvMt_IMDelGroupInfoReq",
                             "ZqvMt_IMAddMemberInfoReq", "ZqvMt_IMCopyMemberReq", "ZqvMt_IMMoveMemberInfoReq",
                             "ZqvMt_IMDelMemberInfoReq", "ZqvMt_IMModifyMemberInfoReq"})
        EXPECT_LE(1, CountCalls(call)) << call;
    // Gives the answers to the edits time to arrive before the states and the roster are read.
    Settle();
    c->ModifySelfState(CONTACT_STATE_NODISTURB);                                         // 27
    c->ModifyGKState(1);                                                            // 28
    // Both state operations end in this one request, so at least two calls are expected.
    EXPECT_LE(2, CountCalls("ZqvMt_IMModifySelfStateReq"));
    c->AddTempSubscribeCmd("eve@im.test");                                          // 29
    EXPECT_EQ(1, CountCalls("ZqvMt_IMTempSubscribeReq"));
    c->GetArchState("d-1");                                                         // 30
    // The domain asked about is the one given to Alice's record in the organisation.
    EXPECT_EQ(1, CountCalls("ZqvMt_IMGetOrganizationStateReq"));
    EXPECT_STREQ("alice@im.test", c->GetSelfDetailInfo()->achJid);                  // 31
    EXPECT_EQ(std::wstring(L"Alice"), std::wstring(static_cast<const wchar_t*>(c->GetSelfShowName())));  // 32
    EXPECT_NE(nullptr, c->GetSelfState());                                          // 33
    EXPECT_NE(nullptr, c->GetTempContactList());                                    // 36
    TContactGroupInfo group;
    EXPECT_EQ(1, c->GetGroupBySn("1", &group));                                     // 37
    TContactMemberList members;
    c->GetMembersByGroupSn("1", members);                                           // 38
    // Two is only the lower bound: the added record and the copied one may have joined the two
    // original members by now.
    EXPECT_LE(2u, members.size());
    TContactState state;
    // The return value of this first call, made with 1, is not checked. After the pause the same
    // question asked with 0 has to be answered with 1 and a filled state.
    c->GetContactState("bob@im.test", &state, 1);                                   // 39
    Settle();
    EXPECT_EQ(1, c->GetContactState("bob@im.test", &state, 0));
    EXPECT_EQ(static_cast<uint32_t>(CONTACT_STATE_ONLINE), state.dwState);
    // The result tells where the person was found: 4 for Bob, who is in the roster, and 5 for Eve,
    // who is only in the organisation.
    EXPECT_EQ(4, c->GetContactInfo("bob@im.test", pRec.get()));                      // 40
    EXPECT_EQ(5, c->GetContactInfo("eve@im.test", pRec.get()));
    // The roster holds this contact as 0571,8888.1. The search text lacks the comma but keeps the
    // dot and must still match, so the comparison may not be a plain string compare.
    EXPECT_EQ(1, c->FindContactByNumber("05718888.1", pRec.get()));                 // 41
    c->AddRecentContact(L"bob@im.test");                                            // 43
    // Nothing is pumped between the call and this check, so the notification has to be delivered
    // before AddRecentContact returns.
    EXPECT_EQ(1, CountSeen(MTC_UI_ADD_RECENT_CONTACT_IND));
    EXPECT_EQ(0u, c->GetTempContactList()->size()) << "the copy is taken at the load only";
    c->DelRecentContact(L"bob@im.test");                                            // 44
    EXPECT_EQ(1, CountSeen(MTC_UI_DEL_RECENT_CONTACT_IND));
    c->ClearRecentContact();                                                        // 42
    EXPECT_EQ(std::wstring(L"bob"),
              std::wstring(static_cast<const wchar_t*>(c->GetAccountFromJid(L"bob@im.test"))));  // 45
    // The raw pointer is for the calls and the owner frees it. A failed ASSERT returns from the
    // test at once, and the record is released then too.
    tagTMTWbParse_Zorvik_User_Api* pEve = new tagTMTWbParse_Zorvik_User_Api();
    std::unique_ptr<tagTMTWbParse_Zorvik_User_Api> pEveOwner(pEve);
    // Finds Eve by mail address, not by jid, and fills the record that the show name calls and
    // MakeContactFromUser use below.
    EXPECT_EQ(1, c->GetEmployeeInfo("eve@mail.test", pEve));                         // 69
    EXPECT_EQ(std::wstring(L"Eve"), std::wstring(static_cast<const wchar_t*>(c->GetUserShowName(pEve))));  // 46
    EXPECT_EQ(std::wstring(L"Alice"),
              std::wstring(static_cast<const wchar_t*>(c->GetApiUserShowName(c->GetSelfDetailInfo()))));  // 47
    // The number search left the other contact in the record, so Bob is fetched again before his
    // show name is asked for. ASSERT is used because the next check would otherwise judge a stale
    // record.
    ASSERT_EQ(4, c->GetContactInfo("bob@im.test", pRec.get()));
    EXPECT_FALSE(c->GetContactShowName(pRec.get()).IsEmpty());                       // 48
    EXPECT_EQ(std::wstring(L"Eve"), std::wstring(static_cast<const wchar_t*>(c->GetShowNameById(L"eve@im.test"))));  // 49
    c->MakeContactFromUser(pEve, pRec.get(), 1);                                     // 50
    // Eve's organisation entry carries only department id 1. The name has to be looked up in the
    // loaded department tree while the contact is made.
    EXPECT_STREQ("Company", pRec->tAccount.atDept[0].achDeptName);
    // The mail address identifies a contact here just as a jid does.
    EXPECT_EQ(1, c->IsMyContact("bob@mail.test"));                                  // 51
    EXPECT_EQ(1, c->IsContactInGroup("bob@im.test", "1"));                          // 52
    // The world lists only the group Friends. This one, whose name means recent contacts, has to
    // exist all the same, even after the recent contacts were cleared.
    EXPECT_EQ(1, c->IsGroupExist("0", "最近联系人"));                               // 53
    // Earlier steps may already have asked for account details, so the check is on one more call
    // than before and not on a total.
    int nAsked = CountCalls("ZqvMt_GetAccountInfoReq");
    EXPECT_EQ(0, c->GetAccountInfo("eve@im.test"));                                 // 55
    EXPECT_EQ(nAsked + 1, CountCalls("ZqvMt_GetAccountInfoReq"));
    Settle();
    std::unique_ptr<TAccountUpdateReq> pUpdate(new TAccountUpdateReq());
    memset(pUpdate.get(), 0, sizeof(*pUpdate));
    strcpy(pUpdate->achKey, "alice@im.test");
    strcpy(pUpdate->achBrief, "new brief");
    // The mask names the brief as the field to change. The other fields of the request are zero
    // and are not marked for update.
    pUpdate->dwMask = ZQVMT_ACCOUNT_UPDATE_BRIEF;
    c->UpdateAccountInfo(pUpdate.get());                                            // 56
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_UPDATE_ACCOUNT_INFO_ACK_IND) > 0; }));
    // The client's own record must show the new brief once the acknowledgement is in, without a
    // new login or query.
    EXPECT_STREQ("new brief", c->GetSelfDetailInfo()->achBrief);
    EXPECT_EQ(5u, c->GetDepartmentFileVersion());                                   // 59
    EXPECT_EQ(5u, c->GetDepartmentServerVersion());                                 // 60
    // The file version is a value the caller can set: it reads 5 from the organisation data before
    // this and 6 after it, with no new load in between.
    c->SetDepartmentFileVersion(6);                                                 // 57
    EXPECT_EQ(6u, c->GetDepartmentFileVersion());
    // Checked first because two null pointers would also compare equal in the department lookup
    // below.
    ASSERT_NE(nullptr, c->GetRootDepartment());                                     // 62
    EXPECT_EQ(IMDataProc::Instance(), c->GetDataProc());                            // 63
    // Department 1 is the root of this world, and the lookup must return that very node, not a
    // copy.
    EXPECT_EQ(c->GetRootDepartment(), c->GetDepartmentById(1));                     // 64
    TZqvListByStrQuery query;
    memset(&query, 0, sizeof(query));
    strcpy(query.achText, "Eve");
    // The answer: the matches in all, then at 72 the page's count and records.
    TestSupport::SetRecordCopier([](TSeenMsg& m) {
        // Other notifications pass through the same copier and are left without a record.
        if (m.uId != MTC_UI_LIST_BY_STR_QUERY_ACK || !m.wParam)
            return;
        const unsigned char* b = reinterpret_cast<const unsigned char*>(m.wParam);
        uint32_t dwCount = 0;
        memcpy(&dwCount, b + 72, 4);
        // The block is copied while the notification is being handled, as its pointer need not
        // stay valid later. For the one match here that makes 76 bytes plus one TAccountInfo. At
        // most six records are taken, whatever the count says.
        m.record.assign(b, b + 76 + std::min<uint32_t>(dwCount, 6) * sizeof(TAccountInfo));
    });
    c->SendListByStrQueryCmd(&query);                                               // 65
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_LIST_BY_STR_QUERY_ACK) > 0; }));
    // Removes the copier only after the answer has been seen. The one LogIn installed is not put
    // back, so the rest of the test counts notifications and does not read their records.
    TestSupport::SetRecordCopier(nullptr);
    {
        const std::vector<unsigned char> block = TestSupport::SeenOf(MTC_UI_LIST_BY_STR_QUERY_ACK).back().record;
        // The block has to reach to the end of the first record before it is copied out below, so
        // a shorter one ends the test here.
        ASSERT_GE(block.size(), 76u + sizeof(TAccountInfo));
        uint32_t dwTotal = 0, dwCount = 0;
        memcpy(&dwTotal, block.data(), 4);
        memcpy(&dwCount, block.data() + 72, 4);
        EXPECT_EQ(1u, dwTotal);
        EXPECT_EQ(1u, dwCount);
        TAccountInfo tFound;
        memcpy(&tFound, block.data() + 76, sizeof(tFound));
        EXPECT_STREQ("eve@im.test", tFound.achJid);
    }
    TZqvConditionQuery condition;
    memset(&condition, 0, sizeof(condition));
    // The condition field is a byte array, hence the cast. The query is a jid as text, and only
    // the arrival of an answer is checked.
    strcpy(reinterpret_cast<char*>(condition.abyCondition), "eve@im.test");
    c->SendAccountInfoQueryCmd(&condition, 7);                                      // 66
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_ACCOUNT_INFO_QUERY_ACK) > 0; }));
    // For Eve's record the show id comes out as her name, not as her number or jid.
    EXPECT_EQ(std::wstring(L"Eve"), std::wstring(static_cast<const wchar_t*>(c->GetUserShowId(pEve))));  // 67
    // The person is looked up by the number 1005 from the organisation data.
    EXPECT_EQ(std::wstring(L"Eve"), std::wstring(static_cast<const wchar_t*>(c->GetEmployeeShowName(L"1005"))));  // 68
    char szTime[32] = "";
    EXPECT_EQ(1, c->GetImLoginTime(szTime, sizeof(szTime)));                         // 70
    EXPECT_EQ(19u, strlen(szTime));
    EXPECT_EQ(0, c->QueryFriendConferenceInfoCmd(1));                               // 71
    // Clears the record of calls again, so that exactly one count request can be asked for.
    ForgetCalls();
    c->GetCompanyEmployeeCount();                                                   // 72
    EXPECT_EQ(1, CountCalls("ZqvMt_GetCompanyEmployeeCountReq"));
    TContactStateMap states;
    // The counter and the map filled by the other call have to agree, whatever the number of known
    // states is.
    EXPECT_EQ(static_cast<size_t>(c->GetContactStateCount()), c->GetContactStateInfo(states).size());  // 73, 74
    EXPECT_EQ(1, c->GetCachedUserInfo("bob@im.test", pRec.get()));                 // 75
    // The setter answers with the value just stored, which the getter then repeats.
    EXPECT_EQ(3, c->SetAddContactPending(3));                                       // 76
    EXPECT_EQ(3, c->GetAddContactPending());                                        // 77
    EXPECT_EQ(1, c->HaveArchAuthority());                                           // 79
    // Differs from IsDepPrepareFin, which was already 1 above: the departments are ready, but they
    // did not come from a local file.
    EXPECT_EQ(0, c->IsDepartmentLoadFin()) << "no file was loaded";               // 80
    EXPECT_EQ(0u, c->GetAccountRightA());                                           // 82
    EXPECT_EQ(0u, c->GetAccountRightB());                                           // 83
    EXPECT_EQ(1, c->HasSelfCreateConfRight());                                      // 84
    EXPECT_EQ(2, c->GetClientAccountState());                                       // 85
    // The local address book before its initialisation answer: refused, nothing
    // sent (the book's own suite walks 86 and 87 and the answers).
    ForgetCalls();
    EXPECT_EQ(0, c->AddrBookAddRosterReq(nullptr));                                 // 88
    EXPECT_EQ(0, c->AddrBookLoadLocalRosterInfoReq("book.zqv"));                    // 89
    EXPECT_EQ(0, c->AddrBookGetGroupInfoByGroupSnReq(1, 10));                       // 90
    EXPECT_EQ(0, c->AddrBookGetRosterInfoByGroupSnReq(1, 10));                      // 91
    EXPECT_EQ(0, CountCalls("ZqvMt_AddrBook"));
    c->SetLoginPassword(L"Secret-1");                                               // 93
    EXPECT_TRUE(c->GetLoginPassword().IsEmpty()) << "the password is never kept";  // 92
    EXPECT_EQ(1, c->SetImDisconnected(1));                                          // 81
    // The disconnected state is taken back before the refresh and the logout, which talk to the
    // server.
    c->SetImDisconnected(0);
    EXPECT_EQ(0, c->RefreshArchitecture());                                         // 61
    // The organisation load after the login already produced one such notification, and the list
    // of seen ones was not cleared since. More than one therefore means that the refresh itself
    // has finished.
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_QUERY_DEPARTMENT_ALL_FIN_IND) > 1; }));
    // Discards the organisation: the root, the user hash and the platform login state are all
    // checked to be gone. Every step that needs them has to come before this.
    c->ResetArchLoadState();                                                        // 54
    EXPECT_EQ(nullptr, c->GetRootDepartment());
    g_nSlotUsers = 0;
    IMDataProc::Instance()->ListForEachUserFromHash(&CountSlotUser);
    EXPECT_EQ(0, g_nSlotUsers);
    EXPECT_EQ(0, c->IsPlatformApiLoginSuc());
    EXPECT_EQ(0, c->UnRegIm());                                                     // 6
    // Exactly one, counted since the calls were last forgotten before the address book checks. The
    // login request below relies on the same clearing.
    EXPECT_EQ(1, CountCalls("ZqvMt_IMLogOutCmd"));
    c->Reset();                                                                     // 2
    // Reset empties the roster that had held at least the two contacts of the world.
    EXPECT_EQ(0, c->GetContactMemberCount());
    // Only the account name is filled in. That is enough for UpdateIm to issue a login request.
    TZqvImUserLoginParam login;
    memset(&login, 0, sizeof(login));
    strcpy(login.achAccount, "alice");
    c->UpdateIm(&login);                                                            // 5
    EXPECT_EQ(1, CountCalls("ZqvMt_IMUserLoginReq"));
}

TEST_F(ContactSlotCallTest, EveryAddressBookOperationAnswersThroughTheExportedGetter)
{
    TAccountSpec a;
    a.account = "alice";
    a.password = "Alice-pw1";
    a.e164 = "1001";
    LoadWorld({a});
    // This account has no groups or contacts, so the login does not wait for a roster to finish
    // loading.
    ASSERT_TRUE(LogIn("alice", "Alice-pw1", false));
    IMtcV4ContactManager* v = GetV4ContactManagerPtr();
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(0, v->IsContactLoaded());                                             // 12
    v->LoadContact();                                                               // 6
    // The loaded state turns to 1 although no entries came with it, as the list holds just the one
    // added contact further down.
    EXPECT_EQ(1, v->IsContactLoaded());
    TV4ContactInfo t;
    memset(&t, 0, sizeof(t));
    strcpy(t.achAlias, "Hall");
    strcpy(t.achNumber, "77");
    v->AddContact(t);                                                               // 5
    EXPECT_EQ(1, v->IsContactExist(L"Hall"));                                       // 7
    strcpy(t.achNumber, "78");
    // The entry is found by its alias, which is unchanged, and takes over the new number. The list
    // still has one entry afterwards.
    v->ModifyContact(t);                                                            // 4
    TV4ContactInfo out;
    EXPECT_EQ(1, v->FindContact(out, L"78", emV4FindByNumber));                     // 8
    EXPECT_EQ(1u, v->GetContactList()->size());                                     // 9
    // Appending does not merge by alias: the same record is added a second time and the count goes
    // from 1 to 2.
    v->AppendContact(t);                                                            // 11
    EXPECT_EQ(2, v->GetContactCount());                                             // 10
    v->SaveContact();                                                               // 13
    // The saved file holds 96 bytes besides the records, then one full record per contact, here
    // two.
    EXPECT_EQ(96u + 2 * sizeof(TV4ContactInfo), ReadFileBytes(UserFolder() + L"V4Contact.htr").size());
    v->DelContact(L"Hall");                                                         // 3
    EXPECT_EQ(0, v->GetContactCount()) << "every entry of the alias";
    // Puts an entry back so that clearing has something to remove.
    v->AddContact(t);
    v->ClearAllContact();                                                           // 2
    EXPECT_EQ(0, v->GetContactCount());
    EXPECT_EQ(1, v->IsDirPathExsit(UserFolder().c_str()));                          // 14
    EXPECT_EQ(0, v->OnEvent(5029, nullptr, nullptr)) << "it takes no events";       // 1
}
