/*
 * Builds the transfer workers' status texts, picking the read or the write form by direction.
 */
#include "transfer/transfer_texts.h"

std::string TransferProgressText(TransferDirection direction, size_t index, size_t count) {
  // The 0-based index is shown 1-based: index 1 of 3 gives "2 z 3".
  const std::string numbers = std::to_string(index + 1) + " z " + std::to_string(count);
  if (direction == TransferDirection::Read) return "Stahování " + numbers + " pakety...";
  return "Zápis " + numbers + " pakety";
}

std::string TransferFailureText(TransferDirection direction) {
  return direction == TransferDirection::Read ? kReadErrorText : kWriteErrorText;
}

std::string TransferSuccessText(TransferDirection direction) {
  return direction == TransferDirection::Read ? kReadOkText : kWriteOkText;
}
