#include "Audio.h"

CAudio::CAudio() {}

CAudio::~CAudio() {}
