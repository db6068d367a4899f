/*
 * Turns typed numbers, mail addresses and stored conference members into a checked list of
 * selected rows, then invites those rows or saves them. Typed text is sorted by its form, looked
 * up through the host and made into a contact record. AddMemberRecord turns the record into a row,
 * and AddSelected appends it once CheckCanSelect agrees. A mail address the host does not know is
 * asked for by an account query, whose answer, refusal or timeout arrives later and is matched
 * through m_bQueryPending and m_strQueryText. Inviting and saving both read the same selected
 * rows.
 */
#include "callmeeting/MemberEntry.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

#include "StrConv.h"
#include "ZqvMtOrgTypes.h"
#include "callmeeting/CallMeetingLogic.h"
#include "log/AppLog.h"
#include "popup/LangText.h"
#include "system/TextHelpers.h"

namespace
{
// The buffer has one byte more than nMaxBytes for the terminator. The result ends at the first
// zero byte, so it never holds more than nMaxBytes bytes.
std::string MeUtf8(const std::wstring& s, int nMaxBytes)
{
    std::vector<char> buf(static_cast<size_t>(nMaxBytes) + 1, '\0');
    CopyTCharToUtf8(s.c_str(), buf.data(), nMaxBytes + 1);
    return buf.data();
}

// strnlen bounds the read, so a record field filled to its last byte without a terminator is not
// read past its end.
std::wstring MeWide(const char* psz, size_t nMax)
{
    std::vector<wchar_t> buf(nMax + 1, L'\0');
    CopyUtf8ToTChar(psz, buf.data(), static_cast<int>(nMax + 1), static_cast<int>(strnlen(psz, nMax)));
    return buf.data();
}

template <size_t N>
std::wstring MeField(const char (&field)[N])
{
    return MeWide(field, N);
}

// Clears the whole field first and copies at most N - 1 bytes, so the last byte stays zero and
// nothing of an earlier value remains. Longer text is cut.
template <size_t N>
void MePut(char (&field)[N], const std::string& s)
{
    memset(field, 0, N);
    memcpy(field, s.data(), std::min(s.size(), N - 1));
}

// The text of a key with its "%s" filled.
// The account fields an organisation record carries, each terminated within its field.
// An account record of the answer, every text it is read by ending within its field.
void MeAccountOf(const unsigned char* pRecord, TAccountInfo& a)
{
    // Copied rather than cast, because records in the answer start at offset 4 + i *
    // sizeof(TAccountInfo) of a byte buffer, with no promise of alignment.
    memcpy(&a, pRecord, sizeof(a));
    // Taking the field by reference keeps its array type, so sizeof gives the length of the field
    // and not that of a pointer.
    auto end = [](auto& field) { field[sizeof(field) - 1] = '\0'; };
    end(a.achKaid);
    end(a.achJid);
    end(a.achAccount);
    end(a.achentMail);
    end(a.achE164);
    end(a.achMobileNum);
    end(a.achName);
    end(a.achBrief);
    end(a.achExtNum);
    end(a.achSeat);
    end(a.achPortraitUrl);
}

// Only the first "%s" is replaced. A text without one comes back unchanged and strArg is dropped,
// so callers may pass a name for any key.
std::wstring MeText(const wchar_t* pszKey, const std::wstring& strArg)
{
    std::wstring text = LangText(pszKey);
    const size_t at = text.find(L"%s");
    if (at != std::wstring::npos)
        text.replace(at, 2, strArg);
    return text;
}

std::wstring MeTrim(const std::wstring& s)
{
    const size_t a = s.find_first_not_of(L" \t\r\n");
    // Text made only of blanks ends here, which also guarantees that the search from the end below
    // finds a character. For "  ab " the first is at 2 and the last at 3, giving a length of 2.
    if (a == std::wstring::npos)
        return std::wstring();
    return s.substr(a, s.find_last_not_of(L" \t\r\n") - a + 1);
}

// An empty string passes, so a caller that needs some text has to test for that itself, as
// CheckTypedNumber does.
bool MeOnly(const std::wstring& s, const wchar_t* pszSet)
{
    return s.find_first_not_of(pszSet) == std::wstring::npos;
}

bool MeNoCaseEqual(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && _wcsicmp(a.c_str(), b.c_str()) == 0;
}
}  // namespace

