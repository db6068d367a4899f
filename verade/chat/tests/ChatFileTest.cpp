// Chat file transfer in the module: our offers and the peers', pictures that
// are never tracked, skipped offers, the progress events of tracked
// transfers only, and the answers to accept, cancel and save path.
#include "ChatTestSupport.h"

#include "VerAdeChatMsg.h"
#include "ZqvMtChat.h"
#include "ZqvSimChat.h"
#include "chat/Chat.h"

namespace
{
// The memset carries the rest: each strncpy stops one byte short of its field, so the last byte
// stays zero and an overlong jid or path is cut but still terminated. It also leaves bSkip and
// dwReserved at zero, so a test sets them only where it needs them. In these tests nKind 1 is a
// file and 2 a picture.
TFileTransInfo FileInfo(const std::string& peer, const std::string& path, int nKind, uint32_t dwSize)
{
    TFileTransInfo t;
    memset(&t, 0, sizeof(t));
    strncpy(t.achPeerJid, peer.c_str(), sizeof(t.achPeerJid) - 1);
    strncpy(t.achFilePath, path.c_str(), sizeof(t.achFilePath) - 1);
    t.nKind = nKind;
    t.dwFileSize = dwSize;
    return t;
}
}

class ChatFileTest : public ChatWorld
{
};

TEST_F(ChatFileTest, OwnOffersAreTrackedExceptPictures)
{
    StartLoggedIn();
    TFileTransInfo file = FileInfo(Jid("bob"), "C:\\data\\report.pdf", 1, 4096);
    TFileTransInfo picture = FileInfo(Jid("bob"), "C:\\data\\face.png", 2, 100);
    Chat()->SendFileReq(&file);
    Chat()->SendFileReq(&picture);
    Settle();
    std::vector<TChatSeen> acks = SeenOf(MTC_UI_SEND_FILE_ACK_IND);
    ASSERT_EQ(1u, acks.size());
    // The ACK brings the id of the new transfer in wParam; the lookups and removals below depend
    // on it.
    int32_t nId = static_cast<int32_t>(acks[0].wParam);
    TFileTransInfo out = {};
    ASSERT_EQ(1, Chat()->GetFileTransInfo(nId, &out));
    EXPECT_STREQ("C:\\data\\report.pdf", out.achFilePath);
    EXPECT_EQ(4096u, out.dwFileSize);
    EXPECT_EQ(0, Chat()->GetFileTransInfo(nId + 1, &out));

    // A failed offer: NACK for a file, nothing for a picture.
    ZqvSimChat_FailNext("ZqvMt_IMSendFileReq", 9);
    Chat()->SendFileReq(&file);
    ZqvSimChat_FailNext("ZqvMt_IMSendFileReq", 9);
    Chat()->SendFileReq(&picture);
    Settle();
    // Nothing has been cleared since login, so a count of one also shows that the two successful
    // offers raised no NACK.
    std::vector<TChatSeen> nacks = SeenOf(MTC_UI_SEND_FILE_NACK_IND);
    ASSERT_EQ(1u, nacks.size());
    // A failed offer has no transfer id to report, so wParam holds the error code. The NACK of an
    // accept differs: id in wParam, code in lParam.
    EXPECT_EQ(9u, nacks[0].wParam);
    EXPECT_STREQ("C:\\data\\report.pdf", nacks[0].As<TFileTransInfo>().achFilePath);

    Chat()->DelFileTransInfo(nId);
    // The second removal meets an id that is already gone and must do nothing.
    Chat()->DelFileTransInfo(nId);
    EXPECT_EQ(0, Chat()->GetFileTransInfo(nId, &out));
}

