// Timestamps of the start and login steps (kept beside the performance monitor), for the start benchmark: with
// VELMORA_START_STEPS naming a file, each step appends a line
// "<ms since the process was created>\t<step>\t<working set, MiB>"; without it a step costs a
// single test of a cached flag.
#pragma once

void MarkStartStep(const wchar_t* pszStep);