void CMemberEntry::Tip(const wchar_t* pszKey, const std::wstring& strArg)
{
    m_view.ShowErrorTip(MeText(pszKey, strArg));
}

// ---- the typed box ------------------------------------------------------------

void CMemberEntry::OnBtnAddMember()
{
    std::wstring text = MeTrim(m_view.GetTypedText());
    if (m_host.IsLoginV4())
    {
        // The older platform's typing goes to its own address list.
        m_view.FocusTypedBox();
        Tip(L"STRING_INPUT_IP_ALIAS_E164");
        return;
    }
    // Lower-cased before the mail test, so the lookup key and the query text carry one spelling
    // whatever the user typed.
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return static_cast<wchar_t>(towlower(c)); });
    if (IsEmailAddress(text.c_str()))
    {
        // AddByEmail may only have started a query at this point. OK is enabled without waiting
        // for its outcome.
        AddByEmail(text);
        m_view.EnableOk();
        return;
    }
    if (!CheckTypedNumber(text))
        return;
    // Only the last star is taken out, and the joined rest goes in as a temporary number whatever
    // its length: "12*34" becomes "1234", and "1*2*3" becomes "1*23". The check above requires
    // three characters, so at least two are left here, and text[0] below exists.
    const size_t nStar = text.rfind(L'*');
    if (nStar != std::wstring::npos)
        AddTemporaryNumber(text.substr(0, nStar) + text.substr(nStar + 1));
    // A leading "+" is part of the number dialled: it stays.
    else if (text[0] != L'+' && text.size() == 13 && MeOnly(text, L"0123456789,"))
        AddByE164(text);
    else
        AddTemporaryNumber(text);
    m_view.EnableOk();
}

// Accepts 3 to 32 characters from the digits and *#.+, and leaves the view alone when it does.
// Otherwise the box gets the focus and a tip. Empty text is caught first so that it gets the
// prompt to enter something, not the message about a wrong format.
bool CMemberEntry::CheckTypedNumber(const std::wstring& strText)
{
    const wchar_t* pszRefusal = nullptr;
    if (strText.empty() || strText == LangText(L"STRING_ENTER_NUM_EMAIL"))
        pszRefusal = L"STRING_ENTER_E164_PHONE_EMAIL";
    else if (strText.size() > 32 || strText.size() < 3 || !MeOnly(strText, L"0123456789*#.+,"))
        pszRefusal = L"STRING_ENTER_RIGHT_ACCOUNT_INFO";
    if (!pszRefusal)
        return true;
    m_view.FocusTypedBox();
    Tip(pszRefusal);
    return false;
}

void CMemberEntry::AddTemporaryNumber(const std::wstring& strText)
{
    // CheckCanSelect tests the same right again for rows of contact type 2. Testing it here
    // refuses before any lookup is made.
    if (!m_host.GetSelfInfo().bEnableCall)
    {
        Tip(L"STRING_CANNOT_ADD_PHONE_FOR_NO_RIGHT");
        return;
    }
    // The set also holds the full-width comma U+FF0C, which CheckTypedNumber does not let through
    // from the typed box.
    if (!MeOnly(strText, L"0123456789*#.+,\xff0c"))
    {
        Tip(L"STRING_WRONG_TEMP_NUM");
        return;
    }
    const std::string number = MeUtf8(strText, 63);
    tagTImMemberInfo_Api* pRecord = new tagTImMemberInfo_Api;
    memset(pRecord, 0, sizeof(*pRecord));
    if (!m_host.FindContactByNumber(number.c_str(), *pRecord))
    {
        // Cleared again in case the failed lookup wrote into the record. The number then stands in
        // achJid, which becomes the row's key: that is how a second entry of the same number is
        // found, and what InviteMeetingMember dials.
        memset(pRecord, 0, sizeof(*pRecord));
        pRecord->dwContactType = 2;
        MePut(pRecord->achJid, number);
    }
    AddMemberRecord(*pRecord);
    delete pRecord;
}

