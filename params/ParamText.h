// Every parameter text goes out through the host's 9-byte buffer: at most 8
// characters, and byte 8 is always the terminator.
#pragma once

namespace ostrel::params {

// Copies at most 8 characters of source into text, fills the rest of the
// 9 bytes with zeros. text must hold 9 bytes.
void copyParamText(char* text, const char* source);

}  // namespace ostrel::params
