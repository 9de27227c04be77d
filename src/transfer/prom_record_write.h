#pragma once
// The verified write of one fiscal-memory record: read, check the marker,
// fill, write, read back and compare; a record that does not read back as
// written is marked invalid for good and the user may retry the action.
#include <cstddef>
#include <functional>

class MemoryImage;
struct DeviceServices;

enum class PromRecordResult {
  Written,             // written and read back equal
  ReadFailed,          // the first read failed (the status bar shows why)
  NotWritable,         // marker neither MarkerValid nor FreeCellValue: nothing written
  WriteFailed,         // the write failed
  VerifyReadFailed,    // the read-back failed
  InvalidateFailed,    // the read-back differed and writing MarkerInvalid failed
  VerifyFailed,        // the read-back differed; marked invalid; the user chose Abort
  Retried,             // the read-back differed; marked invalid; the user chose Yes and retry ran
};

// Runs on the user-interface thread: each transfer waits in services.waitBox.
//  first, last   the record's range of PromImage; its marker is the byte at first
//  fill          places the record's data into PromImage (the marker is set afterwards)
//  compareCount  bytes from first compared after the read-back
//  retry         the caller's whole action, run when the user answers Yes
//  acceptValid   false for records that may only be written while free (activation)
// Needs services.prom, readProm, writeProm, waitBox and dialogs; ReadFailed when one is missing.
PromRecordResult PromRecordWrite(DeviceServices& services, size_t first, size_t last,
                                 const std::function<void(MemoryImage& prom)>& fill, size_t compareCount,
                                 const std::function<void()>& retry, bool acceptValid = true);

constexpr const char* kPromRetryQuestion = "Data sa nepodarilo ulozit do prom pamete! Skusit znova?";
