/*
 * Splits a subcommand's arguments into options and operands in one pass, checking each option
 * against the table the caller supplies, and converts option texts to numbers. Mistakes found here
 * throw UsageError with a message quoting the option. The parsed object holds views, not copies,
 * so the argument text and the option names must outlive it.
 */
#include "convert/subcommand_args.h"

#include <algorithm>
#include <charconv>

#include "convert/convert_error.h"

namespace vd {
namespace {

constexpr std::string_view kLongPrefix = "--";
constexpr std::string_view kEndOfOptions = "--";
constexpr char kOptionSign = '-';

std::string quoted(std::string_view option, std::string_view text) {
  return std::string(option) + " " + std::string(text);
}

// The whole text must be a number: "12x" stops early, " 12" and "+12" do not start one, and a
// value too big for int reports an error. "-3" is accepted, so ranges are left to the callers.
std::optional<int> wholeNumberOf(std::string_view text) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

}  // namespace

SubcommandArgs::SubcommandArgs(std::span<const std::string_view> args,
                               std::span<const OptionSpec> options) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == kEndOfOptions) {
      operands_.insert(operands_.end(), args.begin() + static_cast<ptrdiff_t>(i) + 1, args.end());
      break;
    }
    // A lone "-" is an operand, being too short for an option.
    if (arg.size() < 2 || arg[0] != kOptionSign) {
      operands_.push_back(arg);
      continue;
    }
    std::optional<std::string_view> inlineValue;
    // Only long options split at "=": "--scale=2" becomes "--scale" and "2", while "-o=x" is
    // looked up whole. "--scale=" carries an empty value, which still counts as one given.
    if (const size_t eq = arg.find('='); arg.starts_with(kLongPrefix) && eq != arg.npos) {
      inlineValue = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    const auto known = std::find_if(options.begin(), options.end(),
                                    [&](const OptionSpec& o) { return o.name == arg; });
    if (known == options.end()) throw UsageError("unknown option " + std::string(arg));
    if (given_.contains(arg)) throw UsageError(std::string(arg) + " given twice");
    if (!known->takesValue) {
      if (inlineValue) throw UsageError(std::string(arg) + " takes no value");
      given_[known->name] = {};
    } else if (inlineValue) {
      given_[known->name] = *inlineValue;
    } else {
      if (i + 1 >= args.size()) throw UsageError(std::string(arg) + " needs a value");
      // The next argument is taken whatever it looks like, so "-o --quiet" makes "--quiet" the
      // value. Advancing i keeps it from being parsed again.
      given_[known->name] = args[++i];
    }
  }
}

// An option given without a value yields an empty view; nullopt means it was not given at all.
std::optional<std::string_view> SubcommandArgs::value(std::string_view option) const {
  const auto it = given_.find(option);
  if (it == given_.end()) return std::nullopt;
  return it->second;
}

int numberArgument(std::string_view option, std::string_view text, int min, int max) {
  const std::optional<int> v = wholeNumberOf(text);
  if (!v || *v < min || *v > max) {
    throw UsageError(quoted(option, text) + ": expected a whole number " + std::to_string(min) +
                     " to " + std::to_string(max));
  }
  return *v;
}

std::vector<int> numberList(std::string_view option, std::string_view text, size_t count) {
  std::vector<int> numbers;
  bool whole = true;
  for (std::string_view rest = text;;) {
    const size_t comma = rest.find(',');
    const std::optional<int> v = wholeNumberOf(rest.substr(0, comma));
    whole = whole && v;
    // A bad piece is stored as 0 just to keep the loop going; the flag has already condemned the
    // list. "1,,3" fails this way, and so does "1,2,", whose last piece is empty.
    numbers.push_back(v.value_or(0));
    if (comma == rest.npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (!whole || numbers.size() != count) {
    throw UsageError(quoted(option, text) + ": expected " + std::to_string(count) +
                     " whole numbers separated by commas");
  }
  return numbers;
}

}  // namespace vd
