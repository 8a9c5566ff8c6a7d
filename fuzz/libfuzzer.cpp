// libFuzzer's entry for the target named by FUZZ_TARGET.
#include "fuzztargets.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const fuzz::Target target = fuzz::targetNamed(FUZZ_TARGET);
    target(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)));
    return 0;
}
