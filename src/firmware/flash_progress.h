#pragma once
// What the progress bar says while a file goes to the boot loader.
#include <QString>
#include <cstddef>
#include <cstdint>

// "<rate> B/s, zostáva m:ss" once a rate can be told (something sent, time
// passed); empty before. total is the bar's maximum; sent may pass it (the
// file's CRC bytes go too), the time left is then 0:00.
QString FlashProgressText(size_t sent, size_t total, int64_t elapsedMs);

// "<rate> B/s": the average rate of a whole sending (a run shorter than 1 ms
// counts as 1 ms); empty when nothing was sent.
QString FlashRateText(size_t sent, int64_t elapsedMs);
