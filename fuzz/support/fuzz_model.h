// Puts a relocated model image to work in the fuzz machine's context: every
// keyword's rules, conditions and alerts, and the paper geometry, as a
// context on that image would ask them.
#pragma once

struct ModelImage;

namespace vornfuzz {

// The context's settings are restored afterwards, so one input never
// changes what the next one sees.
void ExerciseImage(const ModelImage *image);

}  // namespace vornfuzz
