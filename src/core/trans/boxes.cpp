// Box effects. Not drawn yet: the engine's final paint shows the new picture at once.

#include "trans/engine.h"

namespace kestrel {

void TTransThread::RunBoxOut() {}
void TTransThread::RunBoxIn() {}

}  // namespace kestrel
