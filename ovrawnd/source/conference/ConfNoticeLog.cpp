/*
 * Collects the notices about calls and conferences, oldest first, and passes them on to the notice
 * window and the video bar. The specific Add methods look up display names, fill in a language
 * text and end in AddNotice, which stamps, stores and announces the line. CheckNetQuality turns
 * the loss statistics into such notices too. Contacts and conference state come from the
 * ConfModules getters, and a module that is null only makes a name or a check fall away.
 */
#include "conference/ConfNoticeLog.h"

#include <ctime>
#include <memory>
#include <new>

#include "CorvaneString.h"
#include "IMtcConf.h"
#include "IMtcContact.h"
#include "conference/ConfLogicText.h"
#include "conference/ConfModules.h"
#include "video/VideoCtrlLogic.h"

PFN_ReadCallLoss CConfNoticeLog::s_pfnReadLoss = nullptr;

namespace {
// Narrows the range from both ends; a text of nothing but white space ends with both indexes equal
// and gives an empty string.
CUIString Trimmed(const CUIString& s)
{
    const wchar_t* p = s;
    int nBegin = 0, nEnd = s.GetLength();
    while (nBegin < nEnd && iswspace(p[nBegin]))
        ++nBegin;
    while (nEnd > nBegin && iswspace(p[nEnd - 1]))
        --nEnd;
    return CUIString(std::wstring(p + nBegin, p + nEnd).c_str());
}

// The contact's show name for a key (a result other than 0 and 1 counts as found), or empty.
CUIString ContactName(const CUIString& strKey, bool bByPhone)
{
    IMtcContact* pContact = ConfLogicContact();
    if (!pContact || strKey.IsEmpty())
        return CUIString();
    // A failed allocation is treated like an unknown contact, so the callers fall back to the
    // alias or number.
    std::unique_ptr<tagTImMemberInfo_Api> p(new (std::nothrow) tagTImMemberInfo_Api());
    if (!p)
        return CUIString();
    char szKey[260] = {};
    CopyCStringTToUtf8(strKey, szKey, sizeof(szKey));
    const int n = bByPhone ? pContact->FindContactByNumber(szKey, p.get()) : pContact->GetContactInfo(szKey, p.get());
    // Negative results count as not found too, so the record is read only for results from 2 up.
    if (n == 0 || n == 1 || n < 0)
        return CUIString();
    return pContact->GetContactShowName(p.get());
}

// A class object must not go through the variadic LangFormat, so this turns it into a plain
// pointer. The temporaries it is used on live until the end of the full expression, which covers
// the formatting.
const wchar_t* W(const CUIString& s) { return s; }
}

CConfNoticeLog& CConfNoticeLog::Instance()
{
    static CConfNoticeLog s_instance;
    return s_instance;
}

void CConfNoticeLog::AddNotice(const CUIString& strText, bool bShowInBar)
{
    const time_t now = time(nullptr);
    struct tm t;
    localtime_s(&t, &now);
    wchar_t szTime[32];
    wcsftime(szTime, 32, L"%Y-%m-%d %H:%M:%S", &t);
    const CUIString strTrim = Trimmed(strText);
    m_vtLines.push_back(CUIString(szTime) + L"   " + strTrim + L"\r\n");
    // Drops the oldest lines from the front: with 101 lines stored and a limit of 100, exactly one
    // goes.
    if (m_vtLines.size() > kMaxLines)
        m_vtLines.erase(m_vtLines.begin(), m_vtLines.begin() + static_cast<std::ptrdiff_t>(m_vtLines.size() - kMaxLines));
    // Sent only after the line is stored, because the notice window reads the whole list again on
    // this message. SendMessageW returns once the window has handled it.
    if (m_hNoticeWnd)
        SendMessageW(m_hNoticeWnd, WM_CONF_NOTICE_CHANGED, 1, 0);
    // The bar gets the trimmed text without the time stamp and line break.
    if (bShowInBar)
        CVideoCtrlLogic::Instance().ShowNotice(strTrim);
}

void CConfNoticeLog::Clear()
{
    m_vtLines.clear();
    if (m_hNoticeWnd)
        SendMessageW(m_hNoticeWnd, WM_CONF_NOTICE_CHANGED, 2, 0);
}

