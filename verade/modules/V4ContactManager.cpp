/*
 * Starts and ends the module, which holds no state here.
 */
#include "V4ContactManager.h"

CV4ContactManager::CV4ContactManager() {}

CV4ContactManager::~CV4ContactManager() {}
