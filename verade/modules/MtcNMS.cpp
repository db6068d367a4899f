#include "MtcNMS.h"

CMtcNMS::CMtcNMS() {}

CMtcNMS::~CMtcNMS() {}
