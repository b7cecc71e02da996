#pragma once
#include <string>
#include <string_view>
#include <vector>

// DOS path texts (Shift-JIS) taken apart and checked, before anything touches the host.
namespace vd::dospath {

// The drive a path without a drive letter refers to.
constexpr char kCurrentDrive = 'A';
constexpr int kNameBytes = 8;
constexpr int kExtensionBytes = 3;

enum class Wildcards { kRefused, kInLastComponent };

// A path reduced to its drive and its components, upper-cased, "." dropped and ".." applied.
// ".." at the root stays at the root, as on DOS, so the components never lead above the drive.
struct Path {
  char drive = kCurrentDrive;  // 'A'..'Z'
  std::vector<std::string> components;
};

// Splits and checks a path such as "A:\WORK\PIC1.p16", "b:work" or "\X.PTN". Both "\" and "/"
// separate components (as DOS accepts), empty components are skipped, blanks around the whole
// text are ignored. A malformed component raises 56: a control byte, a character DOS forbids in
// names, a cut double-byte character, a byte without a character, more than 8 bytes of name or 3
// of extension (refused rather than cut, so that two long names never land on one file), and
// wildcards anywhere but where `wildcards` allows them. A text before ":" that is not one letter
// raises 56 as well.
Path parse(std::string_view text, Wildcards wildcards);

// ASCII a-z upper-cased; double-byte characters (whose second byte may be in that range) kept.
std::string upperAscii(std::string_view sjis);

// True if `component` is a valid 8.3 file name (upper or lower case), `wildcards` allowing * and ?.
bool isValidComponent(std::string_view component, Wildcards wildcards);

bool hasWildcards(std::string_view component);

// A component's name and extension (the text after its ".").
struct Name83 {
  std::string name;
  std::string extension;
};
Name83 split83(std::string_view component);

// DOS matching of an entry's name and extension against a pattern such as "*.*", "PIC?.P16" or
// "*" (which matches only names without extension): each part is padded to its 8 or 3 bytes, "*"
// turns the rest of its part into "?", and "?" matches any byte, the padding included.
bool matches(std::string_view pattern, const Name83& entry);

}  // namespace vd::dospath
