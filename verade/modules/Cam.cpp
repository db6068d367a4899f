#include "Cam.h"

CCam::CCam() : m_bCamAvailable(0) {}

CCam::~CCam() {}
