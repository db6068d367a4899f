#include "UpdCtrl.h"

CUpdCtrl::CUpdCtrl() {}

CUpdCtrl::~CUpdCtrl() {}
