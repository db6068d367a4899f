/*
 * Gives the live module its empty constructor and destructor.
 */
#include "Live.h"

CLive::CLive() {}

CLive::~CLive() {}
