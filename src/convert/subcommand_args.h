#pragma once
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

// An option a subcommand takes: "--name" or "-o", with a value (the next argument or after
// "=") or without.
struct OptionSpec {
  std::string_view name;
  bool takesValue;
};

// The arguments of a subcommand: options by name, the rest in order; after "--" every argument
// is an operand, so that a file named "-x.png" can be given. Throws UsageError.
class SubcommandArgs {
 public:
  SubcommandArgs(std::span<const std::string_view> args, std::span<const OptionSpec> options);

  const std::vector<std::string_view>& operands() const { return operands_; }
  bool has(std::string_view option) const { return given_.contains(option); }
  std::optional<std::string_view> value(std::string_view option) const;

 private:
  std::vector<std::string_view> operands_;
  std::map<std::string_view, std::string_view, std::less<>> given_;
};

// A whole number min..max given to `option`; throws UsageError.
int numberArgument(std::string_view option, std::string_view text, int min, int max);
// `count` whole numbers separated by commas; throws UsageError (ranges are checked by the caller,
// whose message can say more).
std::vector<int> numberList(std::string_view option, std::string_view text, size_t count);

}  // namespace vd