void CMemberEntry::AddByE164(const std::wstring& strText)
{
    const TAccountInfo tSelf = m_host.GetSelfInfo();
    // One's own number is refused before the lookup, since GetContactInfo would also return a
    // record for oneself.
    if (strText == MeField(tSelf.achE164))
    {
        Tip(L"STRING_CANNOT_CALL_SELF");
        return;
    }
    const std::string number = MeUtf8(strText, 127);
    tagTImMemberInfo_Api* pRecord = new tagTImMemberInfo_Api;
    memset(pRecord, 0, sizeof(*pRecord));
    const int nFound = m_host.GetContactInfo(number.c_str(), *pRecord);
    // Result 1 means the number is known nowhere, so a record of contact type 1 is built from the
    // number alone. Result 0, an empty key, adds nothing. Other results come with the record
    // filled.
    if (nFound == 1)
    {
        memset(pRecord, 0, sizeof(*pRecord));
        pRecord->dwContactType = 1;
        MePut(pRecord->achJid, number);
        MePut(pRecord->tAccount.achE164, number);
    }
    if (nFound != 0)
        AddMemberRecord(*pRecord);
    delete pRecord;
}

void CMemberEntry::AddByEmail(const std::wstring& strText)
{
    const TAccountInfo tSelf = m_host.GetSelfInfo();
    if (MeNoCaseEqual(strText, MeField(tSelf.achentMail)))
    {
        Tip(L"STRING_CANNOT_CALL_SELF");
        return;
    }
    const std::string key = MeUtf8(strText, 127);
    tagTImMemberInfo_Api* pRecord = new tagTImMemberInfo_Api;
    memset(pRecord, 0, sizeof(*pRecord));
    const int nFound = m_host.GetContactInfo(key.c_str(), *pRecord);
    // A contact the host already knows is added at once. Only result 1 goes on to ask the
    // platform.
    if (nFound != 0 && nFound != 1)
        AddMemberRecord(*pRecord);
    delete pRecord;
    if (nFound != 1)
        return;
    // Stays disabled while the query runs. The matching answer, the refusal and the timeout each
    // enable it again.
    m_view.EnableAddButton(false);
    TFuzzyQueryParam tQuery;
    memset(&tQuery, 0, sizeof(tQuery));
    // Counts the digits at the front to choose the length limit: a text starting with exactly 13
    // digits is cut to 32 bytes, any other to 50.
    size_t nDigits = 0;
    while (nDigits < strText.size() && iswdigit(strText[nDigits]))
        ++nDigits;
    // The platform reads the query's text from the start of its conditions.
    const std::string text = MeUtf8(strText, nDigits == 13 ? 32 : 50);
    memcpy(tQuery.abyCondition, text.data(), text.size());
    // Apart from the condition text and this value, the query stays zero from the memset above.
    const uint32_t dwTen = 10;
    memcpy(tQuery.abyReserved + 4, &dwTen, sizeof(dwTen));
    m_host.SendAccountQuery(tQuery, m_view.Window());
    // The flag and the text are what OnAccountQueryAck compares with. A later query overwrites the
    // text, so only the latest one can be matched.
    m_bQueryPending = true;
    m_strQueryText = strText;
    m_view.StartQueryTimer();
}

