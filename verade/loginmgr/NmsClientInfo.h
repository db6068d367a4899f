// The terminal's hardware description the NMS collects: Windows name and
// edition, processor, clock, memory and processor count.
#pragma once

#include "ZqvMtNms.h"

TZqvNmsClientHwInfo BuildNmsClientHwInfo();
