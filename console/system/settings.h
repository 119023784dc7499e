#pragma once
// The reader's own settings, read from the environment: each is the variable's value,
// or nullptr when it is not set. What a value means is decided by the part that takes it.
namespace console {

// FOLIO_RESUME: "on" asks for resuming, as --resume does.
const char* ResumeSetting();
// FOLIO_SOUND: the sound output (sound_outputs.h).
const char* SoundSetting();
// FOLIO_PRINTER: the printer output (printer_outputs.h).
const char* PrinterSetting();
// FOLIO_CODE_PAGE: the code page of books that name none (shell/book_config.h).
const char* CodePageSetting();

}  // namespace console
