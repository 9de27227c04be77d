/*
 * Turns the arguments of the tool's non-window mode into CliOptions. IsCommandLineMode decides
 * whether that mode applies at all. ParseCliOptions reads the arguments once, in order, filling
 * the options and noting which ones were given, then checks their combinations after the loop, so
 * options may come in any order. A wrong command line yields nullopt with a Slovak message in
 * *error. CliUsage and CliVersion are the texts printed for --help and --version.
 */
#include "service/cli_options.h"

#include "model/selective_restore.h"
#include "service/program_name.h"

#include <cstdio>
#include <tuple>

bool IsCommandLineMode(const std::vector<std::string>& args) {
  // rfind("--", 0) == 0 is a prefix test, so any argument starting with "--" selects the mode,
  // while "/setup" and "/expert6100" do not.
  for (const std::string& a : args)
    if (a.rfind("--", 0) == 0 || a == "-h") return true;
  return false;
}

std::optional<prom::CalendarDate> ParseCliDate(const std::string& text) {
  int a = 0, b = 0, c = 0;
  char s1 = 0, s2 = 0;
  int used = 0;
  // sscanf returns 5 only when all five fields converted (%n is not counted), and used must equal
  // the text's length, so trailing text such as "2025-03-05x" is refused.
  if (std::sscanf(text.c_str(), "%d%c%d%c%d%n", &a, &s1, &b, &s2, &c, &used) != 5 ||
      static_cast<size_t>(used) != text.size())
    return std::nullopt;
  prom::CalendarDate d;
  // Both separators must match: "2025-03-05" gives {2025,3,5}, "5.3.2025" is reordered to the same
  // {2025,3,5}, and a mixed "2025-03.05" is refused.
  if (s1 == '-' && s2 == '-')
    d = {a, b, c};
  else if (s1 == '.' && s2 == '.')
    d = {c, b, a};
  else
    return std::nullopt;
  if (!prom::IsValidDate(d.year, d.month, d.day) || d.year > 9999) return std::nullopt;
  return d;
}

namespace {

bool SetAction(CliOptions& o, CliAction action, std::string* error) {
  // Repeating the same action is accepted (a second --backup just overwrites the file), while a
  // different second action is refused.
  if (o.action != CliAction::None && o.action != action) {
    *error = "zadajte len jednu z volieb --identify, --backup, --restore, --compare, --journal-list, --journal-export";
    return false;
  }
  o.action = action;
  return true;
}

}  // namespace

