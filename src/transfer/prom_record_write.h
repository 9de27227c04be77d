#pragma once
// The verified write of one fiscal-memory record: read, check the marker,
// ask, fill, write (the marker's block last), read back and compare. Every
// way it can end other than a verified record is read back and said plainly
// in an error box: the record stayed free, it is marked invalid, or it may be
// half written. A retry is offered only where it can succeed: the record's
// slot is still free.
#include <cstddef>
#include <functional>

class MemoryImage;
struct DeviceServices;

enum class PromRecordResult {
  Written,      // written and read back equal
  ReadFailed,   // the first read failed (the status bar shows why); nothing written
  NotWritable,  // marker neither valid (where accepted) nor free: nothing written, said so
  Declined,     // the user answered No before the write: nothing written
  NotWritten,   // the write failed and the slot reads back free; the user declined the retry
  Retried,      // as NotWritten, and the user chose to retry: the retry ran
  VerifyFailed, // the read-back differed; the record is marked invalid for good
  Unsure,       // the record could not be shown to be either: it may be half written
};

struct PromRecordSpec {
  size_t first = 0, last = 0;  // the record's range of PromImage; its marker is the byte at first
  // Places the record's data into PromImage (the marker is set afterwards).
  std::function<void(MemoryImage& prom)> fill;
  // The bytes a read-back must match, the whole record: [compareFirst, compareFirst + compareCount).
  size_t compareFirst = 0, compareCount = 0;
  bool acceptValid = true;  // false for records that may only be written while free
  // Asked once the marker is known, before anything is written; overValid: the
  // record holds data that the write replaces. False ends with nothing written.
  std::function<bool(bool overValid)> confirm;
  std::function<void()> retry;  // the caller's whole action, run when the user retries
};

// Runs on the user-interface thread: each transfer waits in services.waitBox.
// Needs services.prom, readProm, writeProm, waitBox and dialogs; ReadFailed when one is missing.
PromRecordResult PromRecordWrite(DeviceServices& services, const PromRecordSpec& record);

inline constexpr const char* kPromVerifyFailedText = "Data sa nepodarilo ulozit do prom pamete!";
inline constexpr const char* kPromSpentText = "Záznam je nepoužiteľný, nič sa nezapísalo";
inline constexpr const char* kPromAlreadyWrittenText = "Záznam je už zapísaný, nič sa nezapísalo";
inline constexpr const char* kPromPartlyWrittenText = "Záznam vo fiskálnej pamäti môže byť zapísaný len čiastočne";
inline constexpr const char* kPromMarkedInvalidText =
    "Záznam je vo fiskálnej pamäti označený ako neplatný a už sa nedá zapísať.";
inline constexpr const char* kPromStillFreeText =
    "Záznam sa do fiskálnej pamäte nezapísal; jeho miesto zostalo voľné.";
inline constexpr const char* kPromRetryFreeQuestion = "Skúsiť zápis znova do toho istého voľného miesta?";
