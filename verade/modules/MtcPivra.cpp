#include "MtcPivra.h"

CMtcPivra::CMtcPivra() {}

CMtcPivra::~CMtcPivra() {}
