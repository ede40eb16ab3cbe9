// Compiled, not run, by each Windows compiler: the records' layout and the
// interface IDs' COM byte order on that target. The Windows slot program
// checks the vtables there.
#include "tests/vst3abi/IidTable.h"
#include "tests/vst3abi/LayoutTable.h"
#include "vst3/abi/Layout.h"

static_assert(vst3::kComUidOrder, "Windows lays interface IDs out in COM order");
// On failure the compiler shows the index of the first broken table entry.
static_assert(layouttable::firstMismatch() == -1, "a record differs from the binary interface");
static_assert(iidtable::firstDeclaredMismatch() == -1, "an interface ID differs from its Windows bytes");

int main() { return 0; }
