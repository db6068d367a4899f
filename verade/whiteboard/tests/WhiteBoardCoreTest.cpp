// The data-conference module: its slots in order, host mode, login and link
// events, the conference life cycle, the user list and the operator right.
#include "WbTestSupport.h"

#include <algorithm>
#include <cstddef>
#include <vector>
#include "loginmgr/LoginMsg.h"

namespace
{
// Works out a virtual function's table slot from its member pointer. In the Itanium C++ ABI the
// first word of such a pointer is 1 plus the byte offset in the table: with 8-byte pointers slot 2
// is stored as 17, and (17 - 1) / 8 gives 2 again. A function that is not virtual has its plain,
// even address there and gives -1.
template <class PMF>
int Slot(PMF pmf)
{
    struct
    {
        uintptr_t uPtr;
        ptrdiff_t nAdj;
    } raw;
    // A compiler with another layout, such as MSVC with its single pointer for simple classes,
    // stops here at build time instead of yielding wrong slot numbers.
    static_assert(sizeof(raw) == sizeof(pmf), "member pointer layout");
    memcpy(&raw, &pmf, sizeof(raw));
    return (raw.uPtr & 1) ? static_cast<int>((raw.uPtr - 1) / sizeof(void*)) : -1;
}
}

// The records are handed over as raw bytes, so a member added, resized or packed differently would
// shift what the other side reads. Sizes catch a changed total and the offsets catch a shift
// inside: dwPort at 324 leaves exactly four bytes to the end of the 328-byte TDcsSvrAddr.
TEST(DcsRecords, LayoutsAndReadOffsets)
{
    EXPECT_EQ(204u, sizeof(tagTDCSConfInfo_Api));
    EXPECT_EQ(59692u, sizeof(tagTDCSCreateConf_Api));
    EXPECT_EQ(544u, sizeof(tagTDCSCreateConfResult_Api));
    EXPECT_EQ(76u, sizeof(TDcsConfResult));
    EXPECT_EQ(308u, sizeof(tagTDCSConfUserInfo_Api));
    EXPECT_EQ(504u, sizeof(tagTDCSUserInfo_Api));
    EXPECT_EQ(328u, sizeof(TDcsSvrAddr));
    EXPECT_EQ(324u, offsetof(TDcsSvrAddr, dwPort));
    EXPECT_EQ(136u, sizeof(TDcsOperHeader));
    EXPECT_EQ(652u, sizeof(TDcsFileInfo));
    EXPECT_EQ(8u, offsetof(TDcsDownloadResult, tFileInfo));
    EXPECT_EQ(393u, offsetof(TDcsImageAddr, achWbPicentityId));
}

// Callers built against the interface reach its methods by table position, so inserting, removing
// or reordering a virtual method breaks them without a build error. This test turns such a change
// into a failure that names the method.
TEST(DcsInterface, SlotsInOrder)
{
    // WB_SLOT writes a method's name once and uses it both for the member pointer and for the text
    // of a failure.
    struct
    {
        int nSlot, nActual;
        const char* pszName;
    } const slots[] = {
#define WB_SLOT(N, NAME) {N, Slot(&IMtcWhiteBoard::NAME), #NAME}
        WB_SLOT(2, ResetDcsState), WB_SLOT(3, SetDcsLoginParam), WB_SLOT(4, GetDcsLoginParam),
        WB_SLOT(5, LoginDcsSrvReq), WB_SLOT(6, LogoutDcsReq), WB_SLOT(7, SetConnectSessionId),
        WB_SLOT(8, SetCurAccountE164), WB_SLOT(9, GetCurAccountE164), WB_SLOT(10, SetEnableDcs),
        WB_SLOT(11, SetSdkP2PVideoConf), WB_SLOT(12, SetSdkP2PVideoConfCallId), WB_SLOT(13, GetSdkP2PVideoConfCallId),
        WB_SLOT(14, SetSdkP2PVideoConfCallerName), WB_SLOT(15, GetSdkP2PVideoConfCallerName),
        WB_SLOT(16, SetSdkMultiVideoConf), WB_SLOT(17, SetSdkMultiVideoConfInfo),
        WB_SLOT(18, UpdateSdkMultiVideoConfName), WB_SLOT(19, GetSdkMultiVideoConfName),
        WB_SLOT(20, GetSdkMultiVideoConfInfo), WB_SLOT(21, HardMTInDcsConfNtf), WB_SLOT(22, IsInVideoConf),
        WB_SLOT(23, CreateDcsConf), WB_SLOT(24, NtfDcsConfSvrDomainReolveResult), WB_SLOT(25, QuitDcsConf),
        WB_SLOT(26, EndDcsConf), WB_SLOT(27, OperFullScreenCmd), WB_SLOT(28, SetDcsConfCalling),
        WB_SLOT(29, IsDcsConfCalling), WB_SLOT(30, IsInDcsConf), WB_SLOT(31, IsInP2PVideoConf),
        WB_SLOT(32, IsInMultiVideoConf), WB_SLOT(33, SetDcsConfInfoReq), WB_SLOT(34, GetDcsConfInfo),
        WB_SLOT(35, GetDcsConfId), WB_SLOT(36, AddDcsMemberReq), WB_SLOT(37, DelDcsMemberReq),
        WB_SLOT(38, ReqOperator), WB_SLOT(39, AcceptDcsOperator), WB_SLOT(40, RefuseDcsOperator),
        WB_SLOT(41, AddDcsOperator), WB_SLOT(42, DelDcsOperator), WB_SLOT(43, GetDcsUserListReq),
        WB_SLOT(44, GetDcsConfUserList), WB_SLOT(45, GetDcsOperReqList), WB_SLOT(46, ClearDcsOperReqList),
        WB_SLOT(47, SetSdkVideoConfManager), WB_SLOT(48, IsDcsConfManager), WB_SLOT(49, IsDcsConfOperator),
        WB_SLOT(50, GetCurWhiteBoardReq), WB_SLOT(51, GetAllWhiteBoardReq), WB_SLOT(52, GetWhiteBoardReq),
        WB_SLOT(53, NewWhiteBoardReq), WB_SLOT(54, DelWhiteBoardReq), WB_SLOT(55, DelAllWhiteBoardReq),
        WB_SLOT(56, SwitchWhiteBoardReq), WB_SLOT(57, OperInsertPicCmd), WB_SLOT(58, OperPitchPicZoomCmd),
        WB_SLOT(59, OperPitchPicRotateCmd), WB_SLOT(60, OperPitchPicDragCmd), WB_SLOT(61, OperPitchPicDelCmd),
        WB_SLOT(62, OperPencilOperInfoCmd), WB_SLOT(63, OperColorPenOperInfoCmd), WB_SLOT(64, OperLineOperInfoCmd),
        WB_SLOT(65, OperCircleOperInfoCmd), WB_SLOT(66, OperRectangleOperInfoCmd), WB_SLOT(67, OperImageOperInfoCmd),
        WB_SLOT(68, OperEraseOperInfoCmd), WB_SLOT(69, OperReginEraseCmd), WB_SLOT(70, OperClearScreenCmd),
        WB_SLOT(71, OperZoomInfoCmd), WB_SLOT(72, OperRedoCmd), WB_SLOT(73, OperUndoCmd),
        WB_SLOT(74, OperRotateLeftCmd), WB_SLOT(75, OperRotateRightCmd), WB_SLOT(76, OperScrollScreenCmd),
        WB_SLOT(77, GetImgFileUploadAddrReq), WB_SLOT(78, UploadFileReq), WB_SLOT(79, GetImgFileDownloadAddrReq),
        WB_SLOT(80, DownloadFileReq),
#undef WB_SLOT
    };
    // Slots 2 to 80 make 80 - 2 + 1 = 79 rows. Without this check a row left out of the table
    // would go unnoticed, since the loop looks only at the rows present.
    EXPECT_EQ(79u, sizeof(slots) / sizeof(slots[0]));
    // Counted from OnEvent, slot 1: this compiler gives the destructor two entries.
    int nOnEvent = Slot(&CDispEvent::OnEvent);
    // Slot gives -1 for a function that is not virtual, and every number below would then be
    // measured from a wrong base.
    ASSERT_GE(nOnEvent, 1);
    // With the destructor in entries 0 and 1, OnEvent is entry 2 and ResetDcsState entry 3, so 3 -
    // 2 + 1 gives the expected slot 2. A compiler with one destructor entry moves both down by one
    // and the result stays 2.
    for (const auto& s : slots)
        EXPECT_EQ(s.nSlot, s.nActual - nOnEvent + 1) << s.pszName;
}

