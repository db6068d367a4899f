// The meeting manager's notices (kind 6): each answer the middleware fetched for a notice becomes one text in the
// meeting pop-up and the message manager's system messages. Texts are filled by replacement, never used as formats.
#include "receiver/PivraMsgRecver.h"

#include <cstring>
#include <cwchar>

#include "IMtcContact.h"
#include "app/OvrawndApp.h"
#include "VerAde.h"
#include "ZqvMtRest.h"
#include "chatrecord/UpdateMsgmgrItem.h"
#include "conference/ConfModules.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "receiver/NoticeText.h"

namespace {
// The notice kind follows the 72-byte text of the notice answer.
const size_t kNoticeKindAt = 72;

CUIString MtgText(const wchar_t* pszKey) { return CUIString(LangText(pszKey)); }

// These take the width from sizeof, so the argument must be an array member; a pointer would give
// the pointer's own size.
#define U8(field) Utf8Field(field, sizeof(field))
#define A8(field) AnsiField(field, sizeof(field))

// The minutes' seconds go: a time is shown without its last three characters, a short one whole.
CUIString TrimSeconds(const CUIString& strTime)
{
    const int nLen = strTime.GetLength();
    // "09:30:00" has eight characters and becomes "09:30".
    return nLen > 3 ? strTime.Left(nLen - 3) : strTime;
}

// Turns a list of day digits into day names: "1,3" gives Monday, a full-width comma and Wednesday.
// Characters other than 0 to 6 and the comma are dropped.
CUIString Weekdays(const char* pszList, size_t nWidth)
{
    // The digit is the index, with 0 for Sunday, so the order of this table must not change.
    static const wchar_t* const s_apszDays[] = {L"STRING_SUNDAY",   L"STRING_MONDAY", L"STRING_TUESDAY",
                                                L"STRING_WEDNESDAY", L"STRING_THURSDAY", L"STRING_FRIDAY",
                                                L"STRING_SATURDAY"};
    CUIString str;
    // The width is tested before the character, so a list that fills its field without a
    // terminator is not read past its end.
    for (size_t i = 0; i < nWidth && pszList[i]; ++i)
    {
        const char ch = pszList[i];
        if (ch >= '0' && ch <= '6')
            str += MtgText(s_apszDays[ch - '0']);
        else if (ch == ',')
            str += L"\xFF0C";
    }
    return str;
}

// Room names joined by "、", an empty name keeping its place; a count past the record is cut to it.
CUIString RoomNames(const TZqvNoticeRoom* ptRooms, uint32_t dwCount)
{
    if (dwCount > ZQVMT_MAX_NOTICE_ROOMS)
    {
        WriteConfLog(L"[CPivraMsgRecver] notice room count past the record, cut");
        dwCount = ZQVMT_MAX_NOTICE_ROOMS;
    }
    CUIString str;
    for (uint32_t i = 0; i < dwCount; ++i)
    {
        str += U8(ptRooms[i].achName);
        // The separator depends on the position and not on the name, so an empty name in the
        // middle leaves two separators side by side.
        if (i + 1 < dwCount)
            str += L"\x3001";
    }
    return str;
}

bool SameField(const char* pszA, size_t nA, const char* pszB, size_t nB)
{
    // Each length is bounded by its own field's width. Comparing lengths first keeps "ab" from
    // matching "abc" and keeps memcmp inside both fields.
    const size_t nLenA = strnlen(pszA, nA), nLenB = strnlen(pszB, nB);
    return nLenA == nLenB && memcmp(pszA, pszB, nLenA) == 0;
}

// Null when there is no contact module, so callers must test the result before reading it.
const TAccountInfo* SelfInfo()
{
    IMtcContact* pContact = ConfLogicContact();
    return pContact ? pContact->GetSelfDetailInfo() : nullptr;
}
}  // namespace

// Without an own account record the answer is false, and the notice is then worded as one about
// somebody else's meeting.
bool CPivraMsgRecver::IsOwnMail(const char* pszMail, size_t nWidth)
{
    const TAccountInfo* pSelf = SelfInfo();
    return pSelf && SameField(pszMail, nWidth, pSelf->achentMail, sizeof(pSelf->achentMail));
}

// The same test by account id: notice bodies carry the organiser's id, while the meeting records
// are matched by mail address.
bool CPivraMsgRecver::IsOwnId(const char* pszId, size_t nWidth)
{
    const TAccountInfo* pSelf = SelfInfo();
    return pSelf && SameField(pszId, nWidth, pSelf->achKaid, sizeof(pSelf->achKaid));
}

