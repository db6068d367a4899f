// The chat pane as the tag callbacks see it: mentions and faces of a shown
// message become objects of the pane's display.
#include "chatdlg/ChatDlgTagPane.h"

#include "IMtcContact.h"
#include "RichEditUI.h"
#include "VerAde.h"
#include "chatdlg/ChatMsgFields.h"
#include "system/AppPaths.h"

// A one-to-one pane answers 1, so a multi-member pane whose own type is 1 has to answer 3 to stay
// distinct. Its other types pass through unchanged.
int CChatDlgTagPane::GetChatKind() const
{
    if (!m_dlg.m_bMultiChat)
        return 1;
    return m_dlg.m_nChatType == 1 ? 3 : m_dlg.m_nChatType;
}

CUIString CChatDlgTagPane::GetMemberShowName(const CUIString& strJid, bool* pbAccountOnly) const
{
    return m_dlg.GetMemberShowName(strJid, pbAccountOnly);
}

void CChatDlgTagPane::AddUnnamedMention() { ++m_dlg.m_nUnnamedMentions; }

int CChatDlgTagPane::NextMentionIndex() { return m_dlg.GetNextMentionId(); }

// Inserted objects land at the caret, so it goes behind the last character first; otherwise they
// would replace or split what the user has selected in the display. Callers check m_pDisplay
// beforehand, since it is used here without a test.
void CChatDlgTagPane::CaretToEnd()
{
    const long n = m_dlg.m_pDisplay->GetTextLength();
    m_dlg.m_pDisplay->SetSel(n, n);
}

bool CChatDlgTagPane::InsertMentionObject(const CUIString& strLabel, const CUIString& strData, int nIndex,
                                          bool bHighlight)
{
    if (!m_dlg.m_pDisplay)
        return false;
    CaretToEnd();
    return m_dlg.m_pDisplay->InsertAt(strLabel, strData, nIndex, bHighlight ? 1 : 0) != 0;
}

void CChatDlgTagPane::InsertReferRecord(const CUIString& strId) { m_dlg.InsertReferRecord(strId); }

CUIString CChatDlgTagPane::GetFacePath(int nFace) const { return ChatFaceFilePath(nFace).c_str(); }

bool CChatDlgTagPane::InsertFace(const CUIString& strPath, int nFace)
{
    if (!m_dlg.m_pDisplay)
        return false;
    CaretToEnd();
    return m_dlg.m_pDisplay->InsertPic(strPath, nFace, 1, false) != 0;
}

// Finds the attachment with this id, puts the placeholder picture at the end of the display and
// registers it as pending. False means that nothing was inserted, be it for a missing display, an
// unknown id, a missing placeholder file or a failed insert.
bool CChatDlgTagPane::InsertRecvingPic(const TImChatMsg& tMsg, int nId)
{
    if (!m_dlg.m_pDisplay)
        return false;
    // A received picture arrives as a transfer: its placeholder stands in.
    const int nCount = tMsg.byAttachCount < 3 ? tMsg.byAttachCount : 3;
    // At most three attachments are looked at: a count of 5 still ends the search after index 2.
    for (int i = 0; i < nCount; ++i)
        if (tMsg.atAttach[i].nPicId == nId)
        {
            const std::wstring path =
                std::wstring(static_cast<const wchar_t*>(GetProgramDir())) + L"Face\\PicRecving.gif";
            // Tested before a picture number is taken, so a missing file uses none up.
            if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
                return false;
            CaretToEnd();
            // Measured before the insert, so it is the position where the placeholder begins.
            const long nPos = m_dlg.m_pDisplay->GetTextLength();
            const int nNumber = CChatDlg::NextPicNumber();
            if (!m_dlg.m_pDisplay->InsertPic(path.c_str(), nNumber, 1, false))
                return false;
            // Registered only after the insert worked. The number ties the placeholder to the
            // attachment's path.
            m_dlg.AddPendingRecvPic(nNumber, FieldText(tMsg.atAttach[i].achPath), nPos);
            return true;
        }
    return false;
}

// The id passed in is ignored; the picture gets a fresh number from the same counter as the
// placeholders.
bool CChatDlgTagPane::InsertPicFile(const CUIString& strPath, int)
{
    if (!m_dlg.m_pDisplay)
        return false;
    CaretToEnd();
    return m_dlg.m_pDisplay->InsertPic(strPath, CChatDlg::NextPicNumber(), 1, false) != 0;
}

// Hands out the pane's own map by reference, so a caller's changes stay in the pane.
std::map<int, std::vector<std::wstring>>& CChatDlgTagPane::ReceivedPics() { return m_dlg.m_mapRecvPics; }

// Empty when the contact module or the account details are not there.
std::string CChatDlgTagPane::GetSelfJid() const
{
    IMtcContact* pContact = GetContactPtr();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    return pSelf ? FieldUtf8(pSelf->achJid, sizeof(pSelf->achJid)) : std::string();
}

std::string CChatDlgTagPane::GetSelfName() const
{
    IMtcContact* pContact = GetContactPtr();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    return pSelf ? FieldUtf8(pSelf->achName, sizeof(pSelf->achName)) : std::string();
}
