// The chat module moved to its own area.
#pragma once

#include "chat/Chat.h"
