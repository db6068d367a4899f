/*
 * Turns stored chat records into styled text, pictures and links at the end of a rich edit.
 * ShowRecord sends each record down one of two paths: a message gets a coloured header line and a
 * body whose face and mention tags are replaced through parser callbacks, while a tip gets an
 * icon, a time and, for file transfers, links. Both paths remember the text length before they
 * append, so that indent and keyword marks can be applied to the new part afterwards, and both
 * leave the caret at the end for the next record. Folders gathered from sent-file tips stay in the
 * renderer and grow from record to record.
 */
#include "chathistory/ChatRecordRenderer.h"

#include <string.h>
#include <time.h>

#include <vector>

#include "IMtcContact.h"
#include "RichEditUI.h"
#include "VerAde.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatDlgTagPane.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatdlg/ChatTextParser.h"
#include "log/AppLog.h"
#include "popup/LangText.h"
#include "system/AppPaths.h"
#include "system/ImageHelpers.h"

using namespace LumoraCore;

namespace {

// A COLORREF is laid out as 0xBBGGRR, so the bytes read in reverse of a web colour: 0x008212 is
// red 0x12, green 0x82, blue 0, a green, and kRecordHit 0x80FFFF is a light yellow.
const COLORREF kRecordOwnHeader = 0x008212;
const COLORREF kRecordPeerHeader = 0xB76610;
const COLORREF kRecordTipHeader = 0xFFB568;
const COLORREF kRecordLink = 0xC17200;
const COLORREF kRecordHit = 0x80FFFF;
const LONG kRecordBodyIndent = 300;
// The highest face number that is looked up as the account's own custom face; a higher number goes
// through the general folder list even in an own record.
const int kOwnCustomFaceLast = 499;

// Local time, with the line break that ends the header included. A time that localtime cannot
// convert gives an empty string, so the header then has no break of its own.
std::wstring RecordTimeLine(int64_t nTime)
{
    const time_t t = static_cast<time_t>(nTime);
    wchar_t buf[64] = {};
    if (const struct tm* p = localtime(&t))
        wcsftime(buf, 64, L"(%Y-%m-%d %H:%M:%S)\n", p);
    return buf;
}

void RecordBodyFont(const TChatRecordItem& item, LOGFONTW& lf)
{
    // The font is copied byte for byte out of the record, so a change in the size of either side
    // must stop the build instead of reading shifted fields.
    static_assert(sizeof(TImChatFont) == sizeof(item.abyHead), "the stored chat font");
    TImChatFont f;
    memcpy(&f, item.abyHead, sizeof(f));
    ChatFontFromMessage(f, lf);
}

bool RecordFileExists(const CUIString& strPath)
{
    return !strPath.IsEmpty() && GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES;
}

// A peer names its picture's file; only the name counts, never a folder.
std::wstring RecordFileBaseName(const std::wstring& strName)
{
    // The colon counts as a separator too, so "C:a.gif" gives "a.gif" just as "x\a.gif" does. A
    // name that ends in a separator gives an empty string, which the caller treats as no file.
    const size_t n = strName.find_last_of(L"\\/:");
    return n == std::wstring::npos ? strName : strName.substr(n + 1);
}

// Pictures are inserted without a position argument and highlighting moves the selection, so the
// caret is put back here before an insert and after each record.
void MoveCaretToEnd(CRichEditUI* pEdit)
{
    const long n = pEdit->GetTextLength();
    pEdit->SetSel(n, n);
}

}  // namespace

// Until the setters are called, headers use the font set here and the chat counts as one-to-one,
// which decides how mention tags without stored marks are treated.
CChatRecordRenderer::CChatRecordRenderer(CRichEditUI* pEdit) : m_pEdit(pEdit), m_lfHeader(), m_nChatKind(1), m_bKeepUnknownFaces(false)
{
    m_lfHeader.lfHeight = 10;
    m_lfHeader.lfWeight = FW_NORMAL;
    wcscpy(m_lfHeader.lfFaceName, L"微软雅黑");
}

