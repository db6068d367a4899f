#pragma once
// The conversion of an older installation's chat files into chat-record
// databases: collected per user from source\Users\<user>\chat\, built in the
// temporary folder's "Users" and placed into the destination.
#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ChatRecordRows.h"

constexpr UINT kConvertedMessage = 8080;
constexpr WPARAM kConvertPassEnded = 2;
constexpr WPARAM kConvertFailed = 3;
constexpr LPARAM kConvertNoUsers = 3;

// What the host learns, as (wParam, lParam) of 8080.
using ConvReport = std::function<void(WPARAM, LPARAM)>;

class CDBConvFormat
{
public:
    // Folders without their closing backslash; strTemp as the system gives it
    // (with one). An empty temporary folder converts nothing.
    CDBConvFormat(const std::wstring& strSource, const std::wstring& strDest, const std::wstring& strTemp);

    // The whole pass; returns the exit code.
    int Run(const ConvReport& report);

    void Collect();
    void ConvertEntry(const std::wstring& strEntry);
    void CopyToDestination();
    void RenameConverted();

    const std::vector<std::wstring>& Collected() const { return m_collected; }
    const std::vector<std::wstring>& Converted() const { return m_converted; }
    // The entries whose records reached their database, in the work folder
    // and then in the destination: only these are renamed.
    std::vector<std::wstring> Stored() const;
    bool Succeeded() const { return m_bSuccess; }
    bool NoUsersFolder() const { return m_bNoUsers; }
    const std::wstring& WorkFolder() const { return m_strWork; }

    // The user folder's name of a collected entry (the component above
    // "chat"); empty for a path with too few components.
    static std::wstring UserNameOf(const std::wstring& strEntry);
    // The database an entry's records go into, below the work folder; empty
    // when there is none.
    std::wstring TargetDbOf(const std::wstring& strEntry) const;
    // The part after the last "." when there is a "." after the first
    // character; bHas tells whether there is one.
    static std::wstring ExtensionOf(const std::wstring& strName, bool* pbHas);

private:
    std::wstring UserChatFolder(const std::wstring& strUser) const;
    bool InsertRecords(const std::wstring& strUser, const std::wstring& strTarget);

    std::vector<_CHAT_RECORD> m_records;
    std::vector<std::wstring> m_collected;
    std::vector<std::wstring> m_converted;
    std::vector<std::pair<std::wstring, std::wstring>> m_stored;  // entry, work database
    std::vector<std::wstring> m_notPlaced;                        // work files the destination lacks
    std::wstring m_strSource;
    std::wstring m_strDest;
    std::wstring m_strTemp;
    std::wstring m_strWork;
    bool m_bSuccess = true;
    bool m_bNoUsers = false;
};

// A folder and all it holds; a link inside is removed, never followed.
void RemoveFolderTree(const std::wstring& strFolder);
