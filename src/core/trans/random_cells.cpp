// Random cell effects. Not drawn yet: the engine's final paint shows the new picture at once.

#include "trans/engine.h"

namespace kestrel {

void TTransThread::RunRandomCells(int) {}

}  // namespace kestrel