// Reads a 32-bit count followed by packed account records and adds the one whose mail address is
// the text asked for. If none matches, the query stays pending and the timer goes on to
// OnAccountQueryTimeout.
void CMemberEntry::OnAccountQueryAck(const void* pAnswer, size_t nLen)
{
    const size_t kRecord = sizeof(TAccountInfo);
    if (!pAnswer || nLen < sizeof(uint32_t))
        return;
    const unsigned char* p = static_cast<const unsigned char*>(pAnswer);
    uint32_t dwCount = 0;
    memcpy(&dwCount, p, sizeof(dwCount));
    // The count in the answer is limited to 6 and to the whole records that fit in nLen. With a
    // count of 5 and room for two and a half records, two are read. The length test above keeps
    // nLen - 4 from wrapping.
    dwCount = std::min<uint32_t>(std::min<uint32_t>(dwCount, 6), static_cast<uint32_t>((nLen - 4) / kRecord));
    const TAccountInfo tSelf = m_host.GetSelfInfo();
    for (uint32_t i = 0; i < dwCount; ++i)
    {
        TAccountInfo* pAccount = new TAccountInfo;
        MeAccountOf(p + 4 + i * kRecord, *pAccount);
        // The answer is matched against the text asked for, in any case.
        const bool bMatch = m_bQueryPending && MeNoCaseEqual(MeField(pAccount->achentMail), m_strQueryText);
        if (!bMatch)
        {
            delete pAccount;
            continue;
        }
        // Cleared at the first match, so a further record with the same mail address is passed
        // over and no second row is added.
        m_bQueryPending = false;
        m_view.EnableAddButton(true);
        m_view.KillQueryTimer();
        // Tested after the pending state, button and timer are settled, so returning here leaves
        // nothing waiting.
        if (MeField(pAccount->achE164) == MeField(tSelf.achE164))
        {
            delete pAccount;
            Tip(L"STRING_CANNOT_CALL_SELF");
            return;
        }
        tagTImMemberInfo_Api* pRecord = new tagTImMemberInfo_Api;
        memset(pRecord, 0, sizeof(*pRecord));
        pRecord->dwContactType = 1;
        pRecord->wValue = 0x100;
        pRecord->tAccount = *pAccount;
        // Copies one byte less than the field holds; the memset above supplies the terminator.
        memcpy(pRecord->achJid, pAccount->achJid, sizeof(pRecord->achJid) - 1);
        MePut(pRecord->achRemarkName, MeUtf8(MeField(pAccount->achName), 64));
        AddMemberRecord(*pRecord);
        delete pRecord;
        delete pAccount;
    }
}

void CMemberEntry::OnAccountQueryNack()
{
    // Shown for every refused query, also when this class has none pending. The rest concerns the
    // typed box only.
    m_view.ShowArchListTip(LangText(L"STRING_NO_MATCH_RESULT"));
    if (!m_bQueryPending)
        return;
    ShowRefusal(-6, m_view.GetTypedText(), false);
    m_view.FocusAddButton();
    m_view.SelectTypedText();
    m_view.EnableAddButton(true);
}

void CMemberEntry::OnAccountQueryTimeout()
{
    m_view.KillQueryTimer();
    if (!m_bQueryPending)
        return;
    // Once this is cleared, an answer that comes in late matches nothing in OnAccountQueryAck and
    // adds no row.
    m_bQueryPending = false;
    m_view.EnableAddButton(true);
    Tip(L"STRING_ENTER_RIGHT_ACCOUNT_INFO");
}

// ---- admission ------------------------------------------------------------------

