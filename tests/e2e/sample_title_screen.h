/*
 * Holds one expected screen as plain rows of text, so a test can compare a whole captured pane
 * with it in a single equality check.
 */
#pragma once
// The title screen of the sample book in book/, as the terminal shows it.
#include <string>
#include <vector>

namespace e2e {

// Element i is screen row i + 1, 25 in all, so "How to Use This Reader" at index 3 is row 4. Rows
// end at their last non-blank character and blank rows are empty, because the captured rows are
// trimmed of trailing spaces before the exact comparison; a stray space or a missing row here
// would make it fail.
inline const std::vector<std::string> sampleTitleScreen = {
    "",
    "",
    "  ╔═══════════════════════════════════╗       ╔════════════════════════════╗",
    " █║                                   ║      █║   How to Use This Reader   ║",
    " █║    NOTES FROM A SMALL HARBOUR     ║      █║ The Harbour at First Light ║",
    " █║                                   ║      █║   The Ferryman's Ledger    ║",
    " █║ sketches, a ledger and an almanac ║      █║     A Winter of Storms     ║",
    " █║                                   ║      █║     A Harbour Almanac      ║",
    " █║   a sample book for the reader    ║      █║         Afterword          ║",
    " █║                                   ║      █║            QUIT            ║",
    " █╚═══════════════════════════════════╝      █╚════════════════════════════╝",
    " █████████████████████████████████████       ██████████████████████████████",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "  ╔═══════════════════════════════════╗",
    "  ║ Use arrow keys to select chapter, ║",
    "  ║   then press the [Enter] key.     ║",
    "  ╚═══════════════════════════════════╝",
    "",
};

}  // namespace e2e
