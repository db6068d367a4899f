// One data-conference client on the simulated platform, for the data-conference
// tests and for dcs_peer.exe: the world with its data-conference service, the
// middleware logged in with a window of kind 10 and linked to the service, the
// drawing kinds the tests use, and digests of what kind 10 was handed. No test
// framework here: the peer uses it too.
#pragma once

#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

#include "IMtcWhiteBoard.h"
#include "SimClient.h"
#include "../../chat/tests/ChatSession.h"

struct TDcsAccountSpec
{
    std::string account, password, e164;
};

namespace DcsSession
{
// The world of the accounts (each with the data-conference right) and the
// conference server on its port, which runs the data-conference service;
// extra members go inside the "dcs" section. With more members of the
// "conference" section, the world has a GK too, for video conferences.
std::string WorldJson(const std::vector<TDcsAccountSpec>& accounts, uint16_t wPort, const std::string& dcsJson = "",
                      const std::string& conferenceJson = "");

// Starts the middleware (kinds 1 to 4 and 10), logs in and waits for the link
// to the data-conference service; true once linked.
bool LogIn(const std::string& account, const std::string& password, DWORD dwTimeoutMs = 60000);
// In DcsConfSession.cpp. The same on the world file's platform (one with a GK), also registered with it so that
// the terminal takes part in video conferences: the records of the conference
// kinds are copied too.
bool HasConferences(const std::wstring& world);
bool LogInWithConference(const std::wstring& world, const std::string& account, const std::string& password,
                         DWORD dwTimeoutMs = 60000);
void Stop();
// The folder of this program, with its backslash.
std::wstring ExeFolder();

// A drawing kind: its slot, the id a peer's operation reaches kind 10 under,
// its record's length.
struct TDrawKind
{
    const char* pszName;
    unsigned short wNtfId;
    uint32_t dwRecordLen;
};
const TDrawKind* DrawKind(const std::string& name);
const TDrawKind* DrawKindOfId(unsigned short wId);
// Draws on the tab: a header of the current conference and a record of the
// kind filled from the seed; the digest of the record.
std::string Draw(const TDrawKind& k, const std::string& tab, uint32_t dwSeed);
// Draws the record as it is (its kind's length).
void DrawRecord(const TDrawKind& k, const TDcsOperHeader& h, const void* pRecord);
TDcsOperHeader Header(const std::string& tab, uint32_t dwPage = 0);

// 16 hex digits of FNV-1a over the bytes.
std::string Digest(const void* p, size_t n);
// Copies what kind 10 is handed for the ids the tests read: the record and the
// sender of element operations, the board list, the transfer results, the
// create answer.
void CopyRecord(TSeenMsg& m);
// "12438 <digest> from 8002" and the like: the id and a digest of what was copied.
std::string SeenLine(const TSeenMsg& m);
// The element file's operations: their count and one digest over every record in order.
bool ReadElementFile(const std::string& path, size_t& nOps, std::string& digest);

using ChatSession::AppendLine;
using ChatSession::ReadText;
using ChatSession::WriteText;
}