void CMemberEntry::AddMemberRecord(const tagTImMemberInfo_Api& r)
{
    // Every record, whether typed, answered or loaded, becomes a row here. One's own state comes
    // from GetSelfState and others' from GetContactState; an empty identifier is never taken for
    // oneself.
    const TAccountInfo tSelf = m_host.GetSelfInfo();
    const std::wstring strJid = MeField(r.achJid);
    const TContactState tState = !strJid.empty() && strJid == MeField(tSelf.achJid)
                                     ? m_host.GetSelfState()
                                     : m_host.GetContactState(MeUtf8(strJid, 259).c_str());
    TCallMeetingMemberItem item;
    item.strAccountId = MeField(r.tAccount.achKaid).c_str();
    item.strKey = strJid.c_str();
    item.strE164 = MeField(r.tAccount.achE164).c_str();
    item.strPhone = MeField(r.tAccount.achExtNum).c_str();
    item.strName = m_host.GetContactShowName(r).c_str();
    item.strFurther = MeField(r.tAccount.achName).c_str();
    item.nContactType = static_cast<int32_t>(r.dwContactType);
    item.nState = static_cast<int32_t>(tState.dwState);
    item.strStateImage = GetStateIconImage(item.nState);
    const bool bV4 = m_host.IsLoginV4();
    // Contacts of type 1 in state 4 or 5 are refused here, before selection. Callers that hand a
    // row straight to AddSelected skip this test, as CheckCanSelect looks only at one's own state.
    if (!bV4 && item.nContactType == 1 && (item.nState == 4 || item.nState == 5))
    {
        ShowRefusal(item.nState == 4 ? -8 : -7, item.strName.GetData(), false);
        return;
    }
    // A type 1 contact on the newer platform gets 2 with an extension number and 1 without;
    // everything else gets 0. Any value but 0 prefers kind 1, the E.164 call, so a contact with an
    // extension starts with kinds 2 and preference 1, while a temporary number starts with 0 and
    // preference 2, the telephone call.
    item.nCallKinds = !bV4 && item.nContactType == 1 ? (item.strPhone.IsEmpty() ? 1 : 2) : 0;
    item.nPreferredKind = item.nCallKinds != 0 ? 1 : 2;
    // A temporary number has no presence of its own, so state 3 and its icon replace whatever the
    // host reported for the key.
    if (item.nContactType == 2)
    {
        item.nState = 3;
        item.strStateImage = GetStateIconImage(3);
    }
    AddSelected(item);
}

bool CMemberEntry::AddSelected(const TCallMeetingMemberItem& item)
{
    if (!CheckCanSelect(item, false))
        return false;
    // The row is stored before the view is told, so a view that reads GetSelected in
    // OnMemberSelected finds it there.
    m_vecSelected.push_back(item);
    m_view.OnMemberSelected(item);
    return true;
}

void CMemberEntry::RemoveSelected(const std::wstring& strKey)
{
    // Erasing one row is enough, because CheckCanSelect refuses a key that is already selected. An
    // unknown key changes nothing.
    auto it = std::find_if(m_vecSelected.begin(), m_vecSelected.end(),
                           [&](const TCallMeetingMemberItem& r) { return strKey == r.strKey.GetData(); });
    if (it != m_vecSelected.end())
        m_vecSelected.erase(it);
}

// The kind is stored unchecked. InviteMeetingMember takes 1 as an E.164 call and any other value
// as a telephone call.
void CMemberEntry::SetPreferredKind(const std::wstring& strKey, int nKind)
{
    for (TCallMeetingMemberItem& r : m_vecSelected)
        if (strKey == r.strKey.GetData())
            r.nPreferredKind = nKind;
}

// Tests run from cheap to costly: the limit, a duplicate key, the call right for type 2, then the
// contact lookup and one's own state. The first failure decides the refusal shown. With bSilent
// only the result is returned, without a tip.
bool CMemberEntry::CheckCanSelect(const TCallMeetingMemberItem& item, bool bSilent)
{
    const std::wstring strName = item.strName.GetData();
    // With 190 rows the 191st is still admitted; the next is refused.
    if (m_vecSelected.size() >= kMaxSelected)
    {
        ShowRefusal(-4, strName, bSilent);
        return false;
    }
    for (const TCallMeetingMemberItem& row : m_vecSelected)
        if (row.strKey == item.strKey.GetData())
        {
            ShowRefusal(-1, strName, bSilent);
            return false;
        }
    const TAccountInfo tSelf = m_host.GetSelfInfo();
    // A temporary number's key is the number itself, so no contact needs to be found and the call
    // right alone decides.
    if (item.nContactType == 2)
    {
        if (tSelf.bEnableCall)
            return true;
        ShowRefusal(-10, std::wstring(), bSilent);
        return false;
    }
    tagTImMemberInfo_Api* pRecord = new tagTImMemberInfo_Api;
    memset(pRecord, 0, sizeof(*pRecord));
    const int nFound = m_host.GetContactInfo(MeUtf8(item.strKey.GetData(), 127).c_str(), *pRecord);
    // Read before the record is freed; the test of one's own state further down needs it.
    const bool bExtension = pRecord->tAccount.achExtNum[0] != '\0';
    delete pRecord;
    if (nFound == 0 || nFound == 1)
    {
        ShowRefusal(-11, strName, bSilent);
        return false;
    }
    // Any other contact that was found passes here. What follows concerns adding oneself.
    if (std::wstring(item.strKey.GetData()) != MeField(tSelf.achJid))
        return true;
    const TContactState tState = m_host.GetSelfState();
    if (tState.dwState == 5)
    {
        ShowRefusal(-7, strName, bSilent);
        return false;
    }
    // State 5 refuses in any case, while state 4 is let through when dwValue2 is 1 or one's record
    // has an extension number.
    if (tState.dwState == 4 && tState.dwValue2 != 1 && !bExtension)
    {
        ShowRefusal(-8, strName, bSilent);
        return false;
    }
    return true;
}

