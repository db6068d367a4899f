// The whiteboard engine's shared vocabulary: tools, eraser, drawing
// arguments, paint modes, entity kinds and board modes.
#pragma once

#include <windows.h>
#include <stdint.h>
#include <vector>
#include <objidl.h>
#include <gdiplus.h>

enum EFunctionMode
{
    emFuncDraw = 0,
    emFuncErase = 5,
    emFuncPan = 6,
    emFuncImageSelect = 7,
};

enum EmEarseMode
{
    emEarseFree = 0,
    emEarseRect = 1,
};

enum EDrawArgument
{
    emArgColor = 1,      // COLORREF
    emArgOpacity = 2,    // highlighter opacity, low byte
    emArgWidth = 3,      // line width in page units
    emArgPrevPoint = 4,  // page coordinates
    emArgCurPoint = 5,   // page coordinates
};

enum EmDrawMode
{
    emDrawAll = 0,
    emDrawShapes = 1,
    emDrawPictures = 2,
    emDrawCompose = 3,
    emDrawLastEntity = 4,
    emDrawTopPicture = 5,
};

enum EmDcsWbEntityType_Api
{
    emDcsWbEntityNone = 0,
    emDcsWbLine = 1,
    emDcsWbCircle = 2,
    emDcsWbPencil = 3,
    emDcsWbColorPen = 4,
    emDcsWbImage = 5,
    emDcsWbRectangle = 6,
};

enum EmDcsWbMode_Api
{
    emDcsWbModeNormal = 0,
    emDcsWbModeDoc = 1,
};

// The eraser square (page units) and the points of the current drag.
struct EarseData
{
    int nWidth = 20;
    int nHeight = 20;
    std::vector<Gdiplus::PointF> vPoints;
};

// One image-state tip handed over by the window library.
struct tagTImageStateTipText
{
    int nState;
    wchar_t szText[260];
};
