#pragma once
// A print queue of the CUPS print service: each job goes to it as plain text, code page
// 437 turned into UTF-8.
#include "console/backend.h"

namespace console {

// The output for the named queue, or for the default queue when queue is nullptr. The
// service is asked only when a job starts; every wait for its answer is bounded by
// answerMillis, so a service that stops answering fails the job instead of hanging.
PrinterOutput* OpenCupsPrinter(const char* queue, int answerMillis);

}  // namespace console
