#pragma once
// The callbacks that turn the mention and face tags of a received message into
// display objects, over the few pane operations they need, and the 32-byte tag
// record the chat-record store keeps with the message.
#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "UIString.h"
#include "ZqvMtChatTypes.h"

#pragma pack(push, 1)
// A count of the tags met, then one bit per tag in order, set when it became an object.
struct TChatTagRecord
{
    int32_t nCount;
    uint8_t abyFlags[28];
};
#pragma pack(pop)
static_assert(sizeof(TChatTagRecord) == 32, "tag record is 32 bytes");
const int CHAT_TAG_FLAGS_MAX = 224;

// Counts one more tag; the return is its position, 0-based.
int CountChatTag(TChatTagRecord& tRecord);
// Marks the tag at that position as shown; positions past the record's room are not marked.
void MarkChatTag(TChatTagRecord& tRecord, int nTag);
bool IsChatTagMarked(const TChatTagRecord& tRecord, int nTag);

// The pane a message is shown in, as the callbacks see it.
class IChatTagPane
{
public:
    virtual ~IChatTagPane() {}
    virtual int GetChatKind() const = 0;  // 1 one-to-one, otherwise a group
    virtual CUIString GetMemberShowName(const CUIString& strJid, bool* pbAccountOnly) const = 0;
    virtual void AddUnnamedMention() = 0;
    virtual int NextMentionIndex() = 0;
    virtual bool InsertMentionObject(const CUIString& strLabel, const CUIString& strData, int nIndex,
                                     bool bHighlight) = 0;
    virtual void InsertReferRecord(const CUIString& strId) = 0;
    virtual CUIString GetFacePath(int nFace) const = 0;
    virtual bool InsertFace(const CUIString& strPath, int nFace) = 0;
    virtual bool InsertRecvingPic(const TImChatMsg& tMsg, int nId) = 0;
    virtual bool InsertPicFile(const CUIString& strPath, int nId) = 0;
    virtual std::map<int, std::vector<std::wstring>>& ReceivedPics() = 0;
    virtual std::string GetSelfJid() const = 0;
    virtual std::string GetSelfName() const = 0;
};

// A one-to-one display's mention callback; the message text is edited in place.
struct MentionReplacer
{
    TChatTagRecord* pRecord;
    IChatTagPane* pPane;
    std::wstring* pText;
    // strMention: "@" and the id. False leaves the tag as plain text.
    bool Replace(const std::wstring& strMention);
};

struct GroupMentionReplacer
{
    TChatTagRecord* pRecord;
    IChatTagPane* pPane;
    std::wstring* pText;
    bool bMentionsMe;
    long* pPosRecord;
    long nMsgStart;
    bool Replace(const std::wstring& strMention);
};

struct FaceReplacer
{
    IChatTagPane* pPane;
    bool bPicsReady;
    const TImChatMsg* pMsg;
    bool Replace(int nNumber);
};

struct GroupFaceReplacer
{
    IChatTagPane* pPane;
    const TImChatMsg* pMsg;
    bool Replace(int nNumber);
};

// The parser's four tag entries: the text between "<\" and ">".
bool OnMentionTag(const std::wstring& strTag, MentionReplacer& r);
bool OnGroupMentionTag(const std::wstring& strTag, GroupMentionReplacer& r);
bool OnFaceTag(const std::wstring& strTag, FaceReplacer& r);
bool OnGroupFaceTag(const std::wstring& strTag, GroupFaceReplacer& r);