CUIString CChatRecordRenderer::OwnDisplayName() const
{
    IMtcContact* pContact = GetContactPtr();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    return pSelf ? FieldText(pSelf->achName, sizeof(pSelf->achName)).c_str() : L"";
}

CUIString CChatRecordRenderer::ContactShowName(const CUIString& strJid) const
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->GetShowNameById(strJid) : CUIString();
}

CUIString CChatRecordRenderer::UserFolder() const { return GetUserDir(); }

CUIString CChatRecordRenderer::ProgramFolder() const { return GetProgramDir(); }

// An unknown own name matches nobody, otherwise a record with an empty sender would look like the
// user's. The match is by display name and picks the header colour; the lookup of own faces goes
// by the record's dwOwn instead.
bool CChatRecordRenderer::IsOwnName(const CUIString& strName) const
{
    const CUIString strOwn = OwnDisplayName();
    return !strOwn.IsEmpty() && strOwn == strName;
}

void CChatRecordRenderer::ShowRecord(const TChatRecordItem& item)
{
    if (item.dwSent)
        ShowTipRecord(item);
    else
        ShowMessageRecord(item);
}

void CChatRecordRenderer::ShowMessageRecord(const TChatRecordItem& item)
{
    if (!m_pEdit)
        return;
    // The length is bounded because a name that fills all 64 characters may have no terminator;
    // the 1600 of the body text is bounded for the same reason.
    const std::wstring strSender(item.szSender, wcsnlen(item.szSender, 64));
    const long nHead = m_pEdit->GetTextLength();
    AppendChatStyled(m_pEdit, strSender + RecordTimeLine(item.nSendTime), m_lfHeader,
                     IsOwnName(strSender.c_str()) ? kRecordOwnHeader : kRecordPeerHeader);
    // Sets the header's paragraph back to no indent, since the body of the record above it was
    // indented.
    SetChatParaIndent(m_pEdit, nHead, nHead, 0);

    LOGFONTW lfBody;
    RecordBodyFont(item, lfBody);
    const COLORREF crBody = item.dwWord60;
    const long nBody = m_pEdit->GetTextLength();
    // Counts the mention tags of this one record. OnMentionTag advances it by reference during
    // Parse, so it has to start at 0 for every record.
    int nMention = 0;
    CChatTextParser parser;
    parser.Init(m_pEdit);
    parser.SetTokenPattern(CHAT_TOKEN_NUMBER | CHAT_TOKEN_MENTION);
    parser.SetTextSink([&](const std::wstring& s) { AppendChatStyled(m_pEdit, s, lfBody, crBody); });
    parser.SetNumberHandler([&](int nFace) { return OnFaceTag(nFace, item); });
    parser.SetMentionHandler([&](const std::wstring& s) { return OnMentionTag(s, item, nMention); });
    parser.Parse(std::wstring(item.szText, wcsnlen(item.szText, 1600)));
    AppendChatStyled(m_pEdit, L"\n", lfBody, crBody);
    SetChatParaIndent(m_pEdit, nBody, m_pEdit->GetTextLength(), kRecordBodyIndent);
    // Runs once the whole body is in the edit, because it searches the text from nBody to the end;
    // the header above is left out of the search. It moves the selection, hence the caret reset
    // after it.
    HighlightKeyword(nBody);
    MoveCaretToEnd(m_pEdit);
}

