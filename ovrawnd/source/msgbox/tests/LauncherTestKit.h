// What the launcher tests share: a host that records what the launcher asks
// of its neighbours, and entries of peers and groups.
#pragma once

#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "chatgroup/ChatGroup.h"
#include "msgbox/MsgBoxLogic.h"

class CRecordingLauncherHost : public IMsgLauncherHost
{
public:
    void DelUnreadRecord(const CUIString& strId, int bGroup) override
    {
        calls.push_back(std::wstring(bGroup ? L"del group " : L"del peer ") + static_cast<const wchar_t*>(strId));
    }
    void DelAllUnreadRecord() override { calls.push_back(L"del all"); }
    void ShowChat(const CUIString& strId, int) override { calls.push_back(std::wstring(L"show ") + static_cast<const wchar_t*>(strId)); }
    void StopGroupFlash(const CUIString& strRoomId, bool bClearUnread) override
    {
        calls.push_back(std::wstring(bClearUnread ? L"stop and clear " : L"stop ") + static_cast<const wchar_t*>(strRoomId));
    }
    void MarkGroupPaneUnread(const CUIString& strRoomId) override
    {
        calls.push_back(std::wstring(L"mark ") + static_cast<const wchar_t*>(strRoomId));
    }
    CUIString GetContactShowName(const tagTImMemberInfo_Api& tContact) override
    {
        return CUIString(L"name of ") + CUIString(tContact.achJid);
    }
    CUIString GetShowNameById(const CUIString& strJid) override { return CUIString(L"name of ") + strJid; }
    CPicture* GetUserPortrait(const CUIString&) override { return nullptr; }
    void WriteChatLog(const CUIString& strLine) override { log.push_back(static_cast<const wchar_t*>(strLine)); }

    // The calls that start with the text, in order.
    std::vector<std::wstring> Calls(const wchar_t* pszStart) const
    {
        std::vector<std::wstring> v;
        for (const std::wstring& c : calls)
            if (c.compare(0, wcslen(pszStart), pszStart) == 0)
                v.push_back(c);
        return v;
    }
    std::vector<std::wstring> calls;
    std::vector<std::wstring> log;
};

inline tagTImMemberInfo_Api PeerRecord(const char* pszJid)
{
    tagTImMemberInfo_Api t;
    memset(&t, 0, sizeof(t));
    strncpy(t.achJid, pszJid, sizeof(t.achJid) - 1);
    strncpy(t.tAccount.achJid, pszJid, sizeof(t.tAccount.achJid) - 1);
    return t;
}

inline TChatGroupInfo GroupRecord(const char* pszRoom, const char* pszName, bool bPersistent)
{
    TChatGroupInfo t;
    ClearChatGroupInfo(t);
    strncpy(t.achRoomId, pszRoom, sizeof(t.achRoomId) - 1);
    strncpy(t.achName, pszName, sizeof(t.achName) - 1);
    t.bPersistent = bPersistent ? 1 : 0;
    return t;
}

// A recording host for one test; the list is emptied when it goes.
class CScopedLauncherHost : public CRecordingLauncherHost
{
public:
    CScopedLauncherHost() { SetMsgLauncherHost(this); }
    ~CScopedLauncherHost() override
    {
        CMsgBoxLogic::Instance().ClearLauncherList(false);
        SetMsgLauncherHost(nullptr);
    }
};
