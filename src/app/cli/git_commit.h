// The commit of the git checkout this program was built from.
#pragma once

namespace tbt {

// Its full hash, with "-dirty" when tracked files had changes; empty for a
// build from a source archive.
const char* GitCommit();

}  // namespace tbt
