#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "module_simulator.h"
#include "raw_client.h"

using namespace std::chrono_literals;

// A running simulator with a raw client on its port.
class SimTest : public ::testing::Test {
 protected:
  void startSim(SimOptions o = {}) {
    o.frameGap = std::chrono::milliseconds(300);
    sim = std::make_unique<ModuleSimulator>(o);
    sim->start();
    client = std::make_unique<RawClient>(sim->portPath(), o.listenBaud ? o.listenBaud : 9600);
  }

  // ESC R and its header; the 514 bytes of the reply (fewer when it came short).
  std::vector<uint8_t> readBlock(char selector, uint32_t address);
  // ESC S (expects ACK) and one write block; the status byte (0 when none came).
  uint8_t writeBlock(char selector, uint32_t address, const std::vector<uint8_t>& data, bool goodCrc = true);
  // A write block alone, as the tool resends it after a NAK.
  uint8_t resendBlock(char selector, uint32_t address, const std::vector<uint8_t>& data, bool goodCrc = true);
  // Asserts that nothing arrives within a short while.
  void expectSilence(std::chrono::milliseconds wait = 150ms);

  std::unique_ptr<ModuleSimulator> sim;
  std::unique_ptr<RawClient> client;
};

std::vector<uint8_t> blockFrame(char selector, uint32_t address, const std::vector<uint8_t>& data, bool goodCrc);
uint16_t replyCrc(char selector, uint32_t address, const std::vector<uint8_t>& reply);
std::vector<uint8_t> slice(const std::vector<uint8_t>& v, size_t from, size_t n);
