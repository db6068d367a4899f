/*
 * Turns the mention and face tags of a received message into objects in the chat pane. The tag
 * entries pass the tag text to a replacer, which asks the pane for names, paths and insertion and
 * returns false when the tag should stay plain text. Mentions share ShowMention and keep a
 * TChatTagRecord in step with the tags met, while faces and pictures are told apart by number
 * alone and leave that record untouched.
 */
#include "chatgroup/ChatTagReplacer.h"

#include <stdlib.h>

#include "chatdlg/ChatMsgFields.h"
#include "log/AppLog.h"
#include "popup/LangText.h"

// The old count is the new tag's position: the first tag returns 0 and leaves nCount at 1.
int CountChatTag(TChatTagRecord& tRecord) { return tRecord.nCount++; }

void MarkChatTag(TChatTagRecord& tRecord, int nTag)
{
    // The record holds 224 flags; later tags are counted but never flagged.
    if (nTag < 0 || nTag >= CHAT_TAG_FLAGS_MAX)
        return;
    // Eight flags to a byte, lowest bit first: tag 10 sets bit 2 of byte 1, which is the value 4.
    tRecord.abyFlags[nTag / 8] |= static_cast<uint8_t>(1u << (nTag % 8));
}

bool IsChatTagMarked(const TChatTagRecord& tRecord, int nTag)
{
    return nTag >= 0 && nTag < CHAT_TAG_FLAGS_MAX && (tRecord.abyFlags[nTag / 8] & (1u << (nTag % 8))) != 0;
}

namespace {

// Steps 1 to 6 of both mention callbacks; the label and highlight come back through the out values.
bool ShowMention(TChatTagRecord* pRecord, IChatTagPane* pPane, std::wstring* pText, const std::wstring& strMention,
                 int* pnTag, bool* pbHighlight, bool bGroupLog)
{
    *pnTag = pRecord ? CountChatTag(*pRecord) : -1;
    // The tag has been counted before these refusals, so the positions of later tags still match
    // their order in the message.
    if (!pPane || pPane->GetChatKind() == 1 || strMention.size() < 2 || strMention[0] != L'@')
        return false;
    const std::wstring strId = strMention.substr(1);
    bool bAccountOnly = false;
    const CUIString strName = pPane->GetMemberShowName(strId.c_str(), &bAccountOnly);
    std::wstring strLabel;
    // An account-only member keeps the id as label, and the message text is not edited.
    if (bAccountOnly)
    {
        pPane->AddUnnamedMention();
        strLabel = L"@" + strId;
    }
    else
    {
        std::wstring strShown = static_cast<const wchar_t*>(strName);
        if (strShown.empty())
        {
            // The mark for all members has no member name of its own, so it gets a localized label
            // and is not counted as unnamed.
            if (strId == CHAT_ALL_MEMBERS_MARK)
                strShown = LangText(L"STRING_ALL_MEMBER");
            else
            {
                strShown = strId;
                if (strId.find(L'@') != std::wstring::npos)
                    pPane->AddUnnamedMention();
            }
        }
        strLabel = L"@" + strShown;
        // Each search resumes behind the label just written. If "@7" becomes "@70", searching from
        // the same place would find "@7" again without end.
        if (pText)
            for (size_t at = pText->find(strMention); at != std::wstring::npos;
                 at = pText->find(strMention, at + strLabel.size()))
                pText->replace(at, strMention.size(), strLabel);
    }
    if (bGroupLog)
        WriteHistoryLog(L"half of success...");
    // Empty own values are skipped in the comparison below, so a missing jid or name cannot cause
    // a highlight.
    const std::string id = ToUtf8(strId);
    const std::string self = pPane->GetSelfJid();
    const std::string selfName = pPane->GetSelfName();
    *pbHighlight = (!self.empty() && id == self) || (!selfName.empty() && id == selfName) ||
                   strId == CHAT_ALL_MEMBERS_MARK;
    return pPane->InsertMentionObject(strLabel.c_str(), strMention.c_str(), pPane->NextMentionIndex(), *pbHighlight);
}

bool ShowFace(IChatTagPane* pPane, int n) { return pPane->InsertFace(pPane->GetFacePath(n), n); }

}  // namespace

