#include "console/printer/cups_printer.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/system/device_wait.h"
#include "console/printer/cups_library.h"
#include "console/printer/printer_characters.h"
#include "console/printer/reported_name.h"

namespace console {

namespace {

constexpr int QueueNameCapacity = 128;
constexpr int JobBufferSize = 16 * 1024;
constexpr int CancelWaitMillis = 2000;
// libcups waits in slices of this length and asks after each one whether to go on. A
// signal starts the slice afresh, so it is short: the signals of a window being resized
// cannot keep it from ending.
constexpr double WaitSliceSeconds = 0.05;
constexpr const char* JobTitle = "FOLIOVANTERIUM chapter";

[[gnu::format(printf, 2, 3)]] void SetFault(PrinterFault& fault, const char* format, ...) {
  char text[256];
  va_list values;
  va_start(values, format);
  int length = std::vsnprintf(text, sizeof text, format, values);
  va_end(values);
  // Messages from the service end with their own full stop.
  if (length >= 2 && length < static_cast<int>(sizeof text) && text[length - 1] == '.' && text[length - 2] == '.')
    text[length - 1] = '\0';
  SetText(fault, text);
}

const CupsLibrary* cupsLibrary = nullptr;

// The library's entry points; only used once StartJob has loaded it.
const CupsLibrary& Cups() { return *cupsLibrary; }

// When the work on the connection must be done: the whole job, from finding the queue to
// the service's answer that it took the job. libcups starts each slice of its waits
// afresh after a signal, so the limit is kept here, on the monotonic clock.
long long answerDeadline = 0;

void AwaitAnswerWithin(int millis) { answerDeadline = DeviceDeadline(millis); }

// Asked after each slice of a wait: the request fails once its time has run out or a
// break is requested.
int WaitOn(http_t*, void*) { return DeviceWaitGoesOn(answerDeadline) ? 1 : 0; }

// A connection to the service on which every wait, for an answer or for room to send,
// ends answerMillis after the connection was made. The requests below are made by hand on it:
// libcups's own helpers for finding queues and making jobs were seen to wait for
// minutes on a service that takes the connection and never answers, whatever timeout
// it was given.
http_t* ConnectToService(int answerMillis) {
  http_t* http = Cups().httpConnect2(Cups().cupsServer(), Cups().ippPort(), nullptr, AF_UNSPEC, Cups().cupsEncryption(), 1, answerMillis, nullptr);
  if (http != nullptr) Cups().httpSetTimeout(http, WaitSliceSeconds, WaitOn, nullptr);
  AwaitAnswerWithin(answerMillis);
  return http;
}

bool Answered(ipp_t* response) {
  return response != nullptr && Cups().ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// One job per print command: the service and the queue are found when printing starts,
// the job is made when the first buffer of its document is full (or at its end), the
// document is streamed through that fixed buffer as the lines come, and the job is
// handed over for printing when the document ends.
class CupsPrinter final : public PrinterOutput {
 public:
  char chosenQueue[QueueNameCapacity] = {};  // empty for the default queue
  int answerMillis = 0;

  bool StartJob(const TextFile&, PrinterFault& fault) override {
    fill = 0;
    jobId = 0;
    cupsLibrary = LoadCupsLibrary();
    if (cupsLibrary == nullptr) {
      SetFault(fault, "The printing library libcups.so.2 is not installed.");
      return false;
    }
    http = ConnectToService(answerMillis);
    if (http == nullptr) {
      SetFault(fault, "The print service is not running: nothing answers at %s.", ShortenedName(Cups().cupsServer()).text);
      return false;
    }
    return FindQueue(fault);
  }

  bool Write(std::string_view bytes, PrinterFault& fault) override {
    for (char c : bytes) {
      if (fill > JobBufferSize - PrinterCharacterMaxBytes && !Flush(fault)) return false;
      fill += PrinterCharacter(static_cast<Byte>(c), buffer + fill);
    }
    return true;
  }

  // A job with nothing in it was never made: an empty chapter sends nothing.
  bool FinishJob(PrinterFault& fault) override {
    if (!Flush(fault)) return false;
    if (jobId != 0) {
        ipp_t* response = Cups().cupsGetResponse(http, resource);
      bool taken = Answered(response);
      Cups().ippDelete(response);
      if (!taken) return Refused(fault);
    }
    Cups().httpClose(http);
    http = nullptr;
    jobId = 0;
    return true;
  }

  // A job left half sent is cancelled on a fresh connection, the old one being in the
  // middle of its document, and the cancel is given only a short wait.
  void AbandonJob() override {
    if (http != nullptr) Cups().httpClose(http);
    http = nullptr;
    if (jobId == 0) return;
    if (http_t* cancel = ConnectToService(CancelWaitMillis)) {
      ipp_t* request = JobRequest(IPP_OP_CANCEL_JOB);
      Cups().ippDelete(Cups().cupsDoRequest(cancel, request, resource));
      Cups().httpClose(cancel);
    }
    jobId = 0;
  }

 private:
  http_t* http = nullptr;
  int jobId = 0;
  char queue[QueueNameCapacity] = {};  // the queue of the job being sent
  char resource[QueueNameCapacity + 16] = {};
  char queueUri[HTTP_MAX_URI] = {};
  int fill = 0;
  char buffer[JobBufferSize];

  // The chosen queue, else the user's (LPDEST, PRINTER), else the service's default.
  bool FindQueue(PrinterFault& fault) {
    const char* name = chosenQueue[0] != '\0' ? chosenQueue : std::getenv("LPDEST");
    if (name == nullptr || *name == '\0') name = std::getenv("PRINTER");
    if (name != nullptr && *name != '\0') {
      SetQueue(name);
      return true;
    }
    ipp_t* request = Cups().ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    ipp_t* response = Cups().cupsDoRequest(http, request, "/");
    ipp_attribute_t* found = Answered(response) ? Cups().ippFindAttribute(response, "printer-name", IPP_TAG_NAME) : nullptr;
    if (found != nullptr) SetQueue(Cups().ippGetString(found, 0, nullptr));
    Cups().ippDelete(response);
    if (found != nullptr) return true;
    if (Cups().cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND || response != nullptr)
      SetFault(fault, "No default print queue is set up.");
    else
      NoAnswer(fault);
    return false;
  }

  void SetQueue(const char* name) {
    std::snprintf(queue, sizeof queue, "%s", name);
    std::snprintf(resource, sizeof resource, "/printers/%s", queue);
    Cups().httpAssembleURIf(HTTP_URI_CODING_ALL, queueUri, sizeof queueUri, "ipp", nullptr, "localhost", Cups().ippPort(),
                     "/printers/%s", queue);
  }

  ipp_t* JobRequest(ipp_op_t operation) {
    ipp_t* request = Cups().ippNewRequest(operation);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, queueUri);
    if (jobId != 0) Cups().ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, Cups().cupsUser());
    return request;
  }

