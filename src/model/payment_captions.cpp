/*
 * Slots 10 to 16 have fixed captions; any other n gets "n. Platidlo".
 */
#include "model/payment_captions.h"

std::string PaymentSlotCaption(int n) {
  switch (n) {
    case 10: return "10.Platidlo";
    case 11: return "Vklad";
    case 12: return "Výber";
    case 13: return "Neplatný";
    case 14: return "Konv. kurz";
    case 15: return "#Paiment 15#";
    case 16: return "#Paiment 16#";
    default: return std::to_string(n) + ". Platidlo";
  }
}