// The common end of the handlers that show something. The text is taken by value because the
// general meeting notice may replace it; with bDefault false an empty text is passed on as it is.
void CPivraMsgRecver::ShowMeetingText(CUIString strText, bool bDefault)
{
    if (bDefault && strText.IsEmpty())
        strText = MtgText(L"STRING_MEETING_NOTIFY");
    // The pop-up and the message list are served independently, so the notice still reaches one
    // when the other does not exist.
    if (g_pMainLogic)
        g_pMainLogic->ShowMeetingNotify(strText, MtgText(L"STRING_MEETING_MANAGE_MSG"));
    if (CUpdateMsgmgrItem* pItem = CUpdateMsgmgrItem::Instance())
        pItem->AddSystemMsg(strText);
}

// Here wParam points to the series record and lParam carries the notice kind: 105 for a new
// series, 106 for a changed one, 107 for a deleted one. Other kinds show nothing.
LRESULT CPivraMsgRecver::OnRegularConfInfo(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_GET_REGULAR_CONF_INFO_ACK");
    WriteWbLog(L"MTC_UI_GET_REGULAR_CONF_INFO_ACK");
    if (!wParam)
        return 0;
    const TZqvRegularMeeting& t = *reinterpret_cast<const TZqvRegularMeeting*>(wParam);
    const CUIString S = U8(t.achSubject), O = U8(t.achOrganiser), T1 = A8(t.achStartTime), T2 = A8(t.achEndTime);
    const CUIString strFirst = A8(t.achFirstDate), strLast = A8(t.achLastDate);
    const bool bOwn = IsOwnMail(t.achOrganiserMail, sizeof(t.achOrganiserMail));
    // Weekdays and date range are built once because both the new and the changed series end with
    // them.
    const CUIString strSeries = Weekdays(t.achWeekdays, sizeof(t.achWeekdays)) + L" " + strFirst + L"-" + strLast;
    CUIString str;
    switch (lParam)
    {
    // The values must stand in the order of the places in the language text. The organiser's own
    // text has no place for a name, so its list starts with the subject.
    case 105:
        str = bOwn ? FillPlaceholders(MtgText(L"STRING_CREATE_MEETING_SUCC"), {S, T1, T2})
                   : FillPlaceholders(MtgText(L"STRING_INVITE_MEETING"), {O, S, T1, T2});
        str += MtgText(L"STRING_EVERY");
        // The number is written only from 2 upwards: an interval of 2 gives "every", "2", "weeks"
        // and then the days, while 0 or 1 leaves the number out.
        if (t.dwInterval > 1)
        {
            wchar_t szInterval[16];
            swprintf(szInterval, 16, L"%u", static_cast<unsigned>(t.dwInterval));
            str += szInterval;
        }
        str += MtgText(L"STRING_WEEKS");
        str += strSeries;
        break;
    case 106:
        str = bOwn ? FillPlaceholders(MtgText(L"STRING_UPDATE_MEETING"), {S})
                   : FillPlaceholders(MtgText(L"STRING_ORG_UPDATE_MEETING"), {O, S});
        str += MtgText(L"STRING_CALL_TIME") + T1 + MtgText(L"STRING_FROM") + T2 + MtgText(L"STRING_END_EVERYWEEK");
        str += strSeries;
        break;
    case 107:
        str = bOwn ? FillPlaceholders(MtgText(L"STRING_DEL_MEETING"), {S, strFirst, strLast})
                   : FillPlaceholders(MtgText(L"STRING_DEL_UPDATE_MEETING"), {O, S, strFirst, strLast});
        break;
    default:
        return 0;
    }
    ShowMeetingText(str, true);
    return 0;
}

