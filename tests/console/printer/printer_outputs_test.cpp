// The printer's destinations without a print service: the characters a print queue gets,
// a device or file getting each job's bytes appended exactly, and every failure reported
// in plain words (a path that cannot be written, a setting that names no printer, no
// print service, a service that does not answer) within a bounded wait.
#include "console/printer/printer_outputs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/printer/cups_printer.h"
#include "console/headless/headless_backend.h"
#include "console/printer/printer_characters.h"
#include "console/screen/code_pages.h"
#include "console/files/text_file.h"
#include "tests/console/printer/print_service_place.h"
#include "tests/support/temporary_folder.h"

namespace {

// The file a job is printed from, here none: no printer can be it.
console::TextFile nothingOpen;

using console::PrinterFault;

// A temp folder that lives for the test.
class PrinterOutputs : public testing::Test {
 protected:
  void SetUp() override { console::headless::Start(); }
  void TearDown() override { console::headless::Start(); }  // puts the recording printer back

  // Prints the lines as one job on output; gives the reason of a failure, or "printed".
  static std::string PrintJob(console::PrinterOutput* output, const std::vector<std::string>& lines) {
    // Installing replaces the console's current printer, so the job runs on the output passed in.
    // Nothing is checked after the individual steps: a failure at any stage must surface at
    // FinishPrinting, which fills reason when it returns false.
    console::InstallPrinterOutput(output);
    console::StartPrinting(nothingOpen);
    for (const std::string& line : lines) console::WriteLine(console::Printer, line);
    PrinterFault reason;
    return console::FinishPrinting(reason) ? "printed" : std::string(reason.view());
  }

  // Binary mode keeps CR LF and zero bytes as they are. A file that cannot be opened gives an
  // empty string, the same as an empty file.
  static std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // Must stay declared before folder, which is initialised from temporary.path(): members are
  // initialised in declaration order.
  testing_support::TemporaryFolder temporary;
  const std::string folder = temporary.path();
};

// PrinterCharacter returns how many bytes it put in out, so the string is built from that length
// and needs no terminator. With page 437 current, 130 (é) gives the two bytes C3 A9.
std::string Utf8Of(unsigned char c) {
  char out[console::PrinterCharacterMaxBytes];
  return std::string(out, static_cast<size_t>(console::PrinterCharacter(c, out)));
}

TEST(PrinterCharacters, UpperHalfIsTheCodePageAsUtf8) {
  iconv_t convert = iconv_open("UTF-8", "IBM437");
  ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1));
  // Stops short of 255: the printer is expected to give a plain space for it, while code page 437
  // proper has a no-break space there.
  for (int c = 128; c < 255; ++c) {
    char in[1] = {static_cast<char>(c)};
    char out[8];
    // iconv moves both pointers and counts down both lengths, so they are set afresh for each
    // byte; afterwards to - out is the length of the result.
    char* from = in;
    char* to = out;
    size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(convert, &from, &inLeft, &to, &outLeft), static_cast<size_t>(-1)) << c;
    EXPECT_EQ(Utf8Of(static_cast<unsigned char>(c)), std::string(out, static_cast<size_t>(to - out))) << c;
  }
  iconv_close(convert);
}

// A book in another code page is printed as that page's characters.
TEST(PrinterCharacters, ABookInAnotherCodePageIsPrintedAsItsCharacters) {
  const struct {
    int page;
    const char* iconvName;
  } pages[] = {{850, "IBM850"}, {852, "IBM852"}, {857, "IBM857"}, {866, "IBM866"}, {737, "CP737"}};
  for (const auto& page : pages) {
    console::SetScreenCodePage(page.page);
    iconv_t convert = iconv_open("UTF-8", page.iconvName);
    ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1)) << page.iconvName;
    for (int c = 128; c < 255; ++c) {
      char in[1] = {static_cast<char>(c)};
      char out[8];
      char* from = in;
      char* to = out;
      size_t inLeft = 1, outLeft = sizeof out;
      if (iconv(convert, &from, &inLeft, &to, &outLeft) == static_cast<size_t>(-1)) continue;  // none in the page
      EXPECT_EQ(Utf8Of(static_cast<unsigned char>(c)), std::string(out, static_cast<size_t>(to - out)))
          << page.page << " " << c;
    }
    iconv_close(convert);
  }
  // The page is console-wide state: later tests in the same process rely on 437, such as the one
  // where 130 must print as é.
  console::SetScreenCodePage(437);
}

// Codes 7 to 10, 12 and 13 pass through unchanged, while 1, 11 and 26 become their screen glyphs,
// so a vertical tab prints as ♂. 0 and 255 come out as plain spaces.
TEST(PrinterCharacters, ControlsKeptOthersAsTheScreenShowsThem) {
  struct Case {
    unsigned char code;
    std::string utf8;
  };
  for (const Case& c : std::vector<Case>{{'A', "A"},
                                         {' ', " "},
                                         {'~', "~"},
                                         {0, " "},
                                         {255, " "},
                                         {1, "\u263A"},
                                         {9, "\t"},
                                         {11, "\u2642"},
                                         {12, "\f"},
                                         {26, "\u2192"},
                                         {127, "\u2302"},
                                         {7, "\a"},
                                         {8, "\b"},
                                         {10, "\n"},
                                         {13, "\r"},
                                         {130, "\u00E9"},
                                         {205, "\u2550"}})
    EXPECT_EQ(Utf8Of(c.code), c.utf8) << int(c.code);
}