TEST_F(ChatFileTest, PeerOffersAndTheEventsOfTrackedTransfers)
{
    uint32_t h = StartLoggedIn();
    TFileTransInfo offer = FileInfo(Jid("bob"), "plan.txt", 1, 10);
    offer.dwReserved = 77;
    TFileTransInfo second = FileInfo(Jid("bob"), "plan-v2.txt", 1, 20);
    TFileTransInfo picture = FileInfo(Jid("bob"), "p.png", 2, 5);
    TFileTransInfo skipped = FileInfo(Jid("bob"), "s.txt", 1, 5);
    skipped.bSkip = 1;
    // The third word is the transfer id, the second the session handle. The first is what a
    // failure event hands on as its reason, as the last row of the table below checks.
    Inject(EV_ZQVMT_IM_FILE_OFFER_NTF, Words({0, h, 5}), Bytes(offer));
    // Same id as the offer before: the newer record replaces the older one whole, so the lookup
    // finds plan-v2.txt and no trace of the 77 in dwReserved.
    Inject(EV_ZQVMT_IM_FILE_OFFER_NTF, Words({0, h, 5}), Bytes(second));
    Inject(EV_ZQVMT_IM_FILE_OFFER_NTF, Words({0, h, 6}), Bytes(picture));
    Inject(EV_ZQVMT_IM_FILE_OFFER_NTF, Words({0, h, 7}), Bytes(skipped));
    Settle();
    std::vector<TChatSeen> offers = SeenOf(MTC_UI_FILE_SHARE_OFFER_NTF);
    // Id 5 is announced twice and the picture once, while the skipped offer stays silent: 2 + 1 +
    // 0 = 3.
    ASSERT_EQ(3u, offers.size());
    EXPECT_EQ(6u, offers[2].wParam);
    TFileTransInfo out = {};
    ASSERT_EQ(1, Chat()->GetFileTransInfo(5, &out));
    EXPECT_STREQ("plan-v2.txt", out.achFilePath);
    EXPECT_EQ(0u, out.dwReserved);
    EXPECT_EQ(0, Chat()->GetFileTransInfo(6, &out));
    EXPECT_EQ(0, Chat()->GetFileTransInfo(7, &out));

    TImFileProgress progress = {5, 20, 25};
    struct TCase
    {
        uint32_t dwEvent;
        UINT uNotify;
        std::vector<unsigned char> body2;
    };
    const TCase cases[] = {
        {EV_ZQVMT_IM_FILE_START_NTF, MTC_UI_FILE_SHARE_START_NTF, {}},
        {EV_ZQVMT_IM_FILE_PROGRESS_NTF, MTC_UI_FILE_SHARE_PROGRESS_NTF, Bytes(progress)},
        {EV_ZQVMT_IM_FILE_COMPLETE_NTF, MTC_UI_FILE_SHARE_COMPLETE_NTF, Bytes(progress)},
        {EV_ZQVMT_IM_FILE_CANCEL_NTF, MTC_UI_FILE_SHARE_CANCEL_NTF, Words({3})},
        {EV_ZQVMT_IM_FILE_FAILURE_NTF, MTC_UI_FILE_SHARE_FAILURE_NTF, {}},
    };
    // The rows share transfer 5, so complete and cancel must leave it tracked: the rows after them
    // still expect a notification for it.
    for (const TCase& c : cases)
    {
        ClearSeen();
        // The untracked id goes first, so a wrongly forwarded event would break both the count of
        // one and the id check.
        Inject(c.dwEvent, Words({12, h, 6}), c.body2);   // the untracked picture
        Inject(c.dwEvent, Words({12, h, 5}), c.body2);
        Settle();
        std::vector<TChatSeen> got = SeenOf(c.uNotify);
        ASSERT_EQ(1u, got.size()) << c.dwEvent;
        EXPECT_EQ(5u, got[0].wParam);
        if (c.uNotify == MTC_UI_FILE_SHARE_PROGRESS_NTF)
        {
            EXPECT_EQ(25u, got[0].As<TImFileProgress>().dwPercent);
        }
        if (c.uNotify == MTC_UI_FILE_SHARE_COMPLETE_NTF)
        {
            EXPECT_EQ(20u, got[0].As<TImFileComplete>().tProgress.dwTotalBytes);
            EXPECT_STREQ("", got[0].As<TImFileComplete>().achSavedPath) << "a body of 12 bytes names no path";
        }
        if (c.uNotify == MTC_UI_FILE_SHARE_CANCEL_NTF)
        {
            // A cancel takes its lParam from the second body, here 3, and not from the 12 in the
            // first word.
            EXPECT_EQ(3, got[0].lParam);
        }
        if (c.uNotify == MTC_UI_FILE_SHARE_FAILURE_NTF)
        {
            EXPECT_EQ(12, got[0].lParam);
        }
    }
}

TEST_F(ChatFileTest, AnswersToAcceptCancelAndSavePath)
{
    uint32_t h = StartLoggedIn();
    Inject(EV_ZQVMT_IM_FILE_OFFER_NTF, Words({0, h, 5}), Bytes(FileInfo(Jid("bob"), "a.txt", 1, 1)));
    Settle();
    ClearSeen();
    EXPECT_EQ(0, Chat()->AcceptFileReq(5, 1, 1, "C:\\in\\a.txt"));
    EXPECT_EQ(1, CountCalls("ZqvMt_IMAcceptFileReq 5 1 1"));
    Chat()->CancelFileReq(5);
    Settle();
    // A successful accept raises neither ACK nor NACK, while a successful cancel does raise its
    // ACK.
    EXPECT_EQ(0, CountSeen(MTC_UI_ACCEPT_FILE_ACK_IND));
    EXPECT_EQ(0, CountSeen(MTC_UI_ACCEPT_FILE_NACK_IND));
    ASSERT_EQ(1, CountSeen(MTC_UI_CANCEL_FILE_ACK_IND));

    ZqvSimChat_FailNext("ZqvMt_IMAcceptFileReq", 8);
    Chat()->AcceptFileReq(5, 1, 1, "C:\\in\\a.txt");
    ZqvSimChat_FailNext("ZqvMt_IMCancelFileReq", 8);
    Chat()->CancelFileReq(5);
    ZqvSimChat_FailNext("ZqvMt_IMAcceptFileReq", 8);
    Chat()->AcceptFileReq(99, 1, 1, "C:\\in\\b.txt");   // not tracked
    Settle();
    std::vector<TChatSeen> nack = SeenOf(MTC_UI_ACCEPT_FILE_NACK_IND);
    // Both accepts failed, but only transfer 5 gets a NACK. This also shows that the earlier
    // cancel request left 5 tracked.
    ASSERT_EQ(1u, nack.size());
    EXPECT_EQ(5u, nack[0].wParam);
    EXPECT_EQ(8, nack[0].lParam);
    ASSERT_EQ(1, CountSeen(MTC_UI_CANCEL_FILE_NACK_IND));

    TImFileSavePathReq save = {};
    strcpy(save.achPath, "C:\\in\\");
    Chat()->SetFileSavePath(&save);
    // The first request succeeds and gives the ACK; only this second one is made to fail, with
    // code 4 arriving in lParam.
    ZqvSimChat_FailNext("ZqvMt_IMSetFileSavePathReq", 4);
    Chat()->SetFileSavePath(&save);
    Settle();
    EXPECT_EQ(1, CountSeen(MTC_UI_SET_FILE_SAVE_PATH_ACK_IND));
    std::vector<TChatSeen> saveNack = SeenOf(MTC_UI_SET_FILE_SAVE_PATH_NACK_IND);
    ASSERT_EQ(1u, saveNack.size());
    EXPECT_EQ(4, saveNack[0].lParam);
}
