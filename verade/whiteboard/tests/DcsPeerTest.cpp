// The data conference between three processes on the simulated service: this
// test logged in as alice (8001), the chair, and dcs_peer.exe as bob (8002) and
// carol (8003), following scripts, all three in one video conference. Login,
// create and join, the operator right, strokes relayed byte for byte, tabs
// made and deleted, a picture uploaded and downloaded, a late joiner catching
// up from the element file, quit and end.
#include "DcsPeerFixture.h"

#include "../../conf/tests/ConfSession.h"
#include "../../loginmgr/tests/TinyDnsServer.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "ZqvDns.h"

class DcsPeer : public DcsPeerFixture
{
};

TEST_F(DcsPeer, ThreeTerminalsDrawShareAPictureAndCatchUp)
{
    // The video conference first: made here with bob, who answers; carol is
    // invited later. The data conference is made on its number.
    StartHereWithConferences();
    const std::wstring src = Folder() + L"picture.png";
    std::wstring bob = StartPeer("bob", "Bob-pw1",
                                 "conf wait 12031\n"
                                 "conf answer\n"
                                 "conf members 2\n"
                                 "conf await data 120\n"
                                 "create\n"
                                 "wait 12388\n"
                                 "wait 12409\n"
                                 "draw pencil tab-1 1\n"
                                 "draw line tab-1 2\n"
                                 "newtab tab-2\n"
                                 "deltab tab-2\n"
                                 "wait 12423\n"
                                 "upload tab-1 pic-1 " + std::string(src.begin(), src.end()) + "\n"
                                 "wait 12505\n"
                                 "state\n"
                                 "wait 12382\n"
                                 "state\n");
    const std::string conf = MakeVideoConference(bob, "Weekly", "8002");
    ASSERT_FALSE(conf.empty()) << DcsSession::ReadText(bob);

    Create(conf);
    ASSERT_TRUE(WaitSeen(MTC_UI_DCS_CREATE_CONF_ACK));
    EXPECT_EQ(1, SeenOf(MTC_UI_DCS_CREATE_CONF_ACK)[0].As<tagTDCSCreateConfResult_Api>().bCreator);
    EXPECT_EQ(conf, std::string(GetWhiteBoardPtr()->GetDcsConfId())) << "on the video conference's number";
    ASSERT_TRUE(WaitSeen(MTC_UI_DCS_GET_USER_LIST_ACK));
    NewTab("tab-1");
    ASSERT_TRUE(WaitSeen(MTC_UI_DCS_NEW_WB_ACK));

    std::string picture(70000, 'p');
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<char>(i * 7 + 3);
    ASSERT_TRUE(DcsSession::WriteText(src, picture));
    ASSERT_TRUE(DcsSession::WriteText(Folder() + L"peer-bob.txt.go", "data\n"));
    ASSERT_TRUE(WaitSeen(MTC_UI_DCS_USER_JOIN_NTF)) << DcsSession::ReadText(bob);
    EXPECT_TRUE(WaitReport(bob, "12376 creator=0")) << DcsSession::ReadText(bob);
    Grant("8002");
    ASSERT_TRUE(WaitSeen(MTC_UI_DCS_ADD_OPERATOR_NTF));
    EXPECT_TRUE(WaitReport(bob, "12400")) << DcsSession::ReadText(bob);

    // Strokes arrive here byte for byte, and at bob as the echo his engine applies.
    ASSERT_TRUE(WaitSeen(MTC_UI_DCS_PENCIL_OPER_NTF)) << DcsSession::ReadText(bob);
    ASSERT_TRUE(WaitSeen(MTC_UI_DCS_LINE_OPER_NTF));
    EXPECT_EQ(ReportValue(bob, "drew pencil"), SeenDigest(MTC_UI_DCS_PENCIL_OPER_NTF));
    EXPECT_EQ(ReportValue(bob, "drew line"), SeenDigest(MTC_UI_DCS_LINE_OPER_NTF));
    EXPECT_EQ("8002", SeenOf(MTC_UI_DCS_PENCIL_OPER_NTF)[0].text);
    EXPECT_TRUE(WaitReport(bob, "12438 " + ReportValue(bob, "drew pencil") + " from 8002")) << DcsSession::ReadText(bob);

    // A tab made and deleted by a peer: lParam 0 here, 1 at the deleter.
    ASSERT_TRUE(WaitSeen(MTC_UI_DCS_NEW_WB_NTF));
    ASSERT_TRUE(WaitSeen(MTC_UI_DCS_DEL_WB_NTF));
    EXPECT_EQ("tab-2", SeenOf(MTC_UI_DCS_DEL_WB_NTF)[0].text);
    EXPECT_EQ(0, SeenOf(MTC_UI_DCS_DEL_WB_NTF)[0].lParam);
    EXPECT_TRUE(WaitReport(bob, "12423 tab-2 1")) << DcsSession::ReadText(bob);

    // The picture: announced once uploaded, then downloaded from the store.
    ASSERT_TRUE(WaitSeen(MTC_UI_DCS_PIC_CAN_DOWNLOAD_NTF)) << DcsSession::ReadText(bob);
    EXPECT_TRUE(WaitReport(bob, "12503")) << DcsSession::ReadText(bob);
    EXPECT_TRUE(WaitReport(bob, "state in=1 operator=1 users=2 conf=" + conf)) << DcsSession::ReadText(bob);
    TDcsImageAddr addr;
    memset(&addr, 0, sizeof(addr));
    strcpy(addr.achConfE164, conf.c_str());
    strcpy(addr.achTabId, "tab-1");
    strcpy(addr.achWbPicentityId, "pic-1");
    GetWhiteBoardPtr()->GetImgFileDownloadAddrReq(&addr);
    ASSERT_TRUE(WaitSeen(MTC_UI_DCS_GET_DOWNLOAD_ADDR_ACK));
    TDcsImageAddr got = SeenOf(MTC_UI_DCS_GET_DOWNLOAD_ADDR_ACK)[0].As<TDcsImageAddr>();
    std::wstring dst = Folder() + L"fetched.png";
    TDcsFileInfo f;
    memset(&f, 0, sizeof(f));
    strcpy(f.achFilePathName, std::string(dst.begin(), dst.end()).c_str());
    strcpy(f.achWbPicentityId, "pic-1");
    strcpy(f.achTabid, "tab-1");
    GetWhiteBoardPtr()->DownloadFileReq(got.achPicUrl, &f);
    ASSERT_TRUE(WaitSeen(MTC_UI_DCS_DOWNLOAD_PIC_ACK)) << got.achPicUrl;
    EXPECT_EQ(picture, DcsSession::ReadText(dst));

    // A late joiner catches up from the tab's element file: its operations
    // come between the start and the end.
    std::wstring carol = StartPeer("carol", "Carol-pw1",
                                   "conf wait 12031\n"
                                   "conf answer\n"
                                   "conf members 3\n"
                                   "create\n"
                                   "wait 12413\n"
                                   "sync\n"
                                   "wait 12502\n"
                                   "elements\n"
                                   "quit\n"
                                   "wait 12378\n"
                                   "state\n");
    GetConfPtr()->Invite(ConfSession::Address("8003"));
    EXPECT_TRUE(WaitReport(carol, "state in=0")) << DcsSession::ReadText(carol);
    std::string text = DcsSession::ReadText(carol);
    size_t cur = text.find("\n12413"), start = text.find("\n12501 tab-1"), file = text.find("\n12499"),
           pencil = text.find("\n12438 " + ReportValue(bob, "drew pencil")), fin = text.find("\n12502");
    EXPECT_TRUE(cur != std::string::npos && start != std::string::npos && file != std::string::npos &&
                pencil != std::string::npos && fin != std::string::npos && cur < file && file < start &&
                start < pencil && pencil < fin)
        << text;
    std::vector<uint8_t> both;
    for (UINT id : {MTC_UI_DCS_PENCIL_OPER_NTF, MTC_UI_DCS_LINE_OPER_NTF})
    {
        std::vector<unsigned char> r = SeenOf(id)[0].record;
        both.insert(both.end(), r.begin(), r.end());
    }
    EXPECT_EQ(DcsSession::Digest(both.data(), both.size()), ReportValue(carol, "elements 2")) << text;
    ASSERT_TRUE(WaitSeen(MTC_UI_DCS_USER_LEFT_NTF));
    EXPECT_EQ(0u, PeerExit(1)) << text;

    // The chair ends it for everyone.
    GetWhiteBoardPtr()->EndDcsConf(GetWhiteBoardPtr()->GetDcsConfId(), 0);
    ASSERT_TRUE(WaitSeen(MTC_UI_DCS_END_CONF_ACK));
    EXPECT_TRUE(WaitReport(bob, "state in=0")) << DcsSession::ReadText(bob);
    EXPECT_EQ(0, GetWhiteBoardPtr()->IsInDcsConf());
    EXPECT_EQ(0u, PeerExit(0)) << DcsSession::ReadText(bob);
}

