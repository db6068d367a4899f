// Conference passwords and secured calls: the password a joining terminal is
// asked for, the dynamic password of a strong authentication, and the
// security notices. No password or code reaches a log.
#include <windows.h>
#include <cstring>
#include "ZqvMtConfLists.h"
#include "conf/ConfBody.h"
#include "conf/ConfLog.h"
#include "conf/MtcConf.h"

namespace cb = confbody;

namespace
{
const size_t kPwdMax = 32;

// The password as the SDK takes it, UTF-8 in 33 zero-filled bytes; false
// (logged) when it is longer than 32 bytes, which the far end would compare cut.
bool PwdBuffer(const CUIString& strPassword, char (&sz)[kPwdMax + 1], const wchar_t* pszWho)
{
    memset(sz, 0, sizeof(sz));
    std::string utf8 = ConfToUtf8(strPassword);
    bool bOk = utf8.size() <= kPwdMax;
    if (bOk)
        memcpy(sz, utf8.data(), utf8.size());
    else
        ConfLogF(L"[error][CMtcConf::%ls] 密码超过%d字节，不发送.", pszWho, static_cast<int>(kPwdMax));
    SecureZeroMemory(&utf8[0], utf8.size());
    return bOk;
}
}

namespace
{
uint32_t SendPwd(const CUIString& strPassword, const wchar_t* pszWho, u32 (*pfn)(const char*, u32))
{
    ConfLogF(L"[CMtcConf::%ls]", pszWho);
    char sz[kPwdMax + 1];
    if (!PwdBuffer(strPassword, sz, pszWho))
        return 1;
    uint32_t dwResult = pfn(sz, cb::kSession);
    SecureZeroMemory(sz, sizeof(sz));
    return dwResult;
}
}

uint32_t CMtcConf::InputConfPwd(CUIString strPassword)
{
    return SendPwd(strPassword, L"InputConfPwd", &ZqvMt_ConfVerifyConfPwdCmd);
}

uint32_t CMtcConf::InputDynamicPwd(CUIString strPassword)
{
    return SendPwd(strPassword, L"InputDynamicPwd", &ZqvMt_EnterDynamicPassword_Cmd);
}

uint32_t CMtcConf::CancelDynamicPwd()
{
    ConfLogF(L"[CMtcConf::CancelDynamicPwd]: Cancel Strong Auth  ");
    return ZqvMt_CancelStrongAuth_Cmd(cb::kSession);
}

void CMtcConf::OnReqTerPwdNtf(void*, void*)
{
    ConfLogF(L"[CMtcConf::OnReqTerPwdNtf]");
    m_bConfPwdRequested = 1;
    Send(MTC_UI_CONFPWD, 0, 0);
}

void CMtcConf::OnNeedDynPwdNtf(void*, void*)
{
    Send(MTC_UI_NEED_DYN_PWD, 0, 0);
}

void CMtcConf::OnDynPwdFin(void* pBody1, void*)
{
    if (!cb::Fits(pBody1, CDispEvent::GetBodyLen1(), sizeof(TMtDynPwdRsp)))
    {
        ConfLogF(L"[CMtcConf::OnDynPwdFin] :ptagDynPwdRsp is NULL");
        return;
    }
    memcpy(&m_tDynPwdRsp, pBody1, sizeof(m_tDynPwdRsp));
    ConfLogF(L"[CMtcConf::OnDynPwdFin] bMyDynPwdSuccess : %d    bPreeDynPwdSuccess:%d", m_tDynPwdRsp.bMyDynPwdSuccess,
             m_tDynPwdRsp.bPeerDynPwdSuccess);
    // The module's copy: the event body is gone once this handler returns.
    Send(MTC_UI_DYN_PWD_FIN, reinterpret_cast<WPARAM>(&m_tDynPwdRsp), 0);
}

void CMtcConf::OnCancelStrongAuthNtf(void* pBody1, void* pBody2)
{
    // Both bodies are handed on: one missing would be read later from nowhere.
    if (!pBody1 || !pBody2)
    {
        ConfMsgErrorF(L"[CMtcConf::OnCancelStrongAuthNtf] 消息体为空，不处理.");
        return;
    }
    ConfLogF(L"[CMtcConf::OnCancelStrongAuthNtf] Cancel Auth Strong : %ls", L"TRUE");
    m_adwCancelAuth[0] = cb::Word1(pBody1);
    m_adwCancelAuth[1] = cb::Word2(pBody2);
    Send(MTC_UI_CANCEL_DYN_PWD, reinterpret_cast<WPARAM>(&m_adwCancelAuth[0]), reinterpret_cast<LPARAM>(&m_adwCancelAuth[1]));
}

void CMtcConf::OnConfIsEncrypt(void* pBody1, void*)
{
    m_bEncrypte = cb::Word1(pBody1) ? 1 : 0;
    ConfLogF(L"[CMtcConf::OnConfIsEncrypt] 会议是否加密通知 m_bEncrypte : %d.", m_bEncrypte);
    Send(MTC_UI_CALLENCRYPT_IND, 0, 0);
}

void CMtcConf::OnQtKeyErrorNtf(void*, void*)
{
    ConfLogF(L"[CMtcConf::OnQtKeyErrorNtf] QtKeyError");
    Send(cb::kUiQtKeyError, 0, 0);
}

void CMtcConf::OnP2pPeerNoQtCall(void*, void*)
{
    ConfLogF(L"[CMtcConf::OnP2pPeerNoQtCall] Peer Not Qt Call");
    Send(cb::kUiPeerNotQtCall, 0, 0);
}
