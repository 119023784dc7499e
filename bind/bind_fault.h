#pragma once
// A fault found while making the book: folio-bind reports its message on one line after
// "folio-bind: ", leaves the folder as it was and exits 1.
#include <string>

namespace bind {

struct BindFault {
  std::string message;  // names the file it is about, e.g. "notes.txt: empty: no text in it"
};

}  // namespace bind