// Each forwarding slot, called through the interface, reaches its one SDK
// function with the session the core gave the module.
TEST_F(WbModuleTest, ForwardingSlotsCallTheirSdkFunction)
{
    IMtcWhiteBoard* p = wb;
    p->SetConnectSessionId(7);
    // Each command's record is copied whole by the SDK: the buffer holds the
    // largest of them, the picture deletion's 387,208 bytes.
    size_t cbZero = 64 * 1024;
    // The 64 KB start value covers the create request, 59,692 bytes, which is not a drawing
    // record. The loop then raises the size to the longest record in the kinds table, so a longer
    // kind added there later needs no change here.
    for (const TDcsOperKind& k : g_atDcsOperKinds)
        cbZero = std::max<size_t>(cbZero, k.dwRecordLen);
    static std::vector<uint8_t> zeroes;
    zeroes.assign(cbZero, 0);
    const uint8_t* zero = zeroes.data();
    const void* v = zero;
    const char* n = "7000";
    auto head = reinterpret_cast<const TDcsOperHeader*>(zero);
    auto oper = reinterpret_cast<const tagTDCSOperator_Api*>(zero);
    auto addr = reinterpret_cast<const TDcsImageAddr*>(zero);
    auto file = reinterpret_cast<const TDcsFileInfo*>(zero);
    // The lambdas capture the locals by reference and run only inside this test, while those
    // locals live. ZqvMt_DCSAddOperatorReq stands in two rows because accepting a request and
    // adding an operator both end in that SDK function.
    struct TCase
    {
        const char* pszFunc;
        std::function<uint32_t()> call;
    } const cases[] = {
        {"ZqvMt_DCSLoginSrvReq", [&] { return p->LoginDcsSrvReq(reinterpret_cast<const TZqvDcsLoginReq*>(zero)); }},
        {"ZqvMt_DCSLogoutReq", [&] { return p->LogoutDcsReq(); }},
        {"ZqvMt_DCSCreateConfReq", [&] { return p->CreateDcsConf(reinterpret_cast<const tagTDCSCreateConf_Api*>(zero)); }},
        {"ZqvMt_DCSJoinConfDomainRsp", [&] { return p->NtfDcsConfSvrDomainReolveResult(reinterpret_cast<const TDcsSvrAddr*>(zero)); }},
        {"ZqvMt_DCSQuitConfReq", [&] { return p->QuitDcsConf(n, 2, 0); }},
        {"ZqvMt_DCSReleaseConfReq", [&] { return p->EndDcsConf(n, 0); }},
        {"ZqvMt_DCSOperFullScreenCmd", [&] { return p->OperFullScreenCmd(head, v); }},
        {"ZqvMt_DCSSetConfInfoReq", [&] { return p->SetDcsConfInfoReq(v); }},
        {"ZqvMt_DCSAddMemberReq", [&] { return p->AddDcsMemberReq(v); }},
        {"ZqvMt_DCSDelMemberReq", [&] { return p->DelDcsMemberReq(v); }},
        {"ZqvMt_DCSApplyOperReq", [&] { return p->ReqOperator(n); }},
        {"ZqvMt_DCSAddOperatorReq", [&] { return p->AcceptDcsOperator(oper); }},
        {"ZqvMt_DCSRejectOperatorCmd", [&] { return p->RefuseDcsOperator(oper); }},
        {"ZqvMt_DCSAddOperatorReq", [&] { return p->AddDcsOperator(oper); }},
        {"ZqvMt_DCSDelOperatorReq", [&] { return p->DelDcsOperator(oper); }},
        {"ZqvMt_DCSGetUserListReq", [&] { return p->GetDcsUserListReq(n); }},
        {"ZqvMt_DCSGetCurWhiteBoardReq", [&] { return p->GetCurWhiteBoardReq(n); }},
        {"ZqvMt_DCSGetAllWhiteBoardReq", [&] { return p->GetAllWhiteBoardReq(n); }},
        {"ZqvMt_DCSGetWhiteBoardReq", [&] { return p->GetWhiteBoardReq(n, "tab"); }},
        {"ZqvMt_DCSNewWhiteBoardReq", [&] { return p->NewWhiteBoardReq(reinterpret_cast<const TDcsNewWbInfo*>(zero)); }},
        {"ZqvMt_DCSDelWhiteBoardReq", [&] { return p->DelWhiteBoardReq(n, "tab"); }},
        {"ZqvMt_DCSDelAllWhiteBoardReq", [&] { return p->DelAllWhiteBoardReq(n); }},
        {"ZqvMt_DCSSwitchReq", [&] { return p->SwitchWhiteBoardReq(head); }},
        {"ZqvMt_DCSOperInsertPicCmd", [&] { return p->OperInsertPicCmd(head, v); }},
        {"ZqvMt_DCSOperPitchPicZoomCmd", [&] { return p->OperPitchPicZoomCmd(head, v); }},
        {"ZqvMt_DCSOperPitchPicRotateCmd", [&] { return p->OperPitchPicRotateCmd(head, v); }},
        {"ZqvMt_DCSOperPitchPicDragCmd", [&] { return p->OperPitchPicDragCmd(head, v); }},
        {"ZqvMt_DCSOperPitchPicDelCmd", [&] { return p->OperPitchPicDelCmd(head, v); }},
        {"ZqvMt_DCSOperPencilOperInfoCmd", [&] { return p->OperPencilOperInfoCmd(head, v); }},
        {"ZqvMt_DCSOperColorPenOperInfoCmd", [&] { return p->OperColorPenOperInfoCmd(head, v); }},
        {"ZqvMt_DCSOperLineOperInfoCmd", [&] { return p->OperLineOperInfoCmd(head, v); }},
        {"ZqvMt_DCSOperCircleOperInfoCmd", [&] { return p->OperCircleOperInfoCmd(head, v); }},
        {"ZqvMt_DCSOperRectangleOperInfoCmd", [&] { return p->OperRectangleOperInfoCmd(head, v); }},
        {"ZqvMt_DCSOperImageOperInfoCmd", [&] { return p->OperImageOperInfoCmd(head, v); }},
        {"ZqvMt_DCSOperEraseOperInfoCmd", [&] { return p->OperEraseOperInfoCmd(head, v); }},
        {"ZqvMt_DCSOperReginEraseCmd", [&] { return p->OperReginEraseCmd(head, v); }},
        {"ZqvMt_DCSOperClearScreenCmd", [&] { return p->OperClearScreenCmd(head); }},
        {"ZqvMt_DCSOperZoomInfoCmd", [&] { return p->OperZoomInfoCmd(head, v); }},
        {"ZqvMt_DCSOperRedoCmd", [&] { return p->OperRedoCmd(head, v); }},
        {"ZqvMt_DCSOperUndoCmd", [&] { return p->OperUndoCmd(head, v); }},
        {"ZqvMt_DCSOperRotateLeftCmd", [&] { return p->OperRotateLeftCmd(head); }},
        {"ZqvMt_DCSOperRotateRightCmd", [&] { return p->OperRotateRightCmd(head); }},
        {"ZqvMt_DCSOperScrollScreenCmd", [&] { return p->OperScrollScreenCmd(head, v); }},
        {"ZqvMt_DCSUploadImageReq", [&] { return p->GetImgFileUploadAddrReq(addr); }},
        {"ZqvMt_DCSUploadFileCmd", [&] { return p->UploadFileReq("http://127.0.0.1:1/dcs/a/b/c", file); }},
        {"ZqvMt_DCSDownloadImageReq", [&] { return p->GetImgFileDownloadAddrReq(addr); }},
        {"ZqvMt_DCSDownloadFileReq", [&] { return p->DownloadFileReq("http://127.0.0.1:1/dcs/a/b/c", file); }},
    };
    for (const TCase& c : cases)
    {
        ForgetCalls();
        // 31 is just a value unlike 0, so a method that ignored the SDK's status and returned a
        // plain success would be caught.
        ZqvSim_SetResult(c.pszFunc, 31);
        EXPECT_EQ(31u, c.call()) << c.pszFunc << ": the SDK's status comes back unchanged";
        std::vector<std::string> calls = Calls();
        // Exactly one call: a method that reached a second SDK function as well would fail here.
        // The assertion also guards the read of calls[0].
        ASSERT_EQ(1u, calls.size()) << c.pszFunc;
        // A logged call is the function's name followed by its arguments, as in
        // "ZqvMt_DCSGetUserListReq 7000", so the name is looked for at position 0 and not compared
        // with the whole line.
        EXPECT_EQ(0u, calls[0].find(c.pszFunc)) << calls[0];
        // The forced result would otherwise stay set for this function while later rows run.
        ZqvSim_SetResult(c.pszFunc, 0);
    }
}

