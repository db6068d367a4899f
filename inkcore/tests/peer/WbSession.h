// One whiteboard terminal on the simulated platform, for the engine's
// multi-process tests and for wb_peer.exe: the middleware logged in and linked
// to the data-conference service, the engine behind its exports with its
// dispatch window as notify-window kind 10, a canvas window, and what the
// engine told the window library. No test framework here: the peer uses it too.
#pragma once

#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

namespace WbSession
{
const int kCanvasWidth = 640;
const int kCanvasHeight = 480;

// Logs in, starts the engine with its windows and tells it a multipoint video
// conference runs (as the window library does inside one); true once linked.
bool Start(const std::string& account, const std::string& password);
// The same, registered with the GK as well, so that the terminal takes part in
// the world's video conferences (the conference peer's lines drive them).
bool StartWithConference(const std::wstring& world, const std::string& account, const std::string& password);
// Ends the engine and its windows; the middleware stays.
void Stop();

// The engine's messages to the notification and whiteboard windows, in order.
int CountMsg(UINT uMsg);
bool WaitMsg(UINT uMsg, int nCount, DWORD dwTimeoutMs = 60000);
// "29028 1" lines of every message seen so far.
std::string MsgLines();

// The data conference through the engine (29028 follows); a joiner synchronises
// on its own and shows the conference's current tab once it is in. With no
// number, that of the video conference this terminal is in.
bool CreateConf(const std::string& number);
// A new tab made current and sent to the conference: its id (UTF-8).
std::string NewTab(const std::string& name);
// A stroke of the tool through the pointer path: "pencil", "line", "rectangle",
// "circle" or "colorpen", a COLORREF, a width and the points.
bool Draw(const std::string& tool, uint32_t dwColor, uint32_t dwWidth, const std::vector<POINT>& pts);
// A picture inserted from a file on the current sub-page; OpenDocFile's code.
int InsertPicture(const std::wstring& path);

// The current tab id; every tab: "tabs ID..." and one "TAB/PAGE entity KIND ID
// COLOR X,Y X,Y..." line per entity in each sub-page's order (pictures:
// "TAB/PAGE entity 5 ID STATE X,Y W,H").
std::string CurrentTab();
std::string Report();
// The entities of the current sub-page.
size_t EntityCount();
// The boards the engine's document holds.
size_t TabCount();
// The state of a picture of the current sub-page (-1: none).
int PictureState(const std::string& id);
// The current sub-page painted by the engine, as 0x00RRGGBB from the top row.
std::vector<uint32_t> Capture();
bool SaveBmp(const std::vector<uint32_t>& px, const std::wstring& path);
inline uint32_t Pixel(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kCanvasWidth + x]; }
// Where VELMORA_TEST_OUT asks pictures to be left (empty: nowhere).
std::wstring TestOutFolder();
// The local file of a picture entity once downloaded (empty otherwise).
std::wstring PictureFile(const std::string& id);
}