void CMemberEntry::ShowRefusal(int nCode, const std::wstring& strName, bool bSilent)
{
    static const struct { int nCode; const wchar_t* pszKey; } kRefusals[] = {
        {-1, L"STRING_CONTACT_ADDED"},
        {-4, L"STRING_ALREADY_REACH_CONF_MEMBER_LIMIT"},
        {-6, L"STRING_WRONG_SOMEONE_MAIL"},
        {-7, L"STRING_CANNOT_CALL_FOR_IN_CONF"},
        {-8, L"STRING_CANNOT_CALL_FOR_NO_DISTURB"},
        {-10, L"STRING_CANNOT_ADD_PHONE_FOR_NO_RIGHT"},
        {-11, L"STRING_PARTICIPANT_INFO_ERROR"},
    };
    if (bSilent)
        return;
    // A code missing from the table shows nothing, so a new refusal needs its entry above.
    for (const auto& r : kRefusals)
        if (r.nCode == nCode)
            Tip(r.pszKey, strName);
}

// ---- invitations --------------------------------------------------------------

void CMemberEntry::InviteMeetingMember()
{
    // Terminals already in the conference count together with the rows to invite. At scale 192 the
    // tip appears from 192 parties on; at any other scale from 9, for example 5 terminals and 4
    // rows.
    const size_t nParties = m_host.GetConfTerminalCount() + m_vecSelected.size();
    if (m_host.GetConfScale() == 192 ? nParties > 191 : nParties > 8)
        m_host.ShowTipBox(LangText(L"STRING_INVITE_EXCEED_CONF_MAX_MT"));
    const bool bV4 = m_host.IsLoginV4();
    int nPhones = 0;
    std::wstring strPhone;
    tagTImMemberInfo_Api* pRecord = new tagTImMemberInfo_Api;
    for (const TCallMeetingMemberItem& row : m_vecSelected)
    {
        const std::wstring strName = row.strName.GetData();
        // Cleared for each row, because rows of type 2 and rows on the older platform skip the
        // lookup and would otherwise see the previous contact's numbers.
        memset(pRecord, 0, sizeof(*pRecord));
        if (!bV4 && row.nContactType == 1)
        {
            // The contact is looked up afresh, so the call uses its present numbers and not those
            // copied when it was selected. A failure skips this row only.
            const int nFound = m_host.GetContactInfo(MeUtf8(row.strKey.GetData(), 127).c_str(), *pRecord);
            if (nFound == 0 || nFound == 1)
            {
                Tip(L"STRING_CANNOT_CALL_FOR_GETINFO_FAILED", strName);
                continue;
            }
        }
        TMtCallAddr tAddr;
        memset(&tAddr, 0, sizeof(tAddr));
        if (row.nPreferredKind == 1)
        {
            std::wstring number = MeField(pRecord->tAccount.achE164);
            // On the older platform nothing was looked up and the record is empty, so the number
            // kept in the row is used.
            if (number.empty() && bV4)
                number = row.strE164.GetData();
            if (number.empty())
            {
                Tip(L"STRING_CANNOT_CALL_FOR_NO_E164", strName);
                continue;
            }
            tAddr.dwType = emCallAddrE164;
            MePut(tAddr.achAlias, MeUtf8(number, 131));
            m_host.Invite(tAddr);
            m_host.AddConfNotice(MeText(L"STRING_ADD_MEETING_CONTACT", strName));
        }
        else
        {
            // A temporary number is dialled from its key. A contact is tried by mobile number
            // first, then by extension number, and is passed over without a tip if both are empty.
            std::wstring number = row.nContactType == 2 ? std::wstring(row.strKey.GetData())
                                                          : MeField(pRecord->tAccount.achMobileNum);
            if (number.empty())
                number = MeField(pRecord->tAccount.achExtNum);
            if (number.empty())
                continue;
            tAddr.dwType = emCallAddrTelephone;
            MePut(tAddr.achAlias, MeUtf8(number, 131));
            m_host.Invite(tAddr);
            ++nPhones;
            strPhone = number;
            m_host.AddConfNotice(MeText(L"STRING_ADD_MEETING_CONTACT", number));
        }
    }
    delete pRecord;
    // Only telephone calls are counted. strPhone holds the last number dialled, which is the right
    // one to name when there was exactly one; several calls share a text without a number.
    if (nPhones == 1)
        m_host.AddConfNotice(MeText(L"STRING_CALLING_PHONE_WAIT", strPhone));
    else if (nPhones > 1)
        m_host.AddConfNotice(LangText(L"STRING_CALL_TELEPHONE_WAIT"));
    else
        WriteConfLog(L"[CConfAddMember::InviteMeetingMember][err] None valid member!");
}

