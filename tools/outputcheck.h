#pragma once
// The check every command makes before it writes: an output that is the
// same file as one of its inputs (by device and inode, so through symbolic
// and hard links too) is refused before anything is done, with exit 2.
#include "cli.h"

#include "base/samefile.h"

#include <vector>

namespace cm::cli {

// False, with "COMMAND: the output ... is the layout ..." on stderr, when
// `output` (a file the command writes) is one of `inputs`.
bool outputIsNoInput(const char* command, const QString& output, const std::vector<NamedFile>& inputs, Io& io);
// The same for the image files a name pattern can make.
bool imagePatternIsNoInput(const char* command, const QString& pattern, const std::vector<NamedFile>& inputs,
                           Io& io);

} // namespace cm::cli
