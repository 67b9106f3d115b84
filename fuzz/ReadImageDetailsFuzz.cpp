// Feeds arbitrary bytes to the image header reader. The sanitizers catch any
// read outside the header; the checks below catch results out of range.
#include "shell/ReadImageDetails.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReadImageDetails details;
    try {
        details.ReadImageHeader(data, size);
    } catch (const ImageReadError&) {
        // Only a depth beyond 255 fails, and only for a PNG or a JPEG.
        if (details.ImageType() != ReadImageDetails::Png && details.ImageType() != ReadImageDetails::Jpeg)
            __builtin_trap();
    }
    if (details.ImageType() < 0 || details.ImageType() > 4)
        __builtin_trap();
    if (details.Width() < 0 || details.Width() > 65535 || details.Height() < 0 || details.Height() > 65535)
        __builtin_trap();
    if (details.ImageType() == ReadImageDetails::NotRecognised &&
        (details.Width() != 0 || details.Height() != 0 || details.Depth() != 0))
        __builtin_trap();
    return 0;
}
