/*
 * Hands the arguments after the program's name to RunBind and exits with its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "bind/bind_program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return bind::RunBind(arguments, std::cout, std::cerr);
}
