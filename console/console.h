#pragma once
// The console services every other part of the reader relies on: the 80 x 25 colour
// text screen with one active window, the keyboard, the speaker, the printer and the
// ways out of the program (text files are in text_file.h). Coordinates are 1-based; cursor positions
// are relative to the active window.
#include <string_view>

#include "console/screen/short_text.h"

namespace console {

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

// Makes the real console ready: the terminal, the sound output chosen by FOLIO_SOUND
// and the printer chosen by FOLIO_PRINTER. Tests use console::headless::Start instead.
void StartConsole();

// Screen.
void SetWindow(int x1, int y1, int x2, int y2);
void WindowBounds(int& x1, int& y1, int& x2, int& y2);
void ClearWindow();
void MoveCursor(int column, int row);
int CursorRow();
int CursorColumn();
void SetTextColour(int colour);
void SetBackground(int colour);
void WriteChar(Byte c);
void WriteText(std::string_view text);
void WriteLine(std::string_view text = {});
template <int C>
void WriteText(const ShortText<C>& text) { WriteText(text.view()); }
// Writes every byte as its glyph, the control codes too, so that text read from a book
// (a title with a stray line feed) cannot move the cursor out of the field it fills.
void WriteGlyphs(std::string_view text);
template <int C>
void WriteGlyphs(const ShortText<C>& text) { WriteGlyphs(text.view()); }
template <int C>
void WriteLine(const ShortText<C>& text) { WriteLine(text.view()); }

// Keyboard. An extended key gives 0, then its scan code on the next ReadKey.
Byte ReadKey();
bool KeyWaiting();
// A to Z upper-cased; in a screen's code page other than 437 its own letter pairs too.
Byte UpperCase(Byte c);
// A typed line, echoed at the cursor; returns the number of characters kept.
int ReadLineInput(Byte* text, int capacity);
template <int C>
void ReadLineInput(ShortText<C>& text) { text.length = ReadLineInput(text.chars, C); }

// Time and speaker.
void Pause(int milliseconds);
// Up to count pauses one after another, as Pause makes them, ended by a key: then at the
// end of the pause it came in, where a key check after each pause would have found it.
// Returns whether a key is waiting. The keyboard is waited on once for the whole time.
bool PausesUntilKey(int milliseconds, int count);
void ToneOn(int hertz);
void ToneOff();
// Whether tones reach anything: false when the sound output is off.
bool SoundHeard();

// Printer: one job per print command. StartPrinting begins it on the destination
// settled at start-up, for the lines of source (a printer that is source itself refuses
// the job), WriteLine adds a line ended with CR LF, and FinishPrinting hands the job
// over. A failure at any step is kept (later lines are dropped) and given by
// FinishPrinting, which then returns false with the reason in plain words. A break
// requested while the printer is waited for ends the program at once.
using PrinterFault = ShortText<160>;
struct TextFile;
struct PrinterPort {};
extern PrinterPort Printer;
void StartPrinting(const TextFile& source);
void WriteLine(PrinterPort& printer, std::string_view text);
template <int C>
void WriteLine(PrinterPort& printer, const ShortText<C>& text) { WriteLine(printer, text.view()); }
bool FinishPrinting(PrinterFault& reason);

// Ways out. ExitProgram restores the terminal and ends the process.
[[noreturn]] void ExitProgram(int status);
// A failed read or write: restores the terminal, names what failed on standard error
// and ends with the error number as the exit status.
[[noreturn]] void FailAndExit(std::string_view what, std::string_view name, int errorNumber);

}  // namespace console
