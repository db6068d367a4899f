/*
 * Defines an empty constructor and destructor, which add no behaviour.
 */
#include "Recoder.h"

CRecoder::CRecoder() {}

CRecoder::~CRecoder() {}
