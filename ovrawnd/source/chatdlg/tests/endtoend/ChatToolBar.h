// Where a user finds the chat pane's tool bar buttons in a 771 x 560 chat
// window, worked out from the pane's layout: the pane stands 10 in, its bottom
// 13 above the window's and its left column ends at 570; the tool bar heads
// the bottom 175 with an inset of 4 and 4 between buttons of 28 x 28. A button
// with a menu is 46 wide, its arrow the right 18.
#pragma once
#include <windows.h>

namespace ChatToolBar {

const int kLeft = 10 + 4;
const int kRight = 570 - 4;
const int kTop = 547 - 175 + 4;
const int kButton = 28;
const int kArrowButton = kButton + 18;
const int kGap = 4;
const int kMiddleY = kTop + kButton / 2;

// From the left: faces, picture, screenshot (with its arrow), shake, more.
const int kFaceLeft = kLeft;
const int kPictureLeft = kFaceLeft + kButton + kGap;
const int kCutScreenLeft = kPictureLeft + kButton + kGap;
const int kShakeLeft = kCutScreenLeft + kArrowButton + kGap;
const int kMoreLeft = kShakeLeft + kButton + kGap;
// From the right: the records, then an 80-wide group whose right end holds the
// call button with its arrow or, during a call, the hang-up button.
const int kRecordLeft = kRight - kButton;
const int kCallGroupRight = kRecordLeft - kGap;
const int kCallLeft = kCallGroupRight - kArrowButton;
const int kHangUpLeft = kCallGroupRight - kButton;

inline POINT Centre(int nLeft) { return POINT{nLeft + kButton / 2, kMiddleY}; }
inline POINT ArrowOf(int nLeft) { return POINT{nLeft + kButton + 9, kMiddleY}; }
inline RECT Box(int nLeft, int nWidth) { return RECT{nLeft, kTop, nLeft + nWidth, kTop + kButton}; }

}  // namespace ChatToolBar