// Shows the state of a newly constructed module. The account number is the one exception: SetUp
// stored 8001 in it.
TEST_F(WbModuleTest, StartsOutOfEveryConference)
{
    EXPECT_EQ(0, wb->IsInDcsConf());
    EXPECT_EQ(0, wb->IsDcsConfCalling());
    EXPECT_STREQ("", wb->GetDcsConfId());
    EXPECT_TRUE(wb->GetDcsConfUserList()->empty());
    EXPECT_STREQ("8001", wb->GetCurAccountE164());
}

// 400 characters are longer than each of the four fields, so every setter has to cut. The lengths
// expected are one below the field sizes: 128 characters and the terminator fill 129 bytes, 256
// fill 257, and 64 fill 65.
TEST_F(WbModuleTest, TextsCopiedIntoTheirFieldsKeepTheirTerminator)
{
    std::string longText(400, 'x');
    wb->SetSdkP2PVideoConfCallId(longText.c_str());
    wb->SetSdkP2PVideoConfCallerName(longText.c_str());
    wb->UpdateSdkMultiVideoConfName(longText.c_str());
    wb->SetCurAccountE164(longText.c_str());
    EXPECT_EQ(128u, strlen(wb->GetSdkP2PVideoConfCallId()));
    EXPECT_EQ(256u, strlen(wb->GetSdkP2PVideoConfCallerName()));
    EXPECT_EQ(128u, strlen(wb->GetSdkMultiVideoConfName()));
    EXPECT_EQ(64u, strlen(wb->GetCurAccountE164()));

    tagTMtConfInfo_Api info;
    // Leaves no zero byte anywhere in the record. The module must keep the record byte for byte,
    // and still give back a terminated name that does not run on into the members after it.
    memset(&info, 'y', sizeof(info));
    wb->SetSdkMultiVideoConfInfo(&info);
    EXPECT_EQ(0, memcmp(&info, wb->GetSdkMultiVideoConfInfo(), sizeof(info)));
    EXPECT_EQ(128u, strlen(wb->GetSdkMultiVideoConfName())) << "the name read within its 129 bytes";
}