void CMemberEntry::InviteV4Members(const std::vector<std::wstring>& vecAliases)
{
    for (const std::wstring& strAlias : vecAliases)
    {
        TV4ContactInfo tEntry;
        memset(&tEntry, 0, sizeof(tEntry));
        std::wstring strAddr = strAlias;
        // An entry found in the address book gives its number, or its IP address if it has no
        // number. Without an entry, or with both fields empty, the alias itself is parsed as the
        // address.
        if (m_host.FindV4ContactByAlias(MeUtf8(strAlias, 128).c_str(), tEntry))
        {
            if (tEntry.achNumber[0])
                strAddr = MeField(tEntry.achNumber);
            else if (tEntry.achIp[0])
                strAddr = MeField(tEntry.achIp);
        }
        TMtCallAddr tAddr;
        memset(&tAddr, 0, sizeof(tAddr));
        if (!CCallMeetingLogic::ParseCallAddr(strAddr.c_str(), tAddr))
        {
            // An address that does not parse would call whatever the record held.
            WriteConfLog((L"[CConfAddMember::InviteV4Members] not invited, no valid address: " + strAlias).c_str());
            continue;
        }
        m_host.Invite(tAddr);
        m_host.AddConfNotice(MeText(L"STRING_ADD_MEETING_CONTACT", strAlias));
    }
}

// ---- the call-meeting record --------------------------------------------------

