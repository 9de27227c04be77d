#pragma once
// Who the module is, as the "Konfigurácia" page shows it: read with the same
// exchanges and decoders, printed as "key: value" lines or one JSON object.
#include <cstdint>
#include <optional>
#include <string>

#include "model/prom_layout.h"

class ServiceSession;
struct FoundModule;

struct ModuleIdentity {
  std::string port;
  std::string identity;                // FMVersion: the identity reply
  std::optional<uint32_t> cardSerial;  // CID
  std::string fiscalSerial;            // Label_p_vyrcis
  std::string firmware;                // FlashVersion
  prom::ActivationState activation = prom::ActivationState::Unknown;
  std::optional<prom::DateTime> activationDate;  // DateTimeSetup, TimeSetup
  std::string manufacturer, dkp, dic, ico, icdph;  // the identification group's texts
};

// nullopt when a read or an exchange failed (the module stopped answering).
std::optional<ModuleIdentity> ReadModuleIdentity(ServiceSession& session, const FoundModule& found,
                                                 uint8_t freeCellValue);

// The activation label's text ("Pamäť je aktivovaná !" ...).
std::string ActivationText(prom::ActivationState state);

std::string IdentityText(const ModuleIdentity& id);
std::string IdentityJson(const ModuleIdentity& id);
