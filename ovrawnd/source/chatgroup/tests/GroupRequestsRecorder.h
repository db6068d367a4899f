// The chat-group logic's requests as a test sees them: recorded, never sent.
#pragma once

#include <string>
#include <vector>

#include "chatgroup/ChatGroupLogic.h"

namespace cgkit {

// The account GetSelfJid answers with, shared so that a test can build members and expected values
// for the user's own side.
inline const char* const kSelfJid = "demo1@demo.velmora";

// Each request is copied into its list in call order and reported as accepted, so a test can check
// both content and number of calls. No reply follows a request.
class CRecordingRequests : public IChatGroupRequests
{
public:
    int CreateMultiChat(const TChatGroupInfo& t) override
    {
        creates.push_back(t);
        return 1;
    }
    int AddMultiChatMember(const TChatGroupMemberReq& t) override
    {
        adds.push_back(t);
        return 1;
    }
    int DelMultiChatMember(const TChatGroupMemberReq& t) override
    {
        dels.push_back(t);
        return 1;
    }
    int DestroyMultiChat(const char* psz) override
    {
        // The text is copied into a std::string, so the record outlives the caller's buffer; the
        // pointer must not be null.
        destroys.push_back(psz);
        return 1;
    }
    int ScreenChatroomCmd(const TScreenChatroomReq& t) override
    {
        screens.push_back(t);
        return 1;
    }
    int ReNameChatGroup(const TRoomConfigNtf& t) override
    {
        renames.push_back(t);
        return 1;
    }
    bool GetScreenedChatrooms(TScreenedChatrooms& t) override
    {
        // Until a test fills block and sets bHasBlock, the call answers false and leaves t as it
        // was.
        if (!bHasBlock)
            return false;
        t = block;
        return true;
    }
    void SetChatGroupLoadFin() override { ++loadFin; }
    std::string GetSelfJid() override { return kSelfJid; }
    bool StartChatGroupLoader() override
    {
        // Just counts the call and reports success; nothing is loaded.
        ++loaderStarts;
        return true;
    }
    std::vector<TChatGroupInfo> creates;
    std::vector<TChatGroupMemberReq> adds, dels;
    std::vector<std::string> destroys;
    std::vector<TScreenChatroomReq> screens;
    std::vector<TRoomConfigNtf> renames;
    TScreenedChatrooms block = {};
    bool bHasBlock = false;
    int loadFin = 0;
    int loaderStarts = 0;
};

}  // namespace cgkit
