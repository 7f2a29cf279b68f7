#pragma once
// Whether two paths name one file: the same text, or one existing file
// reached by both (through a link, "./" or a hard link).

bool same_file(const char* first, const char* second);