void CChatRecordRenderer::ShowTipRecord(const TChatRecordItem& item)
{
    if (!m_pEdit)
        return;
    // Off before the tip's own text: switching it off after that text went in took the link effect
    // from the earlier tips' links as well, and only the last tip's links opened.
    m_pEdit->SetAutoURLDetect(false);
    // In a tip the sender field does not hold a name: its first four bytes are the tip's kind,
    // which picks the icon. Kinds other than the three listed below fall back to icon 2.
    int32_t nKind = 0;
    memcpy(&nKind, item.szSender, sizeof(nKind));
    const long nHead = m_pEdit->GetTextLength();
    AppendChatStyled(m_pEdit, L"", m_lfHeader, kRecordTipHeader);
    SetChatParaIndent(m_pEdit, nHead, nHead, 0);
    const int nIcon = nKind == TIP_PIC_SUCCESS || nKind == TIP_PIC_FAILURE || nKind == TIP_PIC_MSG_RECV ? nKind : 2;
    const CUIString strIcon = GetTipPicPath(nIcon);
    // A missing icon file is skipped, and the tip still shows its time and text.
    if (RecordFileExists(strIcon))
    {
        MoveCaretToEnd(m_pEdit);
        m_pEdit->InsertPic(strIcon, CChatDlg::NextPicNumber(), 1, false);
    }
    AppendChatStyled(m_pEdit, RecordTimeLine(item.nSendTime), m_lfHeader, kRecordTipHeader);

    LOGFONTW lfBody;
    RecordBodyFont(item, lfBody);
    const long nBody = m_pEdit->GetTextLength();
    AppendChatStyled(m_pEdit, std::wstring(item.szText, wcsnlen(item.szText, 1600)), lfBody, item.dwWord60);
    if (item.dwWord200)
    {
        // The folders must be handed to the edit before the links that depend on them are added.
        AllowFileLinksOf(std::wstring(item.szText, wcsnlen(item.szText, 1600)));
        AppendFileTipLinks(m_pEdit, lfBody, item.dwWord60, kRecordLink);
        m_pEdit->LineScroll(1);
    }
    AppendPlainAfterLink(m_pEdit, L"\r\n", lfBody, item.dwWord60);
    SetChatParaIndent(m_pEdit, nBody, m_pEdit->GetTextLength(), kRecordBodyIndent);
    m_pEdit->SetAutoURLDetect(true);
    MoveCaretToEnd(m_pEdit);
}

// The links open received files and the files this account sent: the tip of a send names the file
// the user chose. A received file's path came from the transfer, so only the receive folder counts for it.
void CChatRecordRenderer::AllowFileLinksOf(const std::wstring& strTip)
{
    // Recovers the path by cutting the translated format's fixed text off both ends. With the
    // format "Sent %s ok" and the tip "Sent C:\a\b.txt ok", the head takes 5 characters and the
    // tail 3, leaving "C:\a\b.txt" and the folder "C:\a". A tip written in another language than
    // the current one does not match and adds no folder.
    for (const wchar_t* pszKey : {L"STRING_SEND_FILE_SUCC", L"STRING_SEND_FOLDER_SUCC"})
    {
        const std::wstring strFormat = static_cast<const wchar_t*>(LangText(pszKey));
        const size_t nArg = strFormat.find(L"%s");
        if (nArg == std::wstring::npos)
            continue;
        const std::wstring strHead = strFormat.substr(0, nArg), strTail = strFormat.substr(nArg + 2);
        // The size test comes first: it demands at least one character of path and keeps the tail
        // comparison from starting before the beginning of the string.
        if (strTip.size() <= strHead.size() + strTail.size() || strTip.compare(0, strHead.size(), strHead) != 0 ||
            strTip.compare(strTip.size() - strTail.size(), strTail.size(), strTail) != 0)
            continue;
        const std::wstring strPath = strTip.substr(strHead.size(), strTip.size() - strHead.size() - strTail.size());
        const size_t nSlash = strPath.find_last_of(L'\\');
        if (nSlash == std::wstring::npos || nSlash == 0)
            break;
        const std::wstring strFolder = strPath.substr(0, nSlash);
        bool bKnown = false;
        // Compared without regard to case, as Windows paths are, so one folder is not listed
        // twice.
        for (const std::wstring& f : m_vecSentFolders)
            bKnown = bKnown || _wcsicmp(f.c_str(), strFolder.c_str()) == 0;
        if (!bKnown)
            m_vecSentFolders.push_back(strFolder);
        break;
    }
    // The receive folder is read each time: the setting may have changed.
    std::vector<CStdString> vecFolders(1, CStdString(static_cast<const wchar_t*>(CChatDlg::RecvFolder())));
    for (const std::wstring& f : m_vecSentFolders)
        vecFolders.push_back(CStdString(f.c_str()));
    m_pEdit->SetFileLinkFolders(vecFolders);
}

