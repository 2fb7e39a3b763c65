#include "platform/shell/WarmBlock.h"

#include <cstdlib>
#include <thread>

#include "platform/shell/HeapSettings.h"

namespace WarmBlock {

namespace {

constexpr std::size_t PAGE = 4096;

void* block = nullptr;
std::thread toucher;

}  // namespace

void Prepare(std::size_t bytes) {
    Free();
    if (bytes == 0) return;
    // The block lies where the huge-page advice goes, as the library's block will.
    OfferHugePagesFor(bytes);
    block = std::malloc(bytes);
    if (block == nullptr) return;
    unsigned char* const begin = static_cast<unsigned char*>(block);
    toucher = std::thread([begin, bytes] {
        for (std::size_t at = 0; at < bytes; at += PAGE) static_cast<volatile unsigned char*>(begin)[at] = 0;
    });
}

void Free() {
    if (toucher.joinable()) toucher.join();
    std::free(block);
    block = nullptr;
}

}  // namespace WarmBlock
