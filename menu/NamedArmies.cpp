/*
 * Each army is one string entry of the preference store, so the store itself is the list and
 * nothing is cached here. Save and the new name in Rename go through CheckName before a key is
 * built; Load, Delete and the old name in Rename use the name exactly as given. Save and Rename
 * look and write inside one transaction, and a refusal found there comes out through the captured
 * `fault`.
 */
#include "menu/NamedArmies.h"

#include "core/Utf8.h"
#include "platform/services/PreferenceStore.h"
#include "rules/ArmyText.h"

namespace horde {

namespace {

constexpr const char* NO_SUCH_ARMY = "there is no army of that name";
constexpr const char* NOT_WRITTEN = "the army could not be written";

std::string KeyOf(const std::string& name) { return NamedArmies::KEY_PREFIX + name; }

// The number of letters of well-formed UTF-8 text, or -1 when it is not.
int Utf8Letters(const std::string& text) {
  int letters = 0;
  // `i` advances by bytes and `letters` by characters: "é1" is three bytes and counts 2. A length
  // of 0 must end the loop, since `i` would stand still.
  for (std::size_t i = 0; i < text.size(); ++letters) {
    std::uint32_t point = 0;
    const std::size_t length = Utf8CharacterLength(text, i, point);
    if (length == 0) return -1;
    i += length;
  }
  return letters;
}

}  // namespace

NamedArmies::NamedArmies(PreferenceStore& store) : store_(store) {}

std::string NamedArmies::CheckName(const std::string& typed, std::string& name) {
  const auto first = typed.find_first_not_of(" \t");
  if (first == std::string::npos) return "an army needs a name";
  const auto last = typed.find_last_not_of(" \t");
  // `last` is the index of the last kept character, hence the + 1: "  ab " gives first 2, last 3,
  // length 2.
  const std::string trimmed = typed.substr(first, last - first + 1);
  const int letters = Utf8Letters(trimmed);
  if (letters < 0) return "the name is not readable text";
  if (letters > MAX_NAME_LETTERS) return "a name has at most " + std::to_string(MAX_NAME_LETTERS) + " letters";
  // Read as unsigned, since the bytes of letters beyond ASCII are 0x80 and up and could compare as
  // negative, so below 0x20.
  for (unsigned char c : trimmed)
    if (c < 0x20 || c == 0x7F) return "a name cannot hold control characters";
  name = trimmed;
  return "";
}

std::vector<std::string> NamedArmies::Names() const {
  std::vector<std::string> names;
  const std::string prefix = KEY_PREFIX;
  for (const std::string& key : store_.KeysStartingWith(prefix)) names.push_back(key.substr(prefix.size()));
  return names;
}

std::string NamedArmies::Save(const std::string& typed, const rules::Army& army) {
  std::string name;
  if (std::string fault = CheckName(typed, name); !fault.empty()) return fault;
  std::string fault;
  const bool written = store_.InTransaction([&] {
    // Counted inside the transaction, so two windows saving at once cannot pass the limit.
    if (!store_.HasKey(KeyOf(name)) && static_cast<int>(Names().size()) >= MAX_ARMIES) {
      // Reached only by a new name: with 20 armies stored, one of them can still be replaced.
      fault = "the list is full (" + std::to_string(MAX_ARMIES) + " armies): delete one first";
      return;
    }
    store_.SetString(KeyOf(name), rules::ToArmyText(army));
  });
  // Looked at before `written`, which tells only how the transaction went, not that the list was
  // full.
  if (!fault.empty()) return fault;
  return written ? "" : NOT_WRITTEN;
}

std::string NamedArmies::Load(const std::string& name, rules::Army& army) const {
  if (!store_.HasKey(KeyOf(name))) return NO_SUCH_ARMY;
  std::string error;
  if (!rules::ParseArmyText(store_.GetString(KeyOf(name)), army, error)) return "the stored army is damaged: " + error;
  return "";
}

std::string NamedArmies::Rename(const std::string& from, const std::string& typed) {
  std::string to;
  if (std::string fault = CheckName(typed, to); !fault.empty()) return fault;
  // Without this, a name retyped unchanged, or with spaces around it, would be refused as taken by
  // itself.
  if (to == from) return store_.HasKey(KeyOf(from)) ? "" : NO_SUCH_ARMY;
  std::string fault;
  const bool written = store_.InTransaction([&] {
    if (!store_.HasKey(KeyOf(from))) {
      fault = NO_SUCH_ARMY;
    } else if (store_.HasKey(KeyOf(to))) {
      fault = "an army of that name exists already";
    } else {
      // The text moves unparsed, so a damaged army can be renamed too.
      store_.SetString(KeyOf(to), store_.GetString(KeyOf(from)));
      store_.DeleteKey(KeyOf(from));
    }
  });
  if (!fault.empty()) return fault;
  return written ? "" : NOT_WRITTEN;
}

std::string NamedArmies::Delete(const std::string& name) {
  if (!store_.HasKey(KeyOf(name))) return NO_SUCH_ARMY;
  return store_.DeleteKey(KeyOf(name)) ? "" : NOT_WRITTEN;
}

}  // namespace horde