// Maps a face number to a file, or to an empty path when there is none. Numbers 0 to 57 are built
// in; above that the record's attachment list must name the file. For example, 120 in an own
// record is looked for in DefineFace alone, while 600, or 120 from a peer, tries four places in
// order.
CUIString CChatRecordRenderer::GetRecordFacePath(int nFace, const TChatRecordItem& item) const
{
    if (nFace < 0)
        return CUIString();
    if (nFace < CHAT_BUILTIN_FACE_COUNT)
        return ChatFaceFilePath(nFace).c_str();
    // The record has room for three attachments, so a larger stored count is cut to 3. Each entry
    // is a four-byte face number followed by a 256-byte file name; an entry with an empty name is
    // passed over and the search goes on.
    const int nCount = item.byAttachCount < 3 ? item.byAttachCount : 3;
    std::wstring strFile;
    for (int i = 0; i < nCount && strFile.empty(); ++i)
    {
        int32_t nId = 0;
        memcpy(&nId, item.aachAttach[i], sizeof(nId));
        if (nId == nFace)
            strFile = RecordFileBaseName(FieldText(item.aachAttach[i] + 4, 256));
    }
    if (strFile.empty())
        return CUIString();
    // Only a record the store marked as this account's reads the own faces: a
    // peer bearing the user's name is still a peer.
    const bool bOwn = nFace <= kOwnCustomFaceLast && item.dwOwn != 0;
    const CUIString strUser = UserFolder();
    const CUIString strProgram = ProgramFolder();
    if (bOwn)
    {
        const CUIString strPath = strUser.IsEmpty() ? CUIString() : strUser + L"DefineFace\\" + strFile.c_str();
        return RecordFileExists(strPath) ? strPath : CUIString();
    }
    const CUIString aCandidates[] = {
        strUser.IsEmpty() ? CUIString() : strUser + L"ZQCPic\\" + strFile.c_str(),
        strUser.IsEmpty() ? CUIString() : strUser + L"DefineFace\\" + strFile.c_str(),
        strProgram + L"Face\\" + strFile.c_str(),
        strProgram + L"Face\\PicRecvErr.gif",
    };
    // The first existing file wins. The error picture is last, so a named but missing picture
    // still shows something unless that file is absent too.
    for (const CUIString& s : aCandidates)
        if (RecordFileExists(s))
            return s;
    return CUIString();
}

bool CChatRecordRenderer::OnFaceTag(int nFace, const TChatRecordItem& item)
{
    const CUIString strPath = GetRecordFacePath(nFace, item);
    if (m_bKeepUnknownFaces && strPath.IsEmpty())
        return false;
    MoveCaretToEnd(m_pEdit);
    // A built-in face keeps its number as the picture id, which is how the context menu later
    // tells it from a custom picture.
    if (nFace < CHAT_BUILTIN_FACE_COUNT)
        return m_pEdit->InsertPic(strPath, nFace, 1, false) != 0;
    if (m_pEdit->InsertPic(strPath, CChatDlg::NextPicNumber(), 1, false) != 0)
        return true;
    if (m_bKeepUnknownFaces)
        WriteUpdateLog(L"[CChatRecordDlg::AppendText]m_pRichEdit->InsertPic failed, diplay default error picture.");
    MoveCaretToEnd(m_pEdit);
    return m_pEdit->InsertPic(ProgramFolder() + L"Face\\PicRecvErr.gif", CChatDlg::NextPicNumber(), 1, false) != 0;
}

