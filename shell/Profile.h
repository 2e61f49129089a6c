// The settings (profile) file: a text file of "[SECTION]" lines, each followed
// by "KEY=VALUE" lines.
//
// Lines end in LF or CR LF; a CR not followed by LF is an ordinary byte. A
// line whose first byte other than blanks and tabs is '[' starts a section,
// even without a closing ']'; the section's name is the text between '[' and
// the first ']' (or the line's end). Any other line holding '=' is a key line:
// its key is the text before the first '=' and its value the text after it.
// Names are compared without regard to ASCII case, with blanks and tabs around
// them ignored (on both sides of the comparison). Only the first section of a
// name counts: later sections of the same name are neither read nor changed,
// and within it the first line of a key wins. Lines of no section, lines
// without '=' and comment lines are ignored when reading and kept when writing.
//
// Files of any size and content (NUL bytes, bytes of 0x80 and above, lines of
// any length) are read a block at a time; nothing holds more than one block.
#pragma once

#include <cstdint>

namespace mixora {

// The value of `key` in `section` of the file at `path`: its leading decimal
// digits (after blanks and tabs) as an unsigned 16-bit number, wrapping past
// 65535, or 0 when it starts with no digit. The default, as a 16-bit number,
// when the file, the section or the key is missing, or the file cannot be
// read to its end (no permission, a directory, not a regular file, a read
// error). A null argument gives the default.
uint16_t GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                              const char* path);

// Sets `key` in `section` of the file at `path` to `value`:
// - a new file is "[SECTION]" CR LF "KEY=VALUE" CR LF;
// - the key's line, when the section has one, becomes "KEY=VALUE" with that
//   line's own line end;
// - a key missing from the section gets the line "KEY=VALUE" CR LF right after
//   the section's last non-blank line (the header when it has no other). Blank
//   lines (empty, or only blanks and tabs) at the end of the section, such as
//   those separating it from the next section, stay after the new line;
// - a missing section is appended at the end of the file as "[SECTION]" CR LF
//   "KEY=VALUE" CR LF;
// - a last line without a line end gets CR LF before anything is added after it.
// Every other byte of the file is kept. Key and section are written as given.
//
// The new contents go to "<path>.tmp" in the same directory, which is flushed
// to disk and then renamed over the file, so the file is either the old one or
// the complete new one, never a part. The file's permission bits are kept;
// when `path` is a symbolic link, the file it points at is replaced.
//
// Returns false, leaving the file as it was and no temporary file behind, when
// anything fails: the file exists but cannot be read to its end (it is never
// treated as missing), it is not a regular file, it is read-only (no write
// bit for anyone, whoever runs the program) or this user may not write it
// (even where the directory would let it be replaced), the directory cannot
// take the temporary file, the disk is full, or flushing or renaming fails.
// Also false for texts that would not read back as written: a null argument,
// a CR or LF in any of them, '=' in the key or a key starting with '[', or
// ']' in the section name.
bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* path);

}  // namespace mixora
