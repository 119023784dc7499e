#include "bind/bind_arguments.h"

#include <string_view>

namespace bind {

namespace {

// The options that take a value, by their long names; a short name is given too.
enum class ValueOption { None, Title, Output, From };

struct OptionName {
  std::string_view longName;
  char shortName;
  ValueOption option;
};

constexpr OptionName valueOptions[] = {
    {"--title", 't', ValueOption::Title},
    {"--output", 'o', ValueOption::Output},
    {"--from", '\0', ValueOption::From},
};

void Fail(BindArguments& parsed, const std::string& message) {
  if (parsed.error.empty()) parsed.error = message;
}

void TakeValue(BindArguments& parsed, ValueOption option, const std::string& name, const std::string& value) {
  switch (option) {
    case ValueOption::Title:
      if (static_cast<int>(parsed.titleLines.size()) == MaxTitleLines)
        Fail(parsed, "more than five title lines given (-t); the title box holds five");
      else
        parsed.titleLines.push_back(value);
      break;
    case ValueOption::Output:
      if (!parsed.bookFolder.empty()) Fail(parsed, "the book folder is given twice (" + name + ")");
      if (value.empty()) Fail(parsed, "the book folder (" + name + ") is empty");
      parsed.bookFolder = value;
      break;
    case ValueOption::From:
      if (!EncodingNamed(value, parsed.from))
        Fail(parsed, "unknown encoding '" + value + "' for --from (use utf-8, latin1 or cp437)");
      break;
    case ValueOption::None:
      break;
  }
}

// Reads one option at arguments[at]; moves at past its value when it takes one.
void ReadOption(BindArguments& parsed, const std::vector<std::string>& arguments, size_t& at) {
  const std::string& argument = arguments[at];
  if (argument == "-h" || argument == "--help") {
    parsed.help = true;
    return;
  }
  if (argument == "-V" || argument == "--version") {
    parsed.version = true;
    return;
  }
  if (argument == "--no-sound") {
    parsed.noSound = true;
    return;
  }
  if (argument == "--center") {
    parsed.centre = true;
    return;
  }
  if (argument == "--force") {
    parsed.force = true;
    return;
  }
  for (const OptionName& name : valueOptions) {
    std::string value;
    std::string shown;
    bool attached = false;
    if (argument == name.longName) {
      shown = std::string(name.longName);
    } else if (argument.starts_with(std::string(name.longName) + "=")) {
      shown = std::string(name.longName);
      value = argument.substr(name.longName.size() + 1);
      attached = true;
    } else if (name.shortName != '\0' && argument.size() >= 2 && argument[0] == '-' && argument[1] == name.shortName) {
      shown = std::string("-") + name.shortName;
      if (argument.size() > 2) {
        value = argument.substr(2);
        attached = true;
      }
    } else {
      continue;
    }
    if (!attached) {
      if (at + 1 >= arguments.size()) {
        Fail(parsed, "option '" + shown + "' needs a value");
        return;
      }
      value = arguments[++at];
    }
    TakeValue(parsed, name.option, shown, value);
    return;
  }
  Fail(parsed, "unknown option '" + argument + "'");
}

}  // namespace

BindArguments ParseBindArguments(const std::vector<std::string>& arguments) {
  BindArguments parsed;
  bool optionsEnded = false;
  for (size_t at = 0; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      ReadOption(parsed, arguments, at);
    } else {
      parsed.files.push_back(argument);
    }
  }
  if (parsed.bookFolder.empty()) Fail(parsed, "no book folder given (-o BOOK-FOLDER)");
  if (parsed.files.empty()) Fail(parsed, "no text files given; each FILE becomes a chapter");
  if (static_cast<int>(parsed.files.size()) > MaxChapterFiles)
    Fail(parsed, std::to_string(parsed.files.size()) + " text files given; a book holds at most 20 chapters");
  return parsed;
}

}  // namespace bind
