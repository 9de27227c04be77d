#pragma once
// What the pages use of the data module TDM1: the port, the images, the
// workers, the flags and the feedback. TDM1 (app) fills it once it exists;
// pages are created before it and receive it when it is ready.
#include <atomic>
#include <cstdint>
#include <functional>

class Dialogs;
class LinkControls;
class MemoryImage;
class TRFPort;
class TShowMessageThread;
class TransferWorker;
class UiThread;
class WaitBox;
struct LinkFlags;
struct TransferFlags;

struct DeviceServices {
  TRFPort* port = nullptr;
  LinkFlags* link = nullptr;
  TransferFlags* transfer = nullptr;
  MemoryImage* eeprom = nullptr;  // EepromImage
  MemoryImage* prom = nullptr;    // PromImage
  TransferWorker* readPackets = nullptr;
  TransferWorker* writePackets = nullptr;
  TransferWorker* readProm = nullptr;
  TransferWorker* writeProm = nullptr;
  TShowMessageThread* messages = nullptr;
  Dialogs* dialogs = nullptr;
  WaitBox* waitBox = nullptr;
  UiThread* ui = nullptr;
  LinkControls* controls = nullptr;
  // "Automatická konverzia na Latin 2", read at each conversion.
  std::function<bool()> autoRecode = [] { return false; };
  uint8_t freeCellValue = 0;  // FreeCellValue (p_free)
};
