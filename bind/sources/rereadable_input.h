#pragma once
// Standard input read twice, as a file is when its chapters must be measured before they
// are joined into parts: where it is a file (folio-bind -o book - <notes.txt) it is read
// again from where it began; otherwise (a pipe) it is first copied to its end into an
// unnamed temporary file (under $TMPDIR, else /tmp), which then takes its place.
namespace bind {

// Makes standard input one that can be read again; a fault (BindFault) says why not.
void MakeStandardInputRereadable();
// Standard input back at its start.
void RewindStandardInput();

}  // namespace bind