TEST_F(WbModuleTest, HostModeAnswersFromTheHostsFlags)
{
    // The flags stored in the module and the answers of the fake host are set to opposite values,
    // so each result shows which of the two was read.
    wb->SetSdkP2PVideoConf(1);
    wb->SetSdkMultiVideoConf(1);
    host.inConf = host.inP2P = host.inMConf = 0;
    // Outside host mode the conference module answers, whatever the host flags say.
    EXPECT_EQ(0, wb->IsInVideoConf());
    EXPECT_EQ(0, wb->IsInP2PVideoConf());
    EXPECT_EQ(0, wb->IsInMultiVideoConf());
    host.inConf = host.inMConf = 1;
    EXPECT_EQ(1, wb->IsInVideoConf());
    EXPECT_EQ(1, wb->IsInMultiVideoConf());

    // In host mode the sources change places: the fake host now says 0 throughout and is not
    // listened to. The stored two-party flag is still 1 and the multi-party flag is now 0, and
    // IsInVideoConf gives 1 because one of the two is enough.
    host.hostMode = 1;
    host.inConf = host.inMConf = 0;
    wb->SetSdkMultiVideoConf(0);
    EXPECT_EQ(1, wb->IsInP2PVideoConf());
    EXPECT_EQ(0, wb->IsInMultiVideoConf());
    EXPECT_EQ(1, wb->IsInVideoConf());
}

// HardMTInDcsConfNtf takes a conference over only in host mode, from a successful result that has
// a conference number, and only while the module is in no conference. Each condition is tried by
// itself, with nothing sent as the sign that the call was turned away.
TEST_F(WbModuleTest, HardTerminalConferenceOnlyInHostMode)
{
    tagTDCSCreateConfResult_Api r = CreateResult("7000", "Weekly", 1, 0, 0);
    EXPECT_EQ(0u, wb->HardMTInDcsConfNtf(&r, "9001"));
    EXPECT_EQ(0, wb->IsInDcsConf());
    EXPECT_TRUE(host.sent.empty());
    uint32_t dwBody = 0;
    Raise(1026, &dwBody, 4);
    EXPECT_TRUE(host.sent.empty()) << "1026 does nothing outside host mode";

    // From here on host mode is on, so the two refusals that follow come from the record itself:
    // first bSuccess is 0, then the conference number is empty.
    host.hostMode = 1;
    tagTDCSCreateConfResult_Api failed = CreateResult("7000", "Weekly", 0, 5);
    EXPECT_EQ(0u, wb->HardMTInDcsConfNtf(&failed, nullptr));
    tagTDCSCreateConfResult_Api empty = CreateResult("", "Weekly", 1);
    EXPECT_EQ(0u, wb->HardMTInDcsConfNtf(&empty, nullptr));
    EXPECT_TRUE(host.sent.empty());

    // Drops the calls logged so far, so that the user-list request is shown to come from this
    // notification alone.
    ForgetCalls();
    wb->HardMTInDcsConfNtf(&r, "9001");
    EXPECT_EQ(1, wb->IsInDcsConf());
    EXPECT_STREQ("7000", wb->GetDcsConfId());
    // The number passed in replaces the 8001 from SetUp. Later checks for "this terminal" depend
    // on it, since the module finds itself in user lists by its account number.
    EXPECT_STREQ("9001", wb->GetCurAccountE164());
    ASSERT_EQ(1, host.Count(MTC_UI_DCS_CREATE_CONF_ACK));
    EXPECT_EQ(1, host.Last(MTC_UI_DCS_CREATE_CONF_ACK)->lParam);
    EXPECT_EQ(std::vector<std::string>{"ZqvMt_DCSGetUserListReq 7000"}, Calls());

    EXPECT_EQ(0u, wb->HardMTInDcsConfNtf(&r, nullptr)) << "already in the conference";
    // The count is still 1 because host.sent was not cleared: the repeated notification added no
    // second acknowledgement.
    EXPECT_EQ(1, host.Count(MTC_UI_DCS_CREATE_CONF_ACK));

    host.sent.clear();
    // The same event that was ignored above now ends the conference, since host mode is on and a
    // conference is running.
    Raise(1026, &dwBody, 4);
    EXPECT_EQ(std::vector<unsigned short>{MTC_UI_DCS_CONF_SVR_DISCONNECT_IND}, host.Ids());
    EXPECT_EQ(0, wb->IsInDcsConf());
}

