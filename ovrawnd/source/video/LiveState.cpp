#include "video/LiveState.h"

bool CLiveState::s_bWatching = false;
bool CVodPlayState::s_bPlaying = false;
bool CLiveState::s_bResumePending = false;
bool CVodPlayState::s_bResumePending = false;
