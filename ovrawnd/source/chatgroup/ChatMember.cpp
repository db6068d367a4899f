/*
 * Turns a contact record into a member of the list and picks the one name to show for it. The
 * constructor ends with UpdateShowName, so a member built from a record has its show name at once.
 */
#include "chatgroup/ChatMember.h"

#include <string.h>

#include "IMtcContact.h"
#include "VerAde.h"
#include "ZqvMtImTypes.h"
#include "chatdlg/ChatMsgFields.h"

CChatMember::CChatMember(const tagTImMemberInfo_Api& t)
{
    memset(&m_tState, 0, sizeof(m_tState));
    m_strJid = FieldText(t.achJid).c_str();
    m_strE164 = FieldText(t.tAccount.achE164).c_str();
    m_strMarkName = FieldText(t.achRemarkName).c_str();
    m_strName = FieldText(t.tAccount.achName).c_str();
    m_strAccount = FieldText(t.tAccount.achAccount).c_str();
    m_strMobile = FieldText(t.tAccount.achMobileNum).c_str();
    m_strExtension = FieldText(t.tAccount.achExtNum).c_str();
    m_strEmail = FieldText(t.tAccount.achentMail).c_str();
    // Must be set before UpdateShowName, whose fallbacks depend on the kind.
    m_nKind = static_cast<int>(t.dwContactType);
    m_bSatellite = t.tAccount.bEnableSatellite != 0;
    m_bSatelliteP2P = t.tAccount.bEnableSatellitep2p != 0;
    UpdateShowName();
}

void CChatMember::UpdateShowName()
{
    // A kind 1 member with no names but both an e-mail and a number shows the e-mail. The bare jid
    // is the last resort, when there is no contact module to ask.
    if (!m_strMarkName.IsEmpty())
        m_strShowName = m_strMarkName;
    else if (!m_strName.IsEmpty())
        m_strShowName = m_strName;
    else if (m_nKind == 2 && !m_strJid.IsEmpty())
        m_strShowName = m_strJid;
    else if (m_nKind == 1 && !m_strEmail.IsEmpty())
        m_strShowName = m_strEmail;
    else if (m_nKind == 1 && !m_strE164.IsEmpty())
        m_strShowName = m_strE164;
    else if (m_nKind == 1 && !m_strAccount.IsEmpty())
        m_strShowName = m_strAccount;
    else if (IMtcContact* p = GetContactPtr())
        m_strShowName = p->GetAccountFromJid(m_strJid);
    else
        m_strShowName = m_strJid;
}