TEST_F(WbModuleTest, LoginAnswerAckAndNack)
{
    TDcsRspHead ok = Head(1), refused = Head(0, 24020);
    RaiseRecord(EV_ZQVMT_DCS_LOGIN_RSP, ok);
    RaiseRecord(EV_ZQVMT_DCS_LOGIN_RSP, refused);
    // The order matters as well as the ids. The inner parentheses keep the commas of the braced
    // list from splitting the macro's arguments, and the assertion makes sure that sent[1] exists
    // before its error code is read.
    ASSERT_EQ((std::vector<unsigned short>{MTC_UI_LOGIN_DCS_SUCCESS, MTC_UI_LOGIN_DCS_FAILED}), host.Ids());
    EXPECT_EQ(24020u, host.sent[1].wParam);
}

// Each link has one pair of state and reason that counts: 0 with 6 for the link to the service, 0
// with 3 for the link to the conference server. The other rows change one word or swap the reasons
// between the links, and must send nothing.
TEST_F(WbModuleTest, LinkStatesActOnlyOnTheirWords)
{
    RaiseRecord(EV_ZQVMT_DCS_CREATE_CONF_RSP, CreateResult("7000", "Weekly", 1));
    host.sent.clear();
    struct
    {
        // nSent is the one message expected, or 0 for none. The row that ends the conference has
        // to stay last, because the rows before it are tried with the conference still running.
        uint32_t dwEvent, dwState, dwReason;
        int nSent;
    } const cases[] = {
        {EV_ZQVMT_DCS_LINK_STATE_NTF, 0, 6, MTC_UI_DCS_DISCONNECT_IND},
        {EV_ZQVMT_DCS_LINK_STATE_NTF, 0, 3, 0},
        {EV_ZQVMT_DCS_LINK_STATE_NTF, 1, 6, 0},
        {EV_ZQVMT_DCS_CONFSVR_LINK_STATE_NTF, 0, 6, 0},
        {EV_ZQVMT_DCS_CONFSVR_LINK_STATE_NTF, 2, 3, 0},
        {EV_ZQVMT_DCS_CONFSVR_LINK_STATE_NTF, 0, 3, MTC_UI_DCS_CONF_SVR_DISCONNECT_IND},
    };
    for (const auto& c : cases)
    {
        host.sent.clear();
        TDcsLinkState s = {c.dwState, c.dwReason};
        RaiseRecord(c.dwEvent, s);
        if (c.nSent)
            EXPECT_EQ(std::vector<unsigned short>{static_cast<unsigned short>(c.nSent)}, host.Ids()) << c.dwEvent;
        else
            EXPECT_TRUE(host.sent.empty()) << c.dwEvent << " " << c.dwState << " " << c.dwReason;
        if (c.dwEvent == EV_ZQVMT_DCS_LINK_STATE_NTF)
            EXPECT_EQ(1, wb->IsInDcsConf()) << "losing the DCS keeps the conference";
    }
    EXPECT_EQ(0, wb->IsInDcsConf()) << "losing the conference server ends it";
}

TEST_F(WbModuleTest, DomainRequestGoesToTheLoginManager)
{
    TDcsSvrAddr a;
    memset(&a, 0, sizeof(a));
    strcpy(a.achDomain, "dcs.conf.test");
    // wParam is a pointer to the record and need not stay valid after the send. The fake host
    // therefore copies this many bytes during SendUiMsg, and the test compares the copy.
    host.copyW = sizeof(TDcsSvrAddr);
    RaiseRecord(EV_ZQVMT_DCS_CONFSVR_DOMAIN_REQ, a);
    // Last gives null when the message was not sent, so the count is asserted before the pointer
    // is used.
    ASSERT_EQ(1, host.Count(MTC_UI_QUERY_DCS_CONF_SVR_DOMAIN));
    const TWbSent* m = host.Last(MTC_UI_QUERY_DCS_CONF_SVR_DOMAIN);
    ASSERT_EQ(sizeof(TDcsSvrAddr), m->w.size());
    EXPECT_EQ(0, memcmp(&a, m->w.data(), sizeof(a)));
}

// Follows a create from request to answer: CreateDcsConf sets the calling flag, and the successful
// answer clears it, fills the conference record, tells the window and asks the SDK for the users.
TEST_F(WbModuleTest, CreateAnswerTakesTheConferenceAndAsksItsUsers)
{
    // The record has 59,692 bytes, so it is put on the heap and not on the stack. The parentheses
    // zero it, which leaves the fields not set here empty.
    tagTDCSCreateConf_Api* req = new tagTDCSCreateConf_Api();
    strcpy(req->achConfE164, "7000");
    wb->CreateDcsConf(req);
    delete req;
    EXPECT_EQ(1, wb->IsDcsConfCalling());
    // Forgets the create request itself, so that the list checked below holds only what the answer
    // caused.
    ForgetCalls();
    host.copyW = sizeof(tagTDCSCreateConfResult_Api);
    RaiseRecord(EV_ZQVMT_DCS_CREATE_CONF_RSP, CreateResult("7000", "Weekly", 1));
    EXPECT_EQ(1, wb->IsInDcsConf());
    EXPECT_EQ(0, wb->IsDcsConfCalling());
    EXPECT_STREQ("7000", wb->GetDcsConfInfo()->achConfE164);
    EXPECT_STREQ("Weekly", wb->GetDcsConfInfo()->achConfName);
    EXPECT_EQ(2, wb->GetDcsConfInfo()->emConfMode);
    EXPECT_EQ(1, wb->GetDcsConfInfo()->emConfType);
    ASSERT_EQ(1, host.Count(MTC_UI_DCS_CREATE_CONF_ACK));
    EXPECT_EQ(1, reinterpret_cast<const tagTDCSCreateConfResult_Api*>(host.Last(MTC_UI_DCS_CREATE_CONF_ACK)->w.data())->bCreator);
    EXPECT_EQ(std::vector<std::string>{"ZqvMt_DCSGetUserListReq 7000"}, Calls());

    // A second answer replaces the record and asks again.
    RaiseRecord(EV_ZQVMT_DCS_CREATE_CONF_RSP, CreateResult("7001", "Other", 1));
    EXPECT_STREQ("7001", wb->GetDcsConfId());
    // The calls were not forgotten between the two answers: one user-list request for 7000 and one
    // for 7001 make two.
    EXPECT_EQ(2u, Calls().size());
}

