#pragma once
// The meeting web view's texts: the login address, the host's records and the
// translated notices.
#include <winsock2.h>
#include <windows.h>

#include <string>

enum
{
    CONFDESK_DATA_SERVER_URL = 2,
    CONFDESK_DATA_USER_NAME = 3,
    CONFDESK_DATA_PASSWORD = 4,
    WM_CONFDESK_COMMAND = 7777,
    CONFDESK_CMD_HELLO = 1,
    CONFDESK_CMD_LOGIN = 5,
    CONFDESK_CMD_FRONT = 11,
    CONFDESK_CMD_NO_RIGHT = 23,
    CONFDESK_MAX_ADDRESS = 1023,
};

// UTF-8, letters, digits and "-_.~" kept, a blank as "+", every other byte as
// "%XX".
std::wstring ConfdeskFormEncode(const std::wstring& strText);
// "<server>/velmoraLogin?username=..&password=.."; empty when it would be
// longer than 1,023 characters.
std::wstring ConfdeskLoginAddress(const std::wstring& strServer, const std::wstring& strUser,
                                  const std::wstring& strPassword);
// A record's text: at most 255 characters, at most cbData / 2, up to a zero.
std::wstring ConfdeskRecordText(const COPYDATASTRUCT& cds);
// The address without its query, as the log takes it.
std::wstring ConfdeskWithoutQuery(const std::wstring& strAddress);
// The handle after the last "#" of the command line; null when there is none.
HWND ConfdeskHostFromCommandLine(const wchar_t* pszCommandLine);
// The text of a language key.
std::wstring ConfdeskText(const wchar_t* pszKey);
