#pragma once
// For the book check: what a text file holds beyond the lines the reader keeps (the
// lengths of its lines, its line ends, tabs, control bytes and UTF-8, a byte 26 that ends
// its data before its last byte), gathered in one pass over the file in blocks, with the
// block scans.
#include "console/files/block_scan.h"
#include "console/files/text_file.h"

namespace console {

// Reads the file, just opened with OpenTextFile, to its end, gathering its facts into
// facts (lineWidth set, the rest as a TextFacts starts). A failed read ends the program
// as the reader's reads do. The file is left to be closed.
void GatherTextFileFacts(TextFile& file, TextFacts& facts);

}  // namespace console