// Judges by the worst of the three loss values. Up to 30 nothing is said, 31 to 60 gives the
// poor-network notice, and above 60 the conference state decides. Losses of 10, 45 and 20 give 45
// and so the poor-network notice. Nothing is remembered between reports, so a lasting loss adds a
// line at each one.
void CConfNoticeLog::CheckNetQuality()
{
    uint32_t adw[3] = {};
    PFN_ReadCallLoss pfnRead = s_pfnReadLoss ? s_pfnReadLoss : &CVideoCtrlLogic::ReadCallLoss;
    if (!pfnRead(adw))
        return;
    uint32_t dwMax = adw[0];
    for (uint32_t v : adw)
        if (v > dwMax)
            dwMax = v;
    if (dwMax <= 30)
        return;
    if (dwMax <= 60)
    {
        AddNotice(LangFormat(L"STRING_POOR_NET_EFFECT_AV"), true);
        return;
    }
    // Above 60 a notice is given only during a conference or call that the module reports as
    // IsInConf; otherwise the bandwidth flag stays untouched as well.
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || !pConf->IsInConf())
        return;
    // Either kind of call has the bandwidth detected again once it ends. Only a video call is told to
    // rejoin by audio; an audio call cannot shed more, so it hears that the network is poor.
    m_bBandwidthCheckDue = true;
    AddNotice(LangFormat(pConf->IsAudioCall() ? L"STRING_POOR_NET_EFFECT_AV" : L"STRING_VERY_POOR_NET_SWITCH_TO_AUDIO"),
              true);
}

// Takes the contact's name first, then the fallback, then the bare number, so the result is empty
// only if all three are.
CUIString CConfNoticeLog::NumberDisplayName(const CUIString& strNumber, const CUIString& strFallback)
{
    const CUIString s = ContactName(strNumber, false);
    return !s.IsEmpty() ? s : !strFallback.IsEmpty() ? strFallback : strNumber;
}

void CConfNoticeLog::AddCallingNotice(const CUIString& strNumber)
{
    AddNotice(LangFormat(L"STRING_CALL_PEER_INFO", W(NumberDisplayName(strNumber, strNumber)), W(strNumber)), true);
}

void CConfNoticeLog::AddCancelNotice(const CUIString& strNumber, const CUIString& strReason)
{
    // Without a number there is nobody to name, so the reason stands alone instead of being put
    // into the peer text.
    if (strNumber.IsEmpty())
    {
        AddNotice(strReason, true);
        return;
    }
    AddNotice(LangFormat(L"STRING_PEER_INFO", W(strReason), W(NumberDisplayName(strNumber, strNumber)), W(strNumber)),
              true);
}

void CConfNoticeLog::AddIncomingNotice(const CUIString& strNumber, const CUIString& strName)
{
    AddNotice(LangFormat(L"STRING_CALL_FROM_SOMEONE", W(NumberDisplayName(strNumber, strName)), W(strNumber)), true);
}

void CConfNoticeLog::AddCallStartNotice(const TConfMtInfo& tPeer)
{
    AddNotice(LangFormat(L"STRING_BEGIN_CALL_WITH_SOMEONE", W(tPeer.m_strAlias), W(tPeer.m_strE164Name)), true);
}

void CConfNoticeLog::AddCallEndNotice(const TConfMtInfo& tPeer)
{
    AddNotice(LangFormat(L"STRING_CALL_WITH_SOMEONE_END", W(NumberDisplayName(tPeer.m_strE164Name, tPeer.m_strAlias)),
                         W(tPeer.m_strE164Name)),
              true);
}

void CConfNoticeLog::AddJoinConfNotice(const tagTMtConfInfo_Api& tInfo)
{
    // The name is copied and its last byte overwritten with zero, so a field filled to its end
    // cannot make the conversion read past it.
    char sz[sizeof(tInfo.achConfName)];
    memcpy(sz, tInfo.achConfName, sizeof(sz));
    sz[sizeof(sz) - 1] = 0;
    AddNotice(LangFormat(L"STRING_JOIN_THE_CONF_SUCC", W(CopyUtf8ToCStringT(sz))), true);
}

void CConfNoticeLog::AddQuitConfNotice(const tagTMtConfInfo_Api& tInfo)
{
    char sz[sizeof(tInfo.achConfName)];
    memcpy(sz, tInfo.achConfName, sizeof(sz));
    sz[sizeof(sz) - 1] = 0;
    // A record without a conference name adds no line.
    if (!sz[0])
        return;
    AddNotice(LangFormat(L"STRING_HAVE_QUIT_THE_CONF", W(CopyUtf8ToCStringT(sz))), true);
}

