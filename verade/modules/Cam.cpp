#include "Cam.h"

CCam::CCam() {}

CCam::~CCam() {}
