// The exchange records of the whiteboard as the engine writes and reads them:
// little-endian, texts UTF-8 and NUL-terminated inside their fields, unused
// bytes zero. The command header is the SDK's TDcsOperHeader.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include "UIString.h"
#include "WbMatrix.h"
#include "ZqvMtDcsTypes.h"

#define WB_TAB_ID_FIELD       65
#define WB_MAX_POINTS         3001
#define WB_MATRIX_FIELD       33
// Bounds of our own on what a peer may announce.
#define WB_MAX_SUB_PAGES      1000
#define WB_MAX_BOARDS         256

#pragma pack(push, 1)

struct TWbPoint
{
    int32_t x;
    int32_t y;
};

// A tab as the conference knows it.
struct TWbBoardInfo
{
    char achName[260];
    int32_t emMode;
    uint32_t dwPageNum;
    uint32_t dwSequence;
    char achTabId[68];
    uint32_t dwCurPage;
    uint32_t dwOrder;
    char achOwnerE164[44];
    char achElementUrl[1540];
    uint32_t dwAnonymous;
};
static_assert(sizeof(TWbBoardInfo) == 1936, "board record");
static_assert(offsetof(TWbBoardInfo, emMode) == 260 && offsetof(TWbBoardInfo, dwPageNum) == 264 &&
              offsetof(TWbBoardInfo, dwSequence) == 268 && offsetof(TWbBoardInfo, achTabId) == 272 &&
              offsetof(TWbBoardInfo, dwCurPage) == 340 && offsetof(TWbBoardInfo, dwOrder) == 344 &&
              offsetof(TWbBoardInfo, achOwnerE164) == 348 && offsetof(TWbBoardInfo, achElementUrl) == 392 &&
              offsetof(TWbBoardInfo, dwAnonymous) == 1932,
              "board record fields");

// What NewWhiteBoardReq is handed: the conference number and a board record.
struct TWbNewBoardReq
{
    char achConfE164[65];
    uint8_t abyPad[3];
    TWbBoardInfo tBoard;
};
static_assert(sizeof(TWbNewBoardReq) == 2004, "new-board request");
static_assert(offsetof(TWbNewBoardReq, tBoard) == 68, "board record at 68");

// The answer with all boards: a count at 68, the records from 72.
struct TWbBoardListHead
{
    uint8_t abyHead[68];
    uint32_t dwCount;
};
static_assert(sizeof(TWbBoardListHead) == 72, "board list head");

// The start of every element, erase, page and view body.
struct TWbPageRef
{
    char achTabId[WB_TAB_ID_FIELD];
    uint8_t abyPad[3];
    uint32_t dwPageId;
};
static_assert(sizeof(TWbPageRef) == 72, "page record (undo, redo, clear)");

struct TWbShapeBody
{
    TWbPageRef tPage;
    char achEntityId[68];
    int32_t bKeep;
    int32_t x1, y1, x2, y2;
    uint32_t dwWidth;
    uint32_t dwColor;
};
static_assert(sizeof(TWbShapeBody) == 168, "line, ellipse and rectangle body");
static_assert(offsetof(TWbShapeBody, achEntityId) == 72 && offsetof(TWbShapeBody, bKeep) == 140 &&
              offsetof(TWbShapeBody, x1) == 144 && offsetof(TWbShapeBody, y2) == 156 &&
              offsetof(TWbShapeBody, dwWidth) == 160 && offsetof(TWbShapeBody, dwColor) == 164,
              "shape body fields");

struct TWbPenBody
{
    TWbPageRef tPage;
    char achEntityId[68];
    int32_t bKeep;
    uint32_t dwPointNum;
    TWbPoint atPoints[WB_MAX_POINTS];
    uint32_t dwWidth;
    uint32_t dwColor;
};
static_assert(sizeof(TWbPenBody) == 24164, "pencil and highlighter body");
static_assert(offsetof(TWbPenBody, bKeep) == 140 && offsetof(TWbPenBody, dwPointNum) == 144 &&
              offsetof(TWbPenBody, atPoints) == 148 && offsetof(TWbPenBody, dwWidth) == 24156 &&
              offsetof(TWbPenBody, dwColor) == 24160,
              "pen body fields");

struct TWbImageBody
{
    TWbPageRef tPage;
    char achEntityId[132];
    uint32_t dwWidth;
    uint32_t dwHeight;
    int32_t x;
    int32_t y;
    char achFileName[129];
    char aachMatrix[9][WB_MATRIX_FIELD];
    uint8_t abyZero[34];
};
static_assert(sizeof(TWbImageBody) == 680, "image body");
static_assert(offsetof(TWbImageBody, achEntityId) == 72 && offsetof(TWbImageBody, dwWidth) == 204 &&
              offsetof(TWbImageBody, dwHeight) == 208 && offsetof(TWbImageBody, x) == 212 &&
              offsetof(TWbImageBody, y) == 216 && offsetof(TWbImageBody, achFileName) == 220 &&
              offsetof(TWbImageBody, aachMatrix) == 349 && offsetof(TWbImageBody, abyZero) == 646,
              "image body fields");

struct TWbRectEraseBody
{
    TWbPageRef tPage;
    int32_t nLeft, nTop, nRight, nBottom;
    uint32_t dwZero;
};
static_assert(sizeof(TWbRectEraseBody) == 92, "rectangle-erase record");
static_assert(offsetof(TWbRectEraseBody, nLeft) == 72 && offsetof(TWbRectEraseBody, nBottom) == 84, "corners");