bool CChatRecordRenderer::OnMentionTag(const std::wstring& strInner, const TChatRecordItem& item, int& nMention)
{
    TChatTagRecord tTags;
    static_assert(sizeof(tTags) == sizeof(item.abyExtra), "the stored mention block");
    memcpy(&tTags, item.abyExtra, sizeof(tTags));
    std::wstring strShown = strInner;
    if (tTags.nCount != 0)
    {
        // The index advances for unmarked tags as well, since the marks are stored by position. If
        // only the second of two tags is marked, the first call sees index 0 and returns false,
        // and the second sees 1 and inserts.
        const int nTag = nMention++;
        if (!IsChatTagMarked(tTags, nTag))
            return false;
        // Drops the leading @ and looks for another one, which marks an id: "@bob@host" is shown
        // under the contact name of "bob@host", while "@all" has no second @ and stays as it is.
        // The tag must not be empty, as substr(1) would throw.
        const std::wstring strRest = strInner.substr(1);
        const size_t nAt = strRest.find(L'@');
        if (nAt != std::wstring::npos && nAt != 0)
            strShown = L"@" + std::wstring(static_cast<const wchar_t*>(ContactShowName(strRest.c_str())));
    }
    else if (m_nChatKind == 1)
        return false;
    MoveCaretToEnd(m_pEdit);
    return m_pEdit->InsertAt(strShown.c_str(), strInner.c_str(), CChatDlg::NextPicNumber(), 0) != 0;
}

void CChatRecordRenderer::HighlightKeyword(long nFrom)
{
    if (m_strKeyword.IsEmpty())
        return;
    const long nEnd = m_pEdit->GetTextLength();
    std::wstring strText = static_cast<const wchar_t*>(m_pEdit->GetTextRange(nFrom, nEnd));
    std::wstring strKey = static_cast<const wchar_t*>(m_strKeyword);
    // Both sides are lowered in place, which keeps their lengths, so an offset found in the copy
    // is also an offset from nFrom in the edit.
    CharLowerBuffW(&strText[0], static_cast<DWORD>(strText.size()));
    CharLowerBuffW(&strKey[0], static_cast<DWORD>(strKey.size()));
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_BACKCOLOR;
    cf.crBackColor = kRecordHit;
    // Continues after each hit, so hits do not overlap: "aa" in "aaaa" is marked at 0 and 2. The
    // early return on an empty keyword matters here, as an empty key would be found at the same
    // place forever.
    for (size_t n = strText.find(strKey); n != std::wstring::npos; n = strText.find(strKey, n + strKey.size()))
    {
        m_pEdit->SetSel(nFrom + static_cast<long>(n), nFrom + static_cast<long>(n + strKey.size()));
        m_pEdit->SetSelectionCharFormat(cf);
    }
}

void ScrollRecordLineToTop(CRichEditUI* pEdit, int nLine)
{
    pEdit->SetFocus();
    pEdit->EndDown();
    LRESULT lFirst = 0;
    pEdit->TxSendMessage(EM_GETFIRSTVISIBLELINE, 0, 0, &lFirst);
    for (int nGuard = 0; nLine != lFirst && nGuard < 100; ++nGuard)
    {
        pEdit->LineScroll(nLine - static_cast<int>(lFirst));
        LRESULT lNow = 0;
        pEdit->TxSendMessage(EM_GETFIRSTVISIBLELINE, 0, 0, &lNow);
        if (lNow == lFirst)
            break;
        lFirst = lNow;
    }
}

// An edit that is null or not visible is not taken on, so the destructor never shows a pane that
// this batch did not hide.
CRecordPaneBatch::CRecordPaneBatch(CRichEditUI* pEdit) : m_pEdit(pEdit && pEdit->IsVisible() ? pEdit : nullptr)
{
    if (!m_pEdit)
        return;
    // Read before the edit is hidden, so that the destructor restores the focus as it was
    // beforehand.
    m_bFocused = m_pEdit->IsFocused();
    m_pEdit->SetInternVisible(false);
}

CRecordPaneBatch::~CRecordPaneBatch()
{
    if (!m_pEdit)
        return;
    m_pEdit->SetInternVisible(true);
    m_pEdit->NeedUpdate();
    if (m_bFocused)
        m_pEdit->SetFocus();
}
