// Textures of the OpenGL backend, and the shared page textures that small ones lie in.
//
// A page is packed by a PagePacker; every picture in it is surrounded by PAGE_BORDER texels of its
// own edges repeated, so that clamped, filtered sampling never reads a neighbour. A page only
// grows (what it holds is copied into the higher texture), by what pictures announced as on their
// way (ReserveTextures) need at once, and stays once empty; the memory of such a growth is made
// resident in steps between frames before it (PrepareGrowth), or, where a picture that needs it
// comes first, the page grows there and then into what of it is ready. Before a page grows or a picture's
// pixels change, what the device has queued is drawn: its coordinates and pixels are those of now.
//
// Sections: pages, textures.

#include "platform/render/GlBackend.h"
#include "platform/shell/HeapSettings.h"
#include "platform/shell/MechanismSwitch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace render_layer {
namespace gl {
namespace {

// ---- pages

// Shared textures ("pages") that small textures are placed in. A page is PAGE_WIDTH wide and only
// as high as what it holds needs, in steps of PAGE_STEP rows up to MAX_PAGE_ROWS: the driver keeps
// every texel of a texture, so memory follows the pictures, while the pictures a screen draws
// together lie in one page and join one batch. The first page starts with room for the menu and
// the aquarium, so that entering the aquarium grows no page. A page is never a power of two high:
// the driver makes other programs for such a texture, which its preparation does not make.
constexpr int PAGE_WIDTH = 2048;
constexpr int PAGE_STEP = 128;
constexpr int MAX_PAGE_ROWS = PAGE_WIDTH - PAGE_STEP;
constexpr int FIRST_PAGE_ROWS = 768;
constexpr int PAGE_BORDER = 2;  // texels of each edge repeated around a picture
constexpr UINT PAGED_MAX_SIDE = 1024;
constexpr UINT PAGED_MAX_AREA = 512 * 512;
constexpr size_t MAX_PAGES = 8;

// Whether a picture goes into a page: one larger than a page takes has a texture of its own.
bool Pageable(UINT width, UINT height) {
    return width <= PAGED_MAX_SIDE && height <= PAGED_MAX_SIDE && width * height <= PAGED_MAX_AREA;
}

// The height of a page that holds at least `rows` rows (as many as it can hold at most).
int PageHeight(int rows) {
    int height = std::min(MAX_PAGE_ROWS, (rows + PAGE_STEP - 1) / PAGE_STEP * PAGE_STEP);
    if ((height & (height - 1)) == 0) height += PAGE_STEP;
    return height;
}

// Bytes of a page's texture.
std::size_t PageBytes(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

// Rows for the pictures on their way, with half as many again for what packing leaves and for the
// next screen's pictures: the level's take the room the first page kept for the aquarium, which a
// player goes to after the level. With a quarter the page grew there again, a copy of the whole page
// in the aquarium's first frame (25-55 ms).
int ReservedRows(const GlContext& context) {
    return static_cast<int>((context.reserved + context.reserved / 2) / PAGE_WIDTH);
}

// Beyond a grown texture's bytes in the memory set aside for it: what the driver's allocation adds,
// and the small blocks the texture's making takes first.
constexpr std::size_t GROWTH_SLACK = 256 * 1024;

// Makes the page's texture of the given size with what the old one held copied in (by the driver,
// through a framebuffer), the binding restored. The memory set aside for the growth goes back to the
// heap right before the driver takes the texture's: the texture then lies in it, already resident.
// The old texture's memory stays with the heap for the pictures that come next: giving it back here
// cost the frame that builds a screen more than the growth itself.
void SizePage(GlContext& context, GlPage& page, int width, int height) {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    DropGrowth(context);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    if (page.id != 0) {
        GLint reading = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &reading);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, page.id, 0);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, page.packer.Width(), page.packer.Height());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(reading));
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &page.id);
        page.packer.Grow(height);
    } else {
        page.packer = PagePacker(width, height);
    }
    page.id = id;
    page.applied[0] = page.applied[1] = -1;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

// A place for a picture of w x h texels (border included) in the page.
bool PlaceIn(GlPage& page, int w, int h, PageSlot* slot) {
    if (!page.packer.Place(w, h, &slot->place)) return false;
    slot->page = &page;
    slot->x = slot->place.x + PAGE_BORDER;
    slot->y = slot->place.y + PAGE_BORDER;
    ++page.live;
    return true;
}