struct TWbRegionEraseBody
{
    TWbPageRef tPage;
    uint8_t abyZero[132];
    uint32_t dwEraserWidth;
    uint32_t dwEraserHeight;
    uint32_t dwPointNum;
    TWbPoint atPoints[WB_MAX_POINTS];
};
static_assert(sizeof(TWbRegionEraseBody) == 24224, "region-erase record");
static_assert(offsetof(TWbRegionEraseBody, dwEraserWidth) == 204 && offsetof(TWbRegionEraseBody, dwPointNum) == 212 &&
              offsetof(TWbRegionEraseBody, atPoints) == 216,
              "region-erase fields");

struct TWbViewBody
{
    TWbPageRef tPage;
    char aachMatrix[9][WB_MATRIX_FIELD];
    uint8_t abyZero[35];
};
static_assert(sizeof(TWbViewBody) == 404, "view record");
static_assert(offsetof(TWbViewBody, aachMatrix) == 72 && offsetof(TWbViewBody, abyZero) == 369, "view fields");

// Pictures moved, zoomed or turned: up to 201 items of an id and a matrix.
#define WB_MAX_PICTURE_ITEMS  201
#define WB_MAX_DELETED_IDS    3001
#define WB_ENTITY_ID_FIELD    129

struct TWbPictureItem
{
    char achEntityId[WB_ENTITY_ID_FIELD];
    char aachMatrix[9][WB_MATRIX_FIELD];
    uint8_t abyZero[33];
};
static_assert(sizeof(TWbPictureItem) == 459, "picture item");

struct TWbPictureRecord
{
    char achTabId[WB_TAB_ID_FIELD];
    uint8_t abyPad[3];
    uint32_t dwPageId;
    uint32_t dwCount;
    TWbPictureItem atItems[WB_MAX_PICTURE_ITEMS];
    uint8_t abyTail[1];
};
static_assert(sizeof(TWbPictureRecord) == 92336, "picture record");
static_assert(offsetof(TWbPictureRecord, dwPageId) == 68 && offsetof(TWbPictureRecord, dwCount) == 72 &&
                  offsetof(TWbPictureRecord, atItems) == 76,
              "picture record fields");

struct TWbPictureDeleteRecord
{
    char achTabId[WB_TAB_ID_FIELD];
    uint8_t abyPad[3];
    uint32_t dwPageId;
    uint32_t dwCount;
    char aachIds[WB_MAX_DELETED_IDS][WB_ENTITY_ID_FIELD];
    uint8_t abyTail[3];
};
static_assert(sizeof(TWbPictureDeleteRecord) == 387208, "picture-delete record");
static_assert(offsetof(TWbPictureDeleteRecord, aachIds) == 76, "deleted ids at 76");

// What the conference puts in w of every drawing-command notice.
struct TWbOperNoticeHead
{
    uint32_t dwOperType;
    uint8_t abyPad1[4];
    char achTabId[WB_TAB_ID_FIELD];
    uint8_t abyPad2[7];
    uint32_t dwSequence;
    uint8_t abyPad3[65];
    char achFromE164[65];
    uint8_t abyPad4[2];
    uint32_t bBypass;   // applied at once, even while synchronising and even when our own
};
static_assert(sizeof(TWbOperNoticeHead) == 220, "operation notice header");
static_assert(offsetof(TWbOperNoticeHead, achTabId) == 8 && offsetof(TWbOperNoticeHead, dwSequence) == 80 &&
                  offsetof(TWbOperNoticeHead, achFromE164) == 149 && offsetof(TWbOperNoticeHead, bBypass) == 216,
              "operation notice fields");

#pragma pack(pop)

static_assert(sizeof(TDcsImageAddr) == 460 && sizeof(TDcsFileInfo) == 652 && sizeof(TDcsDownloadResult) == 660 &&
                  offsetof(TDcsDownloadResult, tFileInfo) + offsetof(TDcsFileInfo, achTabid) == 586 &&
                  offsetof(TDcsDownloadResult, tFileInfo) + offsetof(TDcsFileInfo, achWbPicentityId) == 521,
              "picture address, transfer record and its answer");
static_assert(sizeof(TDcsOperHeader) == 136 && offsetof(TDcsOperHeader, achTabId) == 65 &&
                  offsetof(TDcsOperHeader, dwPageId) == 132,
              "command header");

// UTF-8 into a field of cbField bytes: cut at a character boundary, always terminated.
void WbPutText(char* pField, size_t cbField, const wchar_t* psz);
void WbPutTextA(char* pField, size_t cbField, const char* pszUtf8);
// A field read no further than its size, whether or not it is terminated.
CUIString WbGetText(const char* pField, size_t cbField);
// The nine "%f" texts: m11, m21, dx, m12, m22, dy, 0, 0, 1.
void WbPutMatrix(char aachFields[9][WB_MATRIX_FIELD], const CWbMatrix& m);
// False for a field that is no number, a non-finite value or a matrix that cannot be inverted.
bool WbGetMatrix(const char aachFields[9][WB_MATRIX_FIELD], CWbMatrix& m);
// The part of a peer's file name that is safe as a base name in our folder;
// a made-up name when nothing usable is left.
CUIString WbSafeFileName(const CUIString& strName);
// A new GUID as 36 lower-case characters, empty when none can be made.
CUIString WbNewGuidText();
