// Families whose frames are not drawn yet: the final paint of the engine
// shows the new picture at once. Each moves to a file of its own when built.

#include "trans/engine.h"

namespace kestrel {

void TTransThread::RunSlides(int) {}
void TTransThread::RunUnfolds(int) {}
void TTransThread::RunLineDrop(int) {}
void TTransThread::RunBoxOut() {}
void TTransThread::RunBoxIn() {}
void TTransThread::RunEllipses(int) {}
void TTransThread::RunTriangles(int) {}
void TTransThread::RunRandomCells(int) {}
void TTransThread::RunSpiral(int) {}
void TTransThread::RunZooms(int) {}
void TTransThread::RunFade(int) {}
void TTransThread::RunFadeUnfold(int) {}

}  // namespace kestrel