// A place for a picture of the given size with its border: in a page with room, else in the last
// page grown by what the picture and the pictures on their way need, an eighth at least (what is
// queued is drawn first: its coordinates are the old height's), else in a new page as high as
// those need. False once MAX_PAGES full pages are there.
bool Place(GlContext& context, int width, int height, PageSlot* slot) {
    const int w = width + 2 * PAGE_BORDER;
    const int h = height + 2 * PAGE_BORDER;
    context.reserved = std::max(0LL, context.reserved - static_cast<long long>(w) * h);
    for (const std::unique_ptr<GlPage>& page : context.pages) {
        if (PlaceIn(*page, w, h, slot)) {
            // All placed without the growth its memory was set aside for.
            if (context.reserved == 0) DropGrowth(context);
            return true;
        }
    }
    const int reservedRows = ReservedRows(context);
    if (!context.pages.empty()) {
        GlPage& last = *context.pages.back();
        const int needed = last.packer.HeightFor(w, h);
        if (needed <= MAX_PAGE_ROWS) {
            if (context.flush) context.flush();
            const int height8 = last.packer.Height() + last.packer.Height() / 8;
            // At least as high as planned when the pictures were announced: its memory is of that size.
            SizePage(context, last, last.packer.Width(),
                     std::max(context.growth.rows, PageHeight(std::max(needed + reservedRows, height8))));
            return PlaceIn(last, w, h, slot);
        }
    }
    if (context.pages.size() >= MAX_PAGES) return false;
    const int rows = h + reservedRows;
    auto page = std::make_unique<GlPage>();
    SizePage(context, *page, PAGE_WIDTH, PageHeight(context.pages.empty() ? std::max(rows, FIRST_PAGE_ROWS) : rows));
    context.pages.push_back(std::move(page));
    return PlaceIn(*context.pages.back(), w, h, slot);
}

// Gives a picture's place back. An empty page stays for the next pictures: making and freeing
// pages while a screen loads leaves the heap larger than keeping one.
void Vacate(const PageSlot& slot) {
    slot.page->packer.Vacate(slot.place);
    --slot.page->live;
}

}  // namespace

long long PagedArea(UINT width, UINT height) {
    if (!Pageable(width, height)) return 0;
    return static_cast<long long>(width + 2 * PAGE_BORDER) * static_cast<long long>(height + 2 * PAGE_BORDER);
}

void ReservePages(GlContext& context, const std::vector<std::pair<UINT, UINT>>& sizes) {
    for (const auto& size : sizes) context.reserved += PagedArea(size.first, size.second);
    // The height the last page grows to when the pictures' area is more than its free rows at the
    // top hold. The driver clears a texture's memory when it makes it: first written then, in a
    // virtual machine about 10 ms for level 1's growth, all in the frame that grows the page.
    if (context.pages.empty() || context.growth.block != nullptr || MechanismOff(Mechanism::GROWTH_AHEAD) ||
        !HeapKeepsFreedBlocks()) {
        return;
    }
    const PagePacker& last = context.pages.back()->packer;
    if (context.reserved <= static_cast<long long>(last.Height() - last.FreeFrom()) * last.Width()) return;
    const int rows = PageHeight(last.FreeFrom() + ReservedRows(context));
    if (rows > MAX_PAGE_ROWS) return;
    context.growth.bytes = PageBytes(last.Width(), rows) + GROWTH_SLACK;
    context.growth.block = static_cast<char*>(std::malloc(context.growth.bytes));
    context.growth.resident = 0;
    context.growth.rows = context.growth.block != nullptr ? rows : 0;
}

bool PrepareGrowth(GlContext& context, std::size_t bytes) {
    GlContext::Growth& growth = context.growth;
    if (growth.block == nullptr) return true;
    if (growth.resident >= growth.bytes) {
        // A step of its own: the driver clears the new texture and copies the old one into it.
        if (context.flush) context.flush();
        GlPage& last = *context.pages.back();
        SizePage(context, last, last.packer.Width(), growth.rows);
        return false;
    }
    const std::size_t step = std::min(std::max<std::size_t>(bytes, 1), growth.bytes - growth.resident);
    if (!MakeResident(growth.block + growth.resident, step)) {
        // A kernel that cannot: the page grows as the pictures arrive.
        DropGrowth(context);
        return true;
    }
    growth.resident += step;
    return false;
}

void DropGrowth(GlContext& context) {
    GlContext::Growth& growth = context.growth;
    std::free(growth.block);
    growth.block = nullptr;
    growth.bytes = growth.resident = 0;
    growth.rows = 0;
}

// ---- textures

