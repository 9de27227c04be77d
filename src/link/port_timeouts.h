#pragma once
// The serial port's five time-outs in milliseconds (their meaning: trf_port.h),
// with the values the settings file starts from.
#include <cstdint>

struct PortTimeouts {
  uint32_t ReadInterval = 200;
  uint32_t ReadTotalConstant = 3000;
  uint32_t ReadTotalMultiplier = 200;
  uint32_t WriteTotalMultiplier = 500;
  uint32_t WriteTotalConstant = 5000;
};
