#pragma once
// The mesh engine's worker threads: one pool, made on first use and kept
// for the program's life, that runs the tasks of one job on the calling
// thread and the workers together. The number of threads follows the
// machine; the environment variable TOLVEX_ENGINE_THREADS (1 and up) or
// SetMeshEngineThreads overrides it, 1 meaning everything runs on the
// calling thread.
//
// A pass of MeshExecute is painted in bands of rows: a pixel reads and writes
// only its own row of the run's tables and each row meets the cells in the
// serial order, so a band gives the serial bytes. The state the serial walk
// carries (PassCarry) is handled apart: the footprint ratio each cell starts
// with is found by a walk over the cells beforehand; the cell position carried
// where the inversion finds none is the same as the serial walk's whenever an
// earlier pixel of the same cell row found one. A band in which a cell row's
// first inverted pixel finds none (a triangle's apex, a collapsed side) is put
// back and painted afterwards in the serial order, with the positions the
// other bands recorded for each cell. Each band makes the rows of the pass's
// edge coverage it paints before painting them (a pixel reads its own row's
// coverage only), and the composite's chunks copy their rows into the layer
// page themselves, so that a run of one pass is four jobs (the photograph's
// copy, the cells' rows and ratios, the bands, the composite). A pass
// has eight bands a thread or more, and the pool's threads stay awake about
// half a millisecond after a job before sleeping, so that the next job of the
// run starts on every thread at once. The final composite, the layer pages'
// composite (with its copy of the photograph), the display box and its copy
// into the control's bitmap, the pattern picture store's copy and the house
// renderer's plain pages are shared out by rows the same way.

#include <cstddef>
#include <functional>

namespace meshengine {

// The threads a job runs on (the caller included), at least 1.
int EngineThreadCount();
// Runs task(0, slot) .. task(tasks - 1, slot), each once, on up to
// EngineThreadCount() threads, and returns when all have ended; slot
// (0 .. EngineThreadCount() - 1) tells the thread, so that a task can use
// scratch memory of its own thread. The caller's thread takes part. Jobs do
// not nest.
void ParallelTasks(int tasks, const std::function<void(int task, int slot)>& task);
// memcpy of a large block, in pieces on the engine's threads.
void ParallelCopy(void* destination, const void* source, std::size_t bytes);
// memset of a large block, the same way.
void ParallelFill(void* destination, int value, std::size_t bytes);

}  // namespace meshengine

// Forces the number of the engine's threads (0: as the machine and
// TOLVEX_ENGINE_THREADS say). Results are the same whatever the number.
void SetMeshEngineThreads(int threads);
int GetMeshEngineThreads();
