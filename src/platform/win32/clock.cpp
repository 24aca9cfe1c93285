/*
 * Reads the local time of day and the date from the system clock. It also gives the current offset
 * from UTC in minutes, using daylight or standard bias as the system reports.
 */
#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {

std::uint32_t Win32Clock::MillisecondsOfDay() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // The largest value, 86,399,999 at 23:59:59.999, fits in 32 bits. For example, 01:02:03.004
  // gives 3,723,004.
  return ((now.wHour * 60u + now.wMinute) * 60u + now.wSecond) * 1000u + now.wMilliseconds;
}

platform::DateTime Win32Clock::Now() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

int UtcOffsetMinutes() {
  TIME_ZONE_INFORMATION zone;
  const DWORD kind = GetTimeZoneInformation(&zone);
  if (kind == TIME_ZONE_ID_INVALID) return 0;
  LONG bias = zone.Bias;
  if (kind == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
  if (kind == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
  // Bias counts minutes from local time to UTC, so it is negated: a bias of -180 gives +180.
  return -static_cast<int>(bias);
}

}  // namespace quorvel::win32
