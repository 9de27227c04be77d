#pragma once
#include "command_table.h"

// Handlers of the command tables, grouped by the file that holds them.

// block_commands.cpp
void onReadRequest(ModuleCore&, const CommandCall&, Exchange&);   // ESC R
void onWriteRequest(ModuleCore&, const CommandCall&, Exchange&);  // ESC S
void onReadHeader(ModuleCore&, const CommandCall&, Exchange&);
void onWriteBlock(ModuleCore&, const CommandCall&, Exchange&);

// identity_commands.cpp
void onIdentify(ModuleCore&, const CommandCall&, Exchange&);        // ESC i
void onCardQuery(ModuleCore&, const CommandCall&, Exchange&);       // ESC @
void onFirmwareVersion(ModuleCore&, const CommandCall&, Exchange&); // ESC ! v
void onPromSerial(ModuleCore&, const CommandCall&, Exchange&);      // ESC ! I
void onSetClock(ModuleCore&, const CommandCall&, Exchange&);        // ESC t
void onInfo(ModuleCore&, const CommandCall&, Exchange&);            // ESC I
void onIgnoredEnd(ModuleCore&, const CommandCall&, Exchange&);      // ESC E outside the boot loader

// setting_commands.cpp
void onReadCurrency(ModuleCore&, const CommandCall&, Exchange&);   // ESC ! M
void onWriteCurrency(ModuleCore&, const CommandCall&, Exchange&);  // ESC + M
void onReadRounding(ModuleCore&, const CommandCall&, Exchange&);   // ESC ! z
void onWriteRounding(ModuleCore&, const CommandCall&, Exchange&);  // ESC + z
void onWriteVat(ModuleCore&, const CommandCall&, Exchange&);       // ESC + d
void onWriteVatRounding(ModuleCore&, const CommandCall&, Exchange&);  // ESC + D
void onAreaChanged(ModuleCore&, const CommandCall&, Exchange&);    // ESC l
void onServicePassword(ModuleCore&, const CommandCall&, Exchange&);  // ESC #
void onMasterReset(ModuleCore&, const CommandCall&, Exchange&);    // ESC ~
void onChangeLog(ModuleCore&, const CommandCall&, Exchange&);      // ESC g

// report_commands.cpp
void onLastDocument(ModuleCore&, const CommandCall&, Exchange&);   // ESC Q
void onDailyClosing(ModuleCore&, const CommandCall&, Exchange&);   // ESC d Yes
void onXReport(ModuleCore&, const CommandCall&, Exchange&);        // ESC x
void onLastClosingCopy(ModuleCore&, const CommandCall&, Exchange&);  // ESC D
void onLastReceiptCopy(ModuleCore&, const CommandCall&, Exchange&);  // ESC c
void onCopyByDate(ModuleCore&, const CommandCall&, Exchange&);     // ESC C B
void onCopyByClosing(ModuleCore&, const CommandCall&, Exchange&);  // ESC C b
void onClosingCopy(ModuleCore&, const CommandCall&, Exchange&);    // ESC C D
void onIntervalReport(ModuleCore&, const CommandCall&, Exchange&); // ESC X d / P / D / S
void onReceipt(ModuleCore&, const CommandCall&, Exchange&);        // ESC b / V / v ... ESC e

// boot_loader_commands.cpp
void onBootBanner(ModuleCore&, const CommandCall&, Exchange&);     // ESC I
void onBootEnd(ModuleCore&, const CommandCall&, Exchange&);        // ESC E
