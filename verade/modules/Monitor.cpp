#include "Monitor.h"

CMonitor::CMonitor() : m_bVideoForbidden(0) {}

CMonitor::~CMonitor() {}
