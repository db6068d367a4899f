// The player's background threads: the host's process watched, the working
// set trimmed, a newer player's start heard, and the media library's pop-up
// dialogs confirmed.
#pragma once

#include <windows.h>

void StartHostWatch(HWND hHost);
void StartWorkingSetTrim();
// Makes older players end and ends this one when a newer player starts.
void StartSingleInstance();
// Confirms, for a while, a standard dialog that the player window owns.
void StartPopupConfirmer(HWND hPlayer);
