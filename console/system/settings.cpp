/*
 * Asks the environment afresh on each call and caches nothing; the returned text belongs to the
 * environment, not the caller.
 */
#include "console/system/settings.h"

#include <cstdlib>

namespace console {

const char* ResumeSetting() { return std::getenv("FOLIO_RESUME"); }
const char* SoundSetting() { return std::getenv("FOLIO_SOUND"); }
const char* PrinterSetting() { return std::getenv("FOLIO_PRINTER"); }
const char* CodePageSetting() { return std::getenv("FOLIO_CODE_PAGE"); }

}  // namespace console
