// The main program's copy of one person: a roster contact (Contact) or an
// employee of the organisation tree (Employee), with the texts the lists show
// and the person's presence.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ContactRecords.h"
#include "UIString.h"

struct tagTMTWbParse_Zorvik_User_Api;

// A person's presence record. Most people of an organisation keep the fresh
// offline one, which they share; a record of its own is made only for
// another: 208 bytes each cost an organisation of 100,000 twenty megabytes.
class CContactStateBox
{
public:
    CContactStateBox() = default;
    CContactStateBox(const CContactStateBox& other) { *this = other; }
    CContactStateBox& operator=(const CContactStateBox& other);
    const TContactState& Get() const { return m_pOwn ? *m_pOwn : Fresh(); }
    void Set(const TContactState& tState);
    static const TContactState& Fresh();

private:
    std::unique_ptr<TContactState> m_pOwn;
};

class CBaseContact
{
public:
    CBaseContact();
    // A contact that only carries a name, for sorting and lookups.
    explicit CBaseContact(const CUIString& strShowName);
    explicit CBaseContact(const tagTImMemberInfo_Api& tContact);
    explicit CBaseContact(const tagTMTWbParse_Zorvik_User_Api& tUser);
    virtual ~CBaseContact() = default;

    // Takes the roster record's identities and texts again; group and presence stay.
    void UpdateFromContact(const tagTImMemberInfo_Api& tContact);
    void UpdateShowName();

    void SetName(const CUIString& s) { m_strName = s; }
    void SetE164(const CUIString& s) { m_strE164 = s; }
    void SetEmail(const CUIString& s) { m_strEmail = s; }
    void SetMobile(const CUIString& s) { m_strMobile = s; }
    void SetExtension(const CUIString& s) { m_strExtension = s; }
    void SetBrief(const CUIString& s) { m_strBrief = s; }
    void SetAlias(const CUIString& s) { m_strMarkName = s; }
    void SetPortraitUrl(const CUIString& s) { m_strPortraitUrl = s; }
    void SetRecordWord(uint16_t w) { m_wRecordWord = w; }
    void SetSatelliteFlag(int32_t n) { m_nSatellite = n; }
    void SetSecondSatelliteFlag(int32_t n) { m_nSatelliteP2p = n; }
    void SetState(const TContactState& t) { m_state.Set(t); }
    void SetGroupSn(const CUIString& s) { m_strGroupSn = s; }
    void SetGroupName(const CUIString& s) { m_strGroupName = s; }
    void SetSn(const CUIString& s) { m_strSn = s; }
    void SetShowName(const CUIString& s) { m_strShowName = s; }

    CUIString GetGroupSn() const { return m_strGroupSn; }
    CUIString GetGroupName() const { return m_strGroupName; }
    CUIString GetSn() const { return m_strSn; }
    CUIString GetJid() const { return m_strJid; }
    CUIString GetKaid() const { return m_strKaid; }
    CUIString GetE164() const { return m_strE164; }
    const CUIString& GetShowName() const { return m_strShowName; }
    CUIString GetAlias() const { return m_strMarkName; }
    CUIString GetName() const { return m_strName; }
    CUIString GetAccount() const { return m_strAccount; }
    CUIString GetMobile() const { return m_strMobile; }
    CUIString GetExtension() const { return m_strExtension; }
    CUIString GetEmail() const { return m_strEmail; }
    CUIString GetBrief() const { return m_strBrief; }
    CUIString GetPortraitUrl() const { return m_strPortraitUrl; }
    uint16_t GetRecordWord() const { return m_wRecordWord; }
    bool IsSatelliteEnabled() const { return m_nSatellite != 0; }
    int32_t GetSecondSatelliteFlag() const { return m_nSatelliteP2p; }
    int32_t GetContactType() const { return m_nContactType; }
    CUIString GetDomainKaid() const { return m_strDomainKaid; }
    // Read in place; a change goes through SetState.
    const TContactState* GetState() const { return &m_state.Get(); }
    // The show name's collation key in the thread's locale: keys compare as
    // lstrcmpW compares the names, without the locale's work each time.
    const std::string& GetShowNameSortKey() const;
    static bool ShowNameLess(const CBaseContact* a, const CBaseContact* b)
    {
        return a->GetShowNameSortKey() < b->GetShowNameSortKey();
    }

protected:
    CUIString m_strGroupSn;
    CUIString m_strGroupName;
    CUIString m_strSn;
    CUIString m_strJid;
    CUIString m_strKaid;
    CUIString m_strE164;
    CUIString m_strShowName;
    CUIString m_strMarkName;
    CUIString m_strName;
    CUIString m_strAccount;
    CUIString m_strMobile;
    CUIString m_strExtension;
    CUIString m_strEmail;
    CUIString m_strBrief;
    CUIString m_strPortraitUrl;
    uint16_t m_wRecordWord = 0;
    int32_t m_nSatellite = 0;
    int32_t m_nSatelliteP2p = 0;
    int32_t m_nContactType = 1;
    CContactStateBox m_state;
    CUIString m_strDomainKaid;
    // The key and the name it was worked out for, once asked for: the
    // organisation's people are never sorted by name.
    struct TSortKey
    {
        std::string strKey;
        CUIString strOf;
    };
    class CSortKeyBox
    {
    public:
        CSortKeyBox() = default;
        // A copy works its key out again.
        CSortKeyBox(const CSortKeyBox&) {}
        CSortKeyBox& operator=(const CSortKeyBox&)
        {
            m_p.reset();
            return *this;
        }
        std::unique_ptr<TSortKey> m_p;
    };
    mutable CSortKeyBox m_sortKey;
};

// A person in a contact group of the roster.
class Contact : public CBaseContact
{
public:
    explicit Contact(const tagTImMemberInfo_Api& tContact) : CBaseContact(tContact) {}
    ~Contact() override = default;

    // Offline after a lost IM link; the presence record keeps its jid.
    void SetOffline();
    void SetMatched(bool b) { m_bMatched = b; }
    bool IsMatched() const { return m_bMatched; }

private:
    bool m_bMatched = false;
};

// A person in a department of the organisation tree.
class Employee : public CBaseContact
{
public:
    explicit Employee(const tagTMTWbParse_Zorvik_User_Api& tUser) : CBaseContact(tUser) {}
    ~Employee() override = default;

    void SetMatched(int32_t n) { m_nMatched = n; }
    int32_t IsMatched() const { return m_nMatched; }
    // For the search over every employee: the texts without a copy each.
    const CUIString& NameText() const { return m_strName; }
    const CUIString& EmailText() const { return m_strEmail; }
    const CUIString& JidText() const { return m_strJid; }

private:
    int32_t m_nMatched = 0;
};

// Texts of the fixed records, read within their fields: an ASCII field as its
// bytes are, a UTF-8 field converted.
CUIString ContactAsciiField(const char* pField, size_t nSize);
CUIString ContactUtf8Field(const char* pField, size_t nSize);
#define CONTACT_ASCII(rec, field) ContactAsciiField((rec).field, sizeof((rec).field))
// A text as UTF-8; into a record's field of nSize bytes, cut at a
// character's end and always terminated.
std::string ContactUtf8Of(const CUIString& strText);
void ContactPutUtf8Field(char* pField, size_t nSize, const CUIString& strText);
#define CONTACT_UTF8(rec, field) ContactUtf8Field((rec).field, sizeof((rec).field))