// A busy error means that an earlier create is still going on, so it must not clear that one's
// calling flag or send a refusal. Another error, here 24003, ends the attempt: the refusal goes
// out and both the calling and the manager flag are cleared.
TEST_F(WbModuleTest, CreateFailureResetsButBusyOnlyLogs)
{
    wb->SetDcsConfCalling();
    RaiseRecord(EV_ZQVMT_DCS_CREATE_CONF_RSP, CreateResult("7000", "Weekly", 0, ERR_DCS_MT_ERR_CONF_BUSY));
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(1, wb->IsDcsConfCalling()) << "the previous procedure still runs";
    wb->SetSdkVideoConfManager(1);
    RaiseRecord(EV_ZQVMT_DCS_CREATE_CONF_RSP, CreateResult("7000", "Weekly", 0, 24003));
    // The list was not cleared after the busy answer, so this single id also confirms that the
    // first failure sent nothing.
    EXPECT_EQ(std::vector<unsigned short>{MTC_UI_DCS_CREATE_CONF_NACK}, host.Ids());
    EXPECT_EQ(0, wb->IsDcsConfCalling());
    EXPECT_EQ(0, wb->IsDcsConfManager());
}

// With the last argument 1 the module does not wait: it sends the acknowledgement and leaves the
// conference within the call, while the request still goes to the SDK. The loop runs the same
// steps for quitting and for ending.
TEST_F(WbModuleTest, QuitAndEndWithTheLocalFlagAnswerAtOnceAndAgainLater)
{
    for (int bEnd = 0; bEnd < 2; ++bEnd)
    {
        host.sent.clear();
        RaiseRecord(EV_ZQVMT_DCS_CREATE_CONF_RSP, CreateResult("7000", "Weekly", 1));
        // Removes the acknowledgement of the create, which would otherwise stand before the one
        // expected below.
        host.sent.clear();
        ForgetCalls();
        if (bEnd)
            wb->EndDcsConf("7000", 1);
        else
            wb->QuitDcsConf("7000", 1, 1);
        unsigned short wAck = bEnd ? MTC_UI_DCS_END_CONF_ACK : MTC_UI_DCS_QUIT_CONF_ACK;
        EXPECT_EQ(std::vector<unsigned short>{wAck}, host.Ids());
        EXPECT_EQ(0, wb->IsInDcsConf());
        // The prefix takes in the arguments, so the conference number is checked too, and for
        // quitting also the 1 passed as second argument.
        EXPECT_EQ(1u, Calls(bEnd ? "ZqvMt_DCSReleaseConfReq 7000" : "ZqvMt_DCSQuitConfReq 7000 1").size());
        TDcsConfResult later;
        memset(&later, 0, sizeof(later));
        later.bSuccess = 1;
        strcpy(later.achConfE164, "7000");
        RaiseRecord(bEnd ? EV_ZQVMT_DCS_RELEASE_CONF_RSP : EV_ZQVMT_DCS_QUIT_CONF_RSP, later);
        // One acknowledgement came from the call itself and one from the SDK's answer. A caller
        // that sets the flag must therefore be ready for the same message twice.
        EXPECT_EQ(2, host.Count(wAck)) << "the SDK's own answer is handled the same way again";
        later.bSuccess = 0;
        RaiseRecord(bEnd ? EV_ZQVMT_DCS_RELEASE_CONF_RSP : EV_ZQVMT_DCS_QUIT_CONF_RSP, later);
        // A refusal is passed on even though the module has already left the conference by itself.
        EXPECT_EQ(1, host.Count(bEnd ? MTC_UI_DCS_END_CONF_NACK : MTC_UI_DCS_QUIT_CONF_NACK));
    }
    // Without the flag only the request goes.
    RaiseRecord(EV_ZQVMT_DCS_CREATE_CONF_RSP, CreateResult("7000", "Weekly", 1));
    host.sent.clear();
    wb->QuitDcsConf("7000", 1, 0);
    EXPECT_TRUE(host.sent.empty());
    // Without the flag the module stays in the conference until the SDK's answer arrives.
    EXPECT_EQ(1, wb->IsInDcsConf());
}

TEST_F(WbModuleTest, EndedByItsOwnerOnlyForTheCurrentConference)
{
    RaiseRecord(EV_ZQVMT_DCS_CREATE_CONF_RSP, CreateResult("7000", "Weekly", 1));
    host.sent.clear();
    // 70001 begins with 7000, so a comparison of only the first four characters would end the
    // wrong conference.
    char other[65] = "70001", same[65] = "7000";
    Raise(EV_ZQVMT_DCS_USER_END_CONF_NTF, other, sizeof(other));
    EXPECT_TRUE(host.sent.empty());
    Raise(EV_ZQVMT_DCS_USER_END_CONF_NTF, same, 4);   // unterminated, read within its body
    EXPECT_EQ(std::vector<unsigned short>{MTC_UI_DCS_USER_END_CONF_NTF}, host.Ids());
    EXPECT_EQ(0, wb->IsInDcsConf());
}

