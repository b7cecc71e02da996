/*
 * Checks and normalises DOS names held as Shift-JIS bytes, without touching the host's folders.
 * parse takes off the drive letter, splits the rest and folds "." and "..", leaving upper-case
 * components from the root down. Each component must pass isValidComponent, which joins the byte
 * rules, the length limits and a round trip through UTF-8. matches compares a pattern with an
 * entry's name and extension separately, each padded to a fixed width.
 */
#include "platform/dos/path.h"

#include <cstdint>

#include "platform/error.h"
#include "platform/sjis.h"

namespace vd::dospath {
namespace {

constexpr char kDriveSeparator = ':';
constexpr char kExtensionDot = '.';
constexpr char kAnyRest = '*';
constexpr char kAnyByte = '?';
constexpr char kPad = ' ';
constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kDelete = 0x7F;
constexpr std::string_view kForbidden = "\"+,/:;<=>[\\]| ";
constexpr std::string_view kCurrentDir = ".";
constexpr std::string_view kParentDir = "..";

bool isSeparator(char c) { return c == '\\' || c == '/'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

[[noreturn]] void badName() { throw MachineError(err::kBadFileName); }

// Splits at separators, stepping over double-byte characters whose second byte may be 5Ch.
std::vector<std::string_view> splitComponents(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (sjis::isLead(static_cast<uint8_t>(text[i]))) {
      // A lead byte at the very end moves `i` past the text, which ends the loop; the broken
      // character stays in its part for isWellFormed to refuse.
      i += 2;
    } else if (isSeparator(text[i])) {
      parts.push_back(text.substr(start, i - start));
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) parts.push_back(text.substr(start));
  return parts;
}

// A single-byte character the host name conversion gives back unchanged: printable ASCII and
// the half-width katakana.
bool roundTripsAlone(uint8_t byte) {
  constexpr uint8_t kFirstKatakana = 0xA1, kLastKatakana = 0xDF;
  return (byte >= kFirstPrintable && byte < kDelete) ||
         (byte >= kFirstKatakana && byte <= kLastKatakana);
}

// The bytes are single characters or complete double-byte characters that the host name
// conversion gives back unchanged. Names of single-byte characters alone, the usual ones, need
// no conversion to tell.
bool isWellFormed(std::string_view sjisText) {
  bool singleBytesOnly = true;
  for (size_t i = 0; i < sjisText.size(); ++i) {
    const auto byte = static_cast<uint8_t>(sjisText[i]);
    if (sjis::isLead(byte)) {
      // A lead byte with nothing after it is half a character.
      if (i + 1 == sjisText.size()) return false;
      ++i;
      singleBytesOnly = false;
    } else if (!roundTripsAlone(byte)) {
      singleBytesOnly = false;
    }
  }
  // The conversion runs just for names with a double-byte character or a byte that roundTripsAlone
  // does not vouch for.
  return singleBytesOnly || sjis::fromUtf8(sjis::toUtf8(sjisText)) == sjisText;
}

bool isAllowedByte(uint8_t byte, Wildcards wildcards) {
  if (byte < kFirstPrintable || byte == kDelete) return false;
  // The wildcards are missing from kForbidden, so they have to be decided here, before that
  // search.
  if (byte == kAnyRest || byte == kAnyByte) return wildcards == Wildcards::kInLastComponent;
  return kForbidden.find(static_cast<char>(byte)) == std::string_view::npos;
}

// Pads a name part to `width` bytes in the way DOS compares them.
std::string padded(std::string_view part, size_t width) {
  std::string out;
  for (char c : part) {
    if (out.size() == width) break;
    if (c == kAnyRest) {
      out.resize(width, kAnyByte);
      return out;
    }
    out += c;
  }
  out.resize(width, kPad);
  return out;
}

bool matchesPart(std::string_view pattern, std::string_view part, size_t width) {
  const std::string p = padded(pattern, width);
  const std::string n = padded(part, width);
  for (size_t i = 0; i < width; ++i) {
    // A question mark also matches the padding, so A? matches the name A as well as AB.
    if (p[i] != kAnyByte && p[i] != n[i]) return false;
  }
  return true;
}

}  // namespace

std::string upperAscii(std::string_view sjisText) {
  std::string out(sjisText);
  for (size_t i = 0; i < out.size(); ++i) {
    if (sjis::isLead(static_cast<uint8_t>(out[i]))) {
      // The second byte can have the value of a lower-case letter; changing it would make a
      // different character.
      ++i;
    } else {
      out[i] = upper(out[i]);
    }
  }
  return out;
}

bool hasWildcards(std::string_view component) {
  // Both wildcards lie below 40h, where no Shift-JIS second byte falls, so a plain byte search is
  // enough.
  return component.find_first_of("*?") != std::string_view::npos;
}

Name83 split83(std::string_view component) {
  const size_t dot = component.find(kExtensionDot);
  if (dot == std::string_view::npos) return {std::string(component), ""};
  return {std::string(component.substr(0, dot)), std::string(component.substr(dot + 1))};
}

bool isValidComponent(std::string_view component, Wildcards wildcards) {
  size_t dots = 0;
  for (size_t i = 0; i < component.size(); ++i) {
    const auto byte = static_cast<uint8_t>(component[i]);
    if (sjis::isLead(byte)) {
      ++i;  // the second byte is checked by isWellFormed
    } else if (byte == kExtensionDot) {
      ++dots;
    } else if (!isAllowedByte(byte, wildcards)) {
      return false;
    }
  }
  if (dots > 1 || !isWellFormed(component)) return false;
  const Name83 parts = split83(component);
  // Lengths count bytes, so a double-byte character takes two. A name such as .TXT fails because
  // nothing stands before the dot.
  return !parts.name.empty() && parts.name.size() <= kNameBytes &&
         parts.extension.size() <= kExtensionBytes;
}

Path parse(std::string_view text, Wildcards wildcards) {
  while (!text.empty() && text.front() == kPad) text.remove_prefix(1);
  while (!text.empty() && text.back() == kPad) text.remove_suffix(1);

  Path path;
  if (text.size() >= 2 && text[1] == kDriveSeparator &&
      !sjis::isLead(static_cast<uint8_t>(text[0]))) {
    // Any letter passes here: Z: parses, and DriveTable::drive refuses it later.
    if (!isAsciiLetter(text[0])) badName();
    path.drive = upper(text[0]);
    text.remove_prefix(2);
  }

  const std::vector<std::string_view> parts = splitComponents(text);
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    // Skipping empty parts makes A:X and A:\X the same path, since there is no current folder to
    // start from.
    if (part.empty() || part == kCurrentDir) continue;
    if (part == kParentDir) {
      // Folding works on the text alone, so the folder dropped need not exist. At the root ".."
      // has no effect: X\..\..\Y gives Y.
      if (!path.components.empty()) path.components.pop_back();
      continue;
    }
    const bool last = i + 1 == parts.size();
    if (!isValidComponent(part, last ? wildcards : Wildcards::kRefused)) badName();
    std::string name = upperAscii(part);
    if (name.back() == kExtensionDot) name.pop_back();  // "NAME." is "NAME"
    path.components.push_back(std::move(name));
  }
  return path;
}

bool matches(std::string_view pattern, const Name83& entry) {
  // A pattern without a dot has an empty extension, which pads to spaces: * matches README but not
  // README.TXT, which needs *.*.
  const Name83 p = split83(pattern);
  return matchesPart(p.name, entry.name, kNameBytes) &&
         matchesPart(p.extension, entry.extension, kExtensionBytes);
}

}  // namespace vd::dospath
