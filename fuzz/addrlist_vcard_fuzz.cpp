// The vCard address list reader on any bytes, as a file named list.vcf.
#include "fuzz/addrlist_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qfuzz::CheckAddressList(data, size, "list.vcf");
    return 0;
}
