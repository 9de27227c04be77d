#pragma once
// The document text helpers live with the journal records; the page includes them from here.
#include "model/journal_text.h"
