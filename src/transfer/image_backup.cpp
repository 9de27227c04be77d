/*
 * Compares the typed text with kImagePassword, byte for byte, with no trimming.
 */
#include "transfer/image_backup.h"

bool IsImagePassword(std::string_view typed) { return typed == kImagePassword; }
