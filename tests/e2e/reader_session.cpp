/*
 * Runs the reader in a tmux pane through a generated shell script and turns what the pane shows
 * into values a test can compare. Start writes the script and passes its settings as environment
 * variables; the script leaves the process id and standard error in files of the session's folder
 * and prints a report to the pane once folio ends. The waits poll fresh captures through
 * TmuxSession::WaitUntil, and WaitForEnding parses the report, so script and parser must agree on
 * its text. ReadingScreen builds 25 rows, the shape Screen returns, so the two compare directly.
 */
#include "tests/e2e/reader_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "tests/support/file_bytes.h"
#include "tests/support/program_paths.h"

namespace e2e {

namespace {

// Every run starts the reader: without it each case would wait out its screens in vain.
class ProgramPaths : public ::testing::Environment {
  void SetUp() override { ASSERT_EQ(testing_support::MissingProgramPaths(), ""); }
};
// Registered during static initialisation, before the tests run; GoogleTest takes ownership of the
// object, so nothing here deletes it.
const auto* const programPaths = ::testing::AddGlobalTestEnvironment(new ProgramPaths);

// Folio's standard error goes to a file, so that the pane shows only the screen; the
// shell then reports on rows of its own and stays, keeping the pane alive until the
// session ends. A second shell leaves folio's process id in a file before it becomes
// folio.
constexpr char RunScript[] =
    "ulimit -c 0\n"
    "if [ -n \"$FILE_LIMIT\" ]; then ulimit -f \"$FILE_LIMIT\"; fi\n"
    "cd \"$BOOK\" || exit 1\n"
    "sh -c 'echo $$ >\"$PIDFILE.new\" && mv \"$PIDFILE.new\" \"$PIDFILE\" && exec \"$FOLIO\" $FOLIO_ARGUMENTS 2>\"$ERRORS\"'\n"
    "status=$?\n"
    "printf 'status=%s\\n' \"$status\"\n"
    "printf 'modes:'; stty -a | tr ' ' '\\n' | grep -x -e icanon -e -icanon -e echo -e -echo | tr '\\n' ' '; echo\n"
    "echo 'end of report'\n"
    "exec sleep 600\n";

}  // namespace

std::string FolioBinary() { return testing_support::FolioBinary(); }

std::string SampleBookFolder() { return testing_support::SourceFolder() + "/book"; }

std::string FileBytes(const std::string& path) { return testing_support::FileBytes(path); }

std::vector<std::string> FileLines(const std::string& path) {
  std::string bytes = FileBytes(path);
  std::vector<std::string> lines;
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find("\r\n", start);
    // A last line without CR LF still counts, and a final CR LF adds no empty line: "a\r\nb" and
    // "a\r\nb\r\n" both give a and b.
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string Trimmed(const std::string& text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

bool Looks(const PaneCell& cell, int foreground, int background, bool blink) {
  // A blank is excused from the foreground test but must still match in background and blink.
  return (cell.text == " " || cell.foreground == foreground) && cell.background == background && cell.blink == blink;
}

std::vector<std::string> ReadingScreen(const std::vector<std::string>& lines, size_t first,
                                       const std::string& lastRow) {
  std::vector<std::string> rows;
  for (size_t k = first; k < first + 24; ++k) rows.push_back(k <= lines.size() ? Trimmed(lines[k - 1]) : "");
  rows.push_back(lastRow);
  return rows;
}

void ReaderRun::Start(const std::string& bookFolder, const RunSettings& settings) {
  std::ofstream script(folder() + "/run.sh");
  script << RunScript;
  // Closed before the session starts, so that the shell finds the whole script on disk.
  script.close();
  std::vector<std::string> environment = {"FOLIO=" + FolioBinary(), "BOOK=" + bookFolder,
                                          "ERRORS=" + folder() + "/errors", "PIDFILE=" + folder() + "/pid",
                                          "FOLIO_SOUND=off", "FOLIO_PRINTER=" + PrinterFile(),
                                          "FOLIO_ARGUMENTS=" + settings.arguments};
  if (settings.fileSizeBlocks > 0) environment.push_back("FILE_LIMIT=" + std::to_string(settings.fileSizeBlocks));
  for (const std::string& setting : settings.environment) {
    // The name keeps its "=", so a setting for FOLIO does not also remove FOLIO_SOUND.
    std::string name = setting.substr(0, setting.find('=') + 1);
    std::erase_if(environment, [&](const std::string& given) { return given.starts_with(name); });
    environment.push_back(setting);
  }
  session.Start({"sh", folder() + "/run.sh"}, environment);
}

int ReaderRun::FolioPid() {
  std::string pid;
  // The script moves the finished file into place, so a non-empty read holds the whole number.
  TmuxSession::WaitUntil([&] { return !(pid = FileBytes(folder() + "/pid")).empty(); });
  return pid.empty() ? -1 : std::atoi(pid.c_str());
}

std::vector<std::string> ReaderRun::Screen() {
  std::vector<std::string> rows = session.Rows();
  // Cut or padded to 25 rows whatever the pane's height, so WaitForRow can index rows 1 to 25.
  rows.resize(25);
  for (std::string& row : rows) row = Trimmed(row);
  return rows;
}

bool ReaderRun::WaitForScreen(const std::function<bool(const std::vector<std::string>&)>& done, int timeoutMillis) {
  return TmuxSession::WaitUntil([&] { return done(Screen()); }, timeoutMillis);
}

bool ReaderRun::WaitForRow(int row, const std::string& text, int timeoutMillis) {
  return WaitForScreen([&](const std::vector<std::string>& rows) { return rows.at(static_cast<size_t>(row) - 1) == Trimmed(text); },
                       timeoutMillis);
}

bool ReaderRun::WaitUntilStill(int quietMillis, int timeoutMillis) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::string> last = Screen();
  Clock::time_point since = Clock::now();
  return TmuxSession::WaitUntil(
      [&] {
        std::vector<std::string> now = Screen();
        // A change restarts the quiet time: with quietMillis 200, one seen after 150 ms delays
        // success to 350 ms at the earliest. Text alone is compared, so a change of colour goes
        // unnoticed.
        if (now != last) {
          last = now;
          since = Clock::now();
        }
        return Clock::now() - since >= std::chrono::milliseconds(quietMillis);
      },
      timeoutMillis);
}

std::optional<ReaderEnding> ReaderRun::WaitForEnding(int timeoutMillis) {
  const std::string last = "end of report";
  if (!WaitForScreen([&](const std::vector<std::string>& rows) { return std::ranges::count(rows, last) > 0; },
                     timeoutMillis))
    return std::nullopt;
  // Read again with the history, since rows above the report's last line may have scrolled off.
  std::vector<std::string> rows = session.Rows(true);
  for (size_t i = 0; i + 2 < rows.size(); ++i) {
    if (!rows[i].starts_with("status=") || !rows[i + 1].starts_with("modes:") || rows[i + 2] != last) continue;
    ReaderEnding ending;
    ending.status = std::atoi(rows[i].c_str() + 7);
    // The script's tr leaves a blank after each mode, the last included, hence the trim.
    ending.modes = Trimmed(rows[i + 1].substr(6));
    for (size_t k = 0; k < rows.size(); ++k)
      if (k < i || k > i + 2) ending.rows.push_back(rows[k]);
    return ending;
  }
  return std::nullopt;
}

std::string ReaderRun::Dump() {
  std::string text = "the screen:\n";
  for (const std::string& row : session.Rows()) text += row + "\n";
  return text;
}

}  // namespace e2e
