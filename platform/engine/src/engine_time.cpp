// The engine's local time: the machine's clock, in the engine's fields.
#include "plat/engine.h"
#include "plat/machine.h"

#define ENGINE_EXPORT extern "C" __attribute__((visibility("default")))

ENGINE_EXPORT void EngQueryLocalTime(ENG_TIME_FIELDS *time) {
  if (time == nullptr) return;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  time->usYear = now.wYear;
  time->usMonth = now.wMonth;
  time->usDay = now.wDay;
  time->usHour = now.wHour;
  time->usMinute = now.wMinute;
  time->usSecond = now.wSecond;
  time->usMilliseconds = now.wMilliseconds;
  time->usWeekday = now.wDayOfWeek;
}
