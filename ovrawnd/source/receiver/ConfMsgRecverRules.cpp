// The conference receiver's notifications that choose a text or build a record: conference details, screen-layout
// and discussion answers, failed joins and invitations, and the older platform's address change.
#include "receiver/ConfMsgRecver.h"

#include <cstring>

#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "VerAdeConfMsg.h"
#include "ZqvMtCfgTypes.h"
#include "ZqvMtConfTypes.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfModules.h"
#include "conference/ConfNoticeLog.h"
#include "log/AppLog.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/ToolLibrary.h"
#include "meeting/MeetingListLogic.h"
#include "popup/LangText.h"
#include "receiver/NoticeText.h"
#include "receiver/RecverInstance.h"
#include "video/VideoCtrlLogic.h"

namespace {
const UINT WM_CONF_DETAIL_CHANGED = 5221;
// The local address sits after the 33-byte number at the head of the login-account record.
const size_t kLocalAddrAt = 33;
const size_t kLocalAddrMax = 129;

CConfCtrlLogic* RulesCtrl() { return CConfCtrlLogic::Instance(); }

template <size_t N>
void CopyField(char (&achTo)[N], const char* pszFrom, size_t nFrom)
{
    const size_t n = nFrom < N - 1 ? nFrom : N - 1;
    memcpy(achTo, pszFrom, n);
    achTo[n] = 0;
    // A field without its terminator ends at its width.
    achTo[strnlen(achTo, N - 1)] = 0;
}
}  // namespace

// 12048: the detail of a running (0) or booked (1) conference, or of a meeting room (2).
LRESULT CConfMsgRecver::OnConfDetail(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    Enter("MTC_UI_CONFDETAILINFO_IND", bHandled);
    if (!wParam)
        return 0;
    const TConfDetailInfo& tDetail = *reinterpret_cast<const TConfDetailInfo*>(wParam);
    TMeetingInfo tInfo = {};
    switch (lParam)
    {
    case 0: tInfo.nKind = emMeetingRunning; break;
    case 1: tInfo.nKind = emMeetingBooked; break;
    case 2: tInfo.nKind = emMeetingVirtual; break;
    default:
        WriteConfLog(L"[CConfMsgRecver::OnConfDetail] unknown detail kind");
        return 0;
    }
    CopyField(tInfo.achName, tDetail.achName, sizeof(tDetail.achName));
    tInfo.nScale = tDetail.nScale;
    if (lParam == 2)
    {
        // A room's detail has no number: the conference module keeps the one it last asked for.
        IMtcConf* pConf = ConfLogicConf();
        const std::string strE164 = Utf8Cut(pConf ? pConf->GetVirtualConfE164() : CUIString(), 32);
        memcpy(tInfo.achNumber, strE164.data(), strE164.size());
    }
    else
    {
        CopyField(tInfo.achNumber, tDetail.achConfE164, sizeof(tDetail.achConfE164));
    }
    CMeetingListLogic::Instance().UpdateFromDetail(tInfo);
    SendToVideo(WM_CONF_DETAIL_CHANGED, 0, 0);
    return 0;
}

// 12059: a failed custom layout shows its own box only; otherwise the video follows, and a failure says so.
LRESULT CConfMsgRecver::OnStartVmp(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    Enter("MTC_UI_CONF_START_VMP_RSP", bHandled);
    if (lParam && !wParam)
    {
        ShowTip(L"STRING_CANNOT_START_CUSTOM_VMP");
        return 0;
    }
    CVideoCtrlLogic::Instance().RefreshVideo();
    if (!wParam)
        ShowTip(L"STRING_CANNOT_START_VMP");
    return 0;
}

LRESULT CConfMsgRecver::OnStopVmp(WPARAM wParam, LPARAM, bool& bHandled)
{
    Enter("MTC_UI_CONF_STOP_VMP_RSP", bHandled);
    CVideoCtrlLogic::Instance().RefreshVideo();
    if (!wParam)
        ShowTip(L"STRING_CANNOT_STOP_VMP");
    return 0;
}

LRESULT CConfMsgRecver::OnStartDiscuss(WPARAM wParam, LPARAM, bool& bHandled)
{
    Enter("MTC_UI_CONF_START_DISCUSS_RSP", bHandled);
    const wchar_t* pszKey = L"STRING_BEGIN_DISCUSS";
    if (wParam)
    {
        if (s_pInstance)
            s_pInstance->m_byDiscussStop = 1;
    }
    else
    {
        pszKey = L"STRING_BEGIN_DISCUSS_FAIL";
        if (RulesCtrl())
            RulesCtrl()->UpdateConfInfo();
    }
    if (s_pInstance && s_pInstance->m_byDiscussStart)
        AddNotice(LangText(pszKey));
    return 0;
}

// A successful stop is announced once per stop request; a failed one always.
LRESULT CConfMsgRecver::OnStopDiscuss(WPARAM wParam, LPARAM, bool& bHandled)
{
    Enter("MTC_UI_CONF_STOP_DISCUSS_RSP", bHandled);
    if (!wParam)
    {
        AddNotice(LangText(L"STRING_STOP_DISCUSS_FAIL"));
        return 0;
    }
    if (s_pInstance && s_pInstance->m_byDiscussStop)
    {
        s_pInstance->m_byDiscussStop = 0;
        AddNotice(LangText(L"STRING_STOP_DISCUSS"));
    }
    return 0;
}