// The module looks for its own number, 8001, in the list and compares the operator flag there with
// what it already knew. Only a change from 0 to 1 sends MTC_UI_DCS_BECOME_OPERATOR, and it goes
// out before the list's acknowledgement.
TEST_F(WbModuleTest, UserListNamesThisTerminalOperatorOnce)
{
    std::vector<uint8_t> list = UserList({ConfUser("8002", 1), ConfUser("8001", 1)});
    TDcsRspHead ok = Head(1);
    Raise(EV_ZQVMT_DCS_GET_USER_LIST_RSP, &ok, sizeof(ok), list.data(), static_cast<uint32_t>(list.size()));
    EXPECT_EQ((std::vector<unsigned short>{MTC_UI_DCS_BECOME_OPERATOR, MTC_UI_DCS_GET_USER_LIST_ACK}), host.Ids());
    EXPECT_EQ(1, wb->IsDcsConfOperator());
    ASSERT_EQ(2u, wb->GetDcsConfUserList()->size());
    EXPECT_STREQ("8002", (*wb->GetDcsConfUserList())[0].achE164);
    host.sent.clear();
    Raise(EV_ZQVMT_DCS_GET_USER_LIST_RSP, &ok, sizeof(ok), list.data(), static_cast<uint32_t>(list.size()));
    EXPECT_EQ(std::vector<unsigned short>{MTC_UI_DCS_GET_USER_LIST_ACK}, host.Ids()) << "no second 12409";

    host.sent.clear();
    // A body with a count of 0 is a valid answer: it empties the stored list and is acknowledged
    // like a longer one.
    std::vector<uint8_t> none = UserList({});
    Raise(EV_ZQVMT_DCS_GET_USER_LIST_RSP, &ok, sizeof(ok), none.data(), 4);
    EXPECT_EQ(std::vector<unsigned short>{MTC_UI_DCS_GET_USER_LIST_ACK}, host.Ids());
    EXPECT_TRUE(wb->GetDcsConfUserList()->empty());

    host.sent.clear();
    // A failed answer is raised with its head alone. The missing second body must not get it
    // dropped, because the error code is in the head.
    TDcsRspHead failed = Head(0, 33);
    RaiseRecord(EV_ZQVMT_DCS_GET_USER_LIST_RSP, failed);
    EXPECT_EQ(std::vector<unsigned short>{MTC_UI_DCS_GET_USER_LIST_NACK}, host.Ids());
    EXPECT_EQ(33u, host.sent[0].wParam);
}

// The count is the sender's: the list holds what the body holds, at most a
// conference's users.
TEST_F(WbModuleTest, UserCountsAreClampedToTheBodyAndTheConference)
{
    std::vector<tagTDCSConfUserInfo_Api> users;
    for (int i = 0; i < 200; ++i)
        users.push_back(ConfUser(std::to_string(9000 + i)));
    std::vector<uint8_t> list = UserList(users);
    TDcsRspHead ok = Head(1);
    // 255 is more than either body holds. The first has room for 200 users in 4 + 200 * 308 =
    // 61,604 bytes, so the conference's own limit has to cut the list.
    uint32_t dwClaim = 255;
    memcpy(list.data(), &dwClaim, 4);
    Raise(EV_ZQVMT_DCS_GET_USER_LIST_RSP, &ok, sizeof(ok), list.data(), static_cast<uint32_t>(list.size()));
    EXPECT_EQ(static_cast<size_t>(DCS_MAX_CONF_USERS), wb->GetDcsConfUserList()->size());

    // Here the body sets the limit: 4 + 2 * 308 = 620 bytes, and (620 - 4) / 308 leaves two users
    // whatever the count says.
    std::vector<uint8_t> two = UserList({ConfUser("8002"), ConfUser("8003")});
    memcpy(two.data(), &dwClaim, 4);
    Raise(EV_ZQVMT_DCS_GET_USER_LIST_RSP, &ok, sizeof(ok), two.data(), static_cast<uint32_t>(two.size()));
    EXPECT_EQ(2u, wb->GetDcsConfUserList()->size()) << "no user read past the body";

    // A batch claiming 255 users, holding one.
    std::vector<uint8_t> batch = Batch("7000", {"8002"});
    memcpy(batch.data() + offsetof(tagTDCSOperator_Api, dwListNum), &dwClaim, 4);
    host.sent.clear();
    Raise(EV_ZQVMT_DCS_ADD_OPERATOR_NTF, batch.data(), static_cast<uint32_t>(batch.size()));
    // User 8002 is first in the list stored just above. The batch does not name 8001, so the
    // notification goes out without a message about this terminal's own right.
    EXPECT_EQ(1, (*wb->GetDcsConfUserList())[0].bOperator);
    EXPECT_EQ(std::vector<unsigned short>{MTC_UI_DCS_ADD_OPERATOR_NTF}, host.Ids());
}

// Joining sets bOnline in the module's own copy of the user and replaces an entry with the same
// number, so repeated joins do not lengthen the list. Leaving removes the entry by number.
TEST_F(WbModuleTest, JoinMarksTheCopyOnlineAndLeftRemovesIt)
{
    tagTDCSUserInfo_Api bob = UserInConf("7000", "8002");
    bob.tUserInfo.bOnline = 0;
    RaiseRecord(EV_ZQVMT_DCS_USER_JOIN_NTF, bob);
    RaiseRecord(EV_ZQVMT_DCS_USER_JOIN_NTF, bob);
    EXPECT_EQ(0, bob.tUserInfo.bOnline) << "the SDK's body stays as it came";
    ASSERT_EQ(1u, wb->GetDcsConfUserList()->size()) << "a second join replaces the first";
    EXPECT_EQ(1, (*wb->GetDcsConfUserList())[0].bOnline);
    tagTDCSUserInfo_Api carol = UserInConf("7000", "8003");
    RaiseRecord(EV_ZQVMT_DCS_USER_LEFT_NTF, carol);
    EXPECT_EQ(1u, wb->GetDcsConfUserList()->size()) << "an unknown user changes nothing";
    RaiseRecord(EV_ZQVMT_DCS_USER_LEFT_NTF, bob);
    EXPECT_TRUE(wb->GetDcsConfUserList()->empty());
    // Messages go out whether or not the list changed: the second join and the leaving of the
    // unknown 8003 are both reported.
    EXPECT_EQ((std::vector<unsigned short>{MTC_UI_DCS_USER_JOIN_NTF, MTC_UI_DCS_USER_JOIN_NTF, MTC_UI_DCS_USER_LEFT_NTF,
                                           MTC_UI_DCS_USER_LEFT_NTF}),
              host.Ids());
}

