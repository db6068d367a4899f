#include "mainframe/SysTimeChangeDetectWnd.h"

LUMORA_BEGIN_MESSAGE_MAP(CSysTimeChangeDetectWnd, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CSysTimeChangeDetectWnd::CSysTimeChangeDetectWnd() : CAppWindow(2097, 255, true) {}

LPCWSTR CSysTimeChangeDetectWnd::GetWindowClassName() const { return L"CSysTimeChangeDetectWnd"; }
