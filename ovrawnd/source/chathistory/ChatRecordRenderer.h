#pragma once
// Draws stored chat records into a read-only rich edit: the header line, the
// body with its faces, custom faces and mentions, a file tip's two links and
// the search keyword's hits.
#include <windows.h>

#include <string>
#include <vector>

#include "UIString.h"
#include "chatrecord/ChatRecordTypes.h"

namespace LumoraCore {
class CRichEditUI;
}

enum
{
    CHAT_BUILTIN_FACE_COUNT = 58,   // picture ids below this are built-in faces
};

class CChatRecordRenderer
{
public:
    explicit CChatRecordRenderer(LumoraCore::CRichEditUI* pEdit);
    virtual ~CChatRecordRenderer() {}

    void SetHeaderFont(const LOGFONTW& lf) { m_lfHeader = lf; }
    void SetChatKind(int nKind) { m_nChatKind = nKind; }   // 1 one-to-one, otherwise a group
    void SetKeyword(const CUIString& strKeyword) { m_strKeyword = strKeyword; }
    // The message manager's pane keeps a face tag's text when no file is known
    // for it, and logs the error picture it falls back to.
    void SetKeepUnknownFaceTags(bool bKeep) { m_bKeepUnknownFaces = bKeep; }

    // A record as the store hands it out: a tip line when its sent flag is set.
    void ShowRecord(const TChatRecordItem& item);
    void ShowMessageRecord(const TChatRecordItem& item);
    void ShowTipRecord(const TChatRecordItem& item);

    CUIString GetRecordFacePath(int nFace, const TChatRecordItem& item) const;
    bool IsOwnName(const CUIString& strName) const;

    // The account's display name, a contact's shown name and the two folders
    // faces are looked up in; tests answer these themselves.
    virtual CUIString OwnDisplayName() const;
    virtual CUIString ContactShowName(const CUIString& strJid) const;
    virtual CUIString UserFolder() const;
    virtual CUIString ProgramFolder() const;

private:
    bool OnFaceTag(int nFace, const TChatRecordItem& item);
    bool OnMentionTag(const std::wstring& strInner, const TChatRecordItem& item, int& nMention);
    void HighlightKeyword(long nFrom);
    void AllowFileLinksOf(const std::wstring& strTip);

    LumoraCore::CRichEditUI* m_pEdit;
    LOGFONTW m_lfHeader;
    int m_nChatKind;
    bool m_bKeepUnknownFaces;
    CUIString m_strKeyword;
    std::vector<std::wstring> m_vecSentFolders;  // folders of the files this account's shown tips sent
};

// While it lives, the edit is hidden from the window: each change to it would
// otherwise ask the window to repaint it; it is laid out and painted once after.
class CRecordPaneBatch
{
public:
    explicit CRecordPaneBatch(LumoraCore::CRichEditUI* pEdit);
    ~CRecordPaneBatch();
    CRecordPaneBatch(const CRecordPaneBatch&) = delete;
    CRecordPaneBatch& operator=(const CRecordPaneBatch&) = delete;

private:
    LumoraCore::CRichEditUI* m_pEdit;
    bool m_bFocused = false;
};

// Brings the rendered record that starts on nLine to the top of the edit: from the end, scrolling up until that
// line is the first shown or the edit stops moving (a short page cannot bring it to the top).
void ScrollRecordLineToTop(LumoraCore::CRichEditUI* pEdit, int nLine);
