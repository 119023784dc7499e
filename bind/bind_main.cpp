/*
 * Hands the arguments after the program's name to RunBind and turns running out of memory into
 * exit status 1.
 */
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "bind/bind_program.h"

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return bind::RunBind(arguments, std::cout, std::cerr);
  } catch (const std::bad_alloc&) {
    std::cerr << "folio-bind: out of memory\n";
    return 1;
  }
}
