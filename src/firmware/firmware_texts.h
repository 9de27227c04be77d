/*
 * Holds the fixed texts the FLASH page shows: its link status, the endings of a programming run,
 * the refusals of a firmware or boot-loader file, the version question and the terminal's menu
 * item. It also holds the name of the boot-loader file that the folder search looks for.
 */
#pragma once
// The FLASH page's own texts.

inline constexpr const char* kFlashStatusText = "Naplnenie programu";
inline constexpr const char* kProgrammingFailedText = "Chyba programovania";
// The boot loader stays: the firmware can be programmed again.
inline constexpr const char* kProgrammingCancelledText =
    "Programovanie zrušené: firmware v module nie je úplný, naprogramujte ho znova.";
inline constexpr const char* kBadFirmwareFileText = "Chybný flash súbor !";
inline constexpr const char* kBadBootFileText = "Chybný flash Boot súbor !";
inline constexpr const char* kTransferErrorText = "Chyba prenosu !";
inline constexpr const char* kBootNoticeText =
    "Firmware si nahrá nový boot loader.\r\n Po naflashovaní vykonajte mesačnú uzávierku !";
inline constexpr const char* kFlashBootOkText = "Flash Boot OK";
inline constexpr const char* kFlashOkText = "Flash OK";
inline constexpr const char* kVersionQuestionText = "Naozaj si prajete zapísat firmware? Verzia :";
inline constexpr const char* kClearTerminalText = "Vymazat flash terminal";
// FindBootLoaderFile looks for this name in each folder, and BootLoaderMissingText puts it in its
// heading.
inline constexpr const char* kBootLoaderFileName = "bootkb6100.bin";
