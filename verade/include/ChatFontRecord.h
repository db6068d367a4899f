// The font part of a chat message as the middleware carries it: the layout
// of a Windows logical font with the face name in UTF-8.
#pragma once

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)

struct TMtChatFont
{
    int32_t lfHeight;
    int32_t lfWidth;
    int32_t lfEscapement;
    int32_t lfOrientation;
    int32_t lfWeight;
    uint8_t lfItalic;
    uint8_t lfUnderline;
    uint8_t lfStrikeOut;
    uint8_t lfCharSet;
    uint8_t lfOutPrecision;
    uint8_t lfClipPrecision;
    uint8_t lfQuality;
    uint8_t lfPitchAndFamily;
    char achFaceName[64];  // UTF-8, NUL-terminated
};
static_assert(sizeof(TMtChatFont) == 92, "chat font record is 92 bytes");
static_assert(offsetof(TMtChatFont, lfItalic) == 20, "flags follow the five values");
static_assert(offsetof(TMtChatFont, achFaceName) == 28, "face name at 28");

#pragma pack(pop)
