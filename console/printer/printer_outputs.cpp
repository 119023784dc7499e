#include "console/printer/printer_outputs.h"

#include <cstdio>
#include <string_view>

#include "console/printer/cups_printer.h"
#include "console/printer/device_printer.h"
#include "console/printer/reported_name.h"

namespace console {

namespace {

// How long the printer may keep the reader waiting for an answer before the job fails.
constexpr int AnswerMillis = 15000;

// A setting that names no destination: every job fails and says why.
class UnknownPrinter final : public PrinterOutput {
 public:
  char setting[160] = {};

  bool StartJob(const TextFile&, PrinterFault& fault) override {
    char text[256];
    std::snprintf(text, sizeof text, "FOLIO_PRINTER=\"%s\" names no printer: use cups:QUEUE or a path.",
                  ShortenedName(setting).text);
    SetText(fault, text);
    return false;
  }
  bool Write(std::string_view, PrinterFault&) override { return false; }
  bool FinishJob(PrinterFault&) override { return false; }
  void AbandonJob() override {}
};

UnknownPrinter unknown;

}  // namespace

PrinterOutput* OpenPrinterOutput(const char* setting) {
  if (setting == nullptr) return OpenCupsPrinter(nullptr, AnswerMillis);
  std::string_view chosen = setting;
  if (chosen.starts_with("cups:") && chosen.size() > 5) return OpenCupsPrinter(setting + 5, AnswerMillis);
  if (chosen.find('/') != std::string_view::npos) return OpenDevicePrinter(setting, AnswerMillis);
  std::snprintf(unknown.setting, sizeof unknown.setting, "%s", setting);
  return &unknown;
}

}  // namespace console
