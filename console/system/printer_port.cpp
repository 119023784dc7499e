// The printer service over the installed printer output: the job's steps, with the first
// failure kept until FinishPrinting reports it.
#include "console/backend.h"
#include "console/console.h"
#include "console/screen/presenting.h"

namespace console {

PrinterPort Printer;

namespace {

bool jobFailed = false;
PrinterFault jobFault;

// A step that failed because a break was requested while the printer was waited for
// ends the program like every other break.
void Abandon() {
  jobFailed = true;
  PrinterDevice().AbandonJob();
  CheckBreak();
}

}  // namespace

// The screen is pushed before the printer is first waited for, so the page cleared for
// printing is what shows while the chapter goes out.
void StartPrinting(const TextFile& source) {
  CheckBreak();
  PresentScreen();
  jobFailed = false;
  if (!PrinterDevice().StartJob(source, jobFault)) Abandon();
}

void WriteLine(PrinterPort&, std::string_view text) {
  CheckBreak();
  if (jobFailed) return;
  if (!PrinterDevice().Write(text, jobFault) || !PrinterDevice().Write("\r\n", jobFault)) Abandon();
}

bool FinishPrinting(PrinterFault& reason) {
  CheckBreak();
  if (!jobFailed && !PrinterDevice().FinishJob(jobFault)) Abandon();
  bool printed = !jobFailed;
  jobFailed = false;
  if (printed) return true;
  // The reason comes in the system's words, perhaps as UTF-8; the screen shows code page
  // 437, so what is not ASCII is shown as "?".
  reason = jobFault;
  for (int k = 0; k < reason.length; ++k)
    if (reason.chars[k] >= 128) reason.chars[k] = '?';
  return false;
}

}  // namespace console
