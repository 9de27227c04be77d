#include "service/command_line_tool.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "link/block_protocol.h"
#include "model/backup_name.h"
#include "model/clock.h"
#include "model/image_compare.h"
#include "link/wire_trace.h"
#include "model/image_file.h"
#include "model/selective_restore.h"
#include "service/backup_store.h"
#include "service/cli_options.h"
#include "service/console_messages.h"
#include "service/ini_profile.h"
#include "service/journal_cache_store.h"
#include "service/journal_export.h"
#include "service/journal_list_job.h"
#include "service/journal_list_output.h"
#include "service/journal_list_texts.h"
#include "service/module_identity.h"
#include "service/password_input.h"
#include "service/port_settings.h"
#include "service/service_session.h"
#include "service/settings_file.h"
#include "transfer/image_backup.h"
#include "transfer/setup_commands.h"
#include "transfer/transfer_texts.h"

namespace {

const char* const kNotFoundText = "FM nepripojený";
const char* const kWrongPasswordText = "Nesprávne zadané heslo !";

void Error(const std::string& text) {
  std::fprintf(stderr, "kr5100sk: %s\n", text.c_str());
}

// StartBaudCB's index for a speed text; -1 leaves the port's speed alone.
int StartBaudIndex(const std::string& baud) {
  if (baud == "9600") return 0;
  if (baud == "57600") return 1;
  if (baud == "115200") return 2;
  return -1;
}

// Why an image file was refused; nothing has been sent then.
std::string FileRefusal(const std::string& path, const ImageFileResult& r, bool restoring) {
  std::error_code ec;
  std::string why;
  if (r.status == ImageFileStatus::ShortFile)
    why = "nie je úplný obraz EEPROM (" + std::to_string(r.bytesRead) + " z " +
          std::to_string(kEepromImageSize) + " bajtov).";
  else if (r.status == ImageFileStatus::LongFile)
    why = "nie je obraz EEPROM (" + std::to_string(r.bytesRead) + " bajtov, obraz má presne " +
          std::to_string(kEepromImageSize) + ").";
  else if (!std::filesystem::exists(path, ec))
    why = "súbor neexistuje.";
  else
    why = "súbor sa nedá prečítať.";
  return path + ": " + why + (restoring ? " Do FM sa nič nezapísalo." : "");
}

// Why the backup's file could not be written, told before the module is read
// (the folder must exist and take new files); empty when nothing stands in the way.
std::string OutputFileRefusal(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(path, ec)) return path + ": je to priečinok, nie súbor.";
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, ec)) return path + ": priečinok " + folder.string() + " neexistuje.";
  if (access(folder.c_str(), W_OK | X_OK) != 0)
    return path + ": do priečinka " + folder.string() + " sa nedá zapisovať (" + std::strerror(errno) + ").";
  return {};
}

// The refusal of a name --only does not know, with the names it does: those
// under the longest page path the name shares with them ("Texty / Platidla /"),
// all of them when it shares none.
std::string UnknownFieldText(const std::string& unknown) {
  std::string hint;
  for (size_t cut = unknown.rfind(" / "); hint.empty() && cut != std::string::npos && cut > 0;
       cut = unknown.rfind(" / ", cut - 1)) {
    const std::string page = unknown.substr(0, cut + 3);
    for (const CompareField& f : CompareFields())
      if (f.name.rfind(page, 0) == 0) hint += "\n  " + f.name;
  }
  if (hint.empty())
    for (const CompareField& f : CompareFields()) hint += "\n  " + f.name;
  return "--only: neznáme pole \"" + unknown + "\". Do FM sa nič neposlalo. Polia (ako ich vypíše --compare):" + hint;
}

class Tool {
 public:
  Tool(const CliOptions& o, const PortSettings& s, PortEnumerator* enumerator, uint8_t freeCell,
       std::shared_ptr<WireTrace> trace)
      : options_(o),
        settings_(s),
        freeCell_(freeCell),
        console_(stderr, isatty(STDERR_FILENO) != 0),
        session_(s, console_, enumerator) {
    // From the search on, as the window does; the session's end closes the port
    // and so writes the last run.
    session_.port().SetWireTrace(std::move(trace));
  }

