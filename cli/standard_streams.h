// tessaly-cli's standard streams as its commands see them: UTF-8 text in and
// out, with the line ends that the text has; result lines end in LF, as
// scripts that read them expect.
//
// The plain default (Linux): the bytes as they are (UTF-8).
// Windows: a console is read and written through its wide-character
// interface, whatever its code page. Pipes and files carry the system code
// page (cp932 on a Japanese system); an input that begins with a UTF-8
// byte-order mark is UTF-8 (the mark is no part of the text), and with
// `utf8` both ways carry UTF-8 as they are, as on Linux. An output that the
// code page cannot hold is written as UTF-8 behind a byte-order mark.
// Main thread only.
//
// Implemented by cli/standard_streams_generic.cpp (the bytes as they are) and
// cli/standard_streams_windows.cpp.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace tessaly {

struct text_streams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;  // written at once, without buffering
};

// Call once, first in main. A stream that cannot be read or written sets
// its bad or fail state as usual; an input that is not text in its encoding
// reads as invalid UTF-8 from there on.
text_streams open_text_streams(bool utf8);

// Tells the standard output what it will hold before anything is written
// (the file names of encrypt and decrypt), so that a pipe or file whose code
// page cannot hold every line is UTF-8 from the first line on.
void expect_output(std::string_view text);

// The encoding in which the standard input was read, for messages:
// "UTF-8", or on Windows e.g. "code page 932".
std::string input_encoding_name();

// The paragraph of --help that tells the encodings of this platform.
std::string stream_encodings_help();

}  // namespace tessaly