void CMemberEntry::LoadCallMeetingMembers()
{
    // Loading replaces the selection. Each stored member passes the usual admission again, so one
    // that is refused now shows its tip and is left out.
    m_vecSelected.clear();
    TConfTemplateInfo* pCur = new TConfTemplateInfo;
    CCallMeetingLogic::Instance().GetCurTemplate(*pCur);
    const TAccountInfo tSelf = m_host.GetSelfInfo();
    const std::string selfJid(tSelf.achJid, strnlen(tSelf.achJid, sizeof(tSelf.achJid)));
    const size_t nAt = selfJid.find('@');
    const std::string domain = nAt == std::string::npos ? std::string() : selfJid.substr(nAt);
    tagTImMemberInfo_Api* pRecord = new tagTImMemberInfo_Api;
    // The stored count is held between 0 and the size of the member array before it is used as a
    // loop bound.
    const int nCount = std::max(0, std::min<int>(pCur->nMemberCount, ZQVMT_CONF_MEMBERS));
    for (int i = 0; i < nCount; ++i)
    {
        const TConfMemberEntry& e = pCur->atMember[i];
        std::string a(e.achNumber, strnlen(e.achNumber, sizeof(e.achNumber)));
        if (a.empty())
            continue;
        if (e.nAddrKind == emMemberAccountId)
            a = (a + domain).substr(0, 64);
        memset(pRecord, 0, sizeof(*pRecord));
        const int nFound = m_host.GetContactInfo(a.c_str(), *pRecord);
        // The search by number runs only when the first lookup found nothing. If either succeeds,
        // its record is used as it is; otherwise one is built from the stored entry.
        if ((nFound == 0 || nFound == 1) && !m_host.FindContactByNumber(a.c_str(), *pRecord))
        {
            memset(pRecord, 0, sizeof(*pRecord));
            memcpy(pRecord->achRemarkName, e.achName, std::min(sizeof(pRecord->achRemarkName) - 1, strnlen(e.achName, sizeof(e.achName))));
            if (e.nAddrKind == emMemberTelephone)
            {
                // The number goes into achJid as well, since that field becomes the row's key and
                // is what a telephone invitation dials.
                pRecord->dwContactType = 2;
                MePut(pRecord->achJid, a);
                MePut(pRecord->tAccount.achE164, a);
                MePut(pRecord->tAccount.achExtNum, a);
            }
            else
            {
                pRecord->dwContactType = 1;
                // The stored kind decides which field takes the address. A kind not listed leaves
                // just the remark name and the contact type.
                switch (e.nAddrKind)
                {
                case emMemberE164: MePut(pRecord->tAccount.achE164, a); break;
                case emMemberAlias: MePut(pRecord->tAccount.achName, a); break;
                case emMemberAccountName: MePut(pRecord->tAccount.achAccount, a); break;
                case emMemberAccountId: MePut(pRecord->tAccount.achKaid, a); break;
                case emMemberJid: MePut(pRecord->achJid, a); break;
                default: break;
                }
            }
        }
        AddMemberRecord(*pRecord);
    }
    delete pRecord;
    delete pCur;
}

void CMemberEntry::SaveCallMeetingMembers()
{
    TConfTemplateInfo* pCur = new TConfTemplateInfo;
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    // The current record is read first and only its members are changed, so its other settings go
    // back as they were.
    logic.GetCurTemplate(*pCur);
    // Emptying the whole array keeps members of a longer earlier list from remaining behind the
    // new count. The names stay empty too, as only address and kind are written below.
    memset(pCur->atMember, 0, sizeof(pCur->atMember));
    pCur->nMemberCount = 0;
    for (const TCallMeetingMemberItem& row : m_vecSelected)
    {
        std::wstring strAddr;
        int nKind = emMemberTelephone;
        if (row.nContactType == 1)
        {
            // A contact is stored by account identifier, else by E.164 number, else by name as an
            // alias. The kind saved with it tells LoadCallMeetingMembers how to read the address
            // back.
            if (!row.strAccountId.IsEmpty())
                strAddr = row.strAccountId.GetData(), nKind = emMemberAccountId;
            else if (!row.strE164.IsEmpty())
                strAddr = row.strE164.GetData(), nKind = emMemberE164;
            else
                strAddr = row.strFurther.GetData(), nKind = emMemberAlias;
        }
        else
            strAddr = row.strKey.GetData();
        // A row without an address takes no slot, so the stored entries stay contiguous. Once the
        // array is full, the remaining rows are left out.
        if (strAddr.empty() || pCur->nMemberCount >= ZQVMT_CONF_MEMBERS)
            continue;
        TConfMemberEntry& e = pCur->atMember[pCur->nMemberCount++];
        MePut(e.achNumber, MeUtf8(strAddr, 64));
        e.nAddrKind = nKind;
    }
    logic.SetCurTemplate(*pCur, emTemplateMembers);
    delete pCur;
}