// A terminal of type 1 with an alias has the alias looked up as a phone number first, then as a
// contact key, and shows the alias if both fail. Other terminals go by their E.164 number, and by
// the alias only when there is no number.
CUIString CConfNoticeLog::GetMtDisplayName(const TConfMtInfo& tMt)
{
    CUIString s;
    if (!tMt.m_strAlias.IsEmpty() && tMt.m_emMtType == 1)
    {
        s = ContactName(tMt.m_strAlias, true);
        if (s.IsEmpty())
            s = ContactName(tMt.m_strAlias, false);
        if (s.IsEmpty())
            s = tMt.m_strAlias;
    }
    else if (!tMt.m_strE164Name.IsEmpty())
    {
        s = ContactName(tMt.m_strE164Name, false);
        if (s.IsEmpty())
            s = tMt.m_strE164Name;
    }
    else
    {
        s = ContactName(tMt.m_strAlias, false);
        if (s.IsEmpty())
            s = tMt.m_strAlias;
    }
    if (s.IsEmpty() && tMt.m_emMtType == 1)
        s = tMt.m_strE164Name;
    return s;
}

// Chooses the text by which of the two roles have a valid terminal and a name to show. A valid
// terminal whose name is empty is left out: a nameless chairman with speaker "Li" gives the
// speaker-only text, and if no valid terminal has a name, no line is added. The text for neither
// role is used only when both records are invalid.
void CConfNoticeLog::AddRoleNotice(const TConfMtInfo& tChairman, const TConfMtInfo& tSpeaker)
{
    const bool bChair = tChairman.IsValid(), bSpeaker = tSpeaker.IsValid();
    const CUIString strChair = bChair ? GetMtDisplayName(tChairman) : CUIString();
    const CUIString strSpeaker = bSpeaker ? GetMtDisplayName(tSpeaker) : CUIString();
    if (bChair && bSpeaker)
    {
        if (!strChair.IsEmpty() && !strSpeaker.IsEmpty())
            AddNotice(LangFormat(L"STRING_MGR_SPEAKER_IS", W(strChair), W(strSpeaker)), true);
        else if (!strChair.IsEmpty())
            AddNotice(LangFormat(L"STRING_MGR_NO_SPEAKER", W(strChair)), true);
        else if (!strSpeaker.IsEmpty())
            AddNotice(LangFormat(L"STRING_NO_MGR_SPEAKER", W(strSpeaker)), true);
    }
    else if (bSpeaker)
    {
        if (!strSpeaker.IsEmpty())
            AddNotice(LangFormat(L"STRING_NO_MGR_SPEAKER", W(strSpeaker)), true);
    }
    else if (bChair)
    {
        if (!strChair.IsEmpty())
            AddNotice(LangFormat(L"STRING_MGR_NO_SPEAKER", W(strChair)), true);
    }
    else
        AddNotice(LangFormat(L"STRING_NO_MGR_NO_SPEAKER"), true);
}

void CConfNoticeLog::AddMemberNotice(const TConfMtInfo& tMt, bool bJoined)
{
    if (!tMt.IsValid())
        return;
    IMtcConf* pConf = ConfLogicConf();
    // The user's own joining and leaving are not announced here. Without a conference module this
    // check cannot be made and the notice goes out.
    if (pConf)
        if (const TConfMtInfo* pSelf = pConf->GetSelfLabel())
            if (pSelf->IsSame(tMt))
                return;
    // Works on a copy because FillMtInfo gets a record it may change. Only a joining terminal is
    // filled in; for a leaving one the caller's record must already carry the name.
    TConfMtInfo t = tMt;
    if (bJoined && pConf)
        pConf->FillMtInfo(t);
    const CUIString strName = GetMtDisplayName(t);
    const bool bPhone = t.m_emMtType == 1;
    const wchar_t* pszKey = bJoined ? (bPhone ? L"STRING_SOME_PHONE_JOIN_CONF" : L"STRING_SOMEONE_JOIN_CONF")
                                    : (bPhone ? L"STRING_SOME_PHONE_QUIT_CONF" : L"STRING_SOMEONE_QUIT_CONF");
    AddNotice(LangFormat(pszKey, W(strName)), true);
}
