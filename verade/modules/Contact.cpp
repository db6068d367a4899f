/*
 * Builds the contact module with its flag at zero.
 */
#include "Contact.h"

CContact::CContact() : m_bSelfEnableHD(0) {}

CContact::~CContact() {}
