/*
 * Turns the words of a command line into one BindArguments record. ParseBindArguments walks the
 * arguments once and hands each to the reader for long options, to the one for short options or to
 * the file list; both readers look the option up in one table and pass it, with its value, to
 * TakeOption, which checks and stores it. The position in the arguments is shared by reference, so
 * a reader that consumes the next argument as a value moves the walk past it. A fault does not
 * stop the walk: the first message stays in the record and reading goes on.
 */
#include "bind/bind_arguments.h"

#include <string_view>

#include "bind/bind_fault.h"
#include "bind/sources/chapter_headings.h"
#include "console/screen/code_pages.h"
#include "console/system/shown_names.h"

namespace bind {

namespace {

// A new option needs an entry in optionNames and a case in TakeOption. The switch there has no
// default, so an option without a case would be accepted and do nothing.
enum class Option {
  Help, Version, Title, Output, NoSound, Centre, From, Force, NoWait, Split, SplitAt, KeepAll, MaxChapters, ChapterTitle,
  CodePage,
};

struct OptionName {
  std::string_view longName;  // without its "--"
  char shortName;             // '\0' for none
  bool takesValue;
  Option option;
  // The shortest start that names it: "--c" stays --center, which it named before
  // --code-page came.
  size_t shortestStart = 1;
};

// The order matters only to the message about an ambiguous name, which lists its candidates in
// this order.
constexpr OptionName optionNames[] = {
    {"help", 'h', false, Option::Help},       {"version", 'V', false, Option::Version},
    {"title", 't', true, Option::Title},      {"output", 'o', true, Option::Output},
    {"no-sound", '\0', false, Option::NoSound}, {"center", '\0', false, Option::Centre},
    {"from", '\0', true, Option::From},       {"force", '\0', false, Option::Force},
    {"no-wait", '\0', false, Option::NoWait},
    {"split", '\0', false, Option::Split},   {"split-at", '\0', true, Option::SplitAt},
    {"keep-all", '\0', false, Option::KeepAll}, {"max-chapters", '\0', true, Option::MaxChapters},
    {"menu-title", 'c', true, Option::ChapterTitle}, {"code-page", '\0', true, Option::CodePage, 2},
};

// "437, 850, 852, 857, 866 or 737"
std::string CodePageList() {
  const std::span<const int> pages = console::CodePages();
  std::string list;
  // The separator goes before each number but the first, and the last one gets " or ": three pages
  // come out as "437, 850 or 852".
  for (size_t k = 0; k < pages.size(); ++k)
    list += (k == 0 ? "" : k + 1 == pages.size() ? " or " : ", ") + std::to_string(pages[k]);
  return list;
}

// Keeps the first fault only, so a check may run after another has failed without hiding the
// earlier, more telling message.
void Fail(BindArguments& parsed, const std::string& message) {
  if (parsed.error.empty()) parsed.error = message;
}

// shown is the option as the messages name it: "-t" or "--title".
void TakeOption(BindArguments& parsed, Option option, const std::string& shown, const std::string& value) {
  switch (option) {
    case Option::Help:
    case Option::Version:
      // The first of the two given wins: "-hV" asks for help, "-Vh" for the version.
      if (!parsed.help && !parsed.version) (option == Option::Help ? parsed.help : parsed.version) = true;
      break;
    case Option::NoSound:
      parsed.noSound = true;
      break;
    case Option::Centre:
      parsed.centre = true;
      break;
    case Option::Force:
      parsed.force = true;
      break;
    case Option::NoWait:
      parsed.noWait = true;
      break;
    case Option::Split:
      parsed.split = true;
      break;
    case Option::SplitAt:
      if (value.empty()) Fail(parsed, "the expression of " + shown + " is empty");
      // The compiled pattern is dropped at once and just its text is kept; compiling serves to
      // make a bad expression throw here. For an empty value the message above stands, whatever
      // this adds.
      try {
        HeadingPattern compiled(value);  // refused here, before anything is read
      } catch (const BindFault& fault) {
        Fail(parsed, fault.message);
      }
      parsed.splitAt = value;
      break;
    case Option::KeepAll:
      parsed.keepAll = true;
      break;
    case Option::MaxChapters: {
      // At most two digits, so std::stoi can't overflow or throw. Anything else, such as "-3",
      // "007" or an empty value, becomes 0 and is refused by the range check below.
      const bool digits = !value.empty() && value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos;
      const int number = digits ? std::stoi(value) : 0;
      if (number < 1 || number > MaxChapters)
        Fail(parsed, console::QuotedName(value) + " for " + shown + " is no number from 1 to " + std::to_string(MaxChapters));
      else
        parsed.maxChapters = number;
      break;
    }
    case Option::ChapterTitle:
      parsed.chapterTitles.push_back(value);
      break;
    case Option::CodePage: {
      const bool digits = !value.empty() && value.size() <= 4 && value.find_first_not_of("0123456789") == std::string::npos;
      // Text that isn't one to four digits becomes 0, so its refusal relies on IsCodePage(0) being
      // false.
      const int number = digits ? std::stoi(value) : 0;
      if (!console::IsCodePage(number))
        Fail(parsed, console::QuotedName(value) + " for " + shown + " is no code page the reader shows (" + CodePageList() + ")");
      else
        parsed.codePage = number;
      break;
    }
    case Option::Title:
      // Tested before the push, so titleLines never grows past MaxTitleLines. The message spells
      // the limit out in words and must change along with the constant.
      if (static_cast<int>(parsed.titleLines.size()) == MaxTitleLines)
        Fail(parsed, "more than five title lines given (-t); the title box holds five");
      else
        parsed.titleLines.push_back(value);
      break;
    case Option::Output:
      // An empty bookFolder means none has been given yet, which is why an empty value is a fault
      // of its own.
      if (!parsed.bookFolder.empty()) Fail(parsed, "the book folder is given twice (" + shown + ")");
      if (value.empty()) Fail(parsed, "the book folder (" + shown + ") is empty");
      parsed.bookFolder = value;
      break;
    case Option::From:
      if (!EncodingNamed(value, parsed.from))
        Fail(parsed, "unknown encoding " + console::QuotedName(value) + " for --from (use utf-8, latin1 or cp437)");
      break;
  }
}

// The value of an option given apart from it: the next argument, at which at is left.
bool TakeNextArgument(BindArguments& parsed, const std::vector<std::string>& arguments, size_t& at,
                      const std::string& shown, std::string& value) {
  if (at + 1 >= arguments.size()) {
    Fail(parsed, "option " + console::QuotedName(shown) + " needs a value");
    return false;
  }
  // Taken as it stands, even when it begins with a dash: "-o -x" names the folder "-x".
  value = arguments[++at];
  return true;
}

// The option a long name names: itself, or the only one it is the start of. Null, and
// the fault told, when it names none or several; argument is the whole argument.
const OptionName* FindLongOption(BindArguments& parsed, std::string_view name, const std::string& argument) {
  const OptionName* found = nullptr;
  std::string candidates;
  int count = 0;
  for (const OptionName& option : optionNames) {
    // A full name wins at once, before longer names are weighed: "--split" is found though
    // "--split-at" starts with it, while "--spl" fits both and is ambiguous.
    if (option.longName == name) return &option;
    // With a shortestStart of 2 for "code-page", "--c" leaves "center" as the only candidate and
    // "--co" finds the code page. An empty name, as in "--=x", is shorter than every shortestStart
    // and ends up unknown.
    if (name.size() < option.shortestStart || !option.longName.starts_with(name)) continue;
    found = &option;
    candidates += std::string(count++ == 0 ? "" : ", ") + "--" + std::string(option.longName);
  }
  if (count == 1) return found;
  if (count == 0) Fail(parsed, "unknown option " + console::QuotedName(argument));
  else Fail(parsed, "option '--" + std::string(name) + "' is ambiguous (" + candidates + ")");
  return nullptr;
}

// "--name", "--name=value" or "--name value", the name perhaps cut short.
void ReadLongOption(BindArguments& parsed, const std::vector<std::string>& arguments, size_t& at) {
  const std::string& argument = arguments[at];
  const size_t equals = argument.find('=');
  // Only the first "=" divides name from value, so "--title=a=b" gives "a=b".
  const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
  const OptionName* option = FindLongOption(parsed, name, argument);
  if (option == nullptr) return;
  const std::string shown = "--" + std::string(option->longName);
  std::string value;
  // An "=" with nothing after it gives an empty value and does not reach for the next argument.
  if (equals != std::string::npos) {
    if (!option->takesValue) {
      Fail(parsed, "option " + console::QuotedName(shown) + " takes no value");
      return;
    }
    value = argument.substr(equals + 1);
  } else if (option->takesValue && !TakeNextArgument(parsed, arguments, at, shown, value)) {
    return;
  }
  TakeOption(parsed, option->option, shown, value);
}

// "-hV", "-tTITLE", "-t TITLE": letters run together; one that takes a value takes the
// rest of the argument, or the next argument when it is the last.
void ReadShortOptions(BindArguments& parsed, const std::vector<std::string>& arguments, size_t& at) {
  const std::string& argument = arguments[at];
  for (size_t k = 1; k < argument.size(); ++k) {
    const OptionName* option = nullptr;
    for (const OptionName& name : optionNames)
      if (name.shortName != '\0' && name.shortName == argument[k]) option = &name;
    const std::string shown = std::string("-") + argument[k];
    if (option == nullptr) {
      Fail(parsed, "unknown option " + console::QuotedName(shown));
      return;
    }
    if (!option->takesValue) {
      TakeOption(parsed, option->option, shown, "");
      continue;
    }
    std::string value = argument.substr(k + 1);
    // For "-ht Book", k stands on the last letter, so "Book" is taken from the next argument; for
    // "-tBook" the value is already in hand.
    if (k + 1 == argument.size() && !TakeNextArgument(parsed, arguments, at, shown, value)) return;
    TakeOption(parsed, option->option, shown, value);
    return;
  }
}

}  // namespace

BindArguments ParseBindArguments(const std::vector<std::string>& arguments) {
  BindArguments parsed;
  bool optionsEnded = false;
  for (size_t at = 0; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    // A lone "-" and an empty argument count as files, as does everything after "--", even a
    // second "--".
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      parsed.files.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument[1] == '-') {
      ReadLongOption(parsed, arguments, at);
    } else {
      ReadShortOptions(parsed, arguments, at);
    }
  }
  // These checks wait until all arguments are read, since options and files may come in any order.
  // They run for "-h" alone too, which leaves both help and error set for the caller to weigh.
  if (parsed.bookFolder.empty()) Fail(parsed, "no book folder given (-o BOOK-FOLDER)");
  if (parsed.files.empty()) Fail(parsed, "no text files given; each FILE becomes a chapter");
  if (static_cast<int>(parsed.files.size()) > MaxChapterFiles)
    Fail(parsed, std::to_string(parsed.files.size()) + " text files given; a book is made of at most " +
                     std::to_string(MaxChapterFiles));
  return parsed;
}

}  // namespace bind