// Here wParam points to the notice answer, which holds the kind, and lParam to the body, whose
// member is chosen by that kind. Kind 112 shows nothing yet but stores a reply that OnMeetingInfo
// and OnParticipants finish.
LRESULT CPivraMsgRecver::OnNotifyById(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_GET_NOTIFY_BY_ID_ACK");
    if (!wParam)
        return 0;
    int32_t nKind = 0;
    // The kind is copied out by bytes, so reading it at a raw offset needs neither a matching
    // struct nor an aligned address.
    memcpy(&nKind, reinterpret_cast<const char*>(wParam) + kNoticeKindAt, sizeof(nKind));
    const TZqvNoticeBody* pBody = reinterpret_cast<const TZqvNoticeBody*>(lParam);
    // Handled before the body is tested, because this notice has a fixed text and is shown even
    // when no body came.
    if (nKind == 111)
    {
        ShowMeetingText(MtgText(L"STRING_DEADLINE_CHANGE"), false);
        return 0;
    }
    if (!pBody)
        return 0;
    CUIString str;
    switch (nKind)
    {
    case 102:
    {
        const TZqvBookedNotice& t = pBody->tBooked;
        const CUIString S = U8(t.achSubject);
        str = IsOwnId(t.achOrganiserId, sizeof(t.achOrganiserId))
                  ? FillPlaceholders(MtgText(L"STRING_CREATE_MEETING_TIP"), {S})
                  : FillPlaceholders(MtgText(L"STRING_INVITE_MEETING_TIP"), {U8(t.achOrganiser), S});
        if (t.bVideo)
            str += MtgText(L"STRING_VIDEO");
        str += MtgText(L"STRING_MEETING");
        str += MtgText(L"STRING_START_TIME") + TrimSeconds(A8(t.achStartTime)) + L"\n";
        const CUIString strEnd = A8(t.achEndTime);
        // An empty end time means the meeting has no planned end, so the manual-end text takes its
        // place.
        str += MtgText(L"STRING_END_TIME") + (strEnd.IsEmpty() ? MtgText(L"STRING_MANUAL_END") : TrimSeconds(strEnd)) + L"\n";
        // A video meeting gets the room label even with no rooms listed; the line break below is
        // added in both cases.
        if (t.dwRoomCount > 0 || t.bVideo)
            str += MtgText(L"STRING_MEETING_ROOM");
        str += RoomNames(t.atRoom, t.dwRoomCount) + L"\n";
        break;
    }
    case 103:
    {
        const TZqvUpdatedNotice& t = pBody->tUpdated;
        const CUIString S = U8(t.achSubject);
        CUIString strOrganiser;
        // One byte longer than the field and zeroed, so the id stays terminated even when it fills
        // its whole width.
        char achId[sizeof(t.achOrganiserId) + 1] = {};
        memcpy(achId, t.achOrganiserId, sizeof(t.achOrganiserId));
        // The empty parentheses zero a plain struct, so without a contact module the name is read
        // as empty and not as random memory.
        tagTImMemberInfo_Api* pContact = new tagTImMemberInfo_Api();
        if (IMtcContact* pContacts = ConfLogicContact())
            pContacts->GetContactInfo(achId, pContact);
        strOrganiser = U8(pContact->achRemarkName);
        delete pContact;
        str = IsOwnId(t.achOrganiserId, sizeof(t.achOrganiserId))
                  ? FillPlaceholders(MtgText(L"STRING_UPDATE_MEETING_TIP"), {S})
                  : FillPlaceholders(MtgText(L"STRING_ORG_UPDATE_MEETING_TIP"), {strOrganiser, S});
        str += MtgText(L"STRING_MEETING");
        str += MtgText(L"STRING_START_TIME") + A8(t.achStartTime) + L"\n";
        str += MtgText(L"STRING_END_TIME") + A8(t.achEndTime) + L"\n";
        if (t.dwRoomCount > 0)
            str += MtgText(L"STRING_MEETING_ROOM");
        str += RoomNames(t.atRoom, t.dwRoomCount) + L"\n";
        break;
    }
    // The free-meeting notice uses the same body member as the changed meeting and needs only its
    // subject.
    case 110:
        str = FillPlaceholders(MtgText(L"STRING_FREE_MEETING_TIP"), {U8(pBody->tUpdated.achSubject)});
        break;
    // A participant's reply takes three answers: this one stores the wording and the participant's
    // id, OnMeetingInfo puts in the subject, and OnParticipants adds the name and shows the
    // result. The subject must arrive before the participants, or the text is shown with its "%s"
    // still in it.
    case 112:
    {
        const TZqvReplyNotice& t = pBody->tReply;
        CUIString strReply;
        if (t.nReply == 2)
        {
            // The subject's place stays a placeholder until the meeting's answer fills it.
            switch (t.bWayGiven ? t.nWay : 1)
            {
            // A reply that gives no way of joining also lands here, since the switch then takes 1.
            // Passing "%s" as the first value puts the placeholder back, because FillPlaceholders
            // does not search the values it inserts.
            case 1:
                strReply = FillPlaceholders(MtgText(L"STRING_ACCEPT_CONF_BY_METHOD"), {L"%s", MtgText(L"STRING_CONF_TYPE_ENTITY")});
                break;
            case 2:
                // The inner call completes the terminal's name first; the outer one then inserts
                // it as a plain value after the kept subject place.
                strReply = FillPlaceholders(MtgText(L"STRING_ACCEPT_CONF_BY_METHOD"),
                                            {L"%s", FillPlaceholders(MtgText(L"STRING_CONF_TYPE_TERMINAL"), {L"Velmora"})});
                break;
            case 3:
                strReply = FillPlaceholders(MtgText(L"STRING_ACCEPT_CONF_BY_METHOD"), {L"%s", MtgText(L"STRING_CONF_TYPE_PHONE")});
                break;
            default:
                strReply = MtgText(L"STRING_ACCEPT_CONF_BY_METHOD_DEFAULT");
                break;
            }
        }
        else if (t.nReply == 1)
        {
            // Only reason 1 is worded as a conflict; other reasons get the text without a reason.
            strReply = MtgText(t.nReason == 1 ? L"STRING_REFUSE_BY_CONFLIT" : L"STRING_REFUSE_NO_REASON");
        }
        // This runs for other reply values too, storing an empty text, so wording from an earlier
        // reply cannot be joined to this participant.
        if (s_pInstance)
        {
            s_pInstance->m_strReply = strReply;
            // Clearing first and copying at most one byte less than the buffer keeps the stored id
            // terminated, with nothing left over from a longer earlier id.
            memset(s_pInstance->m_achReplyId, 0, sizeof(s_pInstance->m_achReplyId));
            memcpy(s_pInstance->m_achReplyId, t.achParticipantId,
                   strnlen(t.achParticipantId, sizeof(s_pInstance->m_achReplyId) - 1));
        }
        return 0;
    }
    default:
        return 0;
    }
    ShowMeetingText(str, false);
    return 0;
}