std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args, std::string* error) {
  CliOptions o;
  bool passwordGiven = false;
  bool onlyGiven = false;
  bool restoreCompared = false;  // --restore without a file of its own
  bool help = false, version = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (name.rfind("--", 0) == 0) {
      // Only "--" arguments are split at the first "=": "--port=/dev/ttyUSB0" becomes name
      // "--port" with inline value "/dev/ttyUSB0"; "-h=x" stays whole and ends as an unknown
      // option.
      if (const size_t eq = name.find('='); eq != std::string::npos) {
        inlineValue = name.substr(eq + 1);
        name.resize(eq);
      }
    }
    // An inline value takes precedence; otherwise the next argument is consumed (++i makes the
    // loop skip it). An empty value, as in "--port=", is refused like a missing one.
    const auto value = [&](std::string& into) {
      // The next option is never taken as a value: "--backup --json" must not
      // write a file named "--json". Such a name goes inline: --backup=--json.
      if (inlineValue) {
        into = *inlineValue;
      } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
        into = args[++i];
      } else {
        *error = "voľba " + name + " potrebuje hodnotu";
        return false;
      }
      if (into.empty()) {
        *error = "voľba " + name + " potrebuje hodnotu";
        return false;
      }
      return true;
    };
    // Options without a value refuse an inline one, so "--json=1" is an error rather than being
    // read as --json.
    const auto flag = [&] {
      if (!inlineValue) return true;
      *error = "voľba " + name + " nemá hodnotu";
      return false;
    };

    if (name == "--help" || name == "-h") {
      if (!flag()) return std::nullopt;
      help = true;
    } else if (name == "--version") {
      if (!flag()) return std::nullopt;
      version = true;
    } else if (name == "--identify") {
      if (!flag() || !SetAction(o, CliAction::Identify, error)) return std::nullopt;
    } else if (name == "--list-backups") {
      if (!flag() || !SetAction(o, CliAction::ListBackups, error)) return std::nullopt;
    } else if (name == "--restore" && !inlineValue && (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)) {
      restoreCompared = true;
    } else if (name == "--only") {
      std::string list;
      if (!value(list)) return std::nullopt;
      // SplitFieldNames does the splitting; a list that yields no names is refused after the loop,
      // once onlyGiven is known.
      o.only = SplitFieldNames(list);
      onlyGiven = true;
    } else if (name == "--backup" || name == "--restore" || name == "--compare") {
      const CliAction a = name == "--backup"    ? CliAction::Backup
                          : name == "--restore" ? CliAction::Restore
                                                : CliAction::Compare;
      if (!SetAction(o, a, error) || !value(o.file)) return std::nullopt;
    } else if (name == "--journal-list") {
      if (!flag() || !SetAction(o, CliAction::JournalList, error)) return std::nullopt;
    } else if (name == "--journal-export") {
      if (!SetAction(o, CliAction::JournalExport, error) || !value(o.file)) return std::nullopt;
    } else if (name == "--from" || name == "--to") {
      std::string d;
      if (!value(d)) return std::nullopt;
      const auto date = ParseCliDate(d);
      if (!date) {
        *error = name + ": dátum ako 2025-03-05 alebo 5.3.2025";
        return std::nullopt;
      }
      (name == "--from" ? o.from : o.to) = date;
    } else if (name == "--port") {
      if (!value(o.port)) return std::nullopt;
    } else if (name == "--baud") {
      std::string b;
      if (!value(b)) return std::nullopt;
      // Only these three texts reach stoi, so it cannot throw here.
      if (b == "9600" || b == "57600" || b == "115200") {
        o.baud = std::stoi(b);
      } else {
        *error = "--baud: 9600, 57600 alebo 115200";
        return std::nullopt;
      }
    } else if (name == "--json") {
      if (!flag()) return std::nullopt;
      o.json = true;
    } else if (name == "--password-file") {
      if (!value(o.passwordFile)) return std::nullopt;
      passwordGiven = true;
    } else if (name == "--no-backup") {
      if (!flag()) return std::nullopt;
      o.noBackup = true;
    } else if (name == "--force-origin") {
      if (!flag()) return std::nullopt;
      o.forceOrigin = true;
    } else if (name == "--settings") {
      if (!value(o.settings)) return std::nullopt;
    } else if (name == "--password") {
      // Command lines are visible to every user of the machine.
      *error = "heslo sa nezadáva na príkazovom riadku: --password-file SÚBOR alebo štandardný vstup";
      return std::nullopt;
    } else {
      // Without what followed "=": a mistyped password option must not print the password.
      *error = "neznáma voľba " + name;
      return std::nullopt;
    }
  }
  // Help and version return before every combination check, and help is checked first, so
  // "--version --help" prints the usage.
  if (help) {
    o.action = CliAction::Help;
    return o;
  }
  if (version) {
    o.action = CliAction::Version;
    return o;
  }
  // The compared file stays in o.file and the action becomes Restore. "--restore --compare a.bin
  // --only X" reaches the same result, because the flag is resolved only after the loop.
  if (restoreCompared) {
    if (o.action != CliAction::Compare) {
      *error = "voľba --restore potrebuje hodnotu";
      return std::nullopt;
    }
    if (!onlyGiven) {
      // A whole file is written with --restore SÚBOR; here only named fields go.
      *error = "--compare SÚBOR --restore zapíše len polia z --only POLE[,POLE…]";
      return std::nullopt;
    }
    o.action = CliAction::Restore;
  }
  if (onlyGiven && o.only.empty()) {
    *error = "voľba --only potrebuje aspoň jedno pole";
    return std::nullopt;
  }
  if (onlyGiven && o.action != CliAction::Compare && o.action != CliAction::Restore) {
    *error = "--only patrí k --compare alebo --restore";
    return std::nullopt;
  }
  if (o.action == CliAction::None) {
    *error = "chýba --identify, --backup, --restore, --compare, --journal-list alebo --journal-export";
    return std::nullopt;
  }
  // These checks run after the Restore resolution above, so "--compare FILE --only F --restore"
  // may still take --password-file, --no-backup and --force-origin.
  if (passwordGiven && o.action != CliAction::Restore) {
    *error = "--password-file patrí k --restore";
    return std::nullopt;
  }
  if (o.noBackup && o.action != CliAction::Restore) {
    *error = "--no-backup patrí k --restore";
    return std::nullopt;
  }
  if (o.forceOrigin && o.action != CliAction::Restore) {
    *error = "--force-origin patrí k --restore";
    return std::nullopt;
  }
  if (o.json && o.action != CliAction::Identify && o.action != CliAction::Compare &&
      o.action != CliAction::ListBackups && o.action != CliAction::JournalList) {
    *error = "--json patrí k --identify, --compare, --list-backups alebo --journal-list";
    return std::nullopt;
  }
  // --from and --to are refused for every action except JournalExport.
  if ((o.from || o.to) && o.action != CliAction::JournalExport) {
    *error = "--from a --to patria k --journal-export";
    return std::nullopt;
  }
  // std::tie compares year, then month, then day. From 2025-03-05 to 2025-02-28 fails at the month
  // (3 > 2); equal dates pass, since the range includes both ends.
  if (o.from && o.to && std::tie(o.from->year, o.from->month, o.from->day) > std::tie(o.to->year, o.to->month, o.to->day)) {
    *error = "--from je po --to";
    return std::nullopt;
  }
  // An unset password file becomes "-", which stands for standard input; an explicit empty value
  // has already been refused by value().
  if (o.passwordFile.empty()) o.passwordFile = "-";
  return o;
}