  int Run(const MemoryImage* file, const std::string& password) {
    const auto found = Find();
    if (!found) {
      console_.EndLine();
      for (const std::string& problem : session_.portProblems()) Error(problem);
      Error(kNotFoundText);
      return kExitFailed;
    }
    switch (options_.action) {
      case CliAction::Identify: return Identify(*found);
      case CliAction::Backup: return Backup();
      case CliAction::Restore:
        return options_.only.empty() ? Restore(*found, *file, password) : RestoreChosen(*found, *file, password);
      case CliAction::Compare: return Compare(*file);
      case CliAction::JournalList: return JournalList();
      case CliAction::JournalExport: return JournalExport();
      default: return kExitUsage;
    }
  }

 private:
  // --port: that port alone, as "Hľadaj na aktuálnom porte"; otherwise the
  // window's start-up search (all ports, or the configured one).
  std::optional<FoundModule> Find() {
    DetectStartSettings start;
    start.baudIndex = options_.baud ? StartBaudIndex(std::to_string(options_.baud))
                                    : StartBaudIndex(settings_.startBaudRate);
    if (!options_.port.empty()) {
      start.autoOnStart = false;
      start.port = options_.port;
      return session_.Find(TDetectMode::dmConfiguredPort, start);
    }
    start.autoOnStart = settings_.autoDetect;
    start.port = settings_.startPort;
    auto found = session_.Find(TDetectMode::dmStartUp, start);
    // As the window does: the next search tries here first.
    if (found)
      RememberFoundPlace(options_.settings.empty() ? DefaultSettingsPath() : options_.settings, found->port,
                         found->baud);
    return found;
  }

  int Identify(const FoundModule& found) {
    const auto id = ReadModuleIdentity(session_, found, freeCell_);
    console_.EndLine();
    if (!id) {
      Error("identifikácia FM zlyhala");
      return kExitFailed;
    }
    const std::string out = options_.json ? IdentityJson(*id) : IdentityText(*id);
    std::fputs(out.c_str(), stdout);
    return kExitOk;
  }

  // As "Ulož nastavenie do súboru/ulož ako": blocks 0 ... 62 into a fresh
  // image, the whole image into the file.
  int Backup() {
    const bool read = session_.ReadEeprom(kBackupRead);
    console_.EndLine();
    if (!read) return kExitFailed;  // the worker has said why
    if (!SaveImageFile(options_.file, session_.eeprom()).ok()) {
      Error(options_.file + ": súbor sa nedá zapísať; obraz z FM sa neuložil.");
      return kExitFailed;
    }
    return kExitOk;
  }

  // As "Zapíš do FM" of the "Eeprom" page, once the file and the password
  // have passed their checks: unlock, then blocks 0 ... 62 of the file.
  int Restore(const FoundModule& found, const MemoryImage& file, const std::string& password) {
    const auto id = ReadModuleIdentity(session_, found, freeCell_);
    console_.EndLine();
    if (!OriginAccepted(id)) return kExitFailed;
    // What the module holds is kept before the file replaces it.
    if (!BackupBefore(id, kBackupBeforeRestore) && !options_.noBackup) return kExitFailed;
    // The write worker sends what the image holds: the file's bytes.
    session_.eeprom().bytes() = file.bytes();
    const auto unlock = session_.Exchange(SendOnly(ServicePasswordCommand(password)));
    if (!unlock || !unlock->ok()) {
      console_.EndLine();
      Error(kWriteErrorText);
      return kExitFailed;
    }
    const bool written = session_.WriteEeprom(kRestoreWrite);
    console_.EndLine();
    return written ? kExitOk : kExitFailed;
  }

