#pragma once
// Making the book folder: every file read and converted and every check made in memory
// first, so that a fault leaves the folder as it was; then the chapter files and
// book.cfg written, each under a passing name and renamed into place, book.cfg last.
#include <ostream>

#include "bind/bind_arguments.h"

namespace bind {

// Makes the book the arguments describe (they hold no error). Faults and the count of
// characters written as stand-ins go to errors. Returns the exit status: 0 or 1.
int MakeBook(const BindArguments& arguments, std::ostream& errors);

}  // namespace bind
