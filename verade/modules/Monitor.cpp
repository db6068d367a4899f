#include "Monitor.h"

CMonitor::CMonitor() {}

CMonitor::~CMonitor() {}