  // "Zapíš vybrané" of the compare list: the blocks that hold the named
  // fields are read again, the fields' bytes of the file put in, and only
  // those blocks written, one by one, so that a failure tells which fields went.
  int RestoreChosen(const FoundModule& found, const MemoryImage& file, const std::string& password) {
    const auto fields = FindCompareFields(options_.only, nullptr);
    if (!fields) return kExitUsage;  // checked before the search
    const auto id = ReadModuleIdentity(session_, found, freeCell_);
    console_.EndLine();
    if (!BackupBefore(id, kBackupBeforeSelective) && !options_.noBackup) return kExitFailed;

    const std::vector<uint16_t> blocks = BlocksHolding(*fields);
    // Read just before the write: a neighbouring field goes back as the module holds it now.
    for (const AddressRange& run : BlockRuns(blocks)) {
      if (!session_.ReadEeprom(run)) {
        console_.EndLine();
        Error("FM sa nedá prečítať. Do FM sa nič nezapísalo.");
        return kExitFailed;
      }
    }
    PutFields(session_.eeprom(), file, *fields);
    const auto unlock = session_.Exchange(SendOnly(ServicePasswordCommand(password)));
    if (!unlock || !unlock->ok()) {
      console_.EndLine();
      Error(std::string(kWriteErrorText) + " Do FM sa nič nezapísalo.");
      return kExitFailed;
    }
    std::vector<uint16_t> written;
    for (const uint16_t b : blocks) {
      const auto first = static_cast<uint16_t>(b * kBlockSize);
      if (!session_.WriteEeprom(AddressRange{first, static_cast<uint16_t>(first + kBlockSize)})) break;
      written.push_back(b);
    }
    console_.EndLine();
    if (written != blocks) {
      Error(std::string(kWriteErrorText) + " " + WrittenFieldsText(*fields, written));
      return kExitFailed;
    }
    std::string names;
    for (const CompareField& f : *fields) names += (names.empty() ? "" : ", ") + f.name;
    Error("zapísané polia: " + names);
    return kExitOk;
  }

  // The window asks before it writes a file whose sidecar names another module
  // or firmware; a script cannot answer, so it stops unless --force-origin
  // accepts the file beforehand.
  bool OriginAccepted(const std::optional<ModuleIdentity>& id) {
    const auto sidecar = ReadSidecarFor(options_.file);
    if (!sidecar) return true;  // a file without a sidecar is written as ever
    std::optional<std::string> mismatch;
    if (id) {
      mismatch = OriginMismatch(*sidecar, id->fiscalSerial, id->firmware);
    } else if (!sidecar->fiscalSerial.empty() || !sidecar->firmware.empty()) {
      mismatch = "Pôvod súboru sa nedá overiť: FM neodpovedá.";
    }
    if (!mismatch) return true;
    if (options_.forceOrigin) {
      Error(*mismatch + " Zapisuje sa (--force-origin).");
      return true;
    }
    Error(*mismatch + " Do FM sa nič nezapísalo (zapísať aj tak: --force-origin).");
    return false;
  }

  // The automatic backup: the module's whole image, read as --backup reads it,
  // into the backups folder with what id tells of the module. False when it
  // was not kept.
  bool BackupBefore(const std::optional<ModuleIdentity>& id, std::string_view operation) {
    const bool read = id && session_.ReadEeprom(kBackupRead);
    console_.EndLine();
    if (!read) {
      Error(BackupRefusal("zálohu sa nepodarilo vytvoriť"));
      return false;
    }
    BackupSidecar facts;
    facts.operation = std::string(operation);
    facts.taken = SystemClock().LocalNow();
    facts.fiscalSerial = id->fiscalSerial;
    facts.cardSerial = id->cardSerial;
    facts.firmware = id->firmware;
    facts.activation = ActivationText(id->activation);
    facts.tool = ToolVersionText();
    const std::string folder = BackupFolder();
    const SavedBackup saved = SaveBackup(folder, facts, session_.eeprom());
    if (!saved.ok) {
      Error(BackupRefusal("zálohu sa nepodarilo vytvoriť: priečinok " + folder + " sa nedá zapísať"));
      return false;
    }
    std::fprintf(stderr, "kr5100sk: záloha %s\n", saved.imagePath.c_str());
    return true;
  }