// Here wParam points to the meeting record and lParam carries the notice kind. Each kind selects a
// text and its values, except 112, which completes the stored reply without showing it.
LRESULT CPivraMsgRecver::OnMeetingInfo(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTc_UI_GET_MEETING_INFO_ACK");
    if (!wParam)
        return 0;
    const TZqvMeetingRecord& t = *reinterpret_cast<const TZqvMeetingRecord*>(wParam);
    // S1 is the subject, S2 the organiser, S3 the start and S4 the end; the lists below must
    // follow the order of the places in each language text.
    const CUIString S1 = U8(t.achSubject), S2 = U8(t.achOrganiser), S3 = TrimSeconds(U8(t.achStartTime));
    const CUIString strEnd = U8(t.achEndTime);
    const CUIString S4 = strEnd.IsEmpty() ? MtgText(L"STRING_MANUAL_END") : TrimSeconds(strEnd);
    const bool bOwn = IsOwnMail(t.achOrganiserMail, sizeof(t.achOrganiserMail));
    CUIString str;
    switch (lParam)
    {
    case 104:
        str = bOwn ? FillPlaceholders(MtgText(L"STRING_DEL_MEETING_TIP"), {S1})
                   : FillPlaceholders(MtgText(L"STRING_ORG_DEL_MEETING_TIP"), {S2, S1});
        break;
    case 108:
        str = bOwn ? FillPlaceholders(MtgText(L"STRING_UPDATE_TIME"), {S1, S3, S4})
                   : FillPlaceholders(MtgText(L"STRING_OUT_MEETING"), {S2, S2, S1, S3, S4});
        // The rooms come as one ready text in this record, so they are appended without going
        // through RoomNames.
        str += MtgText(L"STRING_MEETING_LIST") + U8(t.achRooms);
        break;
    case 109: str = FillPlaceholders(MtgText(L"STRING_REMIND"), {S1, S2, S3, S4}); break;
    case 115: str = FillPlaceholders(MtgText(L"STRING_START_TIME_ACHIEVE"), {S1, S3, S4}); break;
    case 116: str = FillPlaceholders(MtgText(L"STRING_NORMAL_START"), {S1, S2, S3, S4}); break;
    case 117: str = FillPlaceholders(MtgText(L"STRING_START_MEETING_REMIND"), {S1, S2, S3, S4}); break;
    case 118: str = FillPlaceholders(MtgText(L"STRING_START_BEFORE_MEETING"), {S1, S2, S3, S4}); break;
    case 119: str = FillPlaceholders(MtgText(L"STRING_REMING_AGAIN"), {S1, S2, S3, S4}); break;
    case 112:
    {
        // An acceptance gets the meeting's subject in its place; a refusal stays as it is.
        const CUIString strAccept = MtgText(L"STRING_ACCEPT_CONF");
        // An empty prefix would match every reply, refusals included, so a missing language text
        // must skip the filling. The prefix test works only while the accepting texts begin with
        // this one.
        if (s_pInstance && !strAccept.IsEmpty() &&
            s_pInstance->m_strReply.Left(strAccept.GetLength()).CompareNoCase(strAccept) == 0)
            s_pInstance->m_strReply = FillPlaceholders(s_pInstance->m_strReply, {S1});
        // Returning here keeps the half-finished reply off the screen; OnParticipants shows it
        // once the name is known.
        return 0;
    }
    default:
        return 0;
    }
    // The default is allowed here, so a missing language text still produces the general meeting
    // notice.
    ShowMeetingText(str, true);
    return 0;
}

