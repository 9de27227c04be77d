#pragma once

class ModuleCore;

// A module that has been in use for a few days: configuration texts, fiscal identity,
// VAT history, a journal of a few dozen documents and a change log. With activated false
// the fiscal memory holds only what the factory writes (tax numbers and tax code), and with
// readyToActivate also the receipt header and the logotype, so that it can be activated.
void loadDemoContent(ModuleCore& core, bool activated, bool readyToActivate = false);