TEST_F(PrinterOutputs, FileGetsEachJobAppendedExactly) {
  std::string path = folder + "/printer.out";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // printer opens the file. Finding it there afterwards shows that jobs do not truncate.
  std::ofstream(path, std::ios::binary) << "kept\r\n";
  std::string every;
  // All 256 values, CR, LF and 0 among them, must arrive as they are: a path gets raw bytes, not
  // the UTF-8 that PrinterCharacter makes.
  for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
  ASSERT_EQ(PrintJob(console::OpenPrinterOutput(path.c_str()), {"one", "", every}), "printed");
  EXPECT_EQ(FileBytes(path), "kept\r\none\r\n\r\n" + every + "\r\n");

  // A job larger than any buffer, and a second job after it.
  std::vector<std::string> many(2000, std::string(70, 'x'));
  ASSERT_EQ(PrintJob(console::OpenPrinterOutput(path.c_str()), many), "printed");
  ASSERT_EQ(PrintJob(console::OpenPrinterOutput(path.c_str()), {"last"}), "printed");
  std::string expected = "kept\r\none\r\n\r\n" + every + "\r\n";
  for (const std::string& line : many) expected += line + "\r\n";
  EXPECT_EQ(FileBytes(path), expected + "last\r\n");
}

TEST_F(PrinterOutputs, RelativePathIsCreatedOnlyWhenPrinting) {
  std::string path = folder + "/sub/printer.out";
  std::filesystem::create_directory(folder + "/sub");
  // Opening must leave the file uncreated; only the job below makes it. The existence check has to
  // sit between the two calls to tell them apart.
  console::PrinterOutput* output = console::OpenPrinterOutput(path.c_str());
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_EQ(PrintJob(output, {"a"}), "printed");
  EXPECT_EQ(FileBytes(path), "a\r\n");
}

TEST_F(PrinterOutputs, DeviceFailuresAreReportedWithTheirReason) {
  std::string fifo = folder + "/no-reader";
  // A FIFO without a reader refuses a non-blocking open for writing with ENXIO, "No such device or
  // address"; a blocking open would wait for a reader and hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string setting;
    std::string reason;
  };
  // The cases fail at different stages: the missing folder and the FIFO on opening, /dev/full on
  // writing, since it opens normally and then refuses data, and the last two on the setting
  // itself.
  for (const Case& c :
       std::vector<Case>{{folder + "/missing/printer.out",
                          "Cannot open the printer " + folder + "/missing/printer.out: No such file or directory."},
                         {fifo, "Cannot open the printer " + fifo + ": No such device or address."},
                         {"/dev/full", "Cannot write to the printer /dev/full: No space left on device."},
                         {"lpt1", "FOLIO_PRINTER=\"lpt1\" names no printer: use cups:QUEUE or a path."},
                         {"cups:", "FOLIO_PRINTER=\"cups:\" names no printer: use cups:QUEUE or a path."}})
    EXPECT_EQ(PrintJob(console::OpenPrinterOutput(c.setting.c_str()), {"a line"}), c.reason) << c.setting;
}

TEST_F(PrinterOutputs, NextJobWorksAfterAFailure) {
  std::string path = folder + "/printer.out";
  // Any reason will do here; what matters is that neither the failure nor the text "lost" carries
  // over into the next job.
  EXPECT_NE(PrintJob(console::OpenPrinterOutput("/dev/full"), {"lost"}), "printed");
  EXPECT_EQ(PrintJob(console::OpenPrinterOutput(path.c_str()), {"kept"}), "printed");
  EXPECT_EQ(FileBytes(path), "kept\r\n");
}

// The service is looked for at a socket in the test's folder: first nothing listens
// there, then a socket that takes connections and never answers.
TEST_F(PrinterOutputs, PrintServiceThatIsMissingOrSilentFailsTheJob) {
  char place[108];
  std::snprintf(place, sizeof place, "%s/cups.sock", folder.c_str());
  printer_testing::UsePrintServiceAt(place);

  // Has to run before bind, which creates the socket file. A null setting must also go to the
  // print service and fail with the same words; its cast gives both list elements one type.
  for (const char* setting : {"cups:office", static_cast<const char*>(nullptr)})
    EXPECT_EQ(PrintJob(console::OpenPrinterOutput(setting), {"a line"}),
              std::string("The print service is not running: nothing answers at ") + place + ".");

  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", place);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Nothing calls accept, yet the kernel completes connections into the backlog, so the client
  // connects and then waits for a reply that never comes.
  ASSERT_EQ(listen(listener, 4), 0);
  std::string reason = PrintJob(console::OpenCupsPrinter("office", 500), {"a line"});
  close(listener);
  EXPECT_EQ(reason, std::string("The print service at ") + place + " did not answer within 1 s.");
}

}  // namespace
