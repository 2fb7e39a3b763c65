/*
 * Helpers shared by the content tests: writing a PNG of one colour, parsing XML text into a root
 * element kept apart from its document, and writing an element back as text with no line breaks or
 * tabs. ContentTest runs each test in a fresh temporary directory with a recording render device.
 * SetUp enters the directory and starts the recording, and TearDown releases resources, fonts and
 * the device before it changes back to the previous directory. LoadList parses a list and loads
 * its resources, so they stay loaded only until TearDown.
 */
#include "tests/content/ContentTestSupport.h"

#include <png.h>
#include <unistd.h>

#include <vector>

#include "content/ResourceManager.h"
#include "core/XmlOutText.h"
#include "core/XmlRead.h"
#include "shell/RenderDevice.h"
#include "shell/RenderDeviceFonts.h"
#include "tests/shell/RecordingDeviceFixture.h"

namespace content_test {

// The colour is read as 0xRRGGBBAA, red in the top byte and alpha in the lowest; 0xFF000080 gives
// red 255, green 0, blue 0 and alpha 128. One row is filled and then written height times.
void WritePng(const std::string& path, int width, int height, unsigned colour) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // A failed ASSERT returns from this void helper at once, so libpng is never given a null file.
    ASSERT_NE(nullptr, f) << path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 4);
    for (int x = 0; x < width; ++x) {
        row[x * 4 + 0] = static_cast<png_byte>(colour >> 24);
        row[x * 4 + 1] = static_cast<png_byte>(colour >> 16);
        row[x * 4 + 2] = static_cast<png_byte>(colour >> 8);
        row[x * 4 + 3] = static_cast<png_byte>(colour);
    }
    for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

ObjectSmartPointer<XmlElement> Parse(const std::string& text) {
    ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(text.data(), text.data() + text.size()));
    ObjectWeakPointer<XmlElement> root = document->GetRoot();
    if (root == NULL) return ObjectSmartPointer<XmlElement>();
    // A new element is built from the root while the document is still held, since the document's
    // pointer ends at the return.
    ObjectSmartPointer<XmlElement> copy(new XmlElement(root));
    return copy;
}

std::string Text(const ObjectWeakPointer<XmlElement>& element) {
    // Every call writes to and reads from the same file in a shared temp directory, so each call
    // overwrites the text of the one before.
    static const std::string path = testing_support::MakeSharedTempDir("text") + "element.xml";
    {
        // The writer lives only in this scope, so it has ended before the file is read back.
        ObjectSmartPointer<XmlOutText> out(new XmlOutText(path));
        element->Write(out);
    }
    std::string text = testing_support::ReadFile(path);
    std::string result;
    for (char c : text) {
        if (c != '\r' && c != '\n' && c != '\t') result += c;
    }
    return result;
}

void ContentTest::SetUp() {
    dir = testing_support::EnterTempDir("content", &_previousDir);
    ASSERT_FALSE(dir.empty());
    recording = StartRecordingDevice();
}

void ContentTest::TearDown() {
    ResourceManager::ReleaseAll();
    Render::fonts.ReleaseAll();
    Render::device.Release();
    // Changing back to the directory saved by SetUp keeps later tests from running inside this
    // test's temporary directory.
    ASSERT_EQ(0, chdir(_previousDir.c_str()));
}

ObjectSmartPointer<XmlElement> ContentTest::LoadList(const std::string& text) {
    ObjectSmartPointer<XmlElement> root = Parse(text);
    ResourceManager::LoadResources(root);
    return root;
}

}  // namespace content_test