// Serves two kinds, 113 for a forbidden room and 114 for a deleted one; the check below lets the
// text choice treat everything that is not 113 as 114.
LRESULT CPivraMsgRecver::OnRoomInfo(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_GET_ROOM_INFO_ACK");
    if (!wParam || (lParam != 113 && lParam != 114))
        return 0;
    const TZqvRoomRecord& t = *reinterpret_cast<const TZqvRoomRecord*>(wParam);
    ShowMeetingText(FillPlaceholders(MtgText(lParam == 113 ? L"STRING_MEETING_FORBIDEN" : L"STRING_MEETING_DELED"),
                                     {U8(t.achName)}),
                    true);
    return 0;
}

// Last step of a participant's reply: looks up the id stored by OnNotifyById in the list and shows
// that entry's name followed by the stored wording.
LRESULT CPivraMsgRecver::OnParticipants(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_GET_PARTICIPANTS_ACK");
    if (!wParam || lParam != 112 || !s_pInstance)
        return 0;
    const TZqvParticipantBlock& t = *reinterpret_cast<const TZqvParticipantBlock*>(wParam);
    uint32_t dwCount = t.dwCount;
    // The loop below trusts this count as its bound, so it must be cut before any entry is read.
    if (dwCount > ZQVMT_MAX_PARTICIPANTS)
    {
        WriteConfLog(L"[CPivraMsgRecver::OnParticipants] participant count past the block, cut");
        dwCount = ZQVMT_MAX_PARTICIPANTS;
    }
    const char* pszId = s_pInstance->m_achReplyId;
    for (uint32_t i = 0; i < dwCount; ++i)
    {
        if (!SameField(t.atEntry[i].achId, sizeof(t.atEntry[i].achId), pszId, sizeof(s_pInstance->m_achReplyId)))
            continue;
        // The name goes directly before the wording with no separator, so any space between them
        // has to come from the language text.
        const CUIString str = U8(t.atEntry[i].achName) + s_pInstance->m_strReply;
        if (!str.IsEmpty())
            ShowMeetingText(str, false);
        // The first matching entry ends the search, so a repeated id cannot show the reply twice.
        // Without a match nothing is shown.
        return 0;
    }
    return 0;
}

LRESULT CPivraMsgRecver::OnDefaultMeetingShow(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_DEFAULT_MEETING_SHOW");
    // The general notice is passed directly, so falling back to it would change nothing.
    ShowMeetingText(MtgText(L"STRING_MEETING_NOTIFY"), false);
    return 0;
}

LRESULT CPivraMsgRecver::OnCreateMeetingNotify(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CREATE_MEETING_NOTIFY");
    // The finished text arrives as a terminated wide string and is used without filling. A null
    // pointer becomes an empty text, which the false flag leaves empty.
    ShowMeetingText(wParam ? CUIString(reinterpret_cast<const wchar_t*>(wParam)) : CUIString(), false);
    return 0;
}

LRESULT CPivraMsgRecver::OnListNotifysByMax(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_LIST_NOTIFYS_BY_MAX_ACK");
    return 0;
}

#undef U8
#undef A8
