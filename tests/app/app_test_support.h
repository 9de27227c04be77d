#pragma once
// Shared by the application tests: the application object and a scratch folder.
#include <QCoreApplication>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/kr_application.h"
#include "editors/editor_page.h"
#include "link/trf_port.h"
#include "support/fake_page_host.h"
#include "support/wait_until.h"

// A page that counts what the window asks of it (put it on a tab and show it).
class CountingPage : public EditorPage {
 public:
  using EditorPage::EditorPage;
  void ReloadVisible() override { ++reloads; }
  void PageShown() override { ++shown; }
  void Leave() override { ++left; }
  int reloads = 0, shown = 0, left = 0;
};

// The tests' KrApplication (offscreen unless QT_QPA_PLATFORM says otherwise).
inline void EnsureKrApp() {
  UseEventsWhileWaiting();
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_app";
  static char* argv[] = {name, nullptr};
  new KrApplication(argc, argv);
}

// The ports the search is shown, instead of the machine's.
class ListedPorts : public PortEnumerator {
 public:
  std::vector<std::string> list;
  std::vector<std::string> ports() override { return list; }
};

// A settings file for the window on one simulated port: short time-outs, no search at start.
inline std::string SimWindowSettings(const std::string& port) {
  return "[Port]\nBaud=9600\nReadInterval=50\nReadTotalConstant=300\n"
         "ReadTotalMultiplier=10\nWriteTotalMultiplier=10\nWriteTotalConstant=300\n"
         "DSRDTR=0\nRTSCTS=0\n[Start]\nAutoDetect=0\nPort=" +
         port + "\nBaudRate=9600\n[Edit]\nAutoRecode=0\n";
}

// WaitUntil with the deadline in milliseconds, as the window tests write it.
template <class Pred>
bool PumpUntil(Pred pred, int ms = 5000) {
  return WaitUntil(pred, std::chrono::milliseconds(ms));
}

struct ScratchDir {
  std::filesystem::path path;
  ScratchDir() {
    static int serial = 0;
    path = std::filesystem::temp_directory_path() /
           ("kr_app_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string file(const std::string& name) const { return (path / name).string(); }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(file(name), std::ios::binary) << text;
    return file(name);
  }
};
