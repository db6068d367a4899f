#pragma once
// What the chat-index updater asks of contacts: the program's host answers
// from the contact module and the contact model; a test puts its own.
#include <windows.h>

#include <string>
#include <vector>

// A member as the contact module knows it, UTF-8.
struct TMsgmgrPeer
{
    std::string strMarkName;
    std::string strAccountName;   // the account record's name
    std::string strDomainKaid;
};

// A roster contact for the first index, UTF-8.
struct TMsgmgrContact
{
    std::string strJid;
    std::string strName;
};

class IMsgmgrItemHost
{
public:
    virtual ~IMsgmgrItemHost() {}
    virtual bool IsMyContact(const std::string& strJid) = 0;
    // The contact module's result: 0 empty key, 1 not known, 6 known from
    // the roster only, any other value known.
    virtual int GetContactInfo(const std::string& strJid, TMsgmgrPeer* pPeer) = 0;
    // A name the contact module keeps for a user it looked up; false when none.
    virtual bool GetCachedUserName(const std::string& strJid, std::string* pName) = 0;
    virtual std::string GetShowNameById(const std::string& strJid) = 0;
    // In a contact group other than the recent contacts.
    virtual bool IsContact(const std::string& strJid) = 0;
    // Every contact of every contact group but the recent contacts.
    virtual std::vector<TMsgmgrContact> GetIndexContacts() = 0;
    virtual std::string GetOwnDomainKaid() = 0;
    // The window whose timer 335 flushes the queued index writes.
    virtual HWND GetFlushTimerWindow() = 0;
};

IMsgmgrItemHost* GetMsgmgrItemHost();
// Null puts the program's own host back.
void SetMsgmgrItemHost(IMsgmgrItemHost* pHost);
