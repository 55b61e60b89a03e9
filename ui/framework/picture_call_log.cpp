/*
 * Collects noted draw and icon calls in thread-local lists, so each thread reads back only its
 * own; a reference handed out sees later notes, and a reset empties the list behind it.
 */
#include "ui/framework/picture_call_log.h"

namespace {
thread_local bool t_keeping = false;
thread_local std::vector<PictureDrawCall> t_calls;
thread_local std::vector<IconShowCall> t_icons;
}  // namespace

void PictureDrawCallsReset() {
  t_keeping = true;
  t_calls.clear();
  t_icons.clear();
}

const std::vector<PictureDrawCall> &PictureDrawCalls() { return t_calls; }
const std::vector<IconShowCall> &IconShowCalls() { return t_icons; }

void PictureDrawCallNote(const PictureDrawCall &call) {
  if (t_keeping) t_calls.push_back(call);
}

void IconShowCallNote(const IconShowCall &call) {
  if (t_keeping) t_icons.push_back(call);
}