GlTexture::GlTexture(std::shared_ptr<GlContext> context, UINT width, UINT height, D3DFORMAT format, bool own)
    : TextureCore(width, height, format, width), _context(std::move(context)) {
    MakeCurrent(_context.get());
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    if (!own && Pageable(width, height) &&
        Place(*_context, static_cast<int>(width), static_cast<int>(height), &_slot)) {
        // The pixels reach the page with their first change, or before the first draw.
    } else {
        MakeOwnTexture();
    }
    // The device's own binding stays as it was.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

GLuint GlTexture::OwnId() {
    if (_id == 0) {
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        // Its pixels come back from the page for it, and go again.
        D3DLOCKED_RECT locked;
        const bool restored = LockRect(0, &locked, nullptr, D3DLOCK_READONLY) == D3D_OK;
        if (restored) UnlockRect(0);
        MakeOwnTexture();
        if (restored) DropPixels();
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    }
    return _id;
}

GlTexture::~GlTexture() {
    if (_context->alive) {
        // Queued draws may still take their pixels from here.
        if (_context->flush) _context->flush();
        MakeCurrent(_context.get());
        if (_id != 0) {
            glDeleteTextures(1, &_id);
            ++_context->deletions;
        }
        if (Paged()) Vacate(_slot);
    }
}

void GlTexture::OnPixelsChanged(const RECT& rect) {
    if (!_context->alive) return;
    if (_context->flush) _context->flush();
    MakeCurrent(_context.get());
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    if (_id != 0) {
        glBindTexture(GL_TEXTURE_2D, _id);
        Upload(rect);
    }
    if (Paged()) UploadToPage(_inPage ? &rect : nullptr);
    // The device's own binding stays as it was.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    // GL holds the pixels now: the copy here goes, and comes back from GL on the next lock.
    DropPixels();
}

void GlTexture::RestorePixels(std::vector<D3DCOLOR>& pixels) {
    if (!_context->alive) return;
    MakeCurrent(_context.get());
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(PitchWords()));
    if (_id != 0) {
        glBindTexture(GL_TEXTURE_2D, _id);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    } else if (Paged() && _inPage) {
        // The picture's place in its page, read through a framebuffer on the page.
        GLint reading = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &reading);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _slot.page->id, 0);
        if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glReadPixels(_slot.x, _slot.y, static_cast<GLsizei>(Width()), static_cast<GLsizei>(Height()), GL_BGRA,
                         GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(reading));
        glDeleteFramebuffers(1, &framebuffer);
    }
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

void GlTexture::MakeOwnTexture() {
    glGenTextures(1, &_id);
    glBindTexture(GL_TEXTURE_2D, _id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, Format() == D3DFMT_A8R8G8B8 ? GL_RGBA8 : GL_RGB8,
                 static_cast<GLsizei>(Width()), static_cast<GLsizei>(Height()), 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    RECT all;
    all.right = static_cast<std::int32_t>(Width());
    all.bottom = static_cast<std::int32_t>(Height());
    Upload(all);
}

void GlTexture::Upload(const RECT& rect) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(PitchWords()));
    glTexSubImage2D(GL_TEXTURE_2D, 0, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                    GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, Row(static_cast<UINT>(rect.top)) + rect.left);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlTexture::UploadToPage(const RECT* changed) {
    const int w = static_cast<int>(Width());
    const int h = static_cast<int>(Height());
    RECT rect;
    const bool whole = changed == nullptr || changed->left == 0 || changed->top == 0 || changed->right == w ||
                       changed->bottom == h;
    if (whole) {
        rect.right = w;
        rect.bottom = h;
    } else {
        rect = *changed;
    }
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, _slot.page->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (Format() == D3DFMT_A8R8G8B8) {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(PitchWords()));
        glTexSubImage2D(GL_TEXTURE_2D, 0, _slot.x + rect.left, _slot.y + rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                        Row(static_cast<UINT>(rect.top)) + rect.left);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    } else {
        PutTexels(rect);
    }
    if (whole) {
        // The border: each edge repeated outwards, the corners included.
        const int b = PAGE_BORDER;
        RECT strips[4];
        strips[0] = {-b, -b, w + b, 0};
        strips[1] = {-b, h, w + b, h + b};
        strips[2] = {-b, 0, 0, h};
        strips[3] = {w, 0, w + b, h};
        for (const RECT& strip : strips) PutTexels(strip);
    }
    _inPage = true;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

void GlTexture::PutTexels(const RECT& rect) {
    const int w = static_cast<int>(Width());
    const int h = static_cast<int>(Height());
    const int rw = rect.right - rect.left;
    const int rh = rect.bottom - rect.top;
    const D3DCOLOR opaque = Format() == D3DFMT_A8R8G8B8 ? 0u : 0xFF000000u;
    std::vector<D3DCOLOR> staging(static_cast<size_t>(rw) * static_cast<size_t>(rh));
    for (int row = 0; row < rh; ++row) {
        const D3DCOLOR* source = Row(static_cast<UINT>(std::min(std::max(rect.top + row, 0), h - 1)));
        D3DCOLOR* target = &staging[static_cast<size_t>(row) * static_cast<size_t>(rw)];
        for (int column = 0; column < rw; ++column) {
            target[column] = source[std::min(std::max(rect.left + column, 0), w - 1)] | opaque;
        }
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, _slot.x + rect.left, _slot.y + rect.top, rw, rh, GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, staging.data());
}

}  // namespace gl
}  // namespace render_layer
