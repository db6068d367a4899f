#pragma once
// The chat markup's pure rules: cutting a long text into messages, reading the
// input's snapshot form back, and the input history of undo and redo.
#include <string>
#include <vector>

// Most characters of one message, and of one whole input.
const int CHAT_SEGMENT_CHARS = 340;
const int CHAT_INPUT_MAX_CHARS = 4096;

// Cuts the leading piece of at most 340 characters off the text and returns
// it; a token, a trailing "<\" and a surrogate pair are never split.
std::wstring CutSendSegment(std::wstring& strText);
// The messages a content text goes out as, in order.
std::vector<std::wstring> SplitSendText(const std::wstring& strText);

// One piece of a snapshot-form text.
struct TSnapshotPiece
{
    enum Kind
    {
        Text,
        Picture,   // strValue: file path
        Mention,   // strValue: id text ("@" and the jid or the all-members marker)
    };
    Kind eKind;
    std::wstring strValue;
    int nNumber;
    std::wstring strToken;   // the token as written, shown as text when it cannot be rebuilt
};
std::vector<TSnapshotPiece> ParseSnapshot(const std::wstring& strSnapshot);

// Snapshots of the input, counted from 1; position -1 when empty after a send.
class CChatInputHistory
{
public:
    enum Action
    {
        None,
        Restore,   // put Snapshot() back into the input
        Empty,     // empty the input
    };
    void Record(const std::wstring& strContent);
    Action Undo();
    Action Redo();
    void Clear();
    int GetPosition() const { return m_nPos; }
    int GetCount() const { return static_cast<int>(m_vecSnapshots.size()); }
    const std::wstring& Current() const;

private:
    std::vector<std::wstring> m_vecSnapshots;
    int m_nPos = -1;
};
