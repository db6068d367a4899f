// Password and secured-call notices in the module, over injected events.
#include "ConfTestSupport.h"

#include "ZqvMtConfLists.h"

using ConfPasswordTest = ConfModuleTest;

TEST_F(ConfPasswordTest, NoticesReachTheUi)
{
    EXPECT_EQ(0, conf->IsConfNeedPwd());
    Raise(EV_ZQVMT_CONF_REQ_PWD_NTF);
    EXPECT_EQ(1, host.Count(MTC_UI_CONFPWD));
    RaiseWord(EV_ZQVMT_CONF_ENCRYPT_IND, 1);
    EXPECT_EQ(1, conf->IsConfEncrypte());
    EXPECT_EQ(1, host.Count(MTC_UI_CALLENCRYPT_IND));
    Raise(EV_ZQVMT_NEED_DYN_PWD);
    // These two events are checked below by their bare message numbers, one notice for each.
    Raise(EV_ZQVMT_QTKEY_ERROR);
    Raise(EV_ZQVMT_P2P_PEER_NO_QTCALL);
    EXPECT_EQ(1, host.Count(MTC_UI_NEED_DYN_PWD));
    EXPECT_EQ(1, host.Count(12112));
    EXPECT_EQ(1, host.Count(12113));
    conf->ResetConfState();
    EXPECT_EQ(0, conf->IsConfEncrypte());
}

TEST_F(ConfPasswordTest, ResultsAreHandedOnAsCopiesAndMissingBodiesDropped)
{
    Raise(EV_ZQVMT_DYN_PWD_FIN);
    TMtDynPwdRsp tShort = {1, 1};
    // Four bytes cover only part of the two-field record, so this event is dropped like the one
    // before it without a body.
    Raise(EV_ZQVMT_DYN_PWD_FIN, &tShort, 4);
    EXPECT_EQ(0, host.Count(MTC_UI_DYN_PWD_FIN));
    TMtDynPwdRsp t = {1, 0};
    RaiseRecord(EV_ZQVMT_DYN_PWD_FIN, t);
    ASSERT_EQ(1, host.Count(MTC_UI_DYN_PWD_FIN));
    const TMtDynPwdRsp* p = reinterpret_cast<const TMtDynPwdRsp*>(host.Last(MTC_UI_DYN_PWD_FIN)->wParam);
    // The UI must get a pointer to the module's own copy, since the event's buffer belongs to
    // whoever raised it.
    EXPECT_NE(static_cast<const void*>(&t), static_cast<const void*>(p));
    EXPECT_EQ(1u, p->bMyDynPwdSuccess);
    EXPECT_EQ(0u, p->bPeerDynPwdSuccess);

    uint32_t a = 1, b = 0;
    // This event carries two bodies, and lacking either one drops the whole notice.
    Raise(EV_ZQVMT_CANCEL_STRONG_AUTH, &a, 4);
    Raise(EV_ZQVMT_CANCEL_STRONG_AUTH, nullptr, 0, &b, 4);
    EXPECT_EQ(0, host.Count(MTC_UI_CANCEL_DYN_PWD));
    Raise(EV_ZQVMT_CANCEL_STRONG_AUTH, &a, 4, &b, 4);
    ASSERT_EQ(1, host.Count(MTC_UI_CANCEL_DYN_PWD));
    // The first body arrives by wParam and the second by lParam; the differing values 1 and 0
    // would show a swap.
    EXPECT_EQ(1u, *reinterpret_cast<const uint32_t*>(host.Last(MTC_UI_CANCEL_DYN_PWD)->wParam));
    EXPECT_EQ(0u, *reinterpret_cast<const uint32_t*>(host.Last(MTC_UI_CANCEL_DYN_PWD)->lParam));
}

TEST_F(ConfPasswordTest, PasswordsOfThirtyTwoBytesPassLongerAreRefused)
{
    // The limit is inclusive: 32 one-byte characters pass, 33 do not.
    ASSERT_EQ(0u, conf->InputConfPwd(CUIString(std::wstring(32, L'p').c_str())));
    ASSERT_EQ(0u, conf->InputDynamicPwd(CUIString(L"密码密码密码密码密码")));   // 30 bytes
    EXPECT_EQ(1u, Calls("ZqvMt_ConfVerifyConfPwdCmd").size());
    EXPECT_EQ(1u, Calls("ZqvMt_EnterDynamicPassword_Cmd").size());
    EXPECT_NE(0u, conf->InputConfPwd(CUIString(std::wstring(33, L'p').c_str())));
    // One character more than the accepted ten takes the UTF-8 length from 30 to 33, past the
    // limit of 32.
    EXPECT_NE(0u, conf->InputDynamicPwd(CUIString(L"密码密码密码密码密码密")));   // 33 bytes
    // The counts stay at one, so a refused password never becomes a platform call.
    EXPECT_EQ(1u, Calls("ZqvMt_ConfVerifyConfPwdCmd").size());
    EXPECT_EQ(1u, Calls("ZqvMt_EnterDynamicPassword_Cmd").size());
    // Three letters in a row are enough to betray the password of 32 p's, even if a log entry held
    // just a piece of it.
    for (const std::string& call : Calls("ZqvMt_"))
        EXPECT_EQ(std::string::npos, call.find("ppp")) << call;
}
