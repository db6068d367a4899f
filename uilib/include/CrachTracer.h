#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {

// Writes the notification trace and the control journal to files, for a crash handler.
class LUMORA_API CCrachTracer {
public:
    static void PrintNotifyMessage();
    static void PrintControlDestructMap();
};

}  // namespace LumoraCore