// The list holds at most 30 requests and one for each user, oldest first. The numbers 9000 to 9030
// make 31 requests, so 9000 falls out and 9001 moves to the front.
TEST_F(WbModuleTest, PendingRequestsKeepThirtyAndMoveARepeatToTheEnd)
{
    for (int i = 0; i < 31; ++i)
        RaiseRecord(EV_ZQVMT_DCS_APPLY_OPER_NTF, UserInConf("7000", std::to_string(9000 + i)));
    // A reference to the module's own list and not a copy, so the checks below see later changes
    // without fetching it again.
    std::vector<tagTDCSUserInfo_Api>& reqs = *wb->GetDcsOperReqList();
    ASSERT_EQ(30u, reqs.size());
    EXPECT_STREQ("9001", reqs.front().tUserInfo.achE164) << "the 31st request drops the oldest";
    RaiseRecord(EV_ZQVMT_DCS_APPLY_OPER_NTF, UserInConf("7000", "9005"));
    ASSERT_EQ(30u, reqs.size());
    EXPECT_STREQ("9005", reqs.back().tUserInfo.achE164);
    // With 9001 at index 0, 9005 stood at index 4. Taking it out moves 9006 there, and adding it
    // again at the end keeps the size at 30.
    EXPECT_STREQ("9006", reqs[4].tUserInfo.achE164);
    // 31 first requests and one repeat: neither a full list nor a repeat holds back the
    // notification.
    EXPECT_EQ(32, host.Count(MTC_UI_DCS_APPLY_OPER_NTF));
    host.sent.clear();
    wb->ClearDcsOperReqList();
    EXPECT_TRUE(reqs.empty());
    EXPECT_TRUE(host.sent.empty());
}

// Sets up both things that the batch must change: 8001 is in the user list without the right, and
// has a request pending. 8009 is in neither, and a number unknown to the list must not disturb the
// rest.
TEST_F(WbModuleTest, BatchNamingThisTerminalSendsBecomeThenListThenAdded)
{
    std::vector<uint8_t> list = UserList({ConfUser("8001"), ConfUser("8002")});
    TDcsRspHead ok = Head(1);
    Raise(EV_ZQVMT_DCS_GET_USER_LIST_RSP, &ok, sizeof(ok), list.data(), static_cast<uint32_t>(list.size()));
    RaiseRecord(EV_ZQVMT_DCS_APPLY_OPER_NTF, UserInConf("7000", "8001"));
    host.sent.clear();
    std::vector<uint8_t> batch = Batch("7000", {"8001", "8009"});
    Raise(EV_ZQVMT_DCS_ADD_OPERATOR_NTF, batch.data(), static_cast<uint32_t>(batch.size()));
    // The middle message is sent because the right was granted and the pending request of 8001 was
    // removed. The notification of the batch comes last, when the module's own state is already up
    // to date.
    EXPECT_EQ((std::vector<unsigned short>{MTC_UI_DCS_BECOME_OPERATOR, MTC_UI_DCS_OPER_REQ_LIST_CHANGED,
                                           MTC_UI_DCS_ADD_OPERATOR_NTF}),
              host.Ids());
    EXPECT_EQ(1, wb->IsDcsConfOperator());
    EXPECT_TRUE(wb->GetDcsOperReqList()->empty());

    host.sent.clear();
    // The same batch taken back: 8001 loses the right, which is reported before the general
    // notification. No request is pending now, so no message about the request list appears.
    Raise(EV_ZQVMT_DCS_DEL_OPERATOR_NTF, batch.data(), static_cast<uint32_t>(batch.size()));
    EXPECT_EQ((std::vector<unsigned short>{MTC_UI_DCS_OPERATOR_CANCELLED, MTC_UI_DCS_DEL_OPERATOR_NTF}), host.Ids());
    EXPECT_EQ(0, wb->IsDcsConfOperator());
    EXPECT_EQ(0, (*wb->GetDcsConfUserList())[0].bOperator);
}

// A refusal has two meanings. If it names 8001, this terminal's own request was turned down; if it
// names another user, it only takes that user's request off the pending list, and a message
// follows only if there was one.
TEST_F(WbModuleTest, RefusalOfThisTerminalOrOfAPendingRequest)
{
    RaiseRecord(EV_ZQVMT_DCS_REJECT_OPERATOR_NTF, UserInConf("7000", "8001"));
    EXPECT_EQ(std::vector<unsigned short>{MTC_UI_DCS_APPLY_OPER_REJECTED}, host.Ids());
    host.sent.clear();
    RaiseRecord(EV_ZQVMT_DCS_REJECT_OPERATOR_NTF, UserInConf("7000", "8002"));
    EXPECT_TRUE(host.sent.empty()) << "no pending request, nothing sent";
    RaiseRecord(EV_ZQVMT_DCS_APPLY_OPER_NTF, UserInConf("7000", "8002"));
    host.sent.clear();
    RaiseRecord(EV_ZQVMT_DCS_REJECT_OPERATOR_NTF, UserInConf("7000", "8002"));
    EXPECT_EQ(std::vector<unsigned short>{MTC_UI_DCS_OPER_REQ_LIST_CHANGED}, host.Ids());
    EXPECT_TRUE(wb->GetDcsOperReqList()->empty());
}

// Each event is raised once with no body and once with a body of a single byte. The second has a
// valid pointer, so a check for null is not enough: the module has to compare the length given
// with the size of the record before reading it.
TEST_F(WbModuleTest, AnswersWithoutTheirBodiesAreDropped)
{
    uint32_t dwShort = 1;
    for (uint32_t dwEvent : {EV_ZQVMT_DCS_LOGIN_RSP, EV_ZQVMT_DCS_CREATE_CONF_RSP, EV_ZQVMT_DCS_QUIT_CONF_RSP,
                             EV_ZQVMT_DCS_USER_JOIN_NTF, EV_ZQVMT_DCS_ADD_OPERATOR_NTF, EV_ZQVMT_DCS_APPLY_OPER_NTF,
                             EV_ZQVMT_DCS_GET_USER_LIST_RSP})
    {
        Raise(dwEvent);
        Raise(dwEvent, &dwShort, 1);
    }
    EXPECT_TRUE(host.sent.empty());
}
