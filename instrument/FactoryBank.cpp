// OSTREL_FACTORY_BANK names the generated records (tools/factorygen.cpp),
// given by the build; the assembler carries them byte for byte.
#include "instrument/FactoryBank.h"

#define OSTREL_STR2(x) #x
#define OSTREL_STR(x) OSTREL_STR2(x)

#if defined(_WIN32)
#define OSTREL_RODATA ".section .rdata,\"dr\"\n"
#define OSTREL_HIDE(name) ""
#else
#define OSTREL_RODATA ".section .rodata\n"
#define OSTREL_HIDE(name) ".hidden " name "\n"
#endif

asm(OSTREL_RODATA ".balign 16\n"
    ".globl ostrel_factory_bank\n" OSTREL_HIDE("ostrel_factory_bank") "ostrel_factory_bank:\n"
    ".incbin \"" OSTREL_STR(OSTREL_FACTORY_BANK) "\"\n"
    ".text\n");

extern "C" const uint8_t ostrelFactoryBank[] asm("ostrel_factory_bank");

namespace ostrel {

const uint8_t* factoryBankRecords() { return ostrelFactoryBank; }

}  // namespace ostrel
