#pragma once
// The captions of the sixteen payment slots ("1. Platidlo" ... "Konv. kurz"),
// as the "Platidla" page and the image comparison show them.
#include <string>

std::string PaymentSlotCaption(int n);  // n = 1 ... 16