  std::string BackupRefusal(const std::string& what) const {
    return what + (options_.noBackup ? "; pokračuje sa bez zálohy (--no-backup)"
                                     : ". Do FM sa nič nezapísalo (bez zálohy: --no-backup).");
  }

  int Compare(const MemoryImage& file) {
    const bool read = session_.ReadEeprom(kBackupRead);
    console_.EndLine();
    if (!read) return kExitFailed;
    auto differences = CompareImages(session_.eeprom(), file, settings_.autoRecode);
    if (!options_.only.empty()) {
      const auto fields = FindCompareFields(options_.only, nullptr);
      std::erase_if(differences, [&fields](const FieldDifference& d) {
        return !fields || std::none_of(fields->begin(), fields->end(),
                                       [&d](const CompareField& f) { return f.name == d.name; });
      });
    }
    const std::string out = options_.json ? DifferencesJson(differences) : DifferencesText(differences);
    std::fputs(out.c_str(), stdout);
    // A script tells equal from different by the status alone.
    return differences.empty() ? kExitOk : kExitDiffers;
  }

  // The window's "Načítaj zoznam", with the same cache.
  std::optional<JournalListJobResult> ListJournalRows() {
    auto result = std::make_shared<JournalListJobResult>();
    JournalListFeedback f;
    f.progress = [this](const JournalListProgress& p) { console_.ShowProgress(JournalListProgressText(p)); };
    session_.Run([result, f](TRFPort& port) {
      *result = RunJournalListJob(port, JournalCacheFolder(), std::nullopt, f);
      return result->listing.end == JournalListResult::End::Complete;
    });
    console_.EndLine();
    if (result->listing.cacheDropped) console_.ShowInfo(kJournalCacheDroppedText);
    if (result->listing.end != JournalListResult::End::Complete) {
      Error("elektronická páska sa nedala prečítať celá (prečítaných hlavičiek: " +
            std::to_string(result->listing.cache.rows.size()) + ")");
      return std::nullopt;
    }
    return *result;
  }

  int JournalList() {
    const auto result = ListJournalRows();
    if (!result) return kExitFailed;
    const auto& rows = result->listing.cache.rows;
    const std::string out = options_.json ? JournalRowsJson(rows) : JournalRowsText(rows);
    std::fputs(out.c_str(), stdout);
    return kExitOk;
  }

  // The documents of the date range (all without one) into the file, as the
  // window's export writes them.
  int JournalExport() {
    const auto listed = ListJournalRows();
    if (!listed) return kExitFailed;
    const std::vector<JournalHeader> rows = RowsInDateRange(listed->listing.cache.rows, options_.from, options_.to);
    auto end = std::make_shared<JournalExportEnd>(JournalExportEnd::ReadFailed);
    JournalExportFeedback f;
    f.progress = [this](size_t done, size_t total) {
      console_.ShowProgress("Export dokladov: " + std::to_string(done + 1) + " z " + std::to_string(total));
    };
    const bool recode = settings_.autoRecode;
    const std::string path = options_.file;
    session_.Run([end, rows, f, recode, path](TRFPort& port) {
      PortBlockDevice device(port);
      *end = ExportJournalTexts(device, rows, recode, path, f);
      return *end == JournalExportEnd::Written;
    });
    console_.EndLine();
    switch (*end) {
      case JournalExportEnd::Written:
        std::fprintf(stderr, "kr5100sk: dokladov: %zu, súbor %s\n", rows.size(), path.c_str());
        return kExitOk;
      case JournalExportEnd::WriteFailed:
        Error(path + ": súbor sa nedá zapísať.");
        return kExitFailed;
      default:
        Error("texty dokladov sa nedali prečítať; súbor sa nezapísal.");
        return kExitFailed;
    }
  }

