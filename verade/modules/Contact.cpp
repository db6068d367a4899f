#include "Contact.h"

CContact::CContact() {}

CContact::~CContact() {}
