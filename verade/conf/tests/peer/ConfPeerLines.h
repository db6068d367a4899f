// The conference peer's script lines, shared by the peer programs that take
// part in a video conference (conf_peer.exe, wb_peer.exe): each runs on the
// middleware's conference module and reports to the peer's report file.
//
// Script lines: ready | wait ID [COUNT] | sleep MS | state | call NUMBER [audio] |
// answer | refuse [REASON] | hangup | create NAME [NUMBER...] | join E164 |
// invite NUMBER | quit | end | drop TERID | mute TERID 0|1 | quiet TERID 0|1 |
// chair apply|TERID | speaker apply|TERID | chime apply|TERID | rename NAME |
// prolong MINUTES | sms TEXT | members COUNT [SECONDS] | until chair|nochair|speaker|nospeaker |
// await WORD [SECONDS] (until the test wrote the line WORD into SCRIPT.go; 30 s unless given) |
// joinpwd E164 PASSWORD | pwd PASSWORD | dynpwd CODE | dyncancel |
// poll start TERID... | poll pause|resume|stop | discuss on|off |
// vmp CELL=TERID... | vmp stop | myvmp CELL=TERID... | see TERID | see cancel |
// modes (reports "modes ..." as ConfSession::ModesLine) | untilmodes TEXT (until
// the modes line holds TEXT, in which "@8003" stands for that member's TerId) |
// farend COUNT (until this platform received COUNT far-end camera commands,
// then reports each as "farend FUNCTION CAMERA VALUE ACTION FROM") |
// video (shows the preview, first and second windows and hands them over) |
// untilpixel STREAM NUMBER (until the stream's window shows NUMBER's band and
// its frame counter moves) | dual start|stop (the desktop as assistant stream) |
// dualsave FOLDER (every content frame received is kept there as "dual-N.bmp", the
// newest only) | dualframes COUNT [SECONDS] (until COUNT content frames came; reports
// "dualframes RECEIVED FRAME WxH FROM" of the last frame, also on a timeout) |
// cloudlist (asks for the conference's cloud recordings) |
// send JID TEXT (a chat message) |
// room (asks for the conference's chat room; reports "room ROOMID") |
// roomsay TEXT | roomheard TEXT (until a room message with the text came) |
// roommembers N (until the room has N members; reports "roommembers N JID..." in jid order)
// A terminal is named by its TerId or, as "@8003", by its number in the list.
// Besides the notifications, a mute or quiet ordered by the chairman reports
// "mute 0|1" or "quiet 0|1": the audio module's state once told.
#pragma once

#include <string>

#include "SimClient.h"

namespace ConfPeerLines
{
// Where the lines report, where the test signals ("SCRIPT.go") and this peer's jid.
void Start(const std::wstring& report, const std::wstring& go, const std::string& self);
// Runs one line; false when it failed or is not a conference line (reported).
bool Run(const std::string& line);
// What a conference peer reports of its notifications, and what the room lines keep.
void Heard(const TSeenMsg& m);
}
