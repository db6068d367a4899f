/*
 * Holds what the member list knows of one person: identity, names, numbers, presence and marks.
 * The jid has no setter, because list rows and lookups are matched by it. Setters store their
 * value and nothing else, so UpdateShowName must follow a change of name or e-mail.
 */
#pragma once
// One member of a group chat as the member list shows it.
#include "ContactRecords.h"
#include "UIString.h"

struct tagTImMemberInfo_Api;

class CChatMember
{
public:
    // Gives a kind 1 member with a zeroed state and no show name.
    CChatMember() { memset(&m_tState, 0, sizeof(m_tState)); }
    explicit CChatMember(const tagTImMemberInfo_Api& tRecord);

    // Mark name, name, then by kind the jid (phone) or e-mail, number, account;
    // else the account part of the jid.
    void UpdateShowName();

    const CUIString& GetJid() const { return m_strJid; }
    const CUIString& GetE164() const { return m_strE164; }
    const CUIString& GetShowName() const { return m_strShowName; }
    const CUIString& GetMarkName() const { return m_strMarkName; }
    const CUIString& GetName() const { return m_strName; }
    const CUIString& GetAccount() const { return m_strAccount; }
    const CUIString& GetMobile() const { return m_strMobile; }
    const CUIString& GetExtension() const { return m_strExtension; }
    const CUIString& GetEmail() const { return m_strEmail; }
    void SetMarkName(const CUIString& s) { m_strMarkName = s; }
    void SetName(const CUIString& s) { m_strName = s; }
    void SetMobile(const CUIString& s) { m_strMobile = s; }
    void SetExtension(const CUIString& s) { m_strExtension = s; }
    void SetEmail(const CUIString& s) { m_strEmail = s; }
    int GetKind() const { return m_nKind; }
    void SetKind(int n) { m_nKind = n; }
    // The whole presence record; the list sorts and colours by its dwState.
    const TContactState& GetState() const { return m_tState; }
    void SetState(const TContactState& t) { m_tState = t; }
    bool IsCreator() const { return m_bCreator; }
    // Not taken from the contact record: whoever adds the member to a chat sets it.
    void SetCreator(bool b) { m_bCreator = b; }
    bool IsSatellite() const { return m_bSatellite; }
    void SetSatellite(bool b) { m_bSatellite = b; }
    bool IsSatelliteP2P() const { return m_bSatelliteP2P; }
    void SetSatelliteP2P(bool b) { m_bSatelliteP2P = b; }

private:
    CUIString m_strJid, m_strE164, m_strShowName, m_strMarkName, m_strName, m_strAccount, m_strMobile,
        m_strExtension, m_strEmail;
    // 1 is the default; UpdateShowName tests for 1 and 2 and treats other values as having no
    // fallback field.
    int m_nKind = 1;
    TContactState m_tState;
    bool m_bCreator = false;
    bool m_bSatellite = false;
    bool m_bSatelliteP2P = false;
};
