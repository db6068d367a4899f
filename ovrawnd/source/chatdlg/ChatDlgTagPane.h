#pragma once
// What the tag callbacks see of a chat pane while one message is shown: its
// kind, its members' names, its display and its picture tables.
#include "chatdlg/ChatDlg.h"
#include "chatgroup/ChatTagReplacer.h"

// The file of a built-in face (0 to 57) beside the program.
std::wstring ChatFaceFilePath(int nNumber);

// Writing into a chat display; the history viewer draws its records the same way.
void ChatFontFromMessage(const TImChatFont& f, LOGFONTW& lf);
void SetChatParaIndent(LumoraCore::CRichEditUI* pEdit, long nStart, long nEnd, LONG nIndent);
// The range keeps this font and colour whatever later lines set.
void SetChatCharFormat(LumoraCore::CRichEditUI* pEdit, long nFrom, long nTo, const LOGFONTW& lf, COLORREF cr);
void AppendChatStyled(LumoraCore::CRichEditUI* pEdit, const std::wstring& strText, const LOGFONTW& lf, COLORREF cr);
// Text appended after a link would carry on its link effect.
void AppendPlainAfterLink(LumoraCore::CRichEditUI* pEdit, const std::wstring& strText, const LOGFONTW& lf, COLORREF cr);
// A file tip's open-file and open-folder links, two blanks between them; they find their path in the
// quoted text before them.
void AppendFileTipLinks(LumoraCore::CRichEditUI* pEdit, const LOGFONTW& lf, COLORREF cr, COLORREF crLink);

class CChatDlgTagPane : public IChatTagPane
{
public:
    explicit CChatDlgTagPane(CChatDlg& dlg) : m_dlg(dlg) {}

    int GetChatKind() const override;
    CUIString GetMemberShowName(const CUIString& strJid, bool* pbAccountOnly) const override;
    void AddUnnamedMention() override;
    int NextMentionIndex() override;
    bool InsertMentionObject(const CUIString& strLabel, const CUIString& strData, int nIndex,
                             bool bHighlight) override;
    void InsertReferRecord(const CUIString& strId) override;
    CUIString GetFacePath(int nFace) const override;
    bool InsertFace(const CUIString& strPath, int nFace) override;
    bool InsertRecvingPic(const TImChatMsg& tMsg, int nId) override;
    bool InsertPicFile(const CUIString& strPath, int nId) override;
    std::map<int, std::vector<std::wstring>>& ReceivedPics() override;
    std::string GetSelfJid() const override;
    std::string GetSelfName() const override;

private:
    void CaretToEnd();
    CChatDlg& m_dlg;
};