  const CliOptions& options_;
  const PortSettings& settings_;
  uint8_t freeCell_;
  ConsoleMessages console_;
  ServiceSession session_;
};

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, PortEnumerator* enumerator) {
  std::string error;
  const auto options = ParseCliOptions(args, &error);
  if (!options) {
    Error(error);
    std::fputs("Viac: kr5100sk --help\n", stderr);
    return kExitUsage;
  }
  if (options->action == CliAction::Help) {
    std::fputs(CliUsage().c_str(), stdout);
    return kExitOk;
  }
  if (options->action == CliAction::Version) {
    std::fputs(CliVersion().c_str(), stdout);
    return kExitOk;
  }

  // The backups folder needs no module.
  if (options->action == CliAction::ListBackups) {
    const auto entries = ListBackups(BackupFolder(), std::string());
    std::fputs((options->json ? BackupListJson(entries) : BackupListText(entries)).c_str(), stdout);
    return kExitOk;
  }

  // Everything that can be checked before the module is even looked for is:
  // a refused command sends nothing at all.
  if (!options->settings.empty()) {
    // A settings file named on purpose is never made up from defaults.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(options->settings, ec)) {
      Error(options->settings + ": súbor nastavení neexistuje.");
      return kExitUsage;
    }
  }
  if (options->action == CliAction::Backup || options->action == CliAction::JournalExport) {
    if (const std::string refusal = OutputFileRefusal(options->file); !refusal.empty()) {
      Error(refusal);
      return kExitUsage;
    }
  }
  if (!options->only.empty()) {
    std::string unknown;
    if (!FindCompareFields(options->only, &unknown)) {
      Error(UnknownFieldText(unknown));
      return kExitUsage;
    }
  }
  std::optional<MemoryImage> file;
  std::string password;
  if (options->action == CliAction::Restore || options->action == CliAction::Compare) {
    file.emplace(kEepromImageSize);
    const ImageFileResult loaded = LoadImageFile(options->file, *file);
    if (!loaded.ok()) {
      Error(FileRefusal(options->file, loaded, options->action == CliAction::Restore));
      return kExitUsage;
    }
  }
  if (options->action == CliAction::Restore) {
    if (options->passwordFile != "-") {
      std::FILE* f = std::fopen(options->passwordFile.c_str(), "rb");
      if (!f) {
        Error(options->passwordFile + ": súbor s heslom sa nedá otvoriť (" + std::strerror(errno) +
              "). Do FM sa nič nezapísalo.");
        return kExitUsage;
      }
      std::fclose(f);
    }
    std::string refusal;
    const auto typed = ReadPassword(options->passwordFile, &refusal);
    if (!refusal.empty()) {
      Error(refusal);
      return kExitUsage;
    }
    if (!typed) {
      Error(options->passwordFile == "-" ? std::string("heslo nebolo zadané. Do FM sa nič nezapísalo.")
                                         : options->passwordFile + ": súbor s heslom je prázdny. Do FM sa nič nezapísalo.");
      return kExitUsage;
    }
    if (!IsImagePassword(*typed)) {
      Error(kWrongPasswordText);
      return kExitUsage;
    }
    password = *typed;
  }

  const std::string settingsPath = options->settings.empty() ? DefaultSettingsPath() : options->settings;
  CreateSettingsFileIfMissing(settingsPath);
  IniProfile ini;
  ini.Load(settingsPath);  // unreadable: every value takes its default
  const PortSettings settings = ReadPortSettings(ini);
  const uint8_t freeCell = ReadFreeCellValue(ini);

  // No single-instance lock here: the port's own lock (taken when it opens)
  // keeps two programs off one port, and a running window holds only its own.

  // KR5100SK_TRACE or the settings' switch: a failed batch run can be traced.
  std::shared_ptr<WireTrace> trace;
  if (const WireTraceChoice choice = ChooseWireTrace(settings.wireTrace); choice.on) {
    trace = std::make_shared<WireTrace>(choice.path);
    if (!trace->ok()) {
      Error("záznam komunikácie sa nedá zapísať do " + choice.path);
      trace.reset();
    }
  }

  Tool tool(*options, settings, enumerator, freeCell, std::move(trace));
  return tool.Run(file ? &*file : nullptr, password);
}
