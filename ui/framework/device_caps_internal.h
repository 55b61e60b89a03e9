// The capability answers that need no context (device_caps_queue.cpp).
#pragma once

#include "plat/base.h"

// True when the index is answered from the queue, its data or the model's
// constants; the answer in *answer.
bool CapsQueueAnswer(HANDLE printer, WORD index, void *output, DWORD *answer);
