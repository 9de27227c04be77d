#pragma once
// The header records live with the other memory layouts; the page's code
// includes them from here.
#include "model/journal_header.h"
