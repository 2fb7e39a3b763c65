/*
 * Loads a picture named .png, .jpg or .tga into the process-wide picture buffer and fills in an
 * Image's size, components and alpha flag; it can also read only the header for those values. Run
 * picks the kind from the extension and makes up to two attempts. One attempt reads the named
 * file. The other reads a JPEG form derived from the name: a single colour JPEG, or a colour JPEG
 * plus a grey transparency JPEG. The shared _preferJpegForm flag makes the form that last
 * succeeded go first next time. Each attempt decodes into the scratch buffer, then converts or
 * copies into the picture buffer; failure reports are caught per attempt, and when both fail the
 * player is told and both reports are raised together.
 */
#include "shell/ImageLoader.h"

#include <cstdio>
#include <cstring>

#include "core/Assert.h"
#include "core/HtmlLog.h"
#include "core/PlayerNotice.h"
#include "core/ReportLine.h"
#include "shell/ImageDecoders.h"
#include "platform/FilePort.h"
#include "shell/CheckText.h"


// Shared by every loader. It flips only when the second attempt succeeds after the preferred one
// failed.
bool ImageLoader::_preferJpegForm = false;

namespace {

// The file being decoded, for the messages of the library callbacks.
std::string callbackFileName;

// Closes the file on every way out; the close is checked only on the normal one.
class OpenFile {
public:
    explicit OpenFile(const std::string& name) : _file(FilePort::Open(name, "rb")) {}
    ~OpenFile() {
        if (_file != nullptr) std::fclose(_file);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    std::FILE* Get() const { return _file; }
    void Close() {
        std::FILE* f = _file;
        _file = nullptr;
        // _file is cleared before fclose so the destructor does not close it again; only this path
        // checks the result.
        Assert(fclose(f) == 0);
    }

private:
    std::FILE* _file = nullptr;
};

// Opens the file or reports "Cannot open file".
std::FILE* OpenOrReport(OpenFile& file, const std::string& name) {
    // The null pointer is still returned, so a report that does not throw leaves the caller to
    // stop.
    if (file.Get() == nullptr) {
        ReportError("Cannot open file " + name);
    }
    return file.Get();
}

// A failed check of a picture, with what is wrong in words after it.
#define REFUSE_PICTURE(check, name, words) \
    ::ReportFailure("Assertion failed", std::string(check) + "\n" + (name) + ": " + (words), __FILE__, __LINE__)

// The numbers in these words repeat MAX_ROWS and MAX_SQUARE from Image.h and must change with
// them.
const std::string TOO_LARGE = "the picture is larger than the game takes (at most 2048 rows and 2097152 pixels)";
const std::string EMPTY = "the picture has no pixels (its width or height is 0)";

// Reports what a decoder wrapper returned; reports throw inside an attempt.
void ReportDecodeResult(ImageDecoders::Result result) {
    using namespace ImageDecoders;
    // Names the file through callbackFileName, so callers set it before decoding.
    const std::string& name = callbackFileName;
    switch (result) {
        case DECODE_OK: return;
        case DECODE_CORRUPT: ReportError(name + " - file corrupted"); return;
        case DECODE_BAD_SIGNATURE: ReportError(name + " - invalid png signature"); return;
        case DECODE_NO_READ_STRUCT:
            ReportError(name + " - cannot create structure for reading");
            return;
        case DECODE_NO_INFO_STRUCT: ReportError(name + " - cannot create info struct"); return;
        case DECODE_BAD_HEIGHT: REFUSE_PICTURE("1 <= height && height <= MAX_ROWS", name, TOO_LARGE); return;
        case DECODE_BAD_WIDTH: REFUSE_PICTURE("1 <= width && width <= MAX_SQUARE / height", name, TOO_LARGE); return;
        case DECODE_BAD_COMPONENTS:
            REFUSE_PICTURE("1 <= components && components <= 4", name, "the picture has no colours the game reads");
            return;
        case DECODE_BAD_ROW_BYTES:
            REFUSE_PICTURE("row_bytes == width * 4", name,
                           "the picture is neither RGB nor RGBA (a palette or grey picture needs transparency)");
            return;
    }
    // Reached only for a value outside the enumeration.
    ReportError(name + " - file corrupted");
}

// What an attempt's report says of the picture: its words without the file's name in front.
std::string AttemptWords(const std::string& report, const std::string& name) {
    std::string words = ReportWords(report);
    // A leading "name: " or "name - ", the two forms the reports here put before the words, is
    // removed. For example, "a.png - file corrupted" becomes "file corrupted".
    for (const std::string& head : {name + ": ", name + " - "}) {
        if (words.compare(0, head.size(), head) == 0) words.erase(0, head.size());
    }
    return words;
}

// Reads a JPEG into the scratch buffer as bottom-up rows; false when a report did not throw.
bool ReadJpegToScratch(const std::string& name, ImageDecoders::Picture& picture) {
    // OpenFile closes the file on every exit; the checked Close runs only after a good decode.
    OpenFile file(name);
    if (OpenOrReport(file, name) == nullptr) return false;
    callbackFileName = name;
    const ImageDecoders::Result result =
        ImageDecoders::ReadJpeg(file.Get(), ImageBuffers::Scratch(), ImageBuffers::JpegRows(), &picture);
    ReportDecodeResult(result);
    if (result != ImageDecoders::DECODE_OK) return false;
    file.Close();
    return true;
}

// Little-endian, as TGA stores its fields: bytes 0x34, 0x12 give 0x1234.
unsigned Read16(const unsigned char* p) { return static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8); }

void ReportTga(const char* text) { ::ReportFailure("TGA", text, __FILE__, __LINE__); }

struct TgaHeader {
    unsigned idLength = 0;
    unsigned colorMapType = 0;
    unsigned imageType = 0;
    unsigned colorMapFirst = 0;
    unsigned colorMapLength = 0;
    unsigned colorMapBits = 0;
    int width = 0;
    int height = 0;
    unsigned bitsPerPixel = 0;
};

bool ReadTgaHeader(std::FILE* f, TgaHeader& header) {
    unsigned char raw[18];
    // A short read returns false before any field is set. Bytes 8 to 11 and 17 of the fixed header
    // are not used here.
    if (std::fread(raw, 1, sizeof(raw), f) != sizeof(raw)) return false;
    header.idLength = raw[0];
    header.colorMapType = raw[1];
    header.imageType = raw[2];
    header.colorMapFirst = Read16(raw + 3);
    header.colorMapLength = Read16(raw + 5);
    header.colorMapBits = raw[7];
    header.width = static_cast<int>(Read16(raw + 12));
    header.height = static_cast<int>(Read16(raw + 14));
    header.bitsPerPixel = raw[16];
    return true;
}

// Bytes of the colour map the header declares; none unless its type says a map is there.
std::size_t TgaColorMapBytes(const TgaHeader& header) {
    if (header.colorMapType != 1) return 0;
    // Entry size rounds bits up to whole bytes: 256 entries of 24 bits take 256 * 3 = 768 bytes,
    // and a 15-bit entry takes 2 bytes.
    return static_cast<std::size_t>(header.colorMapLength) * ((header.colorMapBits + 7) / 8);
}

std::string LacksColorMap(const std::string& name, const TgaHeader& header) {
    return name + ": the header declares a colour map of " + std::to_string(header.colorMapLength) +
           " entries that the file lacks";
}

// Where the picture's data ends: at the end of the file, or before the areas and the footer that
// a file of the format's second version closes with. The stream's place is kept.
long TgaDataEnd(std::FILE* stream) {
    const long at = std::ftell(stream);
    // -1 when the place cannot be taken or the end cannot be found.
    if (at < 0 || std::fseek(stream, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(stream);
    static const char SIGNATURE[] = "TRUEVISION-XFILE.";  // with its zero byte, 18 bytes
    unsigned char footer[26];
    // A footer is looked for only when the file can hold the 18-byte header and the 26-byte
    // footer. The signature sits 8 bytes into the footer, after two 4-byte offsets.
    if (end >= 18 + 26 && std::fseek(stream, end - 26, SEEK_SET) == 0 &&
        std::fread(footer, 1, sizeof(footer), stream) == sizeof(footer) &&
        std::memcmp(footer + 8, SIGNATURE, sizeof(SIGNATURE)) == 0) {
        end -= 26;
        // Each of the two little-endian 32-bit offsets that is positive and lies before the
        // current end pulls the end back to it, so the data ends at the earlier area.
        for (const unsigned char* offset : {footer, footer + 4}) {
            const long area = static_cast<long>(Read16(offset) | (Read16(offset + 2) << 16));
            if (area > 0 && area < end) end = area;
        }
    }
    // Restores the saved place; the result of this seek is not checked.
    std::fseek(stream, at, SEEK_SET);
    return end;
}

// Reads count pixels of pixelBytes each into raw, run-length packets or plain; false when the file
// ends first. A packet that runs past the picture is cut at its end (isCut).
bool ReadTgaPixels(std::FILE* stream, bool runLength, std::size_t pixelBytes, std::size_t count, unsigned char* raw,
                   bool& isCut) {
    isCut = false;
    if (!runLength) return std::fread(raw, pixelBytes, count, stream) == count;
    std::size_t filled = 0;
    while (filled < count) {
        // The low seven bits give the run length minus one, and the high bit marks one repeated
        // pixel. For example, 0x83 repeats a pixel 4 times, and 0x03 is followed by 4 literal
        // pixels.
        const int head = std::fgetc(stream);
        if (head == EOF) return false;
        std::size_t run = static_cast<std::size_t>(head & 0x7F) + 1;
        // Cutting keeps every write inside count pixels. For a cut literal packet, the bytes past
        // the cut stay unread in the stream.
        if (run > count - filled) {
            run = count - filled;
            isCut = true;
        }
        unsigned char* out = raw + filled * pixelBytes;
        if (head & 0x80) {
            // Callers pass 3 or 4 as pixelBytes, which fits this array.
            unsigned char pixel[4];
            if (std::fread(pixel, 1, pixelBytes, stream) != pixelBytes) return false;
            for (std::size_t i = 0; i < run; ++i) std::memcpy(out + i * pixelBytes, pixel, pixelBytes);
        } else if (std::fread(out, pixelBytes, run, stream) != run) {
            return false;
        }
        filled += run;
    }
    return true;
}

}  // namespace

ImageLoader::ImageLoader(Image& image, const std::string& fileName) : _image(&image), _filename(fileName) {}

// A throwaway loader per call; Run reports the outcome itself.
void ImageLoader::Load(Image& image, const std::string& fileName) {
    ImageLoader loader(image, fileName);
    loader.Run();
}

// Requires a name longer than four characters with a dot fourth from the end. "a.png" passes,
// ".png" fails the length test, and "a.jpeg" fails the dot test. A mixed-case extension such as
// "Png" is refused.
bool ImageLoader::ChooseKind(Kind& kind) const {
    const std::string noKind = "the name ends in none of .png, .jpg and .tga (each all small or all capital letters)";
    if (!(_filename.length() > 4)) {
        REFUSE_PICTURE("_filename.length() > 4", _filename, noKind);
        return false;
    }
    if (_filename[_filename.length() - 4] != '.') {
        REFUSE_PICTURE("_filename[_filename.length() - 4] == '.'", _filename, noKind);
        return false;
    }
    const std::string ext = _filename.substr(_filename.length() - 3);
    if (ext == "jpg" || ext == "JPG") {
        kind = KIND_JPEG;
    } else if (ext == "tga" || ext == "TGA") {
        kind = KIND_TGA;
    } else if (ext == "png" || ext == "PNG") {
        kind = KIND_PNG;
    } else {
        REFUSE_PICTURE("false", _filename, noKind);
        return false;
    }
    return true;
}

void ImageLoader::Run() {
    if (!ChooseKind(_kind)) return;
    // These flags matter only if both attempts fail, because a successful Attempt sets
    // alphaChannel to true.
    if (_kind == KIND_JPEG) _image->alphaChannel = false;
    if (_kind == KIND_TGA) _image->alphaChannel = true;

    const bool jpegFirst = _preferJpegForm;
    std::string firstMessage;
    if (Attempt(jpegFirst, firstMessage)) return;
    std::string secondMessage;
    if (Attempt(!jpegFirst, secondMessage)) {
        _preferJpegForm = !jpegFirst;
        return;
    }
    // The player is told of the named form, or of the JPEG form when only that one is there.
    const std::string named = AttemptWords(jpegFirst ? secondMessage : firstMessage, _filename);
    const std::string jpeg = AttemptWords(jpegFirst ? firstMessage : secondMessage, _filename);
    const bool isMissing = named.compare(0, 16, "Cannot open file") == 0;
    std::string words = "the picture cannot be read: " + (isMissing && jpeg.compare(0, 16, "Cannot open file") != 0 ? jpeg : named);
    if (isMissing && jpeg.compare(0, 16, "Cannot open file") == 0) words = "the picture is missing";
    PlayerNotice::TellFileFault(_filename, words + "; it is left out");
    // Both full reports are raised in one error, bracketed, in the order they were tried.
    ReportError("\n[\n" + firstMessage + "\n]\n[\n" + secondMessage + "\n]");
}

bool ImageLoader::Attempt(bool jpegForm, std::string& message) {
    // Any AssertionFailedException thrown inside the try block ends the attempt, and its text is
    // kept for Run. A load that returns without throwing counts as success and forces four
    // components and alpha on.
    try {
        AssertThrowGuard guard;
        if (jpegForm) {
            LoadJpegForm();
        } else {
            LoadNamedForm();
        }
    } catch (const AssertionFailedException& e) {
        message = e.GetText();
        return false;
    }
    _image->components = 4;
    _image->alphaChannel = true;
    return true;
}

void ImageLoader::LoadNamedForm() {
    switch (_kind) {
        case KIND_JPEG: LoadOneJpeg(_filename); break;
        case KIND_PNG: LoadPng(_filename); break;
        case KIND_TGA: LoadTga(_filename); break;
    }
}

void ImageLoader::LoadJpegForm() {
    // The JPEG form sits beside the named file with the extension replaced. "wall.png" gives
    // "wall_pb.jpg" and "wall_pa.jpg", "wall.tga" gives "wall_tb.jpg" and "wall_ta.jpg", and
    // "wall.jpg" gives "wall_b.jpg".
    const std::string base = _filename.substr(0, _filename.length() - 4);
    switch (_kind) {
        case KIND_JPEG: LoadOneJpeg(base + "_b.jpg"); break;
        case KIND_PNG: LoadJpegPair(base + "_pb.jpg", base + "_pa.jpg"); break;
        case KIND_TGA: LoadJpegPair(base + "_tb.jpg", base + "_ta.jpg"); break;
    }
}

void ImageLoader::LoadOneJpeg(const std::string& name) {
    ImageDecoders::Picture picture;
    if (!ReadJpegToScratch(name, picture)) return;
    if (picture.components != 3) {
        REFUSE_PICTURE("picture.components == 3", name, "the JPEG picture is not in colour");
        return;
    }
    // Converted from scratch into the picture buffer with opaque alpha; the rows stay bottom-up as
    // decoded.
    ImageDecoders::RgbToBgra(ImageBuffers::Scratch(), ImageBuffers::Picture(),
                             static_cast<std::size_t>(picture.width) * picture.height, true);
    _image->width = picture.width;
    _image->height = picture.height;
}

void ImageLoader::LoadJpegPair(const std::string& colorName, const std::string& alphaName) {
    ImageDecoders::Picture color;
    if (!ReadJpegToScratch(colorName, color)) return;
    if (color.components != 3) {
        REFUSE_PICTURE("color.components == 3", colorName, "the JPEG picture is not in colour");
        return;
    }
    const std::size_t count = static_cast<std::size_t>(color.width) * color.height;
    // Alpha bytes are left as they are, to be filled from the second JPEG.
    ImageDecoders::RgbToBgra(ImageBuffers::Scratch(), ImageBuffers::Picture(), count, false);
    _image->width = color.width;
    _image->height = color.height;

    ImageDecoders::Picture alpha;
    // The second decode reuses scratch, whose colour pixels have already been moved to the picture
    // buffer.
    if (!ReadJpegToScratch(alphaName, alpha)) return;
    const int components = alpha.components;
    const int width = alpha.width;
    const int height = alpha.height;
    if (components != 1) {
        REFUSE_PICTURE("components == 1", alphaName, "the JPEG picture of the transparency is not grey");
        return;
    }
    if (_image->width != width || _image->height != height) {
        REFUSE_PICTURE(_image->width != width ? "_image->width == width" : "_image->height == height", alphaName,
                       "the JPEG picture of the transparency differs in size from " + colorName);
        return;
    }
    const unsigned char* src = ImageBuffers::Scratch();
    unsigned char* dst = ImageBuffers::Picture();
    // Each grey byte becomes the fourth byte of the pixel at the same index. Both pictures are
    // bottom-up and the same size, so pixels line up.
    for (std::size_t i = 0; i < count; ++i) dst[4 * i + 3] = src[i];
}

void ImageLoader::LoadPng(const std::string& name) {
    OpenFile file(name);
    if (OpenOrReport(file, name) == nullptr) return;
    callbackFileName = name;
    ImageDecoders::Picture picture;
    const ImageDecoders::Result result =
        ImageDecoders::ReadPng(file.Get(), ImageBuffers::Scratch(), ImageBuffers::PngRows(), &picture);
    ReportDecodeResult(result);
    if (result != ImageDecoders::DECODE_OK) return;
    file.Close();
    // libpng already produced bottom-up blue, green, red, alpha rows, so a plain copy of width *
    // height * 4 bytes suffices.
    std::memcpy(ImageBuffers::Picture(), ImageBuffers::Scratch(),
                static_cast<std::size_t>(picture.width) * picture.height * 4);
    _image->width = picture.width;
    _image->height = picture.height;
}

void ImageLoader::LoadTga(const std::string& name) {
    OpenFile file(name);
    std::FILE* stream = file.Get();
    if (stream == nullptr) {
        // The words after the name begin with "Cannot open file", which is what Run's missing test
        // looks for.
        REFUSE_PICTURE("stream != NULL", name, "Cannot open file " + name);
        return;
    }
    TgaHeader header;
    if (!ReadTgaHeader(stream, header)) {
        ReportError(name + " - file corrupted");
        return;
    }
    const int width = header.width;
    const int height = header.height;
    // Limits first: nothing is read for a picture that cannot fit.
    if (width == 0 || height == 0) {
        REFUSE_PICTURE("width != 0 && height != 0", name, EMPTY);
        return;
    }
    if (!(1 <= height && height <= MAX_ROWS)) {
        REFUSE_PICTURE("1 <= height && height <= MAX_ROWS", name, TOO_LARGE);
        return;
    }
    if (!(1 <= width && width <= MAX_SQUARE / height)) {
        REFUSE_PICTURE("1 <= width && width <= MAX_SQUARE / height", name, TOO_LARGE);
        return;
    }
    // Skips the image ID, which is idLength bytes long.
    if (std::fseek(stream, static_cast<long>(header.idLength), SEEK_CUR) != 0) {
        ReportError(name + " - file corrupted");
        return;
    }
    // Kept so the pixels can be read again from where the map should begin.
    const long mapAt = std::ftell(stream);
    const unsigned type = header.imageType;
    // Types 1 and 9 are colour-mapped, 2 and 10 true colour, and 3 and 11 grey, each plain or
    // run-length. A mapped picture that passes here is refused further down as not true colour.
    if (type == 1 || type == 9) {
        if (header.colorMapType != 1 || header.colorMapBits != 24) {
            ReportTga("Only 24bit paletted images are supported.");
            return;
        }
    } else if (type != 2 && type != 3 && type != 10 && type != 11) {
        ReportTga("Unsupported image type.");
        return;
    }
    // The colour map is read past; a true-colour picture has no use for one.
    const std::size_t mapBytes = TgaColorMapBytes(header);
    unsigned char* raw = ImageBuffers::Scratch();
    const bool isMapWhole = std::fread(raw, 1, mapBytes, stream) == mapBytes;
    const bool isDepthKnown = header.bitsPerPixel == 24 || header.bitsPerPixel == 32;
    // Only true-colour pictures carry pixels this loader can read.
    const bool isTrueColour = type == 2 || type == 10;
    // For a picture that would be refused anyway, a short map is reported ahead of the depth and
    // type.
    if (!isMapWhole && !(isDepthKnown && isTrueColour)) {
        ReportError(LacksColorMap(name, header));
        return;
    }
    if (!isDepthKnown) {
        ReportTga("Unsupported image depth.");
        return;
    }
    if (!isTrueColour) {
        ReportTga("Unsupported image type.");
        return;
    }

    // 3 or 4 bytes per pixel, since only 24 and 32 bits get this far.
    const std::size_t pixelBytes = header.bitsPerPixel / 8;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    const bool isRunLength = type == 10;
    bool isCut = false;
    // Pixels are read only after a whole map. count pixels fit in scratch, which is as large as
    // the picture buffer.
    bool isRead = isMapWhole && ReadTgaPixels(stream, isRunLength, pixelBytes, count, raw, isCut);
    if (mapBytes > 0) {
        // Pixels read past the map that end short, cut or elsewhere than the picture's data: when
        // pixels read from the map's place fill the picture exactly instead (into the picture
        // buffer, which the pixels read first overwrite), the header declares a map the file lacks.
        const long dataEnd = TgaDataEnd(stream);
        const long readEnd = std::ftell(stream);
        bool isCutThere = false;
        // For example, a header may claim 256 entries of 24 bits (768 bytes) while the pixels
        // follow the ID directly. The first read then starts 768 bytes late and runs short or off
        // the data, while the re-read from mapAt ends exactly at the data's end.
        if ((!isRead || isCut || readEnd != dataEnd) && std::fseek(stream, mapAt, SEEK_SET) == 0 &&
            ReadTgaPixels(stream, isRunLength, pixelBytes, count, ImageBuffers::Picture(), isCutThere) &&
            !isCutThere && std::ftell(stream) == dataEnd) {
            ReportError(LacksColorMap(name, header));
            return;
        }
        // When the re-read does not settle it, the first read stands only if it stopped at or
        // before the data's end.
        isRead = isRead && readEnd <= dataEnd;
    }
    if (!isRead) {
        ReportError(name + " - file corrupted");
        return;
    }
    // Warnings only: the picture still loads.
    if (isCut && IsFirstReportOf("TGA packet past the picture: " + name)) {
        HtmlLog::WriteLineColor(name + ": a run-length packet runs past the end of the picture; it is cut there",
                                "DarkOrange");
    }
    if (mapBytes > 0 && IsFirstReportOf("TGA colour map passed over: " + name)) {
        HtmlLog::WriteLineColor(name + ": the true-colour picture carries a colour map of " +
                                    std::to_string(header.colorMapLength) +
                                    " entries, which it does not use; it is passed over",
                                "DarkOrange");
    }
    unsigned char* dst = ImageBuffers::Picture();
    const unsigned char* src = raw;
    // Copies into the picture buffer keeping the file's byte order and row order. 24-bit pixels
    // get opaque alpha.
    for (std::size_t i = 0; i < count; ++i, src += pixelBytes, dst += 4) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = pixelBytes == 4 ? src[3] : 255;
    }
    file.Close();
    _image->width = width;
    _image->height = height;
    _image->components = 4;
}

// Reads only the header, without decoding or checking the size limits, so callers may see sizes
// that Load refuses.
void ImageLoader::LoadInfo(Image& image, const std::string& fileName) {
    ImageLoader loader(image, fileName);
    Kind kind = KIND_PNG;
    if (!loader.ChooseKind(kind)) return;
    const std::string& name = fileName;
    if (kind == KIND_JPEG) {
        image.alphaChannel = false;
        // Refuses a name with an embedded zero byte, whose C string would name a different file.
        CHECK_TEXT(std::strlen(name.c_str()) == name.size(), "filename == filename.c_str()");
        OpenFile file(name);
        std::FILE* f = file.Get();
        if (f == nullptr) {
            REFUSE_PICTURE("f != NULL", name, "Cannot open file " + name);
            return;
        }
        ImageDecoders::Picture picture;
        callbackFileName = name;
        if (ImageDecoders::ReadJpegHeader(f, &picture) != ImageDecoders::DECODE_OK) {
            ReportError(name + " - file corrupted");
            return;
        }
        file.Close();
        image.width = picture.width;
        image.height = picture.height;
        image.components = picture.components;
    } else if (kind == KIND_TGA) {
        image.alphaChannel = true;
        OpenFile file(name);
        // Unlike JPEG, a TGA or PNG that cannot be opened is passed over without a report, leaving
        // the size fields unchanged.
        if (file.Get() == nullptr) return;
        TgaHeader header;
        if (!ReadTgaHeader(file.Get(), header)) {
            ReportError(name + " - file corrupted");
            return;
        }
        image.width = header.width;
        image.height = header.height;
        image.components = 4;
    } else {
        OpenFile file(name);
        if (file.Get() == nullptr) return;
        ImageDecoders::Picture picture;
        // PNG header errors go to the log instead of a report, and image keeps its previous size.
        switch (ImageDecoders::ReadPngHeader(file.Get(), &picture)) {
            case ImageDecoders::DECODE_OK: break;
            case ImageDecoders::DECODE_BAD_SIGNATURE:
                HtmlLog::WriteError("Can't load texture " + name + ". Error while opening file.");
                return;
            case ImageDecoders::DECODE_NO_READ_STRUCT:
                HtmlLog::WriteError("Can't load texture " + name + ". Error while allocating memory for reading data.");
                return;
            default:
                HtmlLog::WriteError("Can't load texture " + name + ". Error while reading texture info.");
                return;
        }
        image.width = picture.width;
        image.height = picture.height;
        image.components = 4;
        // For PNG, alphaChannel is set only after the header was read.
        image.alphaChannel = true;
    }
}
