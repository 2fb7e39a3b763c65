// libFuzzer target of the image loader (built by tools/fuzz-images.sh): feeds arbitrary bytes to it
// as a PNG, JPEG or TGA file (chosen by the first byte).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/DataFolder.h"
#include "shell/Image.h"
#include "shell/ImageLoader.h"

namespace {
std::string folder;

void Setup() {
    const char* const tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/marivel-image-fuzz-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) std::abort();
    folder = pattern + "/";
    dataFolder = folder;
    // Each input's files are removed after it; the folder goes at the end of the run.
    std::atexit([] { rmdir(folder.c_str()); });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (folder.empty()) Setup();
    if (size < 1) return 0;
    static const char* const names[] = {"f.png", "f.jpg", "f.tga"};
    const std::string name = folder + names[data[0] % 3];
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    ImageLoader::_preferJpegForm = false;
    Image image;
    ImageLoader::Load(image, name);
    Image info;
    ImageLoader::LoadInfo(info, name);
    if (image.width > 0 && image.height > 0 && image.width <= 4096) {
        Image::ExpandToPowerOfTwo(image);
    }
    ::unlink((folder + "log.htm").c_str());
    ::unlink(name.c_str());
    return 0;
}