  bool CreateJob(PrinterFault& fault) {
    ipp_t* request = JobRequest(IPP_OP_CREATE_JOB);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, JobTitle);
    ipp_t* response = Cups().cupsDoRequest(http, request, resource);
    ipp_attribute_t* id = Answered(response) ? Cups().ippFindAttribute(response, "job-id", IPP_TAG_INTEGER) : nullptr;
    if (id != nullptr) jobId = Cups().ippGetInteger(id, 0);
    Cups().ippDelete(response);
    if (jobId != 0) return true;
    if (response == nullptr) return NoAnswer(fault);
    if (Cups().cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) {
      SetFault(fault, "There is no print queue \"%s\".", ShortenedName(queue).text);
      return false;
    }
    return Refused(fault);
  }

  // The document goes as plain UTF-8 text, the last of the job.
  bool StartDocument(PrinterFault& fault) {
    ipp_t* request = JobRequest(IPP_OP_SEND_DOCUMENT);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_TEXT);
    Cups().ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
    http_status_t status = Cups().cupsSendRequest(http, request, resource, CUPS_LENGTH_VARIABLE);
    Cups().ippDelete(request);
    return status == HTTP_STATUS_CONTINUE || Refused(fault);
  }

  // The job is made when its first bytes go out.
  bool Flush(PrinterFault& fault) {
    if (fill == 0) return true;
    if (jobId == 0 && !(CreateJob(fault) && StartDocument(fault))) return false;
    if (Cups().cupsWriteRequestData(http, buffer, static_cast<size_t>(fill)) != HTTP_STATUS_CONTINUE) {
      if (breakRequested) return BrokenOff(fault);
      SetFault(fault, "Sending the job to the print queue \"%s\" failed: %s.", ShortenedName(queue).text,
               Cups().cupsLastErrorString());
      return false;
    }
    fill = 0;
    return true;
  }

  // A wait that ran out leaves no error text of its own in libcups, only in the connection.
  bool NoAnswer(PrinterFault& fault) {
    if (breakRequested) return BrokenOff(fault);
    int error = Cups().httpError(http);
    ReportedName server = ShortenedName(Cups().cupsServer());
    if (error == 0 || error == ETIMEDOUT || error == EAGAIN)
      SetFault(fault, "The print service at %s did not answer within %d s.", server.text, (answerMillis + 999) / 1000);
    else
      SetFault(fault, "The print service at %s stopped answering: %s.", server.text, std::strerror(error));
    return false;
  }

  bool Refused(PrinterFault& fault) {
    if (breakRequested) return BrokenOff(fault);
    SetFault(fault, "The print queue \"%s\" did not take the job: %s.", ShortenedName(queue).text,
             Cups().cupsLastErrorString());
    return false;
  }

  bool BrokenOff(PrinterFault& fault) {
    SetFault(fault, "Printing was broken off.");
    return false;
  }
};

CupsPrinter cups;

}  // namespace

PrinterOutput* OpenCupsPrinter(const char* queue, int answerMillis) {
  std::snprintf(cups.chosenQueue, sizeof cups.chosenQueue, "%s", queue != nullptr ? queue : "");
  cups.answerMillis = answerMillis;
  return &cups;
}

}  // namespace console
