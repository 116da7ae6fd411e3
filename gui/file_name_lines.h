// The size of the lines that show a file name. Windows' text drawing cuts
// off what a glyph draws below the font's descent, and IPA Gothic's low line
// "_" lies there at 9 pt, the default size: an_報告_2024-... would show
// without its underscores. Any thread.
#pragma once

namespace tessaly {

// In points: 10 on Windows, where 9 cuts the low line off; 0 (the default
// font) on X11, which draws it whole.
int file_name_line_size();

}  // namespace tessaly
