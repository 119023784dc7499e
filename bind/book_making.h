#pragma once
// Making the book folder: every file read and converted and every check made in memory
// first, so that a fault leaves the folder as it was; then the chapter files and
// book.cfg written, each under a passing name and renamed into place, book.cfg last.
// Replacing a book (forced), the chapter files the old book.cfg names that the new book
// does not write are removed after that: plain files of the folder itself, nothing else.
#include <ostream>

#include "bind/bind_arguments.h"

namespace bind {

// Makes the book the arguments describe (they hold no error). Faults and the count of
// characters written as stand-ins go to errors. Returns the exit status: 0; 1 after a
// fault; the error number when the counts could not be written to errors.
int MakeBook(const BindArguments& arguments, std::ostream& errors);

}  // namespace bind
