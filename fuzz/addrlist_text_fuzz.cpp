// The text address list reader on any bytes, as a file named list.txt.
#include "fuzz/addrlist_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qfuzz::CheckAddressList(data, size, "list.txt");
    return 0;
}