LRESULT CConfMsgRecver::OnTerJoinFail(WPARAM wParam, LPARAM, bool& bHandled)
{
    Enter("MTC_UI_TER_JOIN_FAIL_IND", bHandled);
    const wchar_t* pszKey = nullptr;
    if (wParam == 1)
        pszKey = L"STRING_REMOTE_ENCRYPT_MODE_UNCONSISTENT";
    else if (wParam == 12 || wParam == 13)
        pszKey = L"STRING_CANNOT_ENTER_VMP_FOR_CHNNL_LIMIT";
    if (!pszKey)
        return 0;
    AddNotice(LangText(pszKey));
    ShowPop(pszKey, L"STRING_SYS_MSG");
    return 0;
}

namespace {
const wchar_t* PhoneInviteKey(LPARAM lReason)
{
    switch (lReason)
    {
    case 0: return L"STRING_INVITE_PHONE_REMOTE_BUSY";
    case 2: return L"STRING_INVITE_PHONE_REMOTE_REFUSE";
    case 7: return L"STRING_INVITE_PHONE_REMOTE_OUT_SERVER";
    case 20: return L"STRING_INVITE_PHONE_REMOTE_TIMEOUT";
    default: return L"STRING_INVITE_PHONE_REMOTE_LOST";
    }
}

enum
{
    INVITE_KIND_ACCOUNT = 1,
    INVITE_KIND_PHONE = 3,
    INVITE_REASON_CONF_FULL = 23,
};
}  // namespace

LRESULT CConfMsgRecver::OnInviteFailed(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    Enter("MTC_UI_INVITEMT_FAILED", bHandled);
    if (lParam == INVITE_REASON_CONF_FULL)
    {
        const CUIString strText = LangText(L"STRING_INVITE_EXCEED_CONF_MAX_MT");
        WriteConfLog(strText);
        AddNotice(strText);
        return 0;
    }
    if (!wParam)
        return 0;
    const TMtCallAddr& tAddr = *reinterpret_cast<const TMtCallAddr*>(wParam);
    const CUIString strParty = Utf8Field(tAddr.achAlias, sizeof(tAddr.achAlias));
    if (tAddr.dwType == INVITE_KIND_PHONE)
    {
        AddNotice(FillPlaceholders(LangText(PhoneInviteKey(lParam)), {strParty}));
        return 0;
    }
    if (tAddr.dwType != INVITE_KIND_ACCOUNT)
        return 0;
    CUIString strName = strParty;
    if (IMtcContact* pContact = ConfLogicContact())
    {
        char achKey[sizeof(tAddr.achAlias) + 1] = {};
        CopyField(achKey, tAddr.achAlias, sizeof(tAddr.achAlias));
        tagTImMemberInfo_Api tContact = {};
        const int nPlace = pContact->GetContactInfo(achKey, &tContact);
        if (nPlace != 0 && nPlace != 1)
            strName = pContact->GetContactShowName(&tContact);
    }
    strName.Trim();
    if (strName.IsEmpty())
        AddNotice(LangText(L"STRING_INVITE_DENIED"));
    else
        AddNotice(FillPlaceholders(LangText(L"STRING_SOMEONE_DENY_INVITE"), {strName}));
    return 0;
}

// 12349: on the older platform the own address is stored again and shown.
LRESULT CConfMsgRecver::OnIpAddrChange(WPARAM, LPARAM, bool& bHandled)
{
    Enter("MTC_UI_IP_ADDR_CHANGE_NTF", bHandled);
    if (!IsOlderPlatform())
        return 0;
    IMtcConfig* pConfig = ConfLogicConfig();
    CUIString strBestIp;
    if (pConfig && !pConfig->GetBestIP(strBestIp))
    {
        WriteConfLog(L"[CConfMsgRecver::OnIpAddrChange] GetBestIP failed!");
        // What a failed query left in the text is not an address.
        strBestIp.Empty();
    }
    if (pConfig)
    {
        TMtLoginAccount tAccount = {};
        pConfig->GetLoginAccountInfo(&tAccount);
        const std::string strAddr = Utf8Cut(strBestIp, kLocalAddrMax - 1);
        memset(tAccount.abyHead + kLocalAddrAt, 0, kLocalAddrMax);
        memcpy(tAccount.abyHead + kLocalAddrAt, strAddr.data(), strAddr.size());
        pConfig->SetLoginAccountInfo(&tAccount);
    }
    // A settings library never loaded shows no page.
    CToolLibrary& settings = CToolLibrary::Settings();
    if (settings.Export(MIRVO_IS_CONFIG_PAGE_SHOW) && settings.Call<int>(MIRVO_IS_CONFIG_PAGE_SHOW, 16))
        settings.Call<void>(MIRVO_UPDATE_CONFIG_PAGE, 1);
    SendToMain(WM_UPDATE_SELF_INFO, 0, 0);
    return 0;
}
