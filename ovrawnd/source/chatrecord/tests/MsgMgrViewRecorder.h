/*
 * Stands in for the message manager's window in tests. While an instance lives it is registered
 * with the chat-index updater, and each row operation the updater asks for becomes one line of
 * text, kept in call order. Tests read the lines with Saw, which leaves them in place, or with
 * Take, which hands them over and empties the list.
 */
#pragma once
// An open message manager that writes down what the chat-index updater tells
// it, one line a call: the operation and its texts, UTF-8.
#include <string>
#include <vector>

#include "StrConv.h"
#include "chatrecord/IMsgMgrView.h"
#include "chatrecord/UpdateMsgmgrItem.h"

class CMsgMgrViewRecorder : public IMsgMgrView
{
public:
    CMsgMgrViewRecorder() { CUpdateMsgmgrItem::SetMsgMgrDlg(this); }
    // Unregistering here keeps the updater from calling a recorder that is gone. The tests hold it
    // as a local, so it ends before the fixture destroys the updater.
    ~CMsgMgrViewRecorder() override { CUpdateMsgmgrItem::SetMsgMgrDlg(nullptr); }
    std::vector<std::string> Take()
    {
        // The swap leaves m_calls empty, so the next Take returns only the calls made since this
        // one.
        std::vector<std::string> v;
        v.swap(m_calls);
        return v;
    }
    // A call whose line begins with the text.
    bool Saw(const std::string& prefix) const
    {
        // Only the beginning is compared, so a prefix ending in "room-c" also matches a line for
        // "room-c2".
        for (const std::string& s : m_calls)
            if (s.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }

    void InsertContactRow(const CUIString& a, const CUIString& b, const CUIString& c) override { Note("InsertContactRow", {a, b, c}); }
    bool RemoveContactRow(const CUIString& a, const CUIString& b) override
    {
        Note("RemoveContactRow", {a, b});
        return true;
    }
    void InsertTempChatRow(const CUIString& a, const CUIString& b, bool bOutside) override
    {
        Note("InsertTempChatRow", {a, b, bOutside ? L"outside" : L"inside"});
    }
    bool RemoveTempChatRow(const CUIString& a) override
    {
        Note("RemoveTempChatRow", {a});
        return true;
    }
    void RenameContactRow(const CUIString& a, const CUIString& b) override { Note("RenameContactRow", {a, b}); }
    void InsertContactGroupHeader(const CUIString& a, const CUIString& b) override { Note("InsertContactGroupHeader", {a, b}); }
    void RemoveContactGroupHeader(const CUIString& a) override { Note("RemoveContactGroupHeader", {a}); }
    void RenameContactGroupHeader(const CUIString& a, const CUIString& b) override { Note("RenameContactGroupHeader", {a, b}); }
    void RedrawTempChatIcon(const char* pszJid) override { m_calls.push_back(std::string("RedrawTempChatIcon ") + pszJid); }
    void InsertChatGroupRow(const CUIString& a, const CUIString& b, bool bPersistent) override
    {
        Note("InsertChatGroupRow", {a, b, bPersistent ? L"persistent" : L"temporary"});
    }
    void SetConfGroupRow(const CUIString& a, const CUIString& b) override { Note("SetConfGroupRow", {a, b}); }
    void MoveGroupRowToExited(const CUIString& a, const CUIString& b) override { Note("MoveGroupRowToExited", {a, b}); }
    void RenameChatGroupRow(const CUIString& a, const CUIString& b) override { Note("RenameChatGroupRow", {a, b}); }

private:
    void Note(const char* pszOp, std::initializer_list<CUIString> args)
    {
        std::string line = pszOp;
        for (const CUIString& s : args)
        {
            const wchar_t* p = s;
            // One UTF-16 unit needs at most three bytes in UTF-8, so this holds any text and its
            // terminator: "ab" gets 7 bytes.
            std::vector<char> buf(wcslen(p) * 3 + 1, 0);
            CopyTCharToUtf8(p, buf.data(), static_cast<int>(buf.size()));
            // An empty text still adds its blank, so an empty id followed by g1 leaves two blanks
            // in the line.
            line += " ";
            line += buf.data();
        }
        m_calls.push_back(line);
    }
    std::vector<std::string> m_calls;
};
