#pragma once
// Making the book folder, one folio-bind at a time in it: each input read by its source
// and streamed, chapter by chapter, into passing files of the folder, then book.cfg
// committed in one step (see bind/writing/book_commit.h). A fault leaves the folder as it
// was. Replacing a book (forced), the chapter files the old book.cfg names that the new
// book does not list are removed after the commit: plain files of the folder itself,
// never one of the inputs.
#include <ostream>

#include "bind/bind_arguments.h"

namespace bind {

// Makes the book the arguments describe (they hold no error). Faults and the count of
// characters written as stand-ins go to errors. Returns the exit status: 0; 1 after a
// fault; the error number when the counts could not be written to errors.
int MakeBook(const BindArguments& arguments, std::ostream& errors);

}  // namespace bind
