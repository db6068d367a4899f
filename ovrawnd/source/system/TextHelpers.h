// Conversions of the middleware's chat-font and member presence records,
// plain texts for lists and notices, input validation and small display
// texts, shared by the windows and logic objects of the main program.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ChatFontRecord.h"
#include "ContactRecords.h"
#include "RoomMemberState.h"
#include "StdString.h"
#include "UIString.h"

class CBaseContact;

void MtFontToUiFont(const TMtChatFont& mtFont, LOGFONTW& uiFont);
void UiFontToMtFont(const LOGFONTW& uiFont, TMtChatFont& mtFont);
// Device entries of the output that no input entry names keep their value.
void ConvertRoomMemberState(const TRoomMemberState& member, TContactState& state);

// The devices the contact is logged in from, as the language files name
// them; empty for a contact that is off-line or has no state.
CUIString GetDeviceLoginText(const TContactState& state);
// The presence icon's cell of the IDB_STATE_ICON strip.
LumoraCore::CStdString GetStateIconImage(int state);

// "statelliteVL" or "ordinaryVL" (the default), set at account validation.
void SetTerminalType(const CUIString& type);
CUIString GetTerminalType();

// Call mode 1 to 8 as the call history stores it.
int GetCallMode(bool audio, bool placedHere, bool thirdFlag);

BOOL IsEmailAddress(const CUIString& text);
// A name, an e-mail address, a dial string or 13 digits; texts longer than
// any account field are refused unmatched.
BOOL IsValidAccountInput(const CUIString& text);
BOOL CreateGuidString(CUIString& guid);

// The chat-group logic's group names (UTF-8), as it hands them over.
typedef void (*TChatGroupNamesFn)(std::vector<std::string>& names);
void SetChatGroupNameSource(TChatGroupNamesFn source);
// The name itself, else name + 2, 3, ... 4095, whichever no group has; the
// name itself when all are taken.
CUIString MakeUniqueChatGroupName(const CUIString& name);

// Two hex digits per UTF-16 unit, no terminator. Always non-zero.
BOOL WideToHexText(const wchar_t* text, int length, wchar_t* out, int capacity);

// Points the face tips at another file (tests); empty goes back to the
// program folder's Face\FaceTips.ini.
void RedirectFaceTipsFile(const CUIString& path);
// Stored chat text with its face and picture tokens as plain text.
CUIString ReplaceFaceCodeWithTip(const CUIString& text);

// modifiers: HOTKEYF_SHIFT, HOTKEYF_CONTROL, HOTKEYF_ALT, HOTKEYF_EXT.
CUIString GetHotKeyText(WORD virtualKey, WORD modifiers);
// Non-zero when the UTF-8 form with its terminator needs more than limit - 1
// bytes.
BOOL IsUtf8LengthOver(const CUIString& text, int limit);
// Non-zero when cutting at pos separates the two halves of a surrogate pair.
BOOL IsCutInDoubleByteChar(const CUIString& text, int pos);
// Sorts contacts by show name, the user's locale deciding.
bool LessByShowName(const CBaseContact& first, const CBaseContact& second);
