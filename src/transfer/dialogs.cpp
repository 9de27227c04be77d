/*
 * Builds the two binary-file dialog requests, which differ only in their filter and in whether the
 * chosen file must exist; the caption is left empty.
 */
#include "transfer/dialogs.h"

FileDialogRequest BinaryFileOpenRequest(const std::string& kind) {
  FileDialogRequest request;
  request.filter = "Binarne subory (*.bin *.dat);;Vsetky subory (*)";
  request.defaultExtension = "bin";
  request.mustExist = true;
  request.kind = kind;
  return request;
}

FileDialogRequest BinaryFileSaveRequest(const std::string& kind) {
  FileDialogRequest request;
  request.filter = "Binarne subory (*.bin);;Vsetky subory (*)";
  request.defaultExtension = "bin";
  // False so that a save dialog can name a file that does not exist yet.
  request.mustExist = false;
  request.kind = kind;
  return request;
}