bool MentionReplacer::Replace(const std::wstring& strMention)
{
    int nTag = -1;
    bool bHighlight = false;
    const bool bShown = ShowMention(pRecord, pPane, pText, strMention, &nTag, &bHighlight, false);
    if (bShown)
    {
        if (pRecord)
            MarkChatTag(*pRecord, nTag);
        // A shown mention has at least two characters, so the id after the "@" is not empty.
        pPane->InsertReferRecord(strMention.substr(1).c_str());
    }
    return bShown;
}

bool GroupMentionReplacer::Replace(const std::wstring& strMention)
{
    int nTag = -1;
    bool bHighlight = false;
    const bool bShown = ShowMention(pRecord, pPane, pText, strMention, &nTag, &bHighlight, true);
    // Depends on the highlight and not on bShown, so a mention of the user counts even when the
    // pane fails to insert the object.
    if (bHighlight && pPane && pPane->GetChatKind() != 1)
        bMentionsMe = true;
    if (bShown && pRecord)
        MarkChatTag(*pRecord, nTag);
    // Written for every mention tag, shown or not; a later one overwrites the position with its
    // own message start.
    if (pPosRecord)
        *pPosRecord = nMsgStart;
    return bShown;
}

bool FaceReplacer::Replace(int n)
{
    CUIString strLine;
    strLine.Format(L"[CChatDlg::AppendText]RegexSearch成功，dwIndex:%d", n);
    WriteChatLog(strLine);
    if (!pPane || n < 0)
        return false;
    // Numbers 0 to 57 are faces, 58 is refused, and higher numbers stand for pictures in the
    // message.
    if (n < 58)
        return ShowFace(pPane, n);
    if (n == 58)
        return false;
    // Until the pictures are ready, the pane is asked for a receiving picture, which needs the
    // message itself.
    if (!bPicsReady)
        return pMsg && pPane->InsertRecvingPic(*pMsg, n);
    if (!pMsg || pMsg->byAttachCount == 0)
        return false;
    auto& pics = pPane->ReceivedPics();
    auto it = pics.find(n);
    if (it == pics.end() || it->second.empty())
        return false;
    // The path shown is the one taken from the table.
    const std::wstring strPath = it->second.front();
    // Paths under one number are used up in order: with two paths for 60, the first tag 60 takes
    // the first and the next tag takes the second. The emptied entry is then removed, so a third
    // tag finds nothing.
    it->second.erase(it->second.begin());
    if (it->second.empty())
        pics.erase(it);
    return pPane->InsertPicFile(strPath.c_str(), n);
}

bool GroupFaceReplacer::Replace(int n)
{
    if (!pPane || n < 0 || n == 58)
        return false;
    if (n < 58)
        return ShowFace(pPane, n);
    // The group variant does not look in the received-picture table; each number above 58 becomes
    // a receiving picture.
    return pMsg && pPane->InsertRecvingPic(*pMsg, n);
}

bool OnMentionTag(const std::wstring& strTag, MentionReplacer& r) { return r.Replace(strTag); }
bool OnGroupMentionTag(const std::wstring& strTag, GroupMentionReplacer& r) { return r.Replace(strTag); }

namespace {
bool FaceNumber(const std::wstring& strTag, int* pn)
{
    // Nine digits at most keep the value within an int, as 999999999 is below 2147483647.
    if (strTag.empty() || strTag.size() > 9)
        return false;
    for (wchar_t c : strTag)
        if (c < L'0' || c > L'9')
            return false;
    *pn = _wtoi(strTag.c_str());
    return true;
}
}  // namespace

bool OnFaceTag(const std::wstring& strTag, FaceReplacer& r)
{
    int n = 0;
    return FaceNumber(strTag, &n) && r.Replace(n);
}

bool OnGroupFaceTag(const std::wstring& strTag, GroupFaceReplacer& r)
{
    int n = 0;
    return FaceNumber(strTag, &n) && r.Replace(n);
}