// A service that names its conference server by domain only: the first create
// asks the terminal, the module hands the request to the login manager, whose
// resolver asks the DNS server the user set, and the answer goes back through
// the module. Unknown to the DNS, the create fails; once known, the conference
// is made on the address resolved.
TEST_F(DcsPeer, TheConferenceServersNameIsResolvedThroughTheLoginManager)
{
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    CTinyDnsServer dns;
    ASSERT_TRUE(dns.Start());
    // The test's server always answers: a short time-out only loses answers on a loaded machine.
    ZqvDnsSetOptions(dns.Port(), 5000);
    StartHere("\"confServer\":{\"domain\":\"dcs-conf.velmora-test.com\"}");
    GetConfigPtr()->SetDNSServerType(1);
    GetConfigPtr()->SetDNSServerAddr(CUIString(L"127.0.0.1"));

    Create("7000");
    EXPECT_TRUE(WaitSeen(MTC_UI_DCS_CREATE_CONF_NACK, 1, 20000));
    EXPECT_EQ(1, dns.Asked("dcs-conf.velmora-test.com"));
    EXPECT_EQ(0, CountSeen(MTC_UI_DCS_CREATE_CONF_ACK));
    EXPECT_EQ(0, GetWhiteBoardPtr()->IsInDcsConf());

    dns.Stop();
    dns.names["dcs-conf.velmora-test.com"] = 9 << 24 | 60 << 16 | 127;   // 127.0.60.9
    ASSERT_TRUE(dns.Start());
    ZqvDnsSetOptions(dns.Port(), 5000);
    Create("7000");
    ASSERT_TRUE(WaitSeen(MTC_UI_DCS_CREATE_CONF_ACK, 1, 20000));
    const tagTDCSCreateConfResult_Api r = SeenOf(MTC_UI_DCS_CREATE_CONF_ACK)[0].As<tagTDCSCreateConfResult_Api>();
    EXPECT_EQ(1, r.bCreator);
    EXPECT_STREQ("127.0.60.9", r.tConfSvrAddr.achIp) << "the create went on with the resolved record";
    EXPECT_EQ(2, dns.Asked("dcs-conf.velmora-test.com")) << "asked once more, by this create";
    EXPECT_EQ(1, GetWhiteBoardPtr()->IsInDcsConf());
    ZqvDnsSetOptions(0, 0);
    dns.Stop();
    WSACleanup();
}
