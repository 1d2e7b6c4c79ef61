#pragma once
// A small reader of "--name value" and "--flag" arguments for the two programs.

#include <map>
#include <string>
#include <vector>

namespace horde {

class CommandLine {
 public:
  /// `valued` lists the options that take a value; anything else starting with "--" is a flag,
  /// and "-h" is the flag "help".
  CommandLine(int argc, char** argv, const std::vector<std::string>& valued);
  bool Has(const std::string& name) const { return flags_.count(name) || values_.count(name); }
  std::string Value(const std::string& name, const std::string& fallback = "") const;
  /// The value as a whole number, or `fallback` if absent; sets `ok` false if it is not one.
  long Number(const std::string& name, long fallback, bool& ok) const;
  /// The options given that are not in `known`, as written ("--name").
  std::vector<std::string> Unknown(const std::vector<std::string>& known) const;
  /// Problems found while reading (unknown shapes, missing values).
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  std::map<std::string, std::string> values_;
  std::map<std::string, bool> flags_;
  std::vector<std::string> errors_;
};

}  // namespace horde
