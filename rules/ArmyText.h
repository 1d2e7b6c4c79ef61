#pragma once
// The army file: one army entry "row,column,name" a line; blank lines and lines starting
// with '#' are skipped, and so is a UTF-8 byte-order mark at its start (editors on Windows
// write one). The form of horde-sim's --army and of the built-in default army.

#include <cstddef>
#include <string>
#include <string_view>

#include "rules/Army.h"

namespace horde::rules {

/// Reads army entries from `text` into `army` (emptied first). False with `error` naming the
/// first bad line: `line 3 "4,x,Bomb": ...` for a line that is not three items, a tile off
/// the home area (rows 0 to 8, columns 0 to 3), a tile used twice, or a name that is not
/// letters and digits. The line is quoted as its Excerpt. Whether the names are templates and
/// the limits are kept is the army check's question, not the file's.
bool ParseArmyText(std::string_view text, Army& army, std::string& error);

/// The most characters of a line that a message quotes.
constexpr std::size_t EXCERPT_CHARACTERS = 40;

/// A line of a file as a message may quote it: at most EXCERPT_CHARACTERS characters, then
/// "..." when there were more; every control character and every byte that is not part of
/// well-formed UTF-8 reads as '?'. A binary file or a huge line never reaches a terminal or
/// a panel raw.
std::string Excerpt(std::string_view line);

/// `text` without a UTF-8 byte-order mark at its start.
std::string_view WithoutByteOrderMark(std::string_view text);

/// The number (from 1) of the line of `text` that holds army entry `index` (from 0), counting
/// as ParseArmyText does: the entries are the lines that are neither blank nor comments. The
/// last line's number when there are fewer entries.
int LineOfEntry(std::string_view text, int index);

/// The line of `text` that holds army entry `index` as a message names it: `line 4 "3,2,Zombie7"`
/// (trimmed, as its Excerpt); "the end of the file" when there are fewer entries.
std::string QuotedLineOfEntry(std::string_view text, int index);

/// The army as text, one entry a line in list order; ParseArmyText reads it back.
std::string ToArmyText(const Army& army);

}  // namespace horde::rules
