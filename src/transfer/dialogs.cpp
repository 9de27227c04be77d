#include "transfer/dialogs.h"

FileDialogRequest BinaryFileOpenRequest() {
  FileDialogRequest request;
  request.filter = "Binarne subory (*.bin *.dat);;Vsetky subory (*)";
  request.defaultExtension = "bin";
  request.mustExist = true;
  return request;
}

FileDialogRequest BinaryFileSaveRequest() {
  FileDialogRequest request;
  request.filter = "Binarne subory (*.bin);;Vsetky subory (*)";
  request.defaultExtension = "bin";
  request.mustExist = false;
  return request;
}
