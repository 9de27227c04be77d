#pragma once
// What the pages use of the device core: the images, the workers, the link
// owner, the flags and the feedback. Pages never use the port itself: every
// exchange goes through a worker, and what they may know of the line (its
// name, speed, whether it is open) they ask LinkLine. DeviceCore fills it when
// it is built, before any page exists, so a page may use it from its
// constructor on.
#include <atomic>
#include <cstdint>
#include <functional>

#include "link/link_line.h"

class Clock;
class Dialogs;
class ExchangeWorker;
class LinkOwner;
class LinkControls;
class MemoryImage;
class TShowMessageThread;
class TransferWorker;
class UiThread;
class WaitBox;
struct LinkFlags;
struct TransferFlags;

struct DeviceServices {
  LinkLine line;                 // queries only; no I/O
  LinkFlags* link = nullptr;     // read ConnectionState here; LinkOwner writes it
  LinkOwner* owner = nullptr;
  TransferFlags* transfer = nullptr;
  MemoryImage* eeprom = nullptr;  // EepromImage
  MemoryImage* prom = nullptr;    // PromImage
  TransferWorker* readPackets = nullptr;
  TransferWorker* writePackets = nullptr;
  TransferWorker* readProm = nullptr;
  TransferWorker* writeProm = nullptr;
  ExchangeWorker* exchange = nullptr;  // command exchanges and other port jobs
  TShowMessageThread* messages = nullptr;
  Dialogs* dialogs = nullptr;
  WaitBox* waitBox = nullptr;
  UiThread* ui = nullptr;
  LinkControls* controls = nullptr;
  // "Automatická konverzia na Latin 2", read at each conversion.
  std::function<bool()> autoRecode = [] { return false; };
  uint8_t freeCellValue = 0;  // FreeCellValue (p_free)
  Clock* clock = nullptr;     // null: the system's clock
};