std::string CliUsage() {
  return
      "Použitie: kr5100sk [/setup] [/expert6100]\n"
      "          kr5100sk --identify [--json] [VOĽBY]\n"
      "          kr5100sk --backup SÚBOR [VOĽBY]\n"
      "          kr5100sk --restore SÚBOR [--password-file SÚBOR] [--no-backup] [--force-origin] [VOĽBY]\n"
      "          kr5100sk --compare SÚBOR [--json] [--only POLE[,POLE…]] [VOĽBY]\n"
      "          kr5100sk --compare SÚBOR --only POLE[,POLE…] --restore [--password-file SÚBOR] [VOĽBY]\n"
      "          kr5100sk --list-backups [--json]\n"
      "          kr5100sk --journal-list [--json] [VOĽBY]\n"
      "          kr5100sk --journal-export SÚBOR [--from DÁTUM] [--to DÁTUM] [VOĽBY]\n"
      "\n"
      "Bez okna (aj cez SSH):\n"
      "  --identify            identita, sériové čísla, verzia firmware, aktivácia (riadky kľúč: hodnota)\n"
      "  --backup SÚBOR        celý obraz EEPROM z FM do súboru (ako \"Ulož nastavenie do súboru\")\n"
      "  --restore SÚBOR       obraz EEPROM zo súboru do FM (ako \"Zapíš do FM\" na stránke Eeprom)\n"
      "                        pred zápisom záloha celého obrazu do ~/.local/share/kr5100sk/backups\n"
      "  --no-backup           --restore aj vtedy, keď sa záloha nedá vytvoriť\n"
      "  --force-origin        --restore aj súboru, ktorý podľa svojho .txt pochádza z iného\n"
      "                        modulu alebo firmware (inak koniec s kódom 1, nič sa nezapíše)\n"
      "  --compare SÚBOR       polia, ktorými sa FM líši od súboru\n"
      "  --only POLE[,POLE…]   len tieto polia, pomenované ako ich vypíše --compare\n"
      "                        (\"Texty / Platidla / 2. Platidlo\"); s --restore sa zapíšu len ich bajty\n"
      "  --list-backups        automatické zálohy všetkých modulov, najnovšie prvé (čas, operácia, výrobné číslo, súbor)\n"
      "  --journal-list        zoznam dokladov elektronickej pásky (index, číslo, dátum, adresy, Prvý doklad,\n"
      "                        Posledný účet); prečítané hlavičky sa pamätajú v ~/.cache/kr5100sk/journal\n"
      "  --journal-export SÚBOR texty dokladov do súboru (UTF-8), každý s nadpisom; --from/--to: dátumy\n"
      "                        dokladov (2025-03-05 alebo 5.3.2025), vrátane\n"
      "  --json                výstup --identify, --compare, --list-backups a --journal-list ako JSON\n"
      "  --password-file SÚBOR heslo z prvého riadku súboru; bez neho (alebo \"-\") zo štandardného vstupu\n"
      "  --port PORT           len tento port (inak hľadanie ako pri štarte okna)\n"
      "  --baud RÝCHLOSŤ       9600, 57600 alebo 115200 pre jeden port\n"
      "  --settings SÚBOR      iný súbor nastavení (port, časové limity)\n"
      "  -h, --help, --version\n"
      "\n"
      "Návratový kód: 0 úspech (pri --compare: FM sa zhoduje so súborom); 1 FM nenájdený,\n"
      "chyba komunikácie alebo súboru; 2 chybný príkazový riadok, súbor alebo heslo (do FM sa\n"
      "nič neposlalo); 3 pri --compare: FM sa líši od súboru.\n";
}

// The version text wraps the window caption, the same text ToolVersionText describes for backups.
std::string CliVersion() { return std::string("kr5100sk (") + kMainWindowCaption + ")\n"; }
