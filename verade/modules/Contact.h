// The contact module moved to its own area.
#pragma once

#include "contact/Contact.h"
